/*
 * Turns Qt and process events into calls on one delegate and runs the event loop between the
 * launch and termination callbacks. Focus changes, hides and closes come from Qt; SIGTERM and
 * SIGINT cross from the signal handler to the loop over a socket pair. A second start reaches the
 * running one through a local socket, and the caller must try forwarding before it listens,
 * because listening takes over a name that is already in use.
 */
#include "app/qt/quorvix_app.h"

#include <QApplication>
#include <QLocalSocket>
#include <QWidget>
#include <QWindow>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace quorvix {
namespace {

constexpr char kReopenRequest[] = "reopen\n";
// Global because a signal handler gets no context: the handler writes to end 0 and the notifier
// reads end 1. Both stay -1 until the first install.
int signalPipe[2] = {-1, -1};

// In signal context only async-signal-safe calls such as write are allowed, so the handler just
// wakes the event loop with one byte.
void onTerminationSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const auto written = ::write(signalPipe[0], &byte, 1);
}

}  // namespace

QuorvixApp::QuorvixApp(QApplication& application, QtPanelApplication& panels,
                       std::shared_ptr<QuorvixAppDelegate> delegate)
    : application_(application), panels_(panels), delegate_(std::move(delegate)) {
  application_.installEventFilter(this);
  connect(&application_, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
    if (window) delegate_->handleWindowDidBecomeKey(windowOf(window));
  });
  connect(&application_, &QCoreApplication::aboutToQuit, this, [this] { delegate_->applicationWillTerminate(); });
  connect(&reopenServer_, &QLocalServer::newConnection, this, [this] {
    // One newConnection signal can stand for several waiting connections, so the queue is drained.
    while (QLocalSocket* socket = reopenServer_.nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        // Only the one request is understood; anything else is read and dropped.
        while (socket->canReadLine()) {
          // readLine keeps the newline, which is why the constant ends in one.
          if (socket->readLine() == kReopenRequest) delegate_->applicationShouldHandleReopen(true);
        }
      });
    }
  });
  installTerminationSignals();
}

QuorvixApp::~QuorvixApp() {
  application_.removeEventFilter(this);
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
}

void QuorvixApp::installTerminationSignals() {
  // The pair lives as long as the process, so a later instance reuses it.
  if (signalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return;
  signalNotifier_ = std::make_unique<QSocketNotifier>(signalPipe[1], QSocketNotifier::Read);
  connect(signalNotifier_.get(), &QSocketNotifier::activated, this, [] {
    char byte = 0;
    [[maybe_unused]] const auto read = ::read(signalPipe[1], &byte, 1);
    // Leaving the loop emits aboutToQuit, which is how a signal reaches applicationWillTerminate.
    QCoreApplication::exit(0);
  });
  struct sigaction action {};
  action.sa_handler = onTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

QUrl QuorvixApp::configuredAnalyticsEndpoint() { return QUrl(QStringLiteral(QUORVIX_ANALYTICS_ENDPOINT)); }

QString QuorvixApp::instanceServerName() { return QStringLiteral("quorvix-%1").arg(::getuid()); }

bool QuorvixApp::forwardReopenToRunningInstance(const QString& serverName) {
  QLocalSocket socket;
  socket.connectToServer(serverName);
  // Blocks for up to a second here and another for the write; true means the bytes were sent, not
  // that they were acted on.
  if (!socket.waitForConnected(1000)) return false;
  socket.write(kReopenRequest);
  const bool sent = socket.waitForBytesWritten(1000);
  socket.disconnectFromServer();
  return sent;
}

bool QuorvixApp::listenForReopenRequests(const QString& serverName) {
  reopenServer_.setSocketOptions(QLocalServer::UserAccessOption);
  if (reopenServer_.listen(serverName)) return true;
  if (reopenServer_.serverError() != QAbstractSocket::AddressInUseError) return false;
  // Nobody answered on it (checked before), so an ended process left it behind.
  QLocalServer::removeServer(serverName);
  return reopenServer_.listen(serverName);
}

std::shared_ptr<PanelWindow> QuorvixApp::windowOf(QWindow* window) const {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->windowHandle() == window) return panels_.windowFor(widget);
  }
  return nullptr;
}

bool QuorvixApp::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Hide || event->type() == QEvent::Close) {
    // The filter sits on the application and sees every object's events; isWindow drops child
    // widgets, which are hidden too.
    if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->isWindow())
      delegate_->handleWindowWillClose(panels_.windowFor(widget));
  }
  return false;
}

int QuorvixApp::exec() {
  delegate_->applicationWillFinishLaunching();
  delegate_->applicationDidFinishLaunching();
  return application_.exec();
}

}  // namespace quorvix
