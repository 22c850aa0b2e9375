// The switcher panel's root view in the normal mode: the content view in the store's theme and colour mode.
#pragma once

#include "app/launch_configuration.h"
#include "app/switcher_panel_hosting.h"
#include "launcher/pro_settings_store.h"
#include "switcher/switcher_view_model.h"
#include "switcher_ui/switcher_view.h"

#include <memory>

namespace quorvix {

class ThemedSwitcherContentView final : public HostedRootView {
 public:
  ThemedSwitcherContentView(std::shared_ptr<ProSettingsStore> settingsStore, std::shared_ptr<SwitcherViewModel> viewModel,
                            AppEnvironment appEnvironment, OnboardingViewBuilder onboarding)
      : settingsStore_(std::move(settingsStore)),
        viewModel_(std::move(viewModel)),
        appEnvironment_(appEnvironment),
        onboarding_(std::move(onboarding)) {}

  View body(const SwitcherViewEnvironment& hostEnvironment) const override;
  // The model's publications (the permission state among them), the theme choice and the colour mode.
  std::vector<Subscription> observe(std::function<void()> changed) override;

  AppEnvironment appEnvironment() const { return appEnvironment_; }

 private:
  std::shared_ptr<ProSettingsStore> settingsStore_;
  std::shared_ptr<SwitcherViewModel> viewModel_;
  AppEnvironment appEnvironment_;
  OnboardingViewBuilder onboarding_;
};

}  // namespace quorvix
