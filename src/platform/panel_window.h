// Windows, screens and the application's activation as the switcher panel uses them.
//
// Coordinates are global, top-left origin, y downwards (as the screens report them here). A window's
// frame origin is its top-left corner.
#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace quorvix {

struct Screen {
  QRectF frame;
  QRectF visibleFrame;  // without menu bar and dock
  friend bool operator==(const Screen&, const Screen&) = default;
};

// Whether the pointer is in the rect. Edges shared by two screens belong to one of them only:
// [left, right) horizontally and [top, bottom) vertically.
inline bool mouseInRect(QPointF point, const QRectF& rect) {
  return point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top() &&
         point.y() < rect.bottom();
}

enum class WindowTabbingMode { automatic = 0, preferred = 1, disallowed = 2 };

inline constexpr int kFloatingWindowLevel = 3;

namespace WindowCollectionBehavior {
inline constexpr unsigned canJoinAllSpaces = 1;
inline constexpr unsigned fullScreenAuxiliary = 256;
}  // namespace WindowCollectionBehavior

// A window's class, fixed at creation: the switcher recognises its panel by the name.
struct WindowClass {
  QString qualifiedName;  // module-qualified, e.g. "Module.TypeName"
  bool canBecomeKeyWindow = false;
  bool canBecomeMainWindow = false;
};

struct PanelInit {
  QRectF contentRect;
  unsigned styleMask = 0;  // 0: borderless
  int backing = 2;         // 2: buffered
  bool defer = false;
};

// The layer of the view that frames the content.
struct FrameLayer {
  double cornerRadius = 0;
  unsigned maskedCorners = 0;  // 15: all four
  bool masksToBounds = false;
};

class PanelWindow {
 public:
  virtual ~PanelWindow() = default;

  virtual const WindowClass& windowClass() const = 0;

  virtual bool isVisible() const = 0;
  virtual bool isKeyWindow() const = 0;
  virtual bool isMainWindow() const = 0;
  virtual QRectF frame() const = 0;
  // The screen the window is on, if any.
  virtual std::optional<Screen> screen() const = 0;

  virtual void setFrameOrigin(QPointF origin) = 0;
  virtual void setContentSize(QSizeF size) = 0;
  virtual void setMinSize(QSizeF size) = 0;
  virtual void setMaxSize(QSizeF size) = 0;
  virtual void center() = 0;

  virtual void setTitle(const QString& title) = 0;
  virtual void setFrameAutosaveName(const QString& name) = 0;
  virtual void setTabbingMode(WindowTabbingMode mode) = 0;
  virtual void setReleasedWhenClosed(bool released) = 0;
  virtual void setOpaque(bool opaque) = 0;
  virtual void setBackgroundColor(const QColor& color) = 0;
  virtual void setHasShadow(bool hasShadow) = 0;
  virtual void setLevel(int level) = 0;
  virtual void setIgnoresMouseEvents(bool ignores) = 0;
  virtual void setRestorable(bool restorable) = 0;
  virtual void setHidesOnDeactivate(bool hides) = 0;
  virtual void setMovableByWindowBackground(bool movable) = 0;
  virtual void setCollectionBehavior(unsigned behavior) = 0;

  virtual void orderFrontRegardless() = 0;
  virtual void orderOut() = 0;
  virtual void makeKeyAndOrderFront() = 0;
  virtual void makeMainWindow() = 0;

  // The frame view is the content view's parent; absent while the window has no content view.
  virtual bool hasFrameView() const = 0;
  // Makes the frame view layer-backed with these layer settings.
  virtual void setFrameLayer(const FrameLayer& layer) = 0;
};

// The application object of the windowing system: activation, key and main window, screens, pointer.
class PanelApplication {
 public:
  virtual ~PanelApplication() = default;

  virtual std::shared_ptr<PanelWindow> makePanel(const WindowClass& windowClass, const PanelInit& init) = 0;

  virtual bool isActive() const = 0;
  virtual void activateIgnoringOtherApps(bool ignoring) = 0;
  virtual std::shared_ptr<PanelWindow> keyWindow() const = 0;
  virtual std::shared_ptr<PanelWindow> mainWindow() const = 0;

  // In the system's screen order.
  virtual std::vector<Screen> screens() const = 0;
  virtual std::optional<Screen> mainScreen() const = 0;
  virtual QPointF mouseLocation() const = 0;
};

}  // namespace quorvix
