// The entry over QApplication: one delegate, the platform callbacks it answers, and the reopen channel.
#pragma once

#include "app/quorvix_app_delegate.h"
#include "platform/qt/qt_panel_window.h"

#include <QLocalServer>
#include <QObject>
#include <QSocketNotifier>
#include <QUrl>

#include <memory>

class QApplication;

namespace quorvix {

// Qt's side of the delegate's callbacks: a change of the focus window is "did become key", a window's
// hide or close is "will close", a request from a second start is "reopen", aboutToQuit, SIGTERM and
// SIGINT are "will terminate" (the event loop then ends with status 0).
class QuorvixApp final : public QObject {
 public:
  QuorvixApp(QApplication& application, QtPanelApplication& panels, std::shared_ptr<QuorvixAppDelegate> delegate);
  ~QuorvixApp() override;

  // The analytics endpoint of the build configuration; empty unless one was configured.
  static QUrl configuredAnalyticsEndpoint();
  // The reopen channel's name for this user; relative, so it lives under the temporary folder.
  static QString instanceServerName();
  // Asks a running instance to reopen; true when one took the request.
  static bool forwardReopenToRunningInstance(const QString& serverName);
  // Starts answering reopen requests; a stale channel left by an ended process is replaced.
  bool listenForReopenRequests(const QString& serverName);

  // Will and did finish launching, then the event loop. Answers the loop's exit status.
  int exec();

  const std::shared_ptr<QuorvixAppDelegate>& delegate() const { return delegate_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void installTerminationSignals();
  std::shared_ptr<PanelWindow> windowOf(QWindow* window) const;

  QApplication& application_;
  QtPanelApplication& panels_;
  std::shared_ptr<QuorvixAppDelegate> delegate_;
  QLocalServer reopenServer_;
  std::unique_ptr<QSocketNotifier> signalNotifier_;
};

}  // namespace quorvix
