/*
 * Reads the desktop model into a scene of plain values, works out where each part of that scene
 * lies in a canvas, and applies clicks back to the model. sceneOf copies names, titles and frames
 * out of the state, so a scene stays usable after the state has moved on. layOutScene depends only
 * on the scene and the canvas size, and keeps its displays, chips and windows in the scene's
 * order, so both can be walked by one index. The click functions change only the model; a new
 * scene has to be read to see their effect.
 */
#include "platform/sim_window/desktop_scene.h"

#include "platform/sim/sim_activation.h"

#include <algorithm>
#include <set>

namespace quorvix::sim {

namespace {

// Windows from this layer up belong to the menu bar and the system; below 0 lies the desktop picture.
constexpr int kMenuBarLayer = 24;

// A name of nothing but spaces counts as missing, but a usable one is returned untrimmed.
QString nameOf(const ApplicationState& app) {
  if (app.localizedName && !app.localizedName->trimmed().isEmpty()) return *app.localizedName;
  if (app.bundleIdentifier) return *app.bundleIdentifier;
  return QStringLiteral("pid %1").arg(app.pid);
}

// The window's own title goes before the accessibility one, and a blank title falls through to the
// next. An empty result means there is none; it is never a string of spaces.
QString titleOf(const WindowState& window) {
  for (const std::optional<QString>* title : {&window.title, &window.accessibilityTitle})
    if (*title && !(*title)->trimmed().isEmpty()) return **title;
  return {};
}

bool isOn(const WindowState& window, SpaceID space) {
  return std::find(window.spaces.begin(), window.spaces.end(), space) != window.spaces.end();
}

// A window the user sees on this Space.
bool isShownOn(const DesktopState& state, const WindowState& window, SpaceID space) {
  // Layers 0 to 23 pass. A window whose owner is not in the model is not shown either, and callers
  // rely on that: they use the owner of a shown window without a null check.
  if (window.minimized || window.layer < 0 || window.layer >= kMenuBarLayer || !isOn(window, space)) return false;
  const ApplicationState* owner = state.findApplication(window.ownerPID);
  return owner && !owner->hidden;
}

}  // namespace

DesktopScene sceneOf(const DesktopState& state) {
  DesktopScene scene;
  scene.permissions = state.permissions;
  const ApplicationState* front = state.frontmostApplication();
  if (front) {
    scene.frontmostName = nameOf(*front);
    // The focused window may be unset or no longer in the list; the title then stays empty.
    if (front->focusedWindow)
      if (const WindowState* focused = state.findWindow(*front->focusedWindow)) scene.focusedTitle = titleOf(*focused);
  }
  for (const DisplayState& display : state.displays) {
    SceneDisplay shown{display.id, display.frame, display.isMain, false, {}, {}};
    // Counts ordinary Spaces only, afresh for each display: ordinary, full screen, ordinary gives
    // "Desktop 1", the application's name, "Desktop 2".
    int desktops = 0;
    for (const SpaceState& space : display.spaces) {
      SceneSpace chip{space.id, {}, display.currentSpace == space.id};
      if (space.type == kOrdinarySpaceType) {
        chip.label = QStringLiteral("Desktop %1").arg(++desktops);
      } else if (space.type == kFullScreenSpaceType) {
        // Stays as the label when no window on the Space has a known owner; otherwise the first
        // such window in the list names it.
        chip.label = QStringLiteral("Full Screen");
        for (const WindowState& window : state.windows)
          if (isOn(window, space.id))
            if (const ApplicationState* owner = state.findApplication(window.ownerPID)) {
              chip.label = nameOf(*owner);
              break;
            }
        if (chip.current) shown.showsFullScreenSpace = true;
      } else {
        chip.label = QStringLiteral("Space %1").arg(space.id);
      }
      shown.spaces.push_back(chip);
    }
    if (display.currentSpace) {
      // Back to front: a higher layer (floating windows) above a lower one, then the list's order.
      std::vector<const WindowState*> shownWindows;
      // The model lists windows front to back, so the reverse walk puts the rearmost first, and
      // the stable sort keeps that order within a layer. A (layer 0), B (layer 3), C (layer 0)
      // becomes C, B, A and then C, A, B: B is drawn last, on top.
      for (auto it = state.windows.rbegin(); it != state.windows.rend(); ++it)
        if (isShownOn(state, *it, *display.currentSpace)) shownWindows.push_back(&*it);
      std::stable_sort(shownWindows.begin(), shownWindows.end(),
                       [](const WindowState* a, const WindowState* b) { return a->layer < b->layer; });
      for (const WindowState* it : shownWindows) {
        const ApplicationState* owner = state.findApplication(it->ownerPID);
        // The owner is compared with the frontmost application by address, so both lookups must
        // point into the same state.
        SceneWindow window{it->number, titleOf(*it), nameOf(*owner), owner->icon,
                           it->bounds, owner == front, false};
        window.focused = window.ownerIsFrontmost && owner->focusedWindow == it->number;
        shown.windows.push_back(std::move(window));
      }
    }
    scene.displays.push_back(std::move(shown));
  }
  return scene;
}

// The result points into this layout, so the layout must outlive it.
const SceneLayout::Display* SceneLayout::displayOfSpace(SpaceID space) const {
  for (const Display& display : displays)
    for (const auto& [id, chip] : display.spaceChips)
      if (id == space) return &display;
  return nullptr;
}

SceneLayout layOutScene(const DesktopScene& scene, QSizeF canvas) {
  SceneLayout layout;
  const qreal m = SceneLayout::kMargin;
  layout.header = QRectF(m, m * 0.6, std::max<qreal>(0, canvas.width() - 2 * m), SceneLayout::kHeaderHeight);
  // Besides saving work, this keeps the unsigned size() - 1 below from wrapping around on empty
  // sets.
  if (scene.displays.empty()) return layout;

  // Displays touch in global coordinates; here a gap separates them, one per distinct left or top edge.
  QRectF bounds;
  std::set<qreal> lefts, tops;
  for (const SceneDisplay& display : scene.displays) {
    bounds = bounds.isNull() ? display.frame : bounds.united(display.frame);
    lefts.insert(display.frame.left());
    tops.insert(display.frame.top());
  }
  // Label, gap and chip strip keep their size at any scale: 20 + 8 + 26 = 54 for each row, and 82
  // between rows with the display gap.
  const qreal rowExtra = SceneLayout::kLabelHeight + SceneLayout::kStripGap + SceneLayout::kStripHeight;
  const qreal rowGap = SceneLayout::kDisplayGap + rowExtra;
  const qreal top = layout.header.bottom() + 8;
  const qreal availableWidth = canvas.width() - 2 * m - (lefts.size() - 1) * SceneLayout::kDisplayGap;
  const qreal availableHeight = canvas.height() - top - m - rowExtra - (tops.size() - 1) * rowGap;
  // One scale serves all displays, so their relative sizes hold. The floor of 0.01 keeps it
  // positive when the canvas is smaller than the fixed parts.
  const qreal scale = std::max<qreal>(0.01, std::min(availableWidth / std::max<qreal>(1, bounds.width()),
                                                     availableHeight / std::max<qreal>(1, bounds.height())));
  const qreal contentWidth = bounds.width() * scale + (lefts.size() - 1) * SceneLayout::kDisplayGap;
  const qreal left = m + std::max<qreal>(0, (canvas.width() - 2 * m - contentWidth) / 2);

  for (const SceneDisplay& display : scene.displays) {
    SceneLayout::Display placed;
    placed.id = display.id;
    placed.scale = scale;
    placed.origin = display.frame.topLeft();
    const auto rank = [](const std::set<qreal>& edges, qreal edge) {
      return static_cast<qreal>(std::distance(edges.begin(), edges.find(edge)));
    };
    // The rank counts the distinct edges before this one, and each adds a gap. At scale 0.5 with
    // left at 20, a 1440 wide display spans 20 to 740, and its right neighbour starts at 20 + 720
    // + 28 = 768.
    const QPointF topLeft(left + (display.frame.left() - bounds.left()) * scale +
                              rank(lefts, display.frame.left()) * SceneLayout::kDisplayGap,
                          top + SceneLayout::kLabelHeight + (display.frame.top() - bounds.top()) * scale +
                              rank(tops, display.frame.top()) * rowGap);
    placed.screen = QRectF(topLeft, display.frame.size() * scale);
    placed.label = QRectF(placed.screen.left(), placed.screen.top() - SceneLayout::kLabelHeight, placed.screen.width(),
                          SceneLayout::kLabelHeight);
    placed.menuBar = QRectF(placed.screen.topLeft(), QSizeF(placed.screen.width(), SceneLayout::kMenuBarHeight));

    const qreal stripTop = placed.screen.bottom() + SceneLayout::kStripGap;
    const auto count = static_cast<qreal>(display.spaces.size());
    // Chips share the screen's width up to their maximum: three on a 400 wide screen get (400 -
    // 12) / 3, about 129 each.
    const qreal chipWidth =
        count == 0 ? 0
                   : std::min(SceneLayout::kChipMaxWidth,
                              (placed.screen.width() - (count - 1) * SceneLayout::kChipSpacing) / count);
    qreal x = placed.screen.left();
    for (const SceneSpace& space : display.spaces) {
      placed.spaceChips.emplace_back(space.id, QRectF(x, stripTop, chipWidth, SceneLayout::kStripHeight));
      x += chipWidth + SceneLayout::kChipSpacing;
    }
    for (const SceneWindow& window : display.windows) {
      const QRectF mapped = QRectF(placed.map(window.bounds.topLeft()), window.bounds.size() * scale)
                                .intersected(placed.screen);
      placed.windows.emplace_back(window.number, mapped);  // empty when off its screen: drawn and hit by none
    }
    layout.displays.push_back(std::move(placed));
  }
  return layout;
}

// The canvas is so tall that the width alone sets the scale. A 1440 x 900 display at width 1280 is
// scaled by 1240 / 1440 to a height of 775; the fixed parts add 122, giving 897.
qreal sceneHeightForWidth(const DesktopScene& scene, qreal width) {
  const SceneLayout tall = layOutScene(scene, QSizeF(width, 1e6));
  qreal bottom = tall.header.bottom();
  for (const SceneLayout::Display& display : tall.displays)
    bottom = std::max(bottom, display.screen.bottom() + SceneLayout::kStripGap + SceneLayout::kStripHeight);
  return bottom + SceneLayout::kMargin;
}

// Both refusals come before the first write, so they leave the model as it was.
bool activateWindowAsClicked(DesktopState& state, WindowNumber number) {
  const WindowState* window = state.findWindow(number);
  if (!window) return false;
  ApplicationState* owner = state.findApplication(window->ownerPID);
  if (!owner || owner->activationPolicy == ActivationPolicy::prohibited) return false;
  owner->hidden = false;
  owner->focusedWindow = number;
  return bringWindowForward(state, number);
}

bool switchToSpaceAsClicked(DesktopState& state, SpaceID space) {
  DisplayState* display = state.findDisplayOfSpace(space);
  if (!display) return false;
  display->currentSpace = space;
  for (const WindowState& window : state.windows) {
    // The list runs front to back, so the first match is the front window. Floating windows do not
    // take the focus, and an application that may not be activated is passed over for the next.
    // Without a match the Space still changes and the frontmost application stays.
    if (window.layer != 0 || !isShownOn(state, window, space)) continue;
    ApplicationState* owner = state.findApplication(window.ownerPID);
    if (owner->activationPolicy == ActivationPolicy::prohibited) continue;
    state.setFrontmost(owner->pid);
    owner->focusedWindow = window.number;
    break;
  }
  return true;
}

}  // namespace quorvix::sim
