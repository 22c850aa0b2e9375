// What the simulated workspace was asked to open or eject, as its call log records it.
#pragma once

#include "platform/workspace.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace quorvix::sim {

struct SimWorkspaceCall {
  enum class Operation { openApplication, openURLs, openURL, unmountAndEjectDevice };

  Operation operation = Operation::openURL;
  QUrl applicationURL;     // openApplication, openURLs
  QList<QUrl> urls;        // openURLs; openURL (one)
  bool activates = false;  // openApplication, openURLs
  QString devicePath;      // unmountAndEjectDevice

  static SimWorkspaceCall openApplication(const QUrl& application, bool activates) {
    return {Operation::openApplication, application, {}, activates, {}};
  }
  static SimWorkspaceCall openURLs(const QList<QUrl>& urls, const QUrl& application, bool activates) {
    return {Operation::openURLs, application, urls, activates, {}};
  }
  static SimWorkspaceCall openURL(const QUrl& url) { return {Operation::openURL, {}, {url}, false, {}}; }
  static SimWorkspaceCall unmountAndEjectDevice(const QString& path) {
    return {Operation::unmountAndEjectDevice, {}, {}, false, path};
  }

  // One line for failure messages: "openURLs [file:///a] with file:///Applications/X.app activates".
  QString description() const;

  bool operator==(const SimWorkspaceCall&) const = default;
};

// A registered observer; shared so a delivery can run it outside the desktop's lock.
struct SimWorkspaceObserver {
  WorkspaceNotificationName name;
  std::shared_ptr<const WorkspaceNotificationHandler> handler;
};

}  // namespace quorvix::sim
