// Scans the usual application folders for installed bundles.
#pragma once

#include "platform/file_roots.h"
#include "windows/installed_application_providing.h"

#include <QStringList>

namespace quorvix {

// Walks the whole tree of every folder on each call and caches nothing; run it off the main thread.
class InstalledApplicationService final : public InstalledApplicationProviding {
 public:
  explicit InstalledApplicationService(FileRoots roots = FileRoots::system()) : roots_(std::move(roots)) {}
  std::vector<InstalledApplicationChoice> installedApplications() const override;

  // The scanned folders in scan order, as model paths ("~" expanded).
  QStringList scannedFolders() const;

 private:
  FileRoots roots_;
};

}  // namespace quorvix
