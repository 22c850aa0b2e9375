#include "app/themed_switcher_content_view.h"

namespace quorvix {

View ThemedSwitcherContentView::body(const SwitcherViewEnvironment& hostEnvironment) const {
  SwitcherViewEnvironment env =
      SwitcherViewEnvironment::forTheme(settingsStore_->switcherThemeChoice(), settingsStore_->switcherColorMode());
  env.icons = hostEnvironment.icons;
  env.animations = hostEnvironment.animations;
  return ContentView{viewModel_, onboarding_}.body(env);
}

std::vector<Subscription> ThemedSwitcherContentView::observe(std::function<void()> changed) {
  std::vector<Subscription> subscriptions = observeSwitcherModel(*viewModel_, changed);
  // Each subscription's first call repeats the current value, which the host has drawn already.
  const auto skipFirst = [changed] {
    return [changed, first = true](const auto&) mutable {
      if (std::exchange(first, false)) return;
      changed();
    };
  };
  subscriptions.push_back(settingsStore_->subscribeSwitcherThemeChoice(skipFirst()));
  subscriptions.push_back(settingsStore_->subscribeSwitcherColorMode(skipFirst()));
  subscriptions.push_back(viewModel_->permissionService()->subscribeState(skipFirst()));
  return subscriptions;
}

}  // namespace quorvix
