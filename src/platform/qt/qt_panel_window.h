// Panels, screens, pointer and activation on Qt: a frameless tool window that stays on top.
#pragma once

#include "platform/panel_window.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

namespace quorvix {

class QtPanelApplication;

class QtPanelWindow final : public PanelWindow {
 public:
  // An owned, frameless panel; use QtPanelApplication::makePanel.
  QtPanelWindow(QtPanelApplication& app, WindowClass windowClass, const PanelInit& init);
  // Another top-level widget of the application, seen as a window (not owned).
  QtPanelWindow(QtPanelApplication& app, QWidget* adopted);
  ~QtPanelWindow() override;
  QtPanelWindow(const QtPanelWindow&) = delete;
  QtPanelWindow& operator=(const QtPanelWindow&) = delete;

  // The view hosted by the panel; the panel's own widget becomes its parent (the frame view).
  void setContentView(QWidget* content);
  QWidget* widget() const { return widget_; }
  const FrameLayer& frameLayer() const { return frameLayer_; }

  const WindowClass& windowClass() const override { return class_; }
  bool isVisible() const override;
  bool isKeyWindow() const override;
  bool isMainWindow() const override;
  QRectF frame() const override;
  std::optional<Screen> screen() const override;

  void setFrameOrigin(QPointF origin) override;
  void setContentSize(QSizeF size) override;
  void setMinSize(QSizeF size) override;
  void setMaxSize(QSizeF size) override;
  void center() override;

  void setTitle(const QString& title) override;
  // Qt has no tabbing, autosave, restoration or Spaces: these settings have nothing to act on.
  void setFrameAutosaveName(const QString&) override {}
  void setTabbingMode(WindowTabbingMode) override {}
  void setReleasedWhenClosed(bool) override {}
  void setRestorable(bool) override {}
  void setMovableByWindowBackground(bool) override {}
  void setCollectionBehavior(unsigned) override {}
  void setOpaque(bool opaque) override;
  void setBackgroundColor(const QColor& color) override;
  void setHasShadow(bool hasShadow) override;
  void setLevel(int level) override;
  void setIgnoresMouseEvents(bool ignores) override;
  void setHidesOnDeactivate(bool hides) override;

  void orderFrontRegardless() override;
  void orderOut() override;
  void makeKeyAndOrderFront() override;
  void makeMainWindow() override;

  bool hasFrameView() const override;
  void setFrameLayer(const FrameLayer& layer) override;

 private:
  void setWindowFlag(Qt::WindowType flag, bool on);
  void applyCornerMask();
  class Frame;

  QtPanelApplication& app_;
  WindowClass class_;
  QPointer<QWidget> widget_;
  bool owned_ = false;
  QPointer<QWidget> content_;
  FrameLayer frameLayer_;
  QMetaObject::Connection deactivateConnection_;
};

class QtPanelApplication final : public PanelApplication {
 public:
  QtPanelApplication() = default;
  QtPanelApplication(const QtPanelApplication&) = delete;
  QtPanelApplication& operator=(const QtPanelApplication&) = delete;

  std::shared_ptr<PanelWindow> makePanel(const WindowClass& windowClass, const PanelInit& init) override;
  // The same, typed, for the entry point that hosts a view in it.
  std::shared_ptr<QtPanelWindow> makeQtPanel(const WindowClass& windowClass, const PanelInit& init);

  bool isActive() const override;
  void activateIgnoringOtherApps(bool ignoring) override;
  std::shared_ptr<PanelWindow> keyWindow() const override;
  std::shared_ptr<PanelWindow> mainWindow() const override;
  std::vector<Screen> screens() const override;
  std::optional<Screen> mainScreen() const override;
  QPointF mouseLocation() const override;

  // The window of a top-level widget of the application: its panel, or a wrapper kept while it exists.
  std::shared_ptr<PanelWindow> windowFor(QWidget* widget) const;

 private:
  friend class QtPanelWindow;
  void prune() const;

  mutable std::vector<std::weak_ptr<QtPanelWindow>> panels_;
  // Other windows of the application, seen through a wrapper kept while the widget exists.
  mutable std::vector<std::pair<QPointer<QWidget>, std::shared_ptr<QtPanelWindow>>> adopted_;
  const QtPanelWindow* mainPanel_ = nullptr;
};

}  // namespace quorvix
