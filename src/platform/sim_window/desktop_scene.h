// What the visible simulated desktop draws, read from the model in one go, and where each part lies.
#pragma once

#include "platform/sim/desktop_state.h"

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace quorvix::sim {

struct SceneWindow {
  WindowNumber number = 0;
  QString title;    // empty: the window has no title to show
  QString appName;  // the owner's name ("pid N" without one)
  QImage icon;  // the owner's icon; null: none
  QRectF bounds;
  bool ownerIsFrontmost = false;
  bool focused = false;  // the frontmost application's focused window
};

struct SceneSpace {
  SpaceID id = 0;
  QString label;  // "Desktop 2", the full-screen application's name, "Space 12"
  bool current = false;
};

struct SceneDisplay {
  DisplayID id = 0;
  QRectF frame;
  bool isMain = false;
  bool showsFullScreenSpace = false;
  std::vector<SceneSpace> spaces;
  std::vector<SceneWindow> windows;  // on the display's current Space, back to front
};

struct DesktopScene {
  std::vector<SceneDisplay> displays;
  QString frontmostName;  // empty: no application is frontmost
  QString focusedTitle;   // the frontmost application's focused window; empty: none or untitled
  PermissionsState permissions;
};

// The windows a display shows: on its current Space, not minimized, of a visible owner, in the ordinary
// and floating layers (not the desktop picture or the menu bar's own windows).
DesktopScene sceneOf(const DesktopState& state);

// Where everything lies in a canvas of a given size. Displays keep their arrangement and relative size.
struct SceneLayout {
  struct Display {
    DisplayID id = 0;
    QRectF label;
    QRectF screen;
    QRectF menuBar;
    qreal scale = 1;
    QPointF origin;  // the display frame's top left, in global coordinates
    std::vector<std::pair<SpaceID, QRectF>> spaceChips;
    // One per window of the scene's display, in its order, clipped to the screen.
    std::vector<std::pair<WindowNumber, QRectF>> windows;

    QPointF map(QPointF global) const { return screen.topLeft() + (global - origin) * scale; }
  };
  std::vector<Display> displays;
  QRectF header;

  static constexpr qreal kMargin = 20;
  static constexpr qreal kHeaderHeight = 28;
  static constexpr qreal kLabelHeight = 20;
  static constexpr qreal kMenuBarHeight = 22;
  static constexpr qreal kStripGap = 8;
  static constexpr qreal kStripHeight = 26;
  static constexpr qreal kDisplayGap = 28;
  static constexpr qreal kChipSpacing = 6;
  static constexpr qreal kChipMaxWidth = 150;

  const Display* displayOfSpace(SpaceID space) const;
};

SceneLayout layOutScene(const DesktopScene& scene, QSizeF canvas);
// The height at which the scene laid out at this width fills it without room to spare.
qreal sceneHeightForWidth(const DesktopScene& scene, qreal width);

// What a click does on a Mac, applied to the model. A window: its owner comes to the front (unhidden),
// the window to the front of the list and focused, one of its Spaces made current. A Space: it becomes
// current on its display and the application of its front window there takes the focus with it.
// False when there is no such window or Space, or its owner may not be activated.
bool activateWindowAsClicked(DesktopState& state, WindowNumber window);
bool switchToSpaceAsClicked(DesktopState& state, SpaceID space);

}  // namespace quorvix::sim
