// The root views over the switcher model: SwitcherView maps the model's state to the surface's values and
// callbacks; SwitcherRootView shows onboarding while the model asks for it; ContentView is the panel's root.
#pragma once

#include "switcher/switcher_view_model.h"
#include "switcher_ui/switcher_surface_view.h"

#include <functional>
#include <memory>
#include <vector>

namespace quorvix {

// A surface filled from the model; every callback holds the model strongly.
SwitcherSurfaceView makeSwitcherSurface(const std::shared_ptr<SwitcherViewModel>& viewModel);

struct SwitcherView {
  std::shared_ptr<SwitcherViewModel> viewModel;
  View body(const SwitcherViewEnvironment& env) const;
};

// What stands in the panel while onboarding is needed; the application shell provides the real view.
using OnboardingViewBuilder =
    std::function<View(const std::shared_ptr<PermissionService>&, AppEdition, const SwitcherViewEnvironment&)>;

// A plain notice in the surface's size, tagged "onboarding-placeholder".
View onboardingPlaceholder(const std::shared_ptr<PermissionService>& permissionService, AppEdition edition,
                           const SwitcherViewEnvironment& env);

struct SwitcherRootView {
  std::shared_ptr<SwitcherViewModel> viewModel;
  OnboardingViewBuilder onboarding = onboardingPlaceholder;
  View body(const SwitcherViewEnvironment& env) const;
};

struct ContentView {
  std::shared_ptr<SwitcherViewModel> viewModel;
  OnboardingViewBuilder onboarding = onboardingPlaceholder;
  View body(const SwitcherViewEnvironment& env) const;
};

// Calls `changed` after every publication of the model that a redraw shows (the listed applications and each
// one's window list, launchers, selection, pages, onboarding). Keep the subscriptions as long as the view.
std::vector<Subscription> observeSwitcherModel(SwitcherViewModel& viewModel, std::function<void()> changed);

}  // namespace quorvix
