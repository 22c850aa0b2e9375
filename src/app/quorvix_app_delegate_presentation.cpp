// Showing and hiding the switcher from the shell, and keeping the accessory activation policy.
#include "app/quorvix_app_delegate.h"

#include "switcher/switcher_panel.h"
#include "windows/switcher_lifecycle_log.h"

namespace quorvix {

bool QuorvixAppDelegate::isSwitcherVisible() const {
  const auto window = windowManager_->window();
  return window && window->isVisible();
}

QString QuorvixAppDelegate::switcherState() const {
  return describeSwitcherState(platform_.panelApplication, windowManager_.get());
}

// Hides only when the panel is visible and the application is active. A panel still on screen
// behind another active application is shown again instead, so one press brings it forward. In the
// lab mode the first test fails and the call goes on to showSwitcher().
void QuorvixAppDelegate::toggleSwitcher() {
  logSwitcherLifecycle(QStringLiteral("toggleSwitcher invoked ") + switcherState());
  if (!showsMockLab() && isSwitcherVisible() && platform_.panelApplication.isActive()) {
    logSwitcherLifecycle(QStringLiteral("toggleSwitcher hiding visible switcher"));
    viewModel()->resetSelection();
    windowManager_->hide();
    return;
  }
  logSwitcherLifecycle(QStringLiteral("toggleSwitcher showing switcher"));
  showSwitcher();
}

void QuorvixAppDelegate::showSwitcher() {
  logSwitcherLifecycle(QStringLiteral("showSwitcher begin ") + switcherState());
  // The lab sized and placed its own panel and has no switcher model: it is only brought forward.
  if (!showsMockLab()) {
    prepareSwitcherPanel();
    usageTelemetry()->recordSwitcherOpen();
  }
  windowManager_->show();
  logSwitcherLifecycle(QStringLiteral("showSwitcher end ") + switcherState());
}

// The model is prepared even when there is no window yet; only the window steps are skipped.
void QuorvixAppDelegate::prepareSwitcherPanel() {
  const auto window = windowManager_->window();
  if (window) window->setHidesOnDeactivate(false);
  viewModel()->prepareForPresentation();
  if (window) {
    // The size is fixed before the placement, so the placement works with the final frame.
    fixPresentedSize(*window);
    windowManager_->positionOnMouseScreen(*window);
  }
}

// Equal minimum and maximum sizes pin the panel at 1160 by 648, so it cannot be resized.
void QuorvixAppDelegate::fixPresentedSize(PanelWindow& window) {
  window.setMinSize(kPresentedPanelSize);
  window.setMaxSize(kPresentedPanelSize);
  window.setContentSize(kPresentedPanelSize);
}

bool QuorvixAppDelegate::applicationShouldHandleReopen(bool) {
  showSwitcher();
  return true;
}

void QuorvixAppDelegate::handleWindowDidBecomeKey(const std::shared_ptr<PanelWindow>& window) {
  // The switcher panel becoming key itself must not count here, or showing it would hide it at
  // once.
  if (!observesWindowNotifications_ || !window || SwitcherPanel::isSwitcherPanel(window.get())) return;
  // The lab stays on screen whichever window is key; its own monitor takes the keys meanwhile.
  if (showsMockLab() || !isSwitcherVisible()) return;
  logSwitcherLifecycle(QStringLiteral("handleWindowDidBecomeKey hiding because another window became key: ") +
                       describeWindowState(*window) + u' ' + switcherState());
  viewModel()->resetSelection();
  windowManager_->hide();
}

void QuorvixAppDelegate::handleWindowWillClose(const std::shared_ptr<PanelWindow>&) {
  if (!observesWindowNotifications_) return;
  // Posted so that the check runs on a later turn, when the closing window need no longer count as
  // visible. The weak reference lets the delegate go before the task runs.
  platform_.executor.post([weak = weak_from_this()] {
    if (const auto self = weak.lock()) self->restoreAccessoryPolicy();
  });
}

void QuorvixAppDelegate::restoreAccessoryPolicy() {
  // One visible window other than the switcher panel is enough to keep the present policy.
  for (const auto& window : platform_.application.windows()) {
    if (window && window->isVisible() && !SwitcherPanel::isSwitcherPanel(window.get())) return;
  }
  platform_.application.setActivationPolicy(ActivationPolicy::accessory);
}

}  // namespace quorvix
