// The status item's button and menu: configuration, update check and quit.
#pragma once

#include "platform/status_item.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

class QMenu;

namespace quorvix {

class StatusBarController : public QObject {
 public:
  using Handler = std::function<void()>;

  // `mainBundleInfo` is the running application's information dictionary (for the version line).
  StatusBarController(std::shared_ptr<StatusItem> statusItem, QVariantMap mainBundleInfo,
                      Handler openConfigurationHandler, Handler checkForUpdatesHandler, Handler quitHandler);
  ~StatusBarController() override;

  // Sets up the button (image, accessibility text and tool tip from `title`) and builds the menu once.
  void configure(const QString& title);

  void openConfiguration();
  void checkForUpdates();
  void quitApplication();

  QString versionTitle() const { return versionTitle(mainBundleInfo_); }
  // "Quorvix <short version> (<build>)"; a value that is missing or not a string reads "Unknown".
  static QString versionTitle(const QVariantMap& info);

  // Null until configure() has built it.
  QMenu* menu() const { return menu_.get(); }

 private:
  std::shared_ptr<StatusItem> statusItem_;
  Handler openConfigurationHandler_;
  Handler checkForUpdatesHandler_;
  Handler quitHandler_;
  QVariantMap mainBundleInfo_;
  std::shared_ptr<QMenu> menu_;
};

// The template image of a system symbol at the status bar's size, drawn at twice the point size.
QImage statusBarSymbolImage(const QString& systemSymbolName);

}  // namespace quorvix
