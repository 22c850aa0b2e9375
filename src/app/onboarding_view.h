// The first-run view that stands in the switcher panel while Accessibility is missing.
//
// Tags: "onboarding", "onboarding-row-accessibility", "onboarding-row-screen-recording" (each with
// "-button"), "onboarding-granted-summary" with "onboarding-screen-recording-note", "onboarding-pending-hint".
#pragma once

#include "app/system_permission_service.h"
#include "platform/dispatch/executor.h"
#include "switcher/app_edition.h"
#include "switcher_ui/switcher_view_environment.h"
#include "view/view.h"

#include <memory>
#include <optional>

namespace quorvix {

struct OnboardingView {
  std::shared_ptr<SystemPermissionService> permissionService;
  AppEdition edition = AppEdition::pro;

  static constexpr qreal kWidth = 450;
  static constexpr qreal kHeight = 400;

  View body(const SwitcherViewEnvironment& env) const;
};

// What the view does while it is shown: asks for the onboarding permissions each time it appears and
// refreshes the state every kRefreshInterval until it goes. Main thread only; the executor outlives it.
class OnboardingPresence {
 public:
  static constexpr Duration kRefreshInterval = std::chrono::milliseconds(2000);

  OnboardingPresence(Executor& executor, std::shared_ptr<SystemPermissionService> permissionService);
  ~OnboardingPresence();
  OnboardingPresence(const OnboardingPresence&) = delete;
  OnboardingPresence& operator=(const OnboardingPresence&) = delete;

  // The view appears (true) or goes (false); repeated values change nothing.
  void setShown(bool shown);
  bool isShown() const { return refreshTimer_.has_value(); }

 private:
  Executor& executor_;
  std::shared_ptr<SystemPermissionService> permissionService_;
  std::optional<TimerHandle> refreshTimer_;
};

}  // namespace quorvix
