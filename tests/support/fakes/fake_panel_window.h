// A recording panel window and application for tests: state in plain fields, every call in one log.
#pragma once

#include "platform/panel_window.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorvix::test {

// Each fake window keeps its own frame, visibility and settings, while key and main status live in
// the application as weak pointers. Window calls pass through record into the application's list,
// so calls on several windows and activation requests stand in one order. makeKeyAndOrderFront,
// makeMainWindow and orderOut move those pointers, and the status queries compare them with the
// window itself. A window holds a plain reference to its application, which must outlive its use.
class FakePanelApplication;

// An empty optional means the setter was never called, which tells an untouched setting apart from
// one set to false or zero.
struct FakeWindowSettings {
  std::optional<QString> title, frameAutosaveName;
  std::optional<WindowTabbingMode> tabbingMode;
  std::optional<bool> releasedWhenClosed, opaque, hasShadow, ignoresMouseEvents, restorable, hidesOnDeactivate,
      movableByWindowBackground;
  std::optional<QColor> backgroundColor;
  std::optional<int> level;
  std::optional<unsigned> collectionBehavior;
  std::optional<QSizeF> minSize, maxSize;
};

// Has to be owned by a shared_ptr, as makeFakePanel arranges; otherwise weak_from_this is empty
// and the window can never become key or main.
class FakePanelWindow final : public PanelWindow, public std::enable_shared_from_this<FakePanelWindow> {
 public:
  FakePanelWindow(FakePanelApplication& app, WindowClass windowClass, QRectF frame)
      : app_(app), class_(std::move(windowClass)), frame_(frame) {}

  // Test-controlled state.
  bool visible = false;
  bool frameViewPresent = true;
  std::optional<Screen> currentScreen;
  FakeWindowSettings settings;
  std::optional<FrameLayer> layer;

  // Changes the frame without a log entry, unlike the overrides below.
  void setFrame(QRectF frame) { frame_ = frame; }

  const WindowClass& windowClass() const override { return class_; }
  bool isVisible() const override { return visible; }
  inline bool isKeyWindow() const override;
  inline bool isMainWindow() const override;
  QRectF frame() const override { return frame_; }
  std::optional<Screen> screen() const override { return currentScreen; }

  // Logged before the frame changes, so an onCall hook still sees the old position. The settings
  // setters work the other way round: they store the value, then log.
  void setFrameOrigin(QPointF origin) override {
    record("setFrameOrigin");
    frame_.moveTopLeft(origin);
  }
  void setContentSize(QSizeF size) override {
    record("setContentSize");
    // The size is taken as the whole frame, with nothing added for a title bar, and the top left
    // corner stays put.
    frame_.setSize(size);
  }
  void setMinSize(QSizeF size) override { settings.minSize = size, record("setMinSize"); }
  void setMaxSize(QSizeF size) override { settings.maxSize = size, record("setMaxSize"); }
  // Only logged: the frame does not move.
  void center() override { record("center"); }

  void setTitle(const QString& v) override { settings.title = v, record("setTitle"); }
  void setFrameAutosaveName(const QString& v) override { settings.frameAutosaveName = v, record("setFrameAutosaveName"); }
  void setTabbingMode(WindowTabbingMode v) override { settings.tabbingMode = v, record("setTabbingMode"); }
  void setReleasedWhenClosed(bool v) override { settings.releasedWhenClosed = v, record("setReleasedWhenClosed"); }
  void setOpaque(bool v) override { settings.opaque = v, record("setOpaque"); }
  void setBackgroundColor(const QColor& v) override { settings.backgroundColor = v, record("setBackgroundColor"); }
  void setHasShadow(bool v) override { settings.hasShadow = v, record("setHasShadow"); }
  void setLevel(int v) override { settings.level = v, record("setLevel"); }
  void setIgnoresMouseEvents(bool v) override { settings.ignoresMouseEvents = v, record("setIgnoresMouseEvents"); }
  void setRestorable(bool v) override { settings.restorable = v, record("setRestorable"); }
  void setHidesOnDeactivate(bool v) override { settings.hidesOnDeactivate = v, record("setHidesOnDeactivate"); }
  void setMovableByWindowBackground(bool v) override {
    settings.movableByWindowBackground = v, record("setMovableByWindowBackground");
  }
  void setCollectionBehavior(unsigned v) override { settings.collectionBehavior = v, record("setCollectionBehavior"); }

  void orderFrontRegardless() override {
    record("orderFrontRegardless");
    visible = true;
  }
  inline void orderOut() override;
  inline void makeKeyAndOrderFront() override;
  inline void makeMainWindow() override;

  bool hasFrameView() const override { return frameViewPresent; }
  void setFrameLayer(const FrameLayer& l) override {
    layer = l;
    record("setFrameLayer");
  }

 private:
  inline void record(const char* call);

  FakePanelApplication& app_;
  WindowClass class_;
  QRectF frame_;
};

class FakePanelApplication final : public PanelApplication {
 public:
  // Test-controlled state.
  bool active = false;
  // False: activation requests are recorded but the system leaves the application inactive.
  bool activationSticks = true;
  std::vector<Screen> screenList;
  std::optional<Screen> mainScreenValue;
  QPointF mouse;
  std::vector<std::string> calls;
  // Runs inside record, just after the entry is added, so a test can change state in the middle of
  // a sequence. It may be left empty.
  std::function<void(const std::string&)> onCall;

  std::shared_ptr<FakePanelWindow> makeFakePanel(const WindowClass& windowClass = {QStringLiteral("Test.Panel"), true, true},
                                                 QRectF frame = QRectF(0, 0, 1160, 600)) {
    auto window = std::make_shared<FakePanelWindow>(*this, windowClass, frame);
    // This strong reference keeps the window alive after the caller lets go, so key and main do
    // not expire while it is listed.
    windows.push_back(window);
    return window;
  }

  std::shared_ptr<PanelWindow> makePanel(const WindowClass& windowClass, const PanelInit& init) override {
    // The whole init is kept for inspection, but only its contentRect shapes the window.
    lastInit = init;
    return makeFakePanel(windowClass, init.contentRect);
  }

  bool isActive() const override { return active; }
  void activateIgnoringOtherApps(bool ignoring) override {
    record(ignoring ? "activate(true)" : "activate(false)");
    if (activationSticks) active = true;
  }
  std::shared_ptr<PanelWindow> keyWindow() const override { return key.lock(); }
  std::shared_ptr<PanelWindow> mainWindow() const override { return main.lock(); }
  std::vector<Screen> screens() const override { return screenList; }
  std::optional<Screen> mainScreen() const override { return mainScreenValue; }
  QPointF mouseLocation() const override { return mouse; }

  // Another application or window takes key status away.
  void loseKey() {
    // Main status and visibility stay as they were, and nothing is logged.
    key.reset();
    active = false;
  }

  std::weak_ptr<FakePanelWindow> key;
  std::weak_ptr<FakePanelWindow> main;
  std::vector<std::shared_ptr<FakePanelWindow>> windows;
  std::optional<PanelInit> lastInit;

  void record(const std::string& call) {
    calls.push_back(call);
    if (onCall) onCall(call);
  }
};

// Visibility counts too: if a test clears `visible` directly, this turns false although
// keyWindow() still returns the window.
bool FakePanelWindow::isKeyWindow() const { return visible && app_.key.lock().get() == this; }
bool FakePanelWindow::isMainWindow() const { return visible && app_.main.lock().get() == this; }

void FakePanelWindow::orderOut() {
  record("orderOut");
  visible = false;
  // Cleared only when this window holds the status, so hiding one panel leaves another's alone. No
  // other window is promoted.
  if (app_.key.lock().get() == this) app_.key.reset();
  if (app_.main.lock().get() == this) app_.main.reset();
}

void FakePanelWindow::makeKeyAndOrderFront() {
  record("makeKeyAndOrderFront");
  visible = true;
  // A window that cannot become key is still shown, and the previous key window keeps its status.
  // The application's active flag is not touched.
  if (class_.canBecomeKeyWindow) app_.key = weak_from_this();
}

void FakePanelWindow::makeMainWindow() {
  record("makeMainWindow");
  // Does not show the window: a hidden one can be stored as main while isMainWindow still says
  // false.
  if (class_.canBecomeMainWindow) app_.main = weak_from_this();
}

void FakePanelWindow::record(const char* call) { app_.record(call); }

}  // namespace quorvix::test
