// Tags: "switcher-surface", "surface-background", "surface-border", "launcher-divider", "panel-row",
// "applications-panel-frame", "applications-panel-background", "panel-separator", "windows-panel-frame",
// "windows-panel-background".
#include "switcher_ui/switcher_surface_view.h"

#include "switcher_ui/applications_panel_view.h"
#include "switcher_ui/launcher_strip_view.h"
#include "view/layout_tree.h"
#include "switcher_ui/windows_panel_view.h"

#include <cmath>

namespace quorvix {

ViewColor behindWindowTint(ColorScheme scheme) {
  return scheme == ColorScheme::light ? ViewColor::rgb255(236, 236, 238, 0.9) : ViewColor::rgb255(30, 30, 32, 0.9);
}

View VisualEffectMaterialView::body(const SwitcherViewEnvironment& env) const {
  return Rectangle().fill(behindWindowTint(env.appearance.scheme));
}

View PanelSeparatorView::body(const SwitcherViewEnvironment& env) const {
  const SwitcherTheme& t = env.palette();
  return HStack(VerticalAlignment::center, 0,
                {Rectangle().fill(env.color(t.panelSeparatorDark)).frame({.width = 1}),
                 Rectangle().fill(env.color(t.panelSeparatorLight)).frame({.width = 1})})
      .frame({.width = 2, .maxHeight = kInfinity})
      .tag(QStringLiteral("panel-separator"));
}

View SwitcherSurfaceView::body(const SwitcherViewEnvironment& env) const {
  const SwitcherTheme& t = env.palette();
  const qreal r = surfaceCornerRadius;

  const View strip = LauncherStripView{launchers, selectedLauncherID, onLauncherTap, onLauncherActionTap}.body(env);
  const View divider =
      Rectangle().fill(env.color(t.launcherDivider)).frame({.height = 1}).tag(QStringLiteral("launcher-divider"));
  const View applicationsPanel =
      ApplicationsPanelView{applications, selectedApplicationID, totalApplications, applicationPage,
                            applicationPageCount, isApplicationsPanelFocused(), onApplicationTap,
                            onApplicationPageChange, 10, 46}
          .body(env)
          .frame({.width = 600, .height = 536, .alignment = Alignment::top})
          .background(Rectangle().fill(env.color(t.leftPanelBackground)).tag(QStringLiteral("applications-panel-background")))
          .tag(QStringLiteral("applications-panel-frame"));
  const View windowsPanel =
      WindowsPanelView{selectedApplication, windows, showsWindowTitlePermissionNotice, windowPage, windowPageCount,
                       isWindowsPanelFocused(), onWindowPageChange, onWindowTap, onEnableWindowTitlePermission}
          .body(env)
          .frame({.width = 560, .height = 536, .alignment = Alignment::top})
          .background(Rectangle().fill(env.color(t.rightPanelBackground)).tag(QStringLiteral("windows-panel-background")))
          .tag(QStringLiteral("windows-panel-frame"));
  const View row = HStack(VerticalAlignment::top, 0, {applicationsPanel, PanelSeparatorView{}.body(env), windowsPanel})
                       .frame({.height = 536, .alignment = Alignment::top})  // the separator takes the panels' height
                       .tag(QStringLiteral("panel-row"));

  const View backdrop =
      ZStack({VisualEffectMaterialView{}.body(env),
              Rectangle().fill(LinearGradient({env.color(t.surfaceBackground), env.color(t.surfaceBackground.opacity(0.94))},
                                              UnitPoint::topLeading, UnitPoint::bottomTrailing))})
          .clipShape(RoundedRectangle(r))
          // The surface's shadow is the backdrop's outline, drawn first: made with the backdrop, the shadow,
          // the translucent tint and its gradient are one copy instead of nine shadow slices and two fills.
          .shadow(env.color(t.shadowColor), 14, 0, 5)
          .rasterized();
  const View content =
      VStack(HorizontalAlignment::center, 0, {strip, divider, row})
          .frame({.width = kSwitcherSurfaceWidth, .height = kSwitcherSurfaceHeight, .alignment = Alignment::top})
          .overlay(RoundedRectangle(r).strokeBorder(env.color(t.surfaceBorder), 1).tag(QStringLiteral("surface-border")))
          .clipShape(RoundedRectangle(r));
  // The backdrop carries the content rather than sitting behind it, so that its shadow stays outside the
  // content's clip (the backdrop is cut to the same shape by its own) and is the first one inside the surface.
  return RoundedRectangle(r)
      .fill(ViewColor::clear())
      .background(backdrop)
      .frame({.width = kSwitcherSurfaceWidth, .height = kSwitcherSurfaceHeight})
      .tag(QStringLiteral("surface-background"))
      .overlay(content)
      .tag(QStringLiteral("switcher-surface"));
}

QImage renderSwitcherSurface(const View& surface, qreal devicePixelRatio, qreal margin) {
  return renderToImage(surface.padding(margin), QSizeF(kSwitcherSurfaceWidth + 2 * margin, kSwitcherSurfaceHeight + 2 * margin),
                       devicePixelRatio);
}

}  // namespace quorvix
