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
  // The model's publications include the permission state onboarding shows.
  std::vector<Subscription> subscriptions = observeSwitcherModel(*viewModel_, changed);
  // The first call of each repeats the value the host has drawn already; an equal value draws the same.
  const auto redraw = [changed](const auto&) { changed(); };
  subscriptions.push_back(settingsStore_->subscribeSwitcherThemeChoice(changesAfterCurrent<SwitcherThemeChoice>(redraw)));
  subscriptions.push_back(settingsStore_->subscribeSwitcherColorMode(changesAfterCurrent<SwitcherColorMode>(redraw)));
  return subscriptions;
}

}  // namespace quorvix
