/*
 * Configures the switcher panel when it is attached, then shows, hides and centres it on request.
 * A show claims activation and key status at once, again in a posted step, and at four later
 * moments if the status was lost. All these steps share one sequence number: each keeps the value
 * of its own show and gives up when a later show or hide has raised it, so nothing has to be
 * cancelled in the executor. They also keep the manager and their panel alive until they run. A
 * show before a panel is attached does nothing.
 */
#include "switcher/switcher_window_manager.h"

#include "windows/switcher_lifecycle_log.h"

#include <QLocale>

#include <array>
#include <chrono>

namespace quorvix {
namespace {

constexpr auto kRoundCornersDelay = std::chrono::milliseconds(50);
constexpr double kCornerRadius = 10;
constexpr unsigned kAllCorners = 15;
// Measured from the show, not chained: an accessory application often loses key status a few frames in.
constexpr std::array<double, 4> kRecoveryDelays{0.016, 0.05, 0.1, 0.18};

// Rounds to the nearest tick where a plain cast would cut off: 0.05 has no exact binary form, and
// truncation could lose a tick. 0.016 becomes 16 ms.
Duration secondsToDuration(double seconds) {
  return std::chrono::round<Duration>(std::chrono::duration<double>(seconds));
}

}  // namespace

std::shared_ptr<SwitcherWindowManager> SwitcherWindowManager::create(Executor& executor, PanelApplication& app) {
  return std::make_shared<SwitcherWindowManager>(Passkey{}, executor, app);
}

SwitcherWindowManager::SwitcherWindowManager(Passkey, Executor& executor, PanelApplication& app)
    : executor_(executor), app_(app) {}

// Null detaches the panel: later shows return early, and pending key steps stop because their
// window is no longer the current one.
void SwitcherWindowManager::attach(std::shared_ptr<PanelWindow> window) {
  window_ = std::move(window);
  if (!window_) return;
  PanelWindow& panel = *window_;
  logSwitcherLifecycle(QStringLiteral("window attached ") + describeWindowState(panel));

  panel.center();
  panel.setTitle(QString());
  panel.setFrameAutosaveName(QString());
  panel.setTabbingMode(WindowTabbingMode::disallowed);
  // The shared_ptr owns the panel, so closing it must not release it as well.
  panel.setReleasedWhenClosed(false);
  // Not opaque, with a clear background, so that the area outside the rounded corners shows what
  // lies behind the panel.
  panel.setOpaque(false);
  panel.setBackgroundColor(Qt::transparent);
  panel.setHasShadow(false);
  panel.setLevel(kFloatingWindowLevel);
  panel.setIgnoresMouseEvents(false);
  panel.setRestorable(false);
  // The panel leaves the screen when the application loses activation, one more reason why a show
  // has to activate the application first.
  panel.setHidesOnDeactivate(true);
  panel.setMovableByWindowBackground(false);
  // Lets the panel appear on every space and next to a full-screen window.
  panel.setCollectionBehavior(WindowCollectionBehavior::canJoinAllSpaces |
                              WindowCollectionBehavior::fullScreenAuxiliary);
  // Ordered in and straight out again: this gets the first ordering done and leaves the panel
  // hidden until a show.
  panel.orderFrontRegardless();
  panel.orderOut();

  // The frame view settles only after the first ordering, hence the delay.
  executor_.postAfter(kRoundCornersDelay, [self = shared_from_this(), window = window_] {
    self->roundCorners(*window);
  });
}

void SwitcherWindowManager::roundCorners(PanelWindow& window) {
  if (!window.hasFrameView()) return;
  window.setFrameLayer(FrameLayer{kCornerRadius, kAllCorners, true});
}

void SwitcherWindowManager::show() {
  if (!window_) return;
  // Raised first, so steps still pending from an earlier show are void before this one queues its
  // own.
  const std::int64_t sequence = ++showSequence_;
  const auto window = window_;
  logSwitcherLifecycle(QStringLiteral("windowManager.show before activate ") + stateDescription());
  activateAndMakeKey(*window);
  logSwitcherLifecycle(QStringLiteral("windowManager.show after initial key ") + stateDescription());
  executor_.post([self = shared_from_this(), sequence, window] { self->reassertKeyWindow(sequence, window); });
  scheduleKeyWindowRecovery(window, sequence);
}

void SwitcherWindowManager::activateAndMakeKey(PanelWindow& window) {
  app_.activateIgnoringOtherApps(true);
  window.makeKeyAndOrderFront();
  window.makeMainWindow();
}

// If a show took number 1 and a hide then raised it to 2, the step holding 1 returns here. Without
// the test it would bring a hidden panel back.
void SwitcherWindowManager::reassertKeyWindow(std::int64_t sequence, const std::shared_ptr<PanelWindow>& window) {
  if (showSequence_ != sequence || !window_ || window_ != window) return;
  activateAndMakeKey(*window);
  logSwitcherLifecycle(QStringLiteral("windowManager.show reasserted key ") + stateDescription());
}

void SwitcherWindowManager::scheduleKeyWindowRecovery(const std::shared_ptr<PanelWindow>& window,
                                                      std::int64_t sequence) {
  // All four are queued now, for 16, 50, 100 and 180 ms. Each one checks the state for itself, so
  // an early success turns the later ones into no-ops.
  for (const double delay : kRecoveryDelays) {
    executor_.postAfter(secondsToDuration(delay), [self = shared_from_this(), sequence, window, delay] {
      self->attemptKeyWindowRecovery(sequence, window, delay);
    });
  }
}

void SwitcherWindowManager::attemptKeyWindowRecovery(std::int64_t sequence, const std::shared_ptr<PanelWindow>& window,
                                                     double delaySeconds) {
  if (showSequence_ != sequence) return;
  if (!window_ || window_ != window) return;
  // The panel can also vanish on deactivation, without hide() and so with the number unchanged;
  // this test keeps recovery from reopening it.
  if (!window->isVisible()) return;
  if (app_.isActive() && window->isKeyWindow()) return;
  logSwitcherLifecycle(QStringLiteral("windowManager.show recovery attempt delay=") +
                       QString::number(delaySeconds, 'g', QLocale::FloatingPointShortest) + u' ' +
                       stateDescription());
  activateAndMakeKey(*window);
}

void SwitcherWindowManager::hide() {
  // Raised even when no panel is attached, and before ordering out, so no pending step can show
  // the panel again.
  ++showSequence_;
  logSwitcherLifecycle(QStringLiteral("windowManager.hide ") + stateDescription());
  if (window_) window_->orderOut();
}

// Takes the first screen under the pointer, else the window's own, else the main one. With none of
// them the window stays where it is.
void SwitcherWindowManager::positionOnMouseScreen(PanelWindow& window) {
  const QPointF mouse = app_.mouseLocation();
  std::optional<Screen> target;
  for (const Screen& screen : app_.screens()) {
    if (mouseInRect(mouse, screen.frame)) {
      target = screen;
      break;
    }
  }
  if (!target) target = window.screen();
  if (!target) target = app_.mainScreen();
  if (!target) return;

  // Centres in the visible frame, which leaves out the menu bar and the Dock. A window 800 wide in
  // an area 1440 wide starting at 0 gets x = (1440 - 800) * 0.5 = 320. One larger than the area
  // overhangs equally on both sides.
  const QRectF visible = target->visibleFrame;
  const QRectF frame = window.frame();
  window.setFrameOrigin(QPointF(visible.x() + (visible.width() - frame.width()) * 0.5,
                                visible.y() + (visible.height() - frame.height()) * 0.5));
}

QString SwitcherWindowManager::stateDescription() const { return describeSwitcherState(app_, this); }

}  // namespace quorvix
