#include "windows/installed_application_service.h"

#include "platform/bundle.h"

#include <QCollator>
#include <QDebug>
#include <QFileInfo>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iterator>
#include <map>
#include <system_error>
#include <vector>

namespace quorvix {

namespace {

namespace fs = std::filesystem;

QString nameFor(const Bundle& bundle, const fs::path& item) {
  if (auto name = bundle.infoString(QStringLiteral("CFBundleDisplayName"))) return *name;
  if (auto name = bundle.infoString(QStringLiteral("CFBundleName"))) return *name;
  return QString::fromStdString(item.stem().string());
}

// Folder extensions the platform opens as one document or bundle, never as a folder to browse.
bool hasPackageExtension(const std::string& fileName) {
  static const char* const kExtensions[] = {"app",    "appex",  "bundle",      "component", "framework",
                                            "kext",   "plugin", "mdimporter",  "prefpane",  "qlgenerator",
                                            "saver",  "service", "xpc",        "docset",    "rtfd"};
  const auto dot = fileName.rfind('.');
  if (dot == std::string::npos || dot == 0) return false;
  std::string extension = fileName.substr(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return std::any_of(std::begin(kExtensions), std::end(kExtensions),
                     [&](const char* known) { return extension == known; });
}

// A package: a folder with a bundle extension or with "Contents/Info.plist"; its contents are not walked.
bool isPackage(const fs::path& folder, const std::string& fileName) {
  if (hasPackageExtension(fileName)) return true;
  std::error_code ec;
  return fs::symlink_status(folder / "Contents" / "Info.plist", ec).type() != fs::file_type::not_found && !ec;
}

// Walks the folder's tree without following links, passing over hidden items, the contents of packages
// and any entry or subfolder that cannot be read; the rest of the walk goes on.
void scanFolder(const fs::path& folder, std::map<QString, InstalledApplicationChoice>& found) {
  std::vector<fs::path> pending{folder};
  while (!pending.empty()) {
    const fs::path current = std::move(pending.back());
    pending.pop_back();
    std::error_code ec;
    fs::directory_iterator it(current, fs::directory_options::skip_permission_denied, ec);
    if (ec) continue;
    std::vector<fs::path> subfolders;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
      if (ec) break;  // the listing itself failed: what was listed is kept
      const fs::path& item = it->path();
      const std::string fileName = item.filename().string();
      if (fileName.empty() || fileName.front() == '.') continue;
      if (item.extension() == ".app") {
        auto bundle = Bundle::open(QString::fromStdString(item.string()));
        if (!bundle) continue;
        auto identifier = bundle->bundleIdentifier();
        if (!identifier) {
          if (!bundle->infoProblem().isEmpty())
            qWarning().noquote() << "Installed scan: passed over" << bundle->path() << "-" << bundle->infoProblem();
          continue;
        }
        // The copy found last in scan order decides the name.
        found.insert_or_assign(*identifier, InstalledApplicationChoice{*identifier, nameFor(*bundle, item)});
        continue;
      }
      std::error_code typeError;
      if (!it->is_directory(typeError) || it->is_symlink(typeError) || typeError) continue;
      if (!isPackage(item, fileName)) subfolders.push_back(item);
    }
    pending.insert(pending.end(), std::make_move_iterator(subfolders.rbegin()),
                   std::make_move_iterator(subfolders.rend()));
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
