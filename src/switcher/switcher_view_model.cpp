/*
 * Keeps the application list, selection, pages and typed input as published values and turns
 * choices into activation calls. A refresh has two stages: applications are listed and ordered in
 * the background and applied on the main thread, then the windows of those records are queried the
 * same way. Displayed rows are computed from the published state on request and not stored. The
 * selected application is held as an id and looked up in the current list, so an id without a
 * record reads as no selection.
 */
#include "switcher/switcher_view_model.h"

#include "windows/running_application_service.h"
#include "windows/shortcut_code.h"

#include <cmath>
#include <utility>

namespace quorvix {
namespace {

// Rounds up and never answers less than one page: at 30 per page, 31 items give 2, 30 give 1 and
// an empty list still gives 1. Callers can therefore subtract one and get a valid zero-based last
// page.
int pageCount(std::size_t count, int pageSize) {
  return std::max(1, static_cast<int>(std::ceil(static_cast<double>(count) / pageSize)));
}

// Lower-casing first makes the match ignore case, and the phrase may stand anywhere in the text.
bool mentionsUntitledWorkspace(const QString& text) {
  const QString folded = text.trimmed().toLower();
  return folded.contains(QLatin1String("untitled workspace")) ||
         folded.contains(QLatin1String("untitled (workspace)"));
}

std::shared_ptr<const RunningApplicationProviding> runningApplicationsOrDefault(
    std::shared_ptr<const RunningApplicationProviding> service, const Workspace& workspace) {
  if (service) return service;
  return std::make_shared<RunningApplicationService>(workspace);
}

}  // namespace

std::shared_ptr<SwitcherViewModel> SwitcherViewModel::create(
    std::shared_ptr<ProSettingsStore> settingsStore, std::shared_ptr<PermissionService> permissionService,
    std::shared_ptr<WindowActivating> windowActivationService,
    std::shared_ptr<LauncherPerforming> launcherActionService,
    std::shared_ptr<UsageTelemetryRecording> usageTelemetry,
    std::shared_ptr<SwitcherWindowControlling> windowManager, Environment environment) {
  auto model = std::make_shared<SwitcherViewModel>(
      Passkey{}, std::move(settingsStore), std::move(permissionService), std::move(windowActivationService),
      std::move(launcherActionService), std::move(usageTelemetry), std::move(windowManager),
      std::move(environment));
  // This is a separate step because shared_from_this, which the refreshes rely on, works only once
  // a shared_ptr owns the model. That is not yet so inside the constructor.
  model->installSubscriptions();
  return model;
}

// Members are initialized in their declaration order. launchers_ and shouldShowOnboarding_ read
// through the settings and permission parameters, so they must be declared before the members that
// move from those parameters, or they would dereference null. The executor and workspace pointers
// in the environment must not be null.
SwitcherViewModel::SwitcherViewModel(Passkey, std::shared_ptr<ProSettingsStore> settingsStore,
                                     std::shared_ptr<PermissionService> permissionService,
                                     std::shared_ptr<WindowActivating> windowActivationService,
                                     std::shared_ptr<LauncherPerforming> launcherActionService,
                                     std::shared_ptr<UsageTelemetryRecording> usageTelemetry,
                                     std::shared_ptr<SwitcherWindowControlling> windowManager,
                                     Environment environment)
    : executor_(*environment.executor),
      workspace_(*environment.workspace),
      keyEventMonitor_(environment.keyEventMonitor),
      mainBundleIdentifier_(std::move(environment.mainBundleIdentifier)),
      launchers_(settingsStore->launcherItems()),
      shouldShowOnboarding_(!permissionService->state().hasAccessibilityPermission),
      permissionService_(std::move(permissionService)),
      settingsStore_(std::move(settingsStore)),
      runningApplicationService_(
          runningApplicationsOrDefault(std::move(environment.runningApplicationService), workspace_)),
      windowQueryService_(std::move(environment.windowQueryService)),
      windowActivationService_(std::move(windowActivationService)),
      launcherActionService_(std::move(launcherActionService)),
      usageTelemetry_(std::move(usageTelemetry)),
      windowManager_(std::move(windowManager)) {}

SwitcherViewModel::~SwitcherViewModel() {
  // Subscriptions are dropped first, before the monitor, observers and timer they may work
  // alongside are taken down.
  cancellables_.clear();
  if (keyboardMonitor_ && keyEventMonitor_) keyEventMonitor_->removeMonitor(*keyboardMonitor_);
  for (WorkspaceObserverToken token : workspaceObservers_) workspace_.removeObserver(token);
  if (refreshTimer_) refreshTimer_->cancel();
}

void SwitcherViewModel::prepareForPresentation() {
  windowActivationService_->cancelPendingActivation();
  // Both flags are false, so presenting the switcher rereads the permissions without prompting for
  // either one.
  permissionService_->refresh(false, false);
  resetSelection();
  refreshApplications();
}

// Leaves the application page alone. With nothing selected, the next applied refresh only clamps
// that page to the new list's last one.
void SwitcherViewModel::resetSelection() {
  selectedLauncherID_.set(std::nullopt);
  selectedApplicationID_.set(std::nullopt);
  windowPage_.set(0);
  inputBuffer_.set(QString());
}

// Application pipeline: list and order off the main thread on captured values, apply on the main thread.
void SwitcherViewModel::refreshApplications() {
  // Numbers the request so that results finishing out of order can be told apart. If requests 4
  // and 5 finish in the order 5, 4, the late 4 is discarded because it is not above the last
  // applied serial.
  const std::uint64_t serial = ++applicationRefreshesRequested_;
  const ApplicationSortMode mode = settingsStore_->applicationSortMode();
  RecentActivationDates dates = recentActivationDates_;
  CustomApplicationShortcuts letters = settingsStore_->customApplicationShortcuts();
  auto load = [service = runningApplicationService_, excluded = mainBundleIdentifier_, mode,
               dates = std::move(dates), letters, serial]() {
    const std::vector<RunningApplicationRef> running = service->runningApplications(excluded);
    // The letters travel back with the order they produced, so codes are assigned from the same
    // settings even when the user edits them during the load.
    return ApplicationsResult{serial, orderRunningApplications(running, mode, dates, letters), letters};
  };
  // The callback holds a shared pointer, which keeps the model alive until the result has been
  // applied.
  executor_.submitThenPost(QueueQoS::background, std::move(load),
                           [self = shared_from_this()](ApplicationsResult result) {
                             self->applyApplications(std::move(result));
                           });
}

void SwitcherViewModel::applyApplications(ApplicationsResult result) {
  // A slower, older refresh must not overwrite the list a newer one already put in place.
  if (result.serial <= lastAppliedApplicationRefresh_) return;
  lastAppliedApplicationRefresh_ = result.serial;

  // Read now, not when the refresh started, so a selection made meanwhile follows into the new list.
  std::optional<QString> selectedBundleIdentifier;
  if (const SwitcherApplicationRef selected = selectedApplication())
    selectedBundleIdentifier = selected->storedBundleIdentifier;

  const QStringList codes = assignShortcutCodes(result.ordered, result.letters);
  // The shorter length bounds the loop, so indexing the codes stays in range if fewer codes than
  // applications come back.
  const std::size_t count = std::min(result.ordered.size(), static_cast<std::size_t>(codes.size()));
  Applications records;
  records.reserve(count);
  for (std::size_t i = 0; i < count; ++i)
    records.push_back(std::make_shared<SwitcherApplication>(result.ordered[i], codes[static_cast<qsizetype>(i)]));
  // The new list is published before the selection is resolved, so a subscriber running at this
  // point may look up the old selected id and find nothing.
  applications_.set(std::move(records));

  std::optional<QUuid> selectedID;
  std::optional<std::size_t> selectedIndex;
  // The list now holds new record objects, so the selection is found again by bundle identifier,
  // the first match winning. A selected application that has no identifier, or is no longer
  // listed, ends up deselected.
  if (selectedBundleIdentifier) {
    const Applications& list = applications_.get();
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i]->storedBundleIdentifier == selectedBundleIdentifier) {
        selectedID = list[i]->id;
        selectedIndex = i;
        break;
      }
    }
  }
  selectedApplicationID_.set(selectedID);
  // The page follows the selected application: index 29 is on page 0 and index 30 on page 1.
  // Without a selection the current page is kept unless the list has become too short for it.
  if (selectedIndex)
    applicationPage_.set(static_cast<int>(*selectedIndex / kApplicationsPerPage));
  else
    applicationPage_.set(std::min(applicationPage_.get(), applicationPageCount() - 1));
  // Uses the page count of the record selected just now, so this must come after the selection is
  // set. With no selection the count is 1 and the page becomes 0.
  windowPage_.set(std::min(windowPage_.get(), std::max(windowPageCount() - 1, 0)));
  refreshWindows();
}

// Window pipeline: one query at a time, so an older answer can never land after a newer one.
void SwitcherViewModel::refreshWindows() {
  // Calls made during a query collapse into one rerun: three of them set the same flag, and
  // applyWindows then starts a single query built from the records current at that time.
  if (windowQueryInFlight_) {
    windowQueryRequestedAgain_ = true;
    return;
  }
  const bool allowsScreenCapture = permissionService_->state().hasScreenRecordingPermission;
  std::vector<WindowQueryRequest> requests;
  requests.reserve(applications_->size());
  for (const SwitcherApplicationRef& record : applications_.get()) {
    // A record without a running application has no process to ask about, so its windows are
    // cleared here and it is left out of the query.
    if (!record->runningApplication) {
      record->windows.set({});
      continue;
    }
    requests.push_back({record->runningApplication, record->shortcutCode, allowsScreenCapture});
  }
  windowQueryInFlight_ = true;
  auto load = [service = windowQueryService_, requests = std::move(requests)]() {
    return service->windows(requests);
  };
  executor_.submitThenPost(QueueQoS::background, std::move(load),
                           [self = shared_from_this()](WindowsByProcess result) {
                             self->applyWindows(std::move(result));
                           });
}

void SwitcherViewModel::applyWindows(WindowsByProcess result) {
  windowQueryInFlight_ = false;
  // Applied by process to whatever records are current now.
  for (const SwitcherApplicationRef& record : applications_.get()) {
    if (!record->runningApplication) {
      record->windows.set({});
      continue;
    }
    const auto found = result.find(record->runningApplication->processIdentifier());
    // A process missing from the answer counts as having no windows, which removes rows left from
    // an earlier query.
    if (found == result.end()) {
      record->windows.set({});
    } else {
      record->windows.set(std::move(found->second));  // one record per process
    }
  }
  // The in-flight flag must already be false here, or refreshWindows would only set the rerun flag
  // again and start nothing. The exchange clears that flag before the call, so requests made
  // during the rerun are noticed too.
  if (std::exchange(windowQueryRequestedAgain_, false)) refreshWindows();
}

std::vector<DisplayedApplication> SwitcherViewModel::displayedApplications() const {
  const Applications& list = applications_.get();
  std::vector<DisplayedApplication> rows;
  if (list.empty()) return rows;
  const long long count = static_cast<long long>(list.size());
  // Widening before the multiplication keeps the product from overflowing int. With 65
  // applications, page 2 covers indexes 60 to 64, while page 3 clamps both ends to 65 and gives no
  // rows.
  const long long start =
      std::max(0LL, std::min(count, static_cast<long long>(applicationPage_.get()) * kApplicationsPerPage));
  const long long end = std::min(count, start + kApplicationsPerPage);
  const CustomApplicationShortcuts& letters = settingsStore_->customApplicationShortcuts();
  rows.reserve(static_cast<std::size_t>(end - start));
  for (long long i = start; i < end; ++i) {
    const SwitcherApplicationRef& record = list[static_cast<std::size_t>(i)];
    bool assigned = false;
    if (record->storedBundleIdentifier) {
      const auto letter = letters.constFind(*record->storedBundleIdentifier);
      // The setting is compared with the code the record really carries, so a letter changed in
      // the settings does not mark the row until a refresh has assigned the codes again.
      assigned = letter != letters.constEnd() && *letter == record->shortcutCode;
    }
    rows.push_back({record, record->shortcutCode, assigned});
  }
  return rows;
}

SwitcherApplicationRef SwitcherViewModel::selectedApplication() const {
  if (!selectedApplicationID_.get()) return nullptr;
  return applicationWithID(*selectedApplicationID_.get());
}

SwitcherApplicationRef SwitcherViewModel::applicationWithID(const QUuid& id) const {
  for (const SwitcherApplicationRef& record : applications_.get()) {
    if (record->id == id) return record;
  }
  return nullptr;
}

// Searches the displayed application page only, so a selected application on another page has no
// row code.
std::optional<QString> SwitcherViewModel::selectedRowCode() const {
  const SwitcherApplicationRef selected = selectedApplication();
  if (!selected) return std::nullopt;
  for (const DisplayedApplication& row : displayedApplications()) {
    if (row.application == selected) return row.shortcutCode;
  }
  return std::nullopt;
}

std::vector<DisplayedWindow> SwitcherViewModel::displayedWindows() const {
  const SwitcherApplicationRef selected = selectedApplication();
  if (!selected) return {};
  // A selected application that is not on the displayed page still shows its windows, with "a"
  // standing in as the application's code, so the first row's full code is "aa".
  return displayedWindowsOf(*selected, selectedRowCode().value_or(QStringLiteral("a")));
}

std::vector<DisplayedWindow> SwitcherViewModel::displayedWindowsOf(const SwitcherApplication& application,
                                                                  const QString& applicationCode) const {
  const std::vector<SwitcherWindow> slice = windowPageSlice(windowPage_.get(), kWindowsPerPage, *application.windows);
  std::vector<DisplayedWindow> rows;
  rows.reserve(slice.size());
  for (std::size_t i = 0; i < slice.size(); ++i) {
    // Codes use the position in the slice, so they restart on each page: the eleventh window,
    // first on page 1, gets "a" again, and under application code "c" its full code is "ca".
    QString code = shortcutCodeForIndex(static_cast<int>(i));
    // The full code must be built before the short one is moved into the row.
    QString full = applicationCode + code;
    rows.push_back({slice[i], std::move(code), std::move(full)});
  }
  return rows;
}

// Checks just the displayed window page of the selected application, so the answer can change with
// paging and is false without a selection. An untitled workspace name counts like a missing title.
bool SwitcherViewModel::showsWindowTitlePermissionNotice() const {
  if (permissionService_->state().hasScreenRecordingPermission) return false;
  for (const DisplayedWindow& row : displayedWindows()) {
    if (row.window.isTitleUnavailable || mentionsUntitledWorkspace(row.window.title) ||
        mentionsUntitledWorkspace(row.window.subtitle))
      return true;
  }
  return false;
}

int SwitcherViewModel::applicationPageCount() const {
  return pageCount(applications_->size(), kApplicationsPerPage);
}

int SwitcherViewModel::windowPageCount() const {
  const SwitcherApplicationRef selected = selectedApplication();
  // Answering 1 rather than 0 lets the page clamp work without a special case for no selection.
  if (!selected) return 1;
  return pageCount(selected->windows->size(), kWindowsPerPage);
}

// The id is not checked against the list; an unknown one simply reads back as no selection. The
// window page and typed letters belonged to the previous choice, so both start over.
void SwitcherViewModel::selectApplication(const QUuid& id) {
  selectedApplicationID_.set(id);
  windowPage_.set(0);
  inputBuffer_.set(QString());
}

void SwitcherViewModel::handleApplicationTap(const SwitcherApplication& application) {
  // With 0 or 1 windows there is nothing to choose, so the application is activated at once; 2 or
  // more open its window list. The switch is counted here because activateApplication records
  // nothing itself.
  if (application.windows->size() < 2) {
    usageTelemetry_->recordAppSwitch();
    activateApplication(application.id);
    return;
  }
  selectApplication(application.id);
}

void SwitcherViewModel::activateWindow(const SwitcherWindow& window) {
  usageTelemetry_->recordWindowSwitch();
  // The row may belong to a record the reset below releases: keep a copy.
  const SwitcherWindow target = window;
  resetSelection();
  windowActivationService_->activateWindow(target);
}

void SwitcherViewModel::activateApplication(const QUuid& applicationID) {
  const SwitcherApplicationRef record = applicationWithID(applicationID);
  // The record may have left the list since the caller took its id. Then only the typed input is
  // cleared and the selection stays.
  if (!record) {
    inputBuffer_.set(QString());
    return;
  }
  resetSelection();
  // The first known window is preferred. The application itself is activated only when no windows
  // are known, and a record with neither windows nor a running application ends with just the
  // reset.
  if (!record->windows->empty()) {
    const SwitcherWindow first = record->windows->front();
    windowActivationService_->activateWindow(first);
  } else if (record->runningApplication) {
    windowActivationService_->activateApplication(record->runningApplication);
  }
}

// Unlike resetSelection, this keeps the selected launcher.
void SwitcherViewModel::clearApplicationSelection() {
  selectedApplicationID_.set(std::nullopt);
  windowPage_.set(0);
  inputBuffer_.set(QString());
}

void SwitcherViewModel::changeApplicationPage(int page) {
  // A page out of range is ignored, not clamped, and leaves the selection and input untouched:
  // with 31 applications only pages 0 and 1 are accepted.
  if (page < 0 || page >= applicationPageCount()) return;
  applicationPage_.set(page);
  clearApplicationSelection();
}

void SwitcherViewModel::changeWindowPage(int page) {
  if (!selectedApplication() || page < 0 || page >= windowPageCount()) return;
  windowPage_.set(page);
  // The application stays selected, but letters typed so far are dropped because the same codes
  // now name other windows.
  inputBuffer_.set(QString());
}

void SwitcherViewModel::showNextApplicationPage() {
  // Stops at the last page without wrapping: on page 1 of 2, 1 + 1 reaches the count and the call
  // returns with the selection intact.
  if (applicationPage_.get() + 1 >= applicationPageCount()) return;
  applicationPage_.set(applicationPage_.get() + 1);
  clearApplicationSelection();
}

void SwitcherViewModel::showPreviousApplicationPage() {
  if (applicationPage_.get() < 1) return;
  applicationPage_.set(applicationPage_.get() - 1);
  clearApplicationSelection();
}

void SwitcherViewModel::showNextWindowPage() {
  if (!selectedApplication() || windowPage_.get() + 1 >= windowPageCount()) return;
  windowPage_.set(windowPage_.get() + 1);
  inputBuffer_.set(QString());
}

void SwitcherViewModel::showPreviousWindowPage() {
  if (windowPage_.get() < 1) return;
  windowPage_.set(windowPage_.get() - 1);
  inputBuffer_.set(QString());
}

void SwitcherViewModel::selectLauncher(const LauncherItem& launcher) {
  // The slot may be an element of `launchers`, which an action's side effects could replace.
  const LauncherItem slot = launcher;
  selectedApplicationID_.set(std::nullopt);
  windowPage_.set(0);
  inputBuffer_.set(QString());
  // A single action leaves nothing to choose, so it runs at once without selecting the slot; a
  // slot with none or several becomes the selected one.
  if (slot.actions.size() == 1) {
    performLauncherAction(slot.actions.front());
    return;
  }
  selectedLauncherID_.set(slot.id);
}

void SwitcherViewModel::performLauncherAction(const LauncherAction& action) {
  const LauncherActionResult result = launcherActionService_->perform(action);
  if (!result.succeeded) return;  // the message is not shown; the selection stays
  // Reached only after success, so a failed action is not counted and the user can try another key
  // on the same slot.
  usageTelemetry_->recordLauncherAction();
  resetSelection();
}

}  // namespace quorvix
