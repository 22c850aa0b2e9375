/*
 * Turns key presses and taps into changes of published selection, page and input values, from
 * which rows, page counts and shortcut snapshots are worked out on demand. A key is offered to
 * escape, the arrows, the launcher keys and then the shortcut buffer, stopping at the first that
 * takes it; the resolver's answer then selects, activates or resets. A change of page or selected
 * application clears the typed input, because codes belong to places on the visible page. Loading
 * a scenario replaces the applications and drops the selections made in the old set.
 */
#include "devtools/mock_scenario_controller.h"

#include "launcher/default_launcher_items.h"
#include "switcher/launcher_key.h"
#include "windows/shortcut_code.h"

#include <algorithm>

namespace quorvix {

// The object has to be owned by a shared_ptr: otherwise weak_from_this() gives an empty pointer,
// the toast timers find nobody to clear, and the key handler declines every key.
std::shared_ptr<MockScenarioController> MockScenarioController::create(Environment environment) {
  return std::make_shared<MockScenarioController>(Passkey{}, environment);
}

// The executor is dereferenced here and must not be null. The key event monitor is only stored and
// may be null.
MockScenarioController::MockScenarioController(Passkey, Environment environment)
    : executor_(*environment.executor),
      keyEventMonitor_(environment.keyEventMonitor),
      icons_(environment.icons),
      launchers_(defaultLauncherItems()) {}

MockScenarioController::~MockScenarioController() { stopKeyboardMonitor(); }

void MockScenarioController::setSelectedScenarioID(const QString& scenarioID) {
  selectedScenarioID_.set(scenarioID);
  loadSelectedScenario();
}

std::vector<Subscription> MockScenarioController::observe(std::function<void()> changed) {
  // Each subscription calls at once with the current value; the caller only wants later changes.
  auto live = std::make_shared<bool>(false);
  // The lambda is copied into all eight subscriptions, but the copies share one flag, so a single
  // write after the last subscribe turns them all on.
  auto notify = [changed = std::move(changed), live](const auto&) {
    if (*live) changed();
  };
  std::vector<Subscription> subscriptions;
  subscriptions.push_back(applications_.subscribe(notify));
  subscriptions.push_back(selectedLauncherID_.subscribe(notify));
  subscriptions.push_back(selectedApplicationID_.subscribe(notify));
  subscriptions.push_back(applicationPage_.subscribe(notify));
  subscriptions.push_back(windowPage_.subscribe(notify));
  subscriptions.push_back(inputBuffer_.subscribe(notify));
  subscriptions.push_back(selectedScenarioID_.subscribe(notify));
  subscriptions.push_back(toastMessage_.subscribe(notify));
  *live = true;
  return subscriptions;
}

std::vector<DisplayedApplication> MockScenarioController::displayedApplications() const {
  const std::vector<SwitcherApplicationRef> page =
      windowPageSlice(applicationPage_.get(), kApplicationsPerPage, applications_.get());
  std::vector<DisplayedApplication> rows;
  rows.reserve(page.size());
  // Codes count from 0 again on each page, so they differ from the code stored in the application,
  // which counts through the whole list.
  for (size_t k = 0; k < page.size(); ++k)
    rows.push_back({page[k], shortcutCodeForIndex(static_cast<int>(k)), false});
  return rows;
}

SwitcherApplicationRef MockScenarioController::selectedApplication() const {
  const std::optional<QUuid>& id = selectedApplicationID_.get();
  if (!id) return nullptr;
  for (const SwitcherApplicationRef& application : applications_.get()) {
    if (application->id == *id) return application;
  }
  return nullptr;
}

std::vector<DisplayedWindow> MockScenarioController::displayedWindows() const {
  const SwitcherApplicationRef selected = selectedApplication();
  if (!selected) return {};
  // Stands in when the selected application is not among the rows of the current page.
  QString applicationCode = QStringLiteral("a");
  for (const DisplayedApplication& row : displayedApplications()) {
    if (row.application == selected) {
      applicationCode = row.shortcutCode;
      break;
    }
  }
  const std::vector<SwitcherWindow> page = windowPageSlice(windowPage_.get(), kWindowsPerPage, selected->windows.get());
  std::vector<DisplayedWindow> rows;
  rows.reserve(page.size());
  for (size_t k = 0; k < page.size(); ++k) {
    const QString code = shortcutCodeForIndex(static_cast<int>(k));
    rows.push_back({page[k], code, applicationCode + code});
  }
  return rows;
}

namespace {
// Rounds up, and an empty list still has one page. With 10 per page, 25 items give (25 + 9) / 10 =
// 3, and 0 items give 0, raised to 1.
int pageCount(size_t count, int perPage) {
  return std::max(1, static_cast<int>((count + static_cast<size_t>(perPage) - 1) / static_cast<size_t>(perPage)));
}
}  // namespace

int MockScenarioController::applicationPageCount() const {
  return pageCount(applications_.get().size(), kApplicationsPerPage);
}

int MockScenarioController::windowPageCount() const {
  const SwitcherApplicationRef selected = selectedApplication();
  return selected ? pageCount(selected->windows.get().size(), kWindowsPerPage) : 1;
}

std::optional<LauncherItem> MockScenarioController::selectedLauncher() const {
  if (!selectedLauncherID_.get()) return std::nullopt;
  for (const LauncherItem& slot : launchers_) {
    if (slot.id == *selectedLauncherID_.get()) return slot;
  }
  return std::nullopt;
}

// Each call reloads the scenario and so resets the selection, even when the monitor is already in
// place. With no key event monitor, loading is all it does.
void MockScenarioController::startKeyboardMonitor() {
  loadSelectedScenario();
  if (keyboardMonitor_ || !keyEventMonitor_) return;
  std::weak_ptr<MockScenarioController> weak = weak_from_this();
  keyboardMonitor_ = keyEventMonitor_->addLocalKeyDownMonitor([weak](const KeyEvent& event) {
    const auto self = weak.lock();
    if (!self) return false;
    self->handleKeyDown(event);
    return true;  // the lab takes every key, whichever window or field has focus
  });
}

void MockScenarioController::stopKeyboardMonitor() {
  if (!keyboardMonitor_) return;
  if (keyEventMonitor_) keyEventMonitor_->removeMonitor(*keyboardMonitor_);
  keyboardMonitor_.reset();
}

// An id that is not among the options still loads, since mockScenarioRows has a fallback; the
// toast then shows the raw id as the title. The selection is reset because its ids and pages refer
// to the previous applications.
void MockScenarioController::loadSelectedScenario() {
  applications_.set(mockScenarioApplications(selectedScenarioID_.get(), icons_));
  resetSelection();
  QString title = selectedScenarioID_.get();
  for (const MockScenarioOption& option : mockScenarioOptions()) {
    if (option.id == selectedScenarioID_.get()) {
      title = option.title;
      break;
    }
  }
  showToast(QStringLiteral("Loaded scenario: ") + title);
}

void MockScenarioController::resetSelection() {
  selectedLauncherID_.set(std::nullopt);
  selectedApplicationID_.set(std::nullopt);
  applicationPage_.set(0);
  windowPage_.set(0);
  inputBuffer_.set(QString());
}

// Leaves the application page and the launcher alone, unlike resetSelection. The window page goes
// back to 0 because it only has meaning for one application's windows.
void MockScenarioController::clearApplicationSelection() {
  selectedApplicationID_.set(std::nullopt);
  windowPage_.set(0);
  inputBuffer_.set(QString());
}

void MockScenarioController::selectApplicationID(const QUuid& id) {
  selectedApplicationID_.set(id);
  windowPage_.set(0);
  inputBuffer_.set(QString());
}

void MockScenarioController::handleKeyDown(const KeyEvent& event) {
  // Escape backs out one level per press: first the selected launcher, then the selected
  // application, and with neither selected the whole state is reset.
  if (event.keyCode == KeyCode::escape) {
    if (selectedLauncherID_.get()) {
      selectedLauncherID_.set(std::nullopt);
      inputBuffer_.set(QString());
    } else if (!selectedApplicationID_.get()) {
      resetSelection();
      showToast(QStringLiteral("Dismissed scenario switcher"));
    } else {
      clearApplicationSelection();
    }
    return;
  }
  // Arrows are taken before the text is read, so any characters they carry stay out of the input
  // buffer.
  if (handleArrowKey(event)) return;
  const QString text = event.charactersIgnoringModifiers.toLower();
  if (text.isEmpty()) return;
  // Launcher keys come before shortcut codes: a key taken here is not added to the buffer.
  if (handleLauncherKey(text)) return;
  inputBuffer_.set(inputBuffer_.get() + text);
  handleShortcutInput();
}

// Arrows turn window pages while an application is selected, and application pages otherwise. They
// count as handled even at the first or last page.
bool MockScenarioController::handleArrowKey(const KeyEvent& event) {
  const bool applicationSelected = selectedApplicationID_.get().has_value();
  if (event.keyCode == KeyCode::leftArrow) {
    applicationSelected ? previousWindowPage() : previousApplicationPage();
    return true;
  }
  if (event.keyCode == KeyCode::rightArrow) {
    applicationSelected ? nextWindowPage() : nextApplicationPage();
    return true;
  }
  return false;
}

void MockScenarioController::nextApplicationPage() {
  // Pages count from 0, so with 3 pages a step from page 2 is refused (2 + 1 >= 3). A refused step
  // keeps the selection and the typed input.
  if (applicationPage_.get() + 1 >= applicationPageCount()) return;
  applicationPage_.set(applicationPage_.get() + 1);
  clearApplicationSelection();
}

void MockScenarioController::previousApplicationPage() {
  if (applicationPage_.get() < 1) return;
  applicationPage_.set(applicationPage_.get() - 1);
  clearApplicationSelection();
}

void MockScenarioController::nextWindowPage() {
  if (!selectedApplication() || windowPage_.get() + 1 >= windowPageCount()) return;
  windowPage_.set(windowPage_.get() + 1);
  inputBuffer_.set(QString());
}

// Needs no check for a selected application, because clearing the selection also puts the window
// page at 0.
void MockScenarioController::previousWindowPage() {
  if (windowPage_.get() < 1) return;
  windowPage_.set(windowPage_.get() - 1);
  inputBuffer_.set(QString());
}

bool MockScenarioController::handleLauncherKey(const QString& text) {
  // The quorvix:: prefix is required: inside the class the plain name finds this member, which
  // hides the free function. Only the first character of the text is passed on.
  return quorvix::handleLauncherKey(
      text.left(1), launchers_, selectedLauncher(), [this](const LauncherItem& slot) { selectLauncher(slot); },
      [this](const LauncherAction& action) { runLauncherAction(action); });
}

// Covers the visible page only, so typed codes are matched against what is on display. Each entry
// has the application's full window count, but window codes are filled in for the selected
// application alone, and just for its current window page.
QList<ShortcutApplicationSnapshot> MockScenarioController::makeShortcutSnapshots() const {
  const std::optional<QUuid>& selectedID = selectedApplicationID_.get();
  QList<ShortcutApplicationSnapshot> snapshots;
  for (const DisplayedApplication& row : displayedApplications()) {
    ShortcutApplicationSnapshot snapshot{row.application->id, row.shortcutCode,
                                         static_cast<int>(row.application->windows->size()), {}};
    if (selectedID && row.application->id == *selectedID) {
      for (const DisplayedWindow& window : displayedWindows())
        snapshot.windows.append({window.window.id, window.shortcutCode, window.fullShortcutCode});
    }
    snapshots.append(std::move(snapshot));
  }
  return snapshots;
}

void MockScenarioController::handleShortcutInput() {
  const ShortcutAction answer = resolveShortcut(inputBuffer_.get(), selectedApplicationID_.get(), makeShortcutSnapshots());
  switch (answer.kind()) {
    case ShortcutAction::Kind::activateWindow:
      for (const SwitcherApplicationRef& application : applications_.get()) {
        for (const SwitcherWindow& window : application->windows.get()) {
          if (window.id != answer.id()) continue;
          // Copied because focusWindow publishes changes, and a subscriber that reloads the
          // scenario could replace the list being walked.
          const SwitcherWindow target = window;
          focusWindow(target);
          return;
        }
      }
      return;
    case ShortcutAction::Kind::activateApplication:
      activateApplication(answer.id());
      return;
    case ShortcutAction::Kind::selectApplication:
      selectApplicationID(answer.id());
      return;
    case ShortcutAction::Kind::resetInput:
      inputBuffer_.set(QString());
      showToast(QStringLiteral("No shortcut matched. Input reset."));
      return;
    case ShortcutAction::Kind::noMatch:
      return;  // the next key may complete a longer code
  }
}

void MockScenarioController::selectLauncher(const LauncherItem& launcher) {
  selectedLauncherID_.set(launcher.id);
  windowPage_.set(0);
  inputBuffer_.set(QString());
  // A single action needs no choice, so it runs at once and runLauncherAction clears the selection
  // again. With none or several, the launcher stays selected and is passed along with the next
  // key.
  if (launcher.actions.size() == 1) {
    runLauncherAction(launcher.actions.first());
    return;
  }
  showToast(QStringLiteral("Launcher ") + launcher.shortcut + QStringLiteral(": ") + launcher.title);
}

void MockScenarioController::runLauncherAction(const LauncherAction& action) {
  selectedLauncherID_.set(std::nullopt);
  inputBuffer_.set(QString());
  showToast(QStringLiteral("Launcher ") + action.id.toUpper() + QStringLiteral(": ") + action.title);
}

// Two or more windows open the window list; with one or none there is nothing to choose, so the
// application is activated directly.
void MockScenarioController::handleApplicationTap(const SwitcherApplication& application) {
  if (application.windows.get().size() >= 2) {
    selectApplicationID(application.id);
    return;
  }
  activateApplication(application.id);
}

void MockScenarioController::focusWindow(const SwitcherWindow& window) {
  // The text is built before the selection is cleared, so it does not depend on what subscribers
  // do to the window in between.
  const QString message = window.activationMessage.value_or(QStringLiteral("Focused ") + window.title);
  clearApplicationSelection();
  showToast(message);
}

void MockScenarioController::activateApplication(const QUuid& id) {
  SwitcherApplicationRef application;
  for (const SwitcherApplicationRef& candidate : applications_.get()) {
    if (candidate->id == id) {
      application = candidate;
      break;
    }
  }
  // An unknown id drops the typed input but keeps the current selection and page.
  if (!application) {
    inputBuffer_.set(QString());
    return;
  }
  if (!application->windows.get().empty()) {
    const SwitcherWindow first = application->windows.get().front();
    focusWindow(first);
    return;
  }
  clearApplicationSelection();
  showToast(QStringLiteral("Activated ") + application->storedDisplayName);
}

void MockScenarioController::changeApplicationPage(int page) {
  if (page < 0 || page >= applicationPageCount()) return;
  applicationPage_.set(page);
  clearApplicationSelection();
}

void MockScenarioController::changeWindowPage(int page) {
  if (!selectedApplication() || page < 0 || page >= windowPageCount()) return;
  windowPage_.set(page);
  inputBuffer_.set(QString());
}

void MockScenarioController::showToast(const QString& message) {
  toastMessage_.set(message);
  std::weak_ptr<MockScenarioController> weak = weak_from_this();
  // The timer clears only its own message. If A is shown at 0 ms and a different B at 1000 ms, A's
  // timer finds B at 2200 ms and leaves it; B goes at 3200 ms.
  executor_.postAfter(kToastLifetime, [weak, message] {
    const auto self = weak.lock();
    if (self && self->toastMessage_.get() == message) self->toastMessage_.set(std::nullopt);
  });
}

}  // namespace quorvix
