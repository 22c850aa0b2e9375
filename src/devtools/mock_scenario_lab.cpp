/*
 * Holds the lab's state in one object and hands it out as snapshots: view() copies the controller,
 * the published values and the toast fields into a MockScenarioLabView, whose handlers write back
 * through the lab. Those writes notify what observe() subscribed, and the host then asks for a new
 * view. Toast and scenario changes come in from the controller through two subscriptions made in
 * the constructor, and palette changes through an event filter on the application.
 */
#include "devtools/mock_scenario_lab.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

namespace quorvix {
namespace {

ColorScheme applicationColorScheme() {
  // Lightness runs from 0 to 255, so 127 counts as dark and 128 as light.
  return QGuiApplication::palette().color(QPalette::Window).lightness() < 128 ? ColorScheme::dark : ColorScheme::light;
}

// Reports every change of the application palette, which is how a change of the system appearance arrives.
class PaletteWatcher final : public QObject {
 public:
  explicit PaletteWatcher(std::function<void()> changed) : changed_(std::move(changed)) {
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A filter on the application object also sees events bound for other objects, so `watched` is
    // checked before reporting. Returning false lets the event go on to its receiver.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange) changed_();
    return false;
  }

 private:
  std::function<void()> changed_;
};

}  // namespace

MockScenarioLab::MockScenarioLab(Environment environment)
    : windowManager_(std::move(environment.windowManager)),
      controller_(MockScenarioController::create(
          {.executor = environment.executor, .keyEventMonitor = environment.keyEventMonitor, .icons = environment.icons})),
      appearance_(environment.appearance),
      systemScheme_(applicationColorScheme()) {
  paletteWatcher_ = std::make_unique<PaletteWatcher>([this] { systemScheme_.set(applicationColorScheme()); });
  // Before any observer of the lab: the toast state is current when they rebuild.
  subscriptions_.push_back(
      controller_->subscribeToastMessage([this](const std::optional<QString>& message) { followToast(message); }));
  // Set before subscribing, so that a callback with the current id compares equal and leaves the
  // panel alone.
  lastScenarioID_ = controller_->selectedScenarioID();
  subscriptions_.push_back(controller_->subscribeSelectedScenarioID([this](const QString& id) {
    if (id == lastScenarioID_) return;  // the initial value, or the same scenario reloaded
    lastScenarioID_ = id;
    handleScenarioChange();
  }));
}

// Views share the controller and may keep it beyond the lab, so the callbacks that capture `this`
// are dropped here.
MockScenarioLab::~MockScenarioLab() { subscriptions_.clear(); }

MockScenarioLabView MockScenarioLab::view() {
  MockScenarioLabView view;
  view.controller = controller_;
  view.appearance = appearance_.get();
  view.systemColorScheme = systemScheme_.get();
  view.onAppearanceChange = [this](MockScenarioAppearance appearance) { setAppearance(appearance); };
  view.onScenarioPickerTap = [this] { setScenarioMenuOpen(!isScenarioMenuOpen()); };
  view.isScenarioMenuOpen = scenarioMenuOpen_.get();
  view.onScenarioChoose = [this](const QString& id) { chooseScenario(id); };
  view.onScenarioMenuDismiss = [this] { setScenarioMenuOpen(false); };
  view.toastText = toastText_;
  view.toastKey = QStringLiteral("lab-toast-") + QString::number(toastSerial_);
  view.isToastShown = isToastShown_;
  return view;
}

std::vector<Subscription> MockScenarioLab::observe(std::function<void()> changed) {
  std::vector<Subscription> subscriptions = controller_->observe(changed);
  // Shared by the three callbacks below and true only after the last subscribe, so a call made
  // while subscribing is swallowed.
  auto live = std::make_shared<bool>(false);
  subscriptions.push_back(appearance_.subscribe([changed, live](const MockScenarioAppearance&) {
    if (*live) changed();
  }));
  subscriptions.push_back(systemScheme_.subscribe([changed, live](const ColorScheme&) {
    if (*live) changed();
  }));
  subscriptions.push_back(scenarioMenuOpen_.subscribe([changed, live](const bool&) {
    if (*live) changed();
  }));
  *live = true;
  return subscriptions;
}

void MockScenarioLab::followToast(const std::optional<QString>& message) {
  if (!message) {
    isToastShown_ = false;  // the text stays while the toast leaves
    return;
  }
  // The serial becomes part of toastKey: "A" gives 1, "B" replacing it gives 2, "B" repeated while
  // shown stays at 2, and "B" after a nullopt gives 3.
  if (!isToastShown_ || toastText_ != message) {
    ++toastSerial_;  // a new showing appears at once; only leaving is animated
    toastText_ = message;
  }
  isToastShown_ = true;
}

void MockScenarioLab::handleAppear() {
  controller_->startKeyboardMonitor();
  fixPanel();
  if (windowManager_) windowManager_->show();
}

void MockScenarioLab::handleDisappear() { controller_->stopKeyboardMonitor(); }

void MockScenarioLab::handleScenarioChange() { fixPanel(); }

void MockScenarioLab::fixPanel() {
  if (!windowManager_) return;
  const std::shared_ptr<PanelWindow> window = windowManager_->window();
  if (!window) return;
  const QSizeF size(kMockScenarioLabWidth, kMockScenarioLabHeight);
  // Equal minimum and maximum pin the panel at 1192 by 752. Positioning comes last so that it
  // works with the final size.
  window->setMinSize(size);
  window->setMaxSize(size);
  window->setContentSize(size);
  windowManager_->positionOnMouseScreen(*window);
}

void MockScenarioLab::chooseScenario(const QString& scenarioID) {
  setScenarioMenuOpen(false);
  controller_->setSelectedScenarioID(scenarioID);
}

}  // namespace quorvix
