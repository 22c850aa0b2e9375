/*
 * Reads commands from standard input on the event loop, runs them against the delegate, the
 * simulated desktop and the panel, and prints the replies. Input collects in a buffer until a
 * newline completes a command, which is then run at once. A command normally returns its reply
 * directly; the timed show returns none and lets the content widget's paint handler print it
 * later.
 */
#include "app/qt/test_control.h"

#include "platform/qt/qt_panel_window.h"
#include "switcher/global_hotkey_manager.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QProcessEnvironment>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <unistd.h>

namespace quorvix {

bool TestControl::isRequested() {
  return QProcessEnvironment::systemEnvironment().value(QStringLiteral("QUORVIX_TEST_CONTROL")) == QLatin1String("1");
}

TestControl::TestControl(sim::SimDesktop& desktop, sim::SimHotKeySystem& hotKeys,
                         std::shared_ptr<QuorvixAppDelegate> delegate, QtSwitcherPanelHost& panelHost)
    : desktop_(desktop), hotKeys_(hotKeys), delegate_(std::move(delegate)), panelHost_(panelHost), notifier_(STDIN_FILENO, QSocketNotifier::Read) {
  connect(&notifier_, &QSocketNotifier::activated, this, [this] { readCommands(); });
}

void TestControl::readCommands() {
  char buffer[512];
  const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
  // Zero is end of input and a negative count an error. A descriptor at its end stays readable, so
  // an enabled notifier would keep firing.
  if (count <= 0) {
    notifier_.setEnabled(false);  // end of input: nothing more will come
    return;
  }
  // One read may hold half a command or several. Cutting at the newline before decoding keeps
  // multi-byte UTF-8 characters whole.
  pending_.append(buffer, count);
  qsizetype end = 0;
  while ((end = pending_.indexOf('\n')) >= 0) {
    const QString command = QString::fromUtf8(pending_.left(end)).trimmed();
    pending_.remove(0, end + 1);
    if (const auto reply = run(command)) answer(*reply);
  }
}

void TestControl::answer(const QString& line) {
  std::fprintf(stdout, "%s\n", line.toUtf8().constData());
  // Standard output is fully buffered when it is a pipe, so without the flush a waiting test would
  // not see the reply.
  std::fflush(stdout);
}

std::optional<QString> TestControl::run(const QString& command) {
  if (command == QLatin1String("ready")) return QStringLiteral("ready");
  if (command == QLatin1String("showtimed")) {
    HostedRootWidget* content = panelHost_.contentWidget();
    if (!content) return QStringLiteral("painted none");
    // The clock starts and the handler is set before the press, so the time covers the whole show
    // and no early paint is missed.
    timedShow_.emplace();
    timedShow_->start();
    content->setPaintedHandler([this, content] {
      // A paint that comes before the window is visible does not count; the handler stays for the
      // next one.
      const auto window = delegate_->windowManager()->window();
      if (!timedShow_ || !window || !window->isVisible()) return;
      const qint64 elapsed = timedShow_->nsecsElapsed();
      timedShow_.reset();
      content->setPaintedHandler({});
      answer(QStringLiteral("painted %1").arg(elapsed));
    });
    // Zero means no handler took the press, so no paint is awaited and the timer and handler are
    // withdrawn.
    if (hotKeys_.press(GlobalHotkeyManager::kKeyCode, GlobalHotkeyManager::kModifiers) == 0) {
      timedShow_.reset();
      content->setPaintedHandler({});
      return QStringLiteral("painted none");
    }
    return std::nullopt;
  }
  if (command.startsWith(QLatin1String("snapshot "))) {
    // The prefix is 9 characters long; the rest is the path, inner spaces included.
    const QString path = command.mid(9);
    HostedRootWidget* content = panelHost_.contentWidget();
    return content && content->grab().save(path, "PNG") ? QStringLiteral("saved ") + path : QStringLiteral("failed");
  }
  if (command == QLatin1String("hide")) {
    delegate_->windowManager()->hide();
    return QStringLiteral("hidden");
  }
  if (command == QLatin1String("hotkey"))
    return QStringLiteral("pressed %1").arg(hotKeys_.press(GlobalHotkeyManager::kKeyCode, GlobalHotkeyManager::kModifiers));
  // Null when there is no window or it is not a Qt panel; the commands below allow for that.
  const auto panel = std::dynamic_pointer_cast<QtPanelWindow>(delegate_->windowManager()->window());
  if (command == QLatin1String("applications")) {
    QStringList rows;
    for (const DisplayedApplication& row : delegate_->viewModel()->displayedApplications())
      rows.append(row.shortcutCode + u'=' + row.application->storedDisplayName);
    return QStringLiteral("applications ") + rows.join(u'|');
  }
  if (command == QLatin1String("windows")) {
    QStringList rows;
    for (const DisplayedWindow& row : delegate_->viewModel()->displayedWindows())
      rows.append(QStringLiteral("%1=%2:%3").arg(row.shortcutCode).arg(row.window.windowServerID.value_or(0)).arg(row.window.title));
    return QStringLiteral("windows ") + rows.join(u'|');
  }
  if (command == QLatin1String("panel"))
    return QStringLiteral("panel visible=%1").arg(panel && panel->isVisible() ? "true" : "false");
  if (command.startsWith(QLatin1String("type "))) {
    const QString letters = command.mid(5);
    QWindow* target = panel && panel->widget() ? panel->widget()->windowHandle() : nullptr;
    if (!target) return QStringLiteral("typed none");
    for (const QChar c : letters) {
      // 'c' gives Key_A + 2, which is Key_C, and so does 'C'. Other characters use their own code:
      // '1' is 0x31, the value of Key_1.
      const int key = c.isLetter() ? Qt::Key_A + (c.toLower().unicode() - 'a') : c.unicode();
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
      // sendEvent delivers before it returns, so the keys are handled by the time "typed" is
      // answered.
      QCoreApplication::sendEvent(target, &press);
      QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
      QCoreApplication::sendEvent(target, &release);
    }
    return QStringLiteral("typed ") + letters;
  }
  if (command == QLatin1String("focused")) {
    return desktop_.withState([](const sim::DesktopState& state) {
      const sim::ApplicationState* front = state.frontmostApplication();
      // Zero stands for no frontmost application or no focused window.
      const sim::WindowNumber number = front && front->focusedWindow ? *front->focusedWindow : 0;
      const sim::WindowState* window = state.findWindow(number);
      return QStringLiteral("focused pid=%1 window=%2 title=%3")
          .arg(front ? front->pid : 0)
          .arg(number)
          .arg(window && window->title ? *window->title : QString());
    });
  }
  return QStringLiteral("unknown ") + command;
}

}  // namespace quorvix
