#include "windows/installed_application_service.h"

#include "platform/bundle.h"

#include <QCollator>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

namespace quorvix {

namespace {

namespace fs = std::filesystem;

QString nameFor(const Bundle& bundle, const fs::path& item) {
  if (auto name = bundle.infoString(QStringLiteral("CFBundleDisplayName"))) return *name;
  if (auto name = bundle.infoString(QStringLiteral("CFBundleName"))) return *name;
  return QString::fromStdString(item.stem().string());
}

void scanFolder(const fs::path& folder, std::map<QString, InstalledApplicationChoice>& found) {
  std::error_code ec;
  // Directory links are never followed (the default), unreadable entries are passed over.
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
  if (ec) return;
  for (const fs::recursive_directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    const fs::path& item = it->path();
    const std::string fileName = item.filename().string();
    if (!fileName.empty() && fileName.front() == '.') {
      it.disable_recursion_pending();  // hidden folders are not entered either
      continue;
    }
    if (item.extension() != ".app") continue;
    // A package's contents are never entered, whatever the item turns out to be.
    it.disable_recursion_pending();
    auto bundle = Bundle::open(QString::fromStdString(item.string()));
    if (!bundle) continue;
    auto identifier = bundle->bundleIdentifier();
    if (!identifier) continue;
    // The copy found last in scan order decides the name.
    found.insert_or_assign(*identifier, InstalledApplicationChoice{*identifier, nameFor(*bundle, item)});
  }
}

}  // namespace

QStringList InstalledApplicationService::scannedFolders() const {
  return {QStringLiteral("/Applications"),
          QStringLiteral("/Applications/Utilities"),
          QStringLiteral("/System/Applications"),
          QStringLiteral("/System/Applications/Utilities"),
          QStringLiteral("/System/Library/CoreServices"),
          roots_.expandTilde(QStringLiteral("~/Applications"))};
}

std::vector<InstalledApplicationChoice> InstalledApplicationService::installedApplications() const {
  std::map<QString, InstalledApplicationChoice> found;
  for (const QString& folder : scannedFolders()) {
    const QString host = roots_.hostPath(folder);
    if (host.isEmpty()) continue;
    std::error_code ec;
    const fs::path path(host.toStdString());
    if (!fs::exists(path, ec)) continue;
    scanFolder(path, found);
  }
  std::vector<InstalledApplicationChoice> result;
  result.reserve(found.size());
  for (auto& [id, choice] : found) result.push_back(std::move(choice));
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  // Ties keep the map's order (by bundle identifier), which makes the result fixed.
  std::stable_sort(result.begin(), result.end(), [&](const auto& a, const auto& b) {
    return collator.compare(a.displayName, b.displayName) < 0;
  });
  return result;
}

}  // namespace quorvix
