// The platform's side of the switcher panel: making it and hosting a root view in it.
#pragma once

#include "platform/dispatch/published.h"
#include "platform/panel_window.h"
#include "switcher_ui/switcher_view_environment.h"
#include "view/view.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace quorvix {

// A root view the host renders: built from the host's environment (icons, animations), rebuilt after
// every change it reports.
class HostedRootView {
 public:
  virtual ~HostedRootView() = default;
  virtual View body(const SwitcherViewEnvironment& hostEnvironment) const = 0;
  // Calls `changed` after every change that a redraw shows; the subscriptions live as long as the host's.
  virtual std::vector<Subscription> observe(std::function<void()> changed) = 0;
};

inline constexpr char kLightAppearanceName[] = "NSAppearanceNameAqua";
inline constexpr char kDarkAppearanceName[] = "NSAppearanceNameDarkAqua";

// Main thread only.
class SwitcherPanelHosting {
 public:
  virtual ~SwitcherPanelHosting() = default;
  // A new switcher panel (its window class is the switcher panel's), not yet on screen.
  virtual std::shared_ptr<PanelWindow> makeSwitcherPanel(const PanelInit& init) = 0;
  // A hosting view of `root` becomes the panel's content view.
  virtual void setContentView(PanelWindow& panel, std::shared_ptr<HostedRootView> root) = 0;
  // The named appearance the panel draws its system colours in.
  virtual void setAppearance(PanelWindow& panel, const QString& appearanceName) = 0;
};

}  // namespace quorvix
