// The whole switcher panel from plain values and callbacks: the launcher strip over the applications and
// windows panels on a translucent rounded surface. Knows nothing of the model, so fixtures can drive it.
#pragma once

#include "launcher/launcher_item.h"
#include "switcher/displayed_rows.h"
#include "switcher_ui/switcher_view_environment.h"
#include "view/view.h"

#include <QList>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

namespace quorvix {

inline constexpr qreal kSwitcherSurfaceWidth = 1160;
inline constexpr qreal kSwitcherSurfaceHeight = 648;

// Behind-window blur does not exist here: the material is a neutral tint of the appearance.
struct VisualEffectMaterialView {
  enum class Material { hudWindow = 13 };
  enum class BlendingMode { behindWindow = 0 };
  enum class State { active = 1 };
  Material material = Material::hudWindow;
  BlendingMode blendingMode = BlendingMode::behindWindow;
  State state = State::active;

  View body(const SwitcherViewEnvironment& env) const;
};

// The neutral tint standing for the behind-window material.
ViewColor behindWindowTint(ColorScheme scheme);

struct PanelSeparatorView {
  View body(const SwitcherViewEnvironment& env) const;
};

struct SwitcherSurfaceView {
  qreal surfaceCornerRadius = 10;
  QList<LauncherItem> launchers;
  std::optional<QString> selectedLauncherID;
  std::vector<DisplayedApplication> applications;
  int totalApplications = 0;
  std::optional<QUuid> selectedApplicationID;
  SwitcherApplicationRef selectedApplication;
  std::vector<DisplayedWindow> windows;
  bool showsWindowTitlePermissionNotice = false;
  int applicationPage = 0;
  int applicationPageCount = 0;
  int windowPage = 0;
  int windowPageCount = 0;
  std::function<void(const LauncherItem&)> onLauncherTap;
  std::function<void(const LauncherAction&)> onLauncherActionTap;
  std::function<void(const SwitcherApplication&)> onApplicationTap;
  std::function<void(const SwitcherWindow&)> onWindowTap;
  std::function<void()> onEnableWindowTitlePermission;
  std::function<void(int)> onApplicationPageChange;
  std::function<void(int)> onWindowPageChange;

  bool isApplicationsPanelFocused() const { return !selectedApplicationID && !selectedLauncherID; }
  bool isWindowsPanelFocused() const { return selectedApplication != nullptr && !selectedLauncherID; }

  View body(const SwitcherViewEnvironment& env) const;
};

// The surface laid out on a transparent canvas `margin` points wider on every side (room for its shadow).
QImage renderSwitcherSurface(const View& surface, qreal devicePixelRatio = 2, qreal margin = 0);

}  // namespace quorvix
