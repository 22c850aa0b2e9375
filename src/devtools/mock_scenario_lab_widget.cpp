/*
 * Shows the mock scenario lab in a host widget and keeps it in step with its controller. A
 * published change, an appearance change or a palette change leads to scheduleRebuild, which posts
 * one rebuild; that refreshes the toast state, builds the view from the current members and hands
 * its body to the host. While an animation runs, rebuild books the next one itself, and both paths
 * share one pending flag. Show and hide events start and stop the key monitor, and showing also
 * sizes, places and shows the panel.
 */
#include "devtools/mock_scenario_lab_widget.h"

#include "view/view_host_widget.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QPalette>

#include <chrono>

namespace quorvix {
namespace {
// 1000 / 16 gives about 62 frames a second while an animation runs.
constexpr Duration kFrameInterval = std::chrono::milliseconds(16);
}

// The executor is dereferenced at once, so it must not be null. Only the window manager is moved
// out of the environment; the other fields are still read by later initializers.
MockScenarioLabWidget::MockScenarioLabWidget(Environment environment, QWidget* parent)
    : QWidget(parent),
      executor_(*environment.executor),
      icons_(environment.icons),
      windowManager_(std::move(environment.windowManager)),
      controller_(MockScenarioController::create(
          {.executor = environment.executor, .keyEventMonitor = environment.keyEventMonitor, .icons = environment.icons})),
      appearance_(environment.appearance),
      animations_([exec = environment.executor] {
        // Animation time comes from the executor's clock in seconds, the same executor that times
        // the frames.
        return std::chrono::duration<double>(exec->now().time_since_epoch()).count();
      }) {
  setAttribute(Qt::WA_TranslucentBackground);
  resize(int(kMockScenarioLabWidth), int(kMockScenarioLabHeight));
  host_ = new ViewHostWidget(this);
  host_->setGeometry(rect());

  // This assignment replaces the whole list, so it must come before the push_back below.
  subscriptions_ = controller_->observe([this] { scheduleRebuild(); });
  // Set before subscribing, so a callback that delivers the current id compares equal and leaves
  // the panel alone.
  lastScenarioID_ = controller_->selectedScenarioID();
  subscriptions_.push_back(controller_->subscribeSelectedScenarioID([this](const QString& id) {
    if (id == lastScenarioID_) return;  // the initial value, or the same scenario reloaded
    lastScenarioID_ = id;
    handleScenarioChange();
  }));
  rebuild();
}

MockScenarioLabWidget::~MockScenarioLabWidget() {
  *alive_ = false;
  // The callbacks capture this, so they end here while the members still exist. Left to member
  // destruction, lastScenarioID_ would be gone before subscriptions_.
  subscriptions_.clear();
}

void MockScenarioLabWidget::setAppearance(MockScenarioAppearance appearance) {
  appearance_ = appearance;
  scheduleRebuild();
}

ColorScheme MockScenarioLabWidget::systemColorScheme() const {
  // Lightness runs from 0 to 255 and is split at the middle: a window colour of #202020 has 32 and
  // counts as dark, #f0f0f0 has 240 and counts as light.
  return palette().color(QPalette::Window).lightness() < 128 ? ColorScheme::dark : ColorScheme::light;
}

// The callbacks capture this, so the returned view must not be used after the widget is gone.
MockScenarioLabView MockScenarioLabWidget::currentView() {
  MockScenarioLabView view;
  view.controller = controller_;
  view.appearance = appearance_;
  view.systemColorScheme = systemColorScheme();
  view.onAppearanceChange = [this](MockScenarioAppearance appearance) { setAppearance(appearance); };
  view.onScenarioPickerTap = [this] { showScenarioMenu(); };
  view.toastText = toastText_;
  view.toastKey = QStringLiteral("lab-toast-") + QString::number(toastSerial_);
  view.isToastShown = isToastShown_;
  return view;
}

void MockScenarioLabWidget::handleAppear() {
  controller_->startKeyboardMonitor();
  fixPanel();
  if (windowManager_) windowManager_->show();
}

void MockScenarioLabWidget::handleDisappear() { controller_->stopKeyboardMonitor(); }

void MockScenarioLabWidget::handleScenarioChange() { fixPanel(); }

// Equal minimum and maximum sizes lock the panel. Placing it comes last, when the size is final.
// Without a manager or a window this does nothing.
void MockScenarioLabWidget::fixPanel() {
  if (!windowManager_) return;
  const std::shared_ptr<PanelWindow> window = windowManager_->window();
  if (!window) return;
  const QSizeF size(kMockScenarioLabWidth, kMockScenarioLabHeight);
  window->setMinSize(size);
  window->setMaxSize(size);
  window->setContentSize(size);
  windowManager_->positionOnMouseScreen(*window);
}

void MockScenarioLabWidget::showScenarioMenu() {
  if (!menu_) menu_ = new QMenu(this);
  // The menu is reused, and clearing it deletes the actions it owns together with their
  // connections, so old entries cannot fire.
  menu_->clear();
  for (const MockScenarioOption& option : controller_->scenarioOptions()) {
    QAction* action = menu_->addAction(option.title);  // shown as given, never translated
    action->setCheckable(true);
    action->setChecked(option.id == controller_->selectedScenarioID());
    const QString id = option.id;
    connect(action, &QAction::triggered, this, [this, id] { controller_->setSelectedScenarioID(id); });
  }
  // The host's top left corner serves as the anchor when the layout tree holds no picker.
  QPoint anchor = host_->mapToGlobal(QPoint(0, 0));
  if (const std::optional<TaggedNode> picker = host_->layoutTree().find(QStringLiteral("lab-scenario-picker")))
    anchor = host_->mapToGlobal(picker->frame.bottomLeft().toPoint());
  // Returns at once; the choice arrives later through the triggered signal.
  menu_->popup(anchor);
}

void MockScenarioLabWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  handleAppear();
}

void MockScenarioLabWidget::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  handleDisappear();
}

void MockScenarioLabWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // No layout manages the host, so it has to follow the widget's size by hand.
  host_->setGeometry(rect());
}

void MockScenarioLabWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) scheduleRebuild();
}

// Rebuilding inside a tap would replace the layout tree that is running the tap's handler, so every
// change is drawn on the next main turn, once, however many publications it made.
void MockScenarioLabWidget::scheduleRebuild() {
  if (rebuildScheduled_) return;
  rebuildScheduled_ = true;
  // The weak pointer lets the task learn that the widget is gone before it touches this.
  executor_.post([this, alive = std::weak_ptr<bool>(alive_)] {
    const auto live = alive.lock();
    if (!live || !*live) return;
    // Cleared before the rebuild, because rebuild books no animation frame while the flag is set.
    rebuildScheduled_ = false;
    rebuild();
  });
}

void MockScenarioLabWidget::followToast() {
  const std::optional<QString>& message = controller_->toastMessage();
  if (!message) {
    isToastShown_ = false;  // the text stays while the toast leaves
    return;
  }
  // With message A showing, another rebuild changes nothing. Message B raises the serial, and so
  // does A when it returns after the toast was hidden, which gives the view a new key.
  if (!isToastShown_ || toastText_ != message) {
    ++toastSerial_;  // a new showing appears at once; only leaving is animated
    toastText_ = message;
  }
  isToastShown_ = true;
}

void MockScenarioLabWidget::rebuild() {
  followToast();
  SwitcherViewEnvironment env;
  // The surrounding environment is dark whatever the setting; the chosen appearance and the system
  // scheme travel in the view itself.
  env.appearance = ThemeAppearance::fromPalette(ColorScheme::dark, palette());
  env.icons = icons_;
  env.animations = &animations_;
  host_->setRoot(currentView().body(env));
  animations_.sweep();
  // Each frame books the next until the driver is idle. While a frame is pending, scheduleRebuild
  // adds nothing, so a change made meanwhile is drawn with that frame.
  if (!animations_.isAnimating() || rebuildScheduled_) return;
  rebuildScheduled_ = true;
  executor_.postAfter(kFrameInterval, [this, alive = std::weak_ptr<bool>(alive_)] {
    const auto live = alive.lock();
    if (!live || !*live) return;
    rebuildScheduled_ = false;
    rebuild();
  });
}

}  // namespace quorvix
