/*
 * Wraps top-level Qt widgets as panel windows and keeps the list through which the application
 * object finds them again. A window either owns a frameless Frame that it made itself or adopts a
 * widget that belongs to someone else, and owned_ decides what is deleted, hosted or treated as
 * main. The widget is held through a QPointer, because Qt may destroy it first, so methods test it
 * before use. Which panel is main lives in the application's mainPanel_, a raw pointer that the
 * windows set and clear themselves. Corner masks depend on the size, so a resize of the Frame
 * calls back into its window to rebuild them.
 */
#include "platform/qt/qt_panel_window.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPainterPath>
#include <QRegion>
#include <QResizeEvent>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace quorvix {
namespace {

Screen screenOf(const QScreen* screen) {
  return Screen{QRectF(screen->geometry()), QRectF(screen->availableGeometry())};
}

// Rounds to the nearest whole pixel instead of cutting off, so 300.6 by 200.4 becomes 301 by 200.
QSize roundedSize(QSizeF size) { return QSize(qRound(size.width()), qRound(size.height())); }

// Layer corner bits count y upwards (min y is the bottom edge); Qt's y runs downwards.
constexpr unsigned kBottomLeft = 1, kBottomRight = 2, kTopLeft = 4, kTopRight = 8;

// Traces the outline clockwise from the top left, drawing an arc only where the corner's bit is
// set; the other corners stay square.
QPainterPath roundedPath(const QRectF& r, double radius, unsigned corners) {
  // The radius is capped at half the shorter side so that neighbouring arcs cannot overlap: in a
  // 100 by 40 rectangle a radius of 30 becomes 20.
  const auto cr = [&](unsigned bit) { return (corners & bit) ? std::min(radius, std::min(r.width(), r.height()) / 2) : 0.0; };
  const double tl = cr(kTopLeft), tr = cr(kTopRight), br = cr(kBottomRight), bl = cr(kBottomLeft);
  QPainterPath path;
  path.moveTo(r.left() + tl, r.top());
  path.lineTo(r.right() - tr, r.top());
  // Qt measures arc angles counterclockwise from three o'clock, so the sweep of -90 keeps the path
  // clockwise, here from the top (90) to the right (0).
  if (tr > 0) path.arcTo(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr, 90, -90);
  path.lineTo(r.right(), r.bottom() - br);
  if (br > 0) path.arcTo(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br, 0, -90);
  path.lineTo(r.left() + bl, r.bottom());
  if (bl > 0) path.arcTo(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl, 270, -90);
  path.lineTo(r.left(), r.top() + tl);
  if (tl > 0) path.arcTo(r.left(), r.top(), 2 * tl, 2 * tl, 180, -90);
  path.closeSubpath();
  return path;
}

}  // namespace

// The panel's top-level widget: the frame view around the hosted content.
class QtPanelWindow::Frame final : public QWidget {
 public:
  Frame() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint) {}
  // Stays empty until the owning window sets it, hence the test before the call.
  std::function<void()> onResize;

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    if (onResize) onResize();
  }
};

// The callback captures this, which is sound because the window deletes its Frame in its own
// destructor. A resize that came before widget_ is set would find it null and leave the mask
// alone.
QtPanelWindow::QtPanelWindow(QtPanelApplication& app, WindowClass windowClass, const PanelInit& init)
    : app_(app), class_(std::move(windowClass)), owned_(true) {
  auto* frame = new Frame;
  frame->onResize = [this] { applyCornerMask(); };
  frame->setGeometry(init.contentRect.toRect());
  widget_ = frame;
}

QtPanelWindow::QtPanelWindow(QtPanelApplication& app, QWidget* adopted)
    : app_(app), widget_(adopted) {
  QString name = adopted ? QString::fromLatin1(adopted->metaObject()->className()) : QString();
  // Turns the C++ scope separator into a dot, so a widget of class app::Dialog gets the qualified
  // name app.Dialog.
  class_.qualifiedName = name.replace(QStringLiteral("::"), QStringLiteral("."));
  class_.canBecomeKeyWindow = true;
  class_.canBecomeMainWindow = true;
}

// An adopted widget can outlive its wrapper, so the connection that captures this is cut by hand.
// mainPanel_ is cleared because it would otherwise dangle. Deleting an owned Frame also deletes
// the content parented to it, and does nothing if Qt has already destroyed the Frame.
QtPanelWindow::~QtPanelWindow() {
  QObject::disconnect(deactivateConnection_);
  if (app_.mainPanel_ == this) app_.mainPanel_ = nullptr;
  if (owned_) delete widget_.data();
}

void QtPanelWindow::setContentView(QWidget* content) {
  if (!widget_ || !owned_) return;
  // A widget accepts a new layout only when it has none, so the old one has to go first.
  delete widget_->layout();
  auto* layout = new QVBoxLayout(widget_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (content) layout->addWidget(content);
  content_ = content;
}

bool QtPanelWindow::isVisible() const { return widget_ && widget_->isVisible(); }

bool QtPanelWindow::isKeyWindow() const { return widget_ && widget_->isVisible() && widget_->isActiveWindow(); }

bool QtPanelWindow::isMainWindow() const {
  if (!isVisible()) return false;
  // Ordinary windows are main while key; a panel only after it was made main.
  return owned_ ? app_.mainPanel_ == this : isKeyWindow();
}

QRectF QtPanelWindow::frame() const { return widget_ ? QRectF(widget_->frameGeometry()) : QRectF(); }

// Empty when the widget is gone or has no screen.
std::optional<Screen> QtPanelWindow::screen() const {
  if (!widget_ || !widget_->screen()) return std::nullopt;
  return screenOf(widget_->screen());
}

void QtPanelWindow::setFrameOrigin(QPointF origin) {
  // Qt places windows on whole device-independent pixels.
  if (widget_) widget_->move(origin.toPoint());
}

void QtPanelWindow::setContentSize(QSizeF size) {
  if (widget_) widget_->resize(roundedSize(size));
}

void QtPanelWindow::setMinSize(QSizeF size) {
  if (widget_) widget_->setMinimumSize(roundedSize(size));
}

void QtPanelWindow::setMaxSize(QSizeF size) {
  if (widget_) widget_->setMaximumSize(roundedSize(size));
}

// Centres on the available area, which leaves out task bars and docks, and uses the frame geometry
// because move() places the frame. With 1920 by 1040 available at the origin, a 400 by 300 window
// lands at (760, 370).
void QtPanelWindow::center() {
  if (!widget_) return;
  const QScreen* screen = widget_->screen() ? widget_->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect geometry = widget_->frameGeometry();
  geometry.moveCenter(screen->availableGeometry().center());
  widget_->move(geometry.topLeft());
}

void QtPanelWindow::setTitle(const QString& title) {
  if (widget_) widget_->setWindowTitle(title);
}

void QtPanelWindow::setOpaque(bool opaque) {
  if (widget_) widget_->setAttribute(Qt::WA_TranslucentBackground, !opaque);
}

void QtPanelWindow::setBackgroundColor(const QColor& color) {
  if (!widget_) return;
  QPalette palette = widget_->palette();
  palette.setColor(QPalette::Window, color);
  widget_->setPalette(palette);
  // A fully transparent colour turns the fill off; with any other alpha Qt paints the palette
  // colour behind the content.
  widget_->setAutoFillBackground(color.alpha() > 0);
}

void QtPanelWindow::setHasShadow(bool hasShadow) { setWindowFlag(Qt::NoDropShadowWindowHint, !hasShadow); }

// Qt offers one stay-on-top flag, so all levels above 0 act alike and 0 or less is an ordinary
// window.
void QtPanelWindow::setLevel(int level) { setWindowFlag(Qt::WindowStaysOnTopHint, level > 0); }

void QtPanelWindow::setIgnoresMouseEvents(bool ignores) { setWindowFlag(Qt::WindowTransparentForInput, ignores); }

void QtPanelWindow::setHidesOnDeactivate(bool hides) {
  // The connection itself records the current setting, so asking twice for the same value does not
  // connect twice.
  if (!widget_ || hides == static_cast<bool>(deactivateConnection_)) return;
  if (!hides) {
    QObject::disconnect(deactivateConnection_);
    deactivateConnection_ = {};
    return;
  }
  // With widget_ as the context object, Qt drops the connection when the widget is destroyed.
  deactivateConnection_ = QObject::connect(qApp, &QGuiApplication::applicationStateChanged, widget_,
                                           [this](Qt::ApplicationState state) {
                                             if (state != Qt::ApplicationActive) orderOut();
                                           });
}

void QtPanelWindow::orderFrontRegardless() {
  if (!widget_) return;
  widget_->show();
  widget_->raise();
}

// A hidden panel also stops being main, and showing it again does not restore that; makeMainWindow
// has to be called anew.
void QtPanelWindow::orderOut() {
  if (!widget_) return;
  widget_->hide();
  if (app_.mainPanel_ == this) app_.mainPanel_ = nullptr;
}

// The panel is shown first because activateWindow works on visible windows. A class that cannot
// become key is still brought to the front.
void QtPanelWindow::makeKeyAndOrderFront() {
  orderFrontRegardless();
  if (widget_ && class_.canBecomeKeyWindow) widget_->activateWindow();
}

// Has no effect on a hidden window, so call it after the panel has been ordered front.
void QtPanelWindow::makeMainWindow() {
  if (class_.canBecomeMainWindow && isVisible()) app_.mainPanel_ = this;
}

// False for adopted widgets, and false again once the hosted content has been destroyed, since
// content_ then reads as null.
bool QtPanelWindow::hasFrameView() const { return widget_ && owned_ && content_; }

void QtPanelWindow::setFrameLayer(const FrameLayer& layer) {
  frameLayer_ = layer;
  applyCornerMask();
}

// Runs when the layer changes and on each resize of an owned Frame, since a mask has a fixed size
// and would clip a grown window to its old outline.
void QtPanelWindow::applyCornerMask() {
  if (!widget_) return;
  if (!frameLayer_.masksToBounds || frameLayer_.cornerRadius <= 0 || frameLayer_.maskedCorners == 0) {
    widget_->clearMask();
    return;
  }
  // Masks use the widget's own coordinates, so the rectangle starts at (0, 0) and not at the
  // window's screen position.
  const QRectF bounds(QPointF(0, 0), QSizeF(widget_->size()));
  const QPainterPath path = roundedPath(bounds, frameLayer_.cornerRadius, frameLayer_.maskedCorners);
  widget_->setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void QtPanelWindow::setWindowFlag(Qt::WindowType flag, bool on) {
  // Leaving early when the flag already has the wanted value spares a visible window from being
  // hidden and shown again.
  if (!widget_ || widget_->windowFlags().testFlag(flag) == on) return;
  // Changing flags re-creates the native window and hides it.
  const bool wasVisible = widget_->isVisible();
  widget_->setWindowFlag(flag, on);
  if (wasVisible) widget_->show();
}

std::shared_ptr<PanelWindow> QtPanelApplication::makePanel(const WindowClass& windowClass, const PanelInit& init) {
  return makeQtPanel(windowClass, init);
}

// panels_ keeps only a weak reference, so the caller's pointer keeps the panel alive, and
// releasing the last one destroys its window.
std::shared_ptr<QtPanelWindow> QtPanelApplication::makeQtPanel(const WindowClass& windowClass, const PanelInit& init) {
  prune();
  auto panel = std::make_shared<QtPanelWindow>(*this, windowClass, init);
  panels_.push_back(panel);
  return panel;
}

bool QtPanelApplication::isActive() const {
  return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

void QtPanelApplication::activateIgnoringOtherApps(bool) {
  // Qt activates an application through one of its windows; the caller makes its panel key next.
  if (isActive()) return;
  for (const auto& weak : panels_) {
    const auto panel = weak.lock();
    if (panel && panel->isVisible() && panel->windowClass().canBecomeKeyWindow) {
      panel->widget()->activateWindow();
      return;
    }
  }
}

std::shared_ptr<PanelWindow> QtPanelApplication::keyWindow() const {
  return windowFor(QApplication::activeWindow());
}

// Prefers the visible panel that was made main, then falls back to the key window if that counts
// as main itself. An owned panel that is merely key therefore gives null.
std::shared_ptr<PanelWindow> QtPanelApplication::mainWindow() const {
  for (const auto& weak : panels_) {
    const auto panel = weak.lock();
    if (panel && panel.get() == mainPanel_ && panel->isVisible()) return panel;
  }
  const auto key = keyWindow();
  return key && key->isMainWindow() ? key : nullptr;
}

std::vector<Screen> QtPanelApplication::screens() const {
  std::vector<Screen> result;
  const auto all = QGuiApplication::screens();
  result.reserve(all.size());
  for (const QScreen* screen : all) result.push_back(screenOf(screen));
  return result;
}

std::optional<Screen> QtPanelApplication::mainScreen() const {
  // The screen of the key window, as the system's main screen is.
  if (const QWidget* active = QApplication::activeWindow(); active && active->screen())
    return screenOf(active->screen());
  if (const QScreen* primary = QGuiApplication::primaryScreen()) return screenOf(primary);
  return std::nullopt;
}

QPointF QtPanelApplication::mouseLocation() const { return QPointF(QCursor::pos()); }

// Looks through the panels first and then the wrappers, and makes a wrapper only for a widget seen
// for the first time, so repeated calls for a living widget return the same object.
std::shared_ptr<PanelWindow> QtPanelApplication::windowFor(QWidget* widget) const {
  if (!widget) return nullptr;
  prune();
  for (const auto& weak : panels_) {
    if (auto panel = weak.lock(); panel && panel->widget() == widget) return panel;
  }
  for (const auto& [adoptedWidget, wrapper] : adopted_) {
    if (adoptedWidget == widget) return wrapper;
  }
  // The const_cast is needed because a window holds a mutable reference to the application, while
  // lookups are const.
  auto wrapper = std::make_shared<QtPanelWindow>(const_cast<QtPanelApplication&>(*this), widget);
  adopted_.emplace_back(widget, wrapper);
  return wrapper;
}

// Drops panels that nobody holds any more and wrappers whose widget is gone. Dropping a wrapper
// deletes no widget, as it does not own one.
void QtPanelApplication::prune() const {
  std::erase_if(panels_, [](const std::weak_ptr<QtPanelWindow>& weak) { return weak.expired(); });
  std::erase_if(adopted_, [](const auto& entry) { return entry.first.isNull(); });
}

}  // namespace quorvix
