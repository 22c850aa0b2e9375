// Built anew on every redraw; the model owns all state, the views only call back into it.
#include "switcher_ui/switcher_view.h"

#include <utility>

namespace quorvix {

// Takes a snapshot: the values are read from the model during this call, so the returned surface
// does not follow later changes and a redraw has to build a new one. The pointer is dereferenced
// at once and must not be null; SwitcherView::body checks that first.
SwitcherSurfaceView makeSwitcherSurface(const std::shared_ptr<SwitcherViewModel>& viewModel) {
  SwitcherSurfaceView s;
  const SwitcherViewModel& m = *viewModel;
  s.surfaceCornerRadius = 10;
  s.launchers = m.launchers();
  s.selectedLauncherID = m.selectedLauncherID();
  s.applications = m.displayedApplications();
  // The total is the size of the full list, not of the displayed rows assigned above, so the two
  // counts may differ.
  s.totalApplications = static_cast<int>(m.applications().size());
  s.selectedApplicationID = m.selectedApplicationID();
  s.selectedApplication = m.selectedApplication();
  s.windows = m.displayedWindows();
  s.showsWindowTitlePermissionNotice = m.showsWindowTitlePermissionNotice();
  s.applicationPage = m.applicationPage();
  s.applicationPageCount = m.applicationPageCount();
  s.windowPage = m.windowPage();
  s.windowPageCount = m.windowPageCount();
  // The lambdas capture this pointer by value and not the reference m, so a tap still finds a live
  // model after the caller has dropped its own pointer. Keeping such a surface inside the model
  // would make a reference cycle.
  const std::shared_ptr<SwitcherViewModel> model = viewModel;
  s.onLauncherTap = [model](const LauncherItem& launcher) { model->selectLauncher(launcher); };
  s.onLauncherActionTap = [model](const LauncherAction& action) { model->performLauncherAction(action); };
  s.onApplicationTap = [model](const SwitcherApplication& application) { model->handleApplicationTap(application); };
  s.onWindowTap = [model](const SwitcherWindow& window) { model->activateWindow(window); };
  // The service is tested when the button is pressed; with none, the press does nothing.
  s.onEnableWindowTitlePermission = [model] {
    if (model->permissionService()) model->permissionService()->requestScreenRecordingPermission();
  };
  s.onApplicationPageChange = [model](int page) { model->changeApplicationPage(page); };
  s.onWindowPageChange = [model](int page) { model->changeWindowPage(page); };
  return s;
}

View SwitcherView::body(const SwitcherViewEnvironment& env) const {
  if (!viewModel) return View();
  return makeSwitcherSurface(viewModel).body(env);
}

// The service and the edition go unused, but they must stay in the signature for the function to
// convert to OnboardingViewBuilder and serve as its default value.
View onboardingPlaceholder(const std::shared_ptr<PermissionService>&, AppEdition, const SwitcherViewEnvironment& env) {
  const SwitcherTheme& t = env.palette();
  return VStack(HorizontalAlignment::center, 12,
                {SymbolImage(QStringLiteral("checkmark.shield.fill")).font(ViewFont::system(40)).foreground(env.color(t.secondaryText)),
                 Text(QStringLiteral("Quorvix needs the Accessibility permission to switch windows."))
                     .font(ViewFont::title3())
                     .foreground(env.color(t.primaryText))})
      .frame({.width = kSwitcherSurfaceWidth, .height = kSwitcherSurfaceHeight})
      .background(RoundedRectangle(10).fill(env.color(t.surfaceBackground)))
      .tag(QStringLiteral("onboarding-placeholder"));
}

View SwitcherRootView::body(const SwitcherViewEnvironment& env) const {
  if (!viewModel) return View();
  if (viewModel->shouldShowOnboarding()) {
    // Calling an empty std::function throws, so a builder that was cleared falls back to the
    // placeholder. The conditional yields a temporary, which the const reference keeps alive until
    // the end of the block.
    const OnboardingViewBuilder& build = onboarding ? onboarding : OnboardingViewBuilder(onboardingPlaceholder);
    return build(viewModel->permissionService(), viewModel->edition(), env);
  }
  return SwitcherView{viewModel}.body(env);
}

View ContentView::body(const SwitcherViewEnvironment& env) const { return SwitcherRootView{viewModel, onboarding}.body(env); }

std::vector<Subscription> observeSwitcherModel(SwitcherViewModel& viewModel, std::function<void()> changed) {
  // The callbacks share one function object, including those made later for newly listed
  // applications, so it lives as long as the last subscription that may call it.
  auto notify = std::make_shared<std::function<void()>>(std::move(changed));
  // Each application's window list is watched too; the set is renewed whenever the list of applications changes.
  auto windowWatches = std::make_shared<std::vector<Subscription>>();
  std::vector<Subscription> subs;
  subs.push_back(viewModel.subscribeApplications([notify, windowWatches](const SwitcherViewModel::Applications& apps) {
    // Old watches go first. Otherwise applications that left the list would still cause redraws,
    // and those that stayed would be watched twice and notify twice for one change.
    windowWatches->clear();
    for (const SwitcherApplicationRef& app : apps) {
      // The single call after the loop covers the renewed set as a whole, so the current value of
      // a window list needs no notification of its own.
      windowWatches->push_back(app->windows.subscribe(
          skippingCurrent<std::vector<SwitcherWindow>>([notify](const std::vector<SwitcherWindow>&) { (*notify)(); })));
    }
    (*notify)();
  }));
  // The window watches sit in a shared vector outside the returned list. This entry carries the
  // callback that empties it, which ties them to the other subscriptions.
  subs.push_back(Subscription([windowWatches] { windowWatches->clear(); }));
  subs.push_back(viewModel.subscribeLaunchers([notify](const auto&) { (*notify)(); }));
  subs.push_back(viewModel.subscribeSelectedApplicationID([notify](const auto&) { (*notify)(); }));
  subs.push_back(viewModel.subscribeSelectedLauncherID([notify](const auto&) { (*notify)(); }));
  subs.push_back(viewModel.subscribeApplicationPage([notify](const auto&) { (*notify)(); }));
  subs.push_back(viewModel.subscribeWindowPage([notify](const auto&) { (*notify)(); }));
  subs.push_back(viewModel.subscribeShouldShowOnboarding([notify](const auto&) { (*notify)(); }));
  if (viewModel.permissionService())  // the Screen Recording notice follows the permission
    subs.push_back(viewModel.permissionService()->subscribeState([notify](const PermissionState&) { (*notify)(); }));
  return subs;
}

}  // namespace quorvix
