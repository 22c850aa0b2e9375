// The simulated window server and the resolver table.
#include "platform/sim/sim_window_server.h"

#include <algorithm>

namespace quorvix::sim {

void SimCallLog::append(QString entry) {
  std::lock_guard lock(mutex_);
  entries_.append(std::move(entry));
}

QStringList SimCallLog::entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

// Counts entries that begin with prefix, so "dlsym(" counts every symbol look-up whatever its
// name. An empty prefix matches each entry.
int SimCallLog::count(const QString& prefix) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (const QString& entry : entries_)
    if (entry.startsWith(prefix)) ++n;
  return n;
}

void SimCallLog::clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

// Follows one alias step and gives the library its handle on first use: the first library gets 1,
// the second 2. The callers hold mutex_ already, so this must not lock it again. An alias and its
// target share one handle, and so one set of symbols.
SymbolResolver::LibraryHandle SimSymbolResolver::handleFor(const std::string& requestedPath) {
  const auto alias = aliases_.find(requestedPath);
  const std::string& libraryPath = alias == aliases_.end() ? requestedPath : alias->second;
  const auto [found, inserted] = handles_.try_emplace(libraryPath, handles_.size() + 1);
  return found->second;
}

void SimSymbolResolver::addSymbol(const std::string& libraryPath, const std::string& name, std::any function) {
  std::lock_guard lock(mutex_);
  symbols_[{handleFor(libraryPath), name}] = std::move(function);
}

// Going through handleFor means that even a removal makes the library known, so openLibrary can
// then open it.
void SimSymbolResolver::removeSymbol(const std::string& libraryPath, const std::string& name) {
  std::lock_guard lock(mutex_);
  symbols_.erase({handleFor(libraryPath), name});
}

// Only marks the path. The handle and symbols stay, so restoreLibrary brings the library back
// under the same handle, and a handle opened earlier still finds its symbols.
void SimSymbolResolver::removeLibrary(const std::string& libraryPath) {
  std::lock_guard lock(mutex_);
  removedLibraries_.insert(libraryPath);
}

void SimSymbolResolver::addLibraryAlias(const std::string& aliasPath, const std::string& libraryPath) {
  std::lock_guard lock(mutex_);
  aliases_[aliasPath] = libraryPath;
}

void SimSymbolResolver::restoreLibrary(const std::string& libraryPath) {
  std::lock_guard lock(mutex_);
  removedLibraries_.erase(libraryPath);
}

std::optional<SymbolResolver::LibraryHandle> SimSymbolResolver::openLibrary(const std::string& path, int mode) {
  std::lock_guard lock(mutex_);
  if (log_) log_->append(QStringLiteral("dlopen(%1, %2)").arg(QString::fromStdString(path)).arg(mode));
  const auto alias = aliases_.find(path);
  const std::string& libraryPath = alias == aliases_.end() ? path : alias->second;
  // Both names are checked: removing the real path closes it to its aliases too, while removing an
  // alias path blocks just that alias. A library that was never given a handle cannot be opened
  // either.
  if (removedLibraries_.count(path) || removedLibraries_.count(libraryPath) || !handles_.count(libraryPath))
    return std::nullopt;
  return handles_.at(libraryPath);
}

// An unknown handle or name gives an empty std::any. The stored function comes back as the exact
// type given to addSymbol, so the caller must cast to that same type.
std::any SimSymbolResolver::findSymbol(LibraryHandle library, const std::string& name) {
  std::lock_guard lock(mutex_);
  if (log_) log_->append(QStringLiteral("dlsym(%1)").arg(QString::fromStdString(name)));
  const auto found = symbols_.find({library, name});
  return found == symbols_.end() ? std::any() : found->second;
}

// Remembers positions between calls but trusts none of them: a remembered position counts only if
// it is within the list and the window there still has this number. After a reorder, the first
// look-up that misses rebuilds the table.
const WindowState* SimWindowIndex::find(const DesktopState& state, WindowNumber number) {
  const auto valid = [&](std::size_t position) {
    return position < state.windows.size() && state.windows[position].number == number;
  };
  if (const auto found = positions_.find(number); found != positions_.end() && valid(found->second))
    return &state.windows[found->second];
  positions_.clear();
  // emplace keeps the first entry, so if two windows carry the same number the one nearer the
  // start of the list is remembered.
  for (std::size_t i = 0; i < state.windows.size(); ++i) positions_.emplace(state.windows[i].number, i);
  const auto found = positions_.find(number);
  // A number missing from the fresh table is not in the state at all. Such a look-up costs a full
  // rebuild each time. The pointer goes into state.windows and is good only until that list
  // changes.
  return found == positions_.end() ? nullptr : &state.windows[found->second];
}

// Publishes each call as a symbol under the SkyLight path, so clients reach the server by opening
// the library and looking up the name. The stored functions capture this, so none may be called
// once the server is gone.
SimWindowServer::SimWindowServer(SimDesktop& desktop, SimSymbolResolver& symbols, SimCallLog* log)
    : desktop_(desktop), log_(log) {
  symbols.addSymbol(kSkyLightLibraryPath, "SLSMainConnectionID", SLSMainConnectionIDFn([this] { return mainConnectionID(); }));
  symbols.addSymbol(kSkyLightLibraryPath, "SLSCopyManagedDisplaySpaces",
                    SLSCopyManagedDisplaySpacesFn([this](CGSConnectionID c) { return copyManagedDisplaySpaces(c); }));
  symbols.addSymbol(kSkyLightLibraryPath, "SLSCopySpacesForWindows",
                    SLSCopySpacesForWindowsFn([this](CGSConnectionID c, std::uint32_t mask, const QVariantList& numbers) {
                      return copySpacesForWindows(c, mask, numbers);
                    }));
  // Lets clients open the library by the framework link path too, with the same handle and symbols
  // as the full path.
  symbols.addLibraryAlias(kSkyLightFrameworkLinkPath, kSkyLightLibraryPath);
  symbols.addSymbol(kSkyLightLibraryPath, "SLSCopyManagedDisplayForSpace",
                    SLSCopyManagedDisplayForSpaceFn([this](CGSConnectionID c, CGSSpaceID space) {
                      return copyManagedDisplayForSpace(c, space);
                    }));
  symbols.addSymbol(kSkyLightLibraryPath, "SLSManagedDisplaySetCurrentSpace",
                    SLSManagedDisplaySetCurrentSpaceFn([this](CGSConnectionID c, const QString& display,
                                                              CGSSpaceID space) {
                      managedDisplaySetCurrentSpace(c, display, space);
                    }));
  symbols.addSymbol(kSkyLightLibraryPath, "_SLPSSetFrontProcessWithOptions",
                    SLPSSetFrontProcessWithOptionsFn([this](const ProcessSerialNumber* psn, CGWindowID window,
                                                            std::uint32_t options) {
                      return setFrontProcessWithOptions(psn, window, options);
                    }));
  symbols.addSymbol(kSkyLightLibraryPath, "SLPSPostEventRecordTo",
                    SLPSPostEventRecordToFn([this](const ProcessSerialNumber* psn, const std::uint8_t* bytes) {
                      return postEventRecordTo(psn, bytes);
                    }));
  symbols.addSymbol(kSkyLightLibraryPath, "SLSSpaceSetFrontPSN",
                    SLSSpaceSetFrontPSNFn([this](CGSConnectionID c, CGSSpaceID space, ProcessSerialNumber psn) {
                      return spaceSetFrontPSN(c, space, psn);
                    }));
}

// The executor is not owned and may be null, in which case a delayed space switch is applied at
// once. A switch already scheduled keeps the executor it started with.
void SimWindowServer::setExecutor(Executor* executor) {
  std::lock_guard lock(faultsMutex_);
  executor_ = executor;
}

void SimWindowServer::setFocusModel(SimFocusModel* focusModel) {
  std::lock_guard lock(faultsMutex_);
  focusModel_ = focusModel;
}

// Replaces the whole set, so a fault left out of the new value is switched off.
void SimWindowServer::setFaults(WindowServerFaults faults) {
  std::lock_guard lock(faultsMutex_);
  faults_ = std::move(faults);
}

// Answers a copy, so the edit functions in it can run after the mutex is released and may call
// back into this server.
WindowServerFaults SimWindowServer::faults() const {
  std::lock_guard lock(faultsMutex_);
  return faults_;
}

void SimWindowServer::log(QString entry) {
  if (log_) log_->append(std::move(entry));
}

QVariantMap SimWindowServer::windowEntry(const DesktopState& state, const WindowState& window) {
  return windowEntry(window, state.findApplication(window.ownerPID));
}

QVariantMap SimWindowServer::windowEntry(const WindowState& window, const ApplicationState* owner) {
  QVariantMap entry;
  entry.insert(kCGWindowNumber, QVariant::fromValue<uint>(window.number));
  entry.insert(kCGWindowOwnerPID, QVariant::fromValue<int>(window.ownerPID));
  // The owner name and the title are left out when unknown, not stored as empty strings, so
  // readers must cope with missing keys.
  if (owner && owner->localizedName) entry.insert(kCGWindowOwnerName, *owner->localizedName);
  entry.insert(kCGWindowLayer, window.layer);
  if (window.title) entry.insert(kCGWindowName, *window.title);
  entry.insert(kCGWindowBounds, dictionaryFromRect(window.bounds));
  return entry;
}

QVariantMap SimWindowServer::displayDictionary(const DisplayState& display) {
  const auto spaceDictionary = [](const SpaceState& space) {
    return QVariantMap{{QStringLiteral("id64"), QVariant::fromValue<qulonglong>(space.id)},
                       {QStringLiteral("ManagedSpaceID"), QVariant::fromValue<qulonglong>(space.id)},
                       {QStringLiteral("type"), space.type}};
  };
  QVariantList spaces;
  spaces.reserve(static_cast<qsizetype>(display.spaces.size()));
  const SpaceState* current = nullptr;
  for (const SpaceState& space : display.spaces) {
    spaces.append(spaceDictionary(space));
    // Points into display.spaces, which is not changed here. It stays null when no space is
    // current or the current id is not among this display's spaces, and then "Current Space" is
    // left out.
    if (display.currentSpace && space.id == *display.currentSpace) current = &space;
  }
  QVariantMap dictionary{{QStringLiteral("Display Identifier"), display.uuid}, {QStringLiteral("Spaces"), spaces}};
  if (current) dictionary.insert(QStringLiteral("Current Space"), spaceDictionary(*current));
  return dictionary;
}

// The two arguments are only logged; they do not filter. The answer holds each window of the state
// in list order, and the caller has to pick out what it wants.
QVariant SimWindowServer::copyWindowListInfo(std::uint32_t option, CGWindowID relativeToWindow) {
  if (log_) log(QStringLiteral("CGWindowListCopyWindowInfo(%1, %2)").arg(option).arg(relativeToWindow));
  QVariant answer = desktop_.withState([](const DesktopState& state) {
    // Owners by process, so the list costs one look-up per window, not a search of every application.
    std::unordered_map<ProcessID, const ApplicationState*> owners;
    owners.reserve(state.applications.size());
    // Should two applications share a pid, try_emplace keeps the first.
    for (const ApplicationState& application : state.applications) owners.try_emplace(application.pid, &application);
    QVariantList entries;
    entries.reserve(static_cast<qsizetype>(state.windows.size()));
    for (const WindowState& window : state.windows) {
      const auto owner = owners.find(window.ownerPID);
      entries.append(windowEntry(window, owner == owners.end() ? nullptr : owner->second));
    }
    return QVariant(entries);
  });
  const WindowServerFaults injected = faults();
  // The edit runs last and outside withState, so it sees the finished list and may replace it with
  // anything, even an invalid value.
  return injected.editWindowList ? injected.editWindowList(answer) : answer;
}

CGSConnectionID SimWindowServer::mainConnectionID() {
  if (log_) log(QStringLiteral("SLSMainConnectionID()"));
  // An injected id differing from kConnectionID also affects later calls: a client that passes it
  // on gets empty answers, errors or no effect from the calls that check the connection.
  return faults().mainConnectionID.value_or(kConnectionID);
}

QVariant SimWindowServer::copyManagedDisplaySpaces(CGSConnectionID connection) {
  if (log_) log(QStringLiteral("SLSCopyManagedDisplaySpaces(%1)").arg(connection));
  const WindowServerFaults injected = faults();
  QVariant answer;
  // For a foreign connection the answer stays an invalid QVariant, unlike the empty list a desktop
  // without displays gives. The edit function is applied in both cases.
  if (connection == kConnectionID) {
    answer = desktop_.withState([](const DesktopState& state) {
      QVariantList displays;
      for (const DisplayState& display : state.displays) displays.append(displayDictionary(display));
      return QVariant(displays);
    });
  }
  return injected.editManagedDisplaySpaces ? injected.editManagedDisplaySpaces(answer) : answer;
}

QVariant SimWindowServer::copySpacesForWindows(CGSConnectionID connection, std::uint32_t mask,
                                               const QVariantList& windowNumbers) {
  if (log_) {
    QStringList numbers;
    for (const QVariant& number : windowNumbers) numbers.append(number.toString());
    log(QStringLiteral("SLSCopySpacesForWindows(%1, %2, [%3])").arg(connection).arg(mask).arg(numbers.join(", ")));
  }
  const WindowServerFaults injected = faults();
  QVariant answer;
  if (connection == kConnectionID) {
    answer = desktop_.withState([&](const DesktopState& state) {
      QVariantList spaces;
      for (const QVariant& number : windowNumbers) {
        // Entries that are not numbers, and numbers of unknown windows, are passed over and do not
        // fail the call.
        if (!plistIsNumber(number)) continue;
        const WindowState* window = index_.find(state, static_cast<WindowNumber>(*plistUnsigned(number)));
        if (!window) continue;
        for (SpaceID space : window->spaces) {
          const QVariant id = QVariant::fromValue<qulonglong>(space);
          // Answers the union of the windows' spaces in the order first met: windows on spaces 1,
          // 2 and 2, 3 give 1, 2, 3. The result does not tell which window is on which space. The
          // mask is logged but does not filter.
          if (!spaces.contains(id)) spaces.append(id);
        }
      }
      return QVariant(spaces);
    });
  }
  // The edit function takes one window number, so it applies only to queries for exactly one
  // window; longer lists get the plain answer.
  if (injected.editSpacesForWindow && windowNumbers.size() == 1)
    return injected.editSpacesForWindow(windowNumbers[0].toUInt(), answer);
  return answer;
}

namespace {
// Names a process for the log: "null", "pid 42" when the serial number belongs to an application,
// or "psn 0:99" with both halves when it does not. The const_cast is there because the look-up
// takes a mutable state; only the pid is read here.
QString describe(const ProcessSerialNumber* psn, const DesktopState& state) {
  if (!psn) return QStringLiteral("null");
  if (ApplicationState* application = applicationForSerialNumber(const_cast<DesktopState&>(state), *psn))
    return QStringLiteral("pid %1").arg(application->pid);
  return QStringLiteral("psn %1:%2").arg(psn->highLongOfPSN).arg(psn->lowLongOfPSN);
}
}  // namespace

std::optional<QString> SimWindowServer::copyManagedDisplayForSpace(CGSConnectionID connection, CGSSpaceID space) {
  if (log_) log(QStringLiteral("SLSCopyManagedDisplayForSpace(%1, %2)").arg(connection).arg(space));
  if (connection != kConnectionID) return std::nullopt;
  return desktop_.withState([&](const DesktopState& state) -> std::optional<QString> {
    const DisplayState* display = state.findDisplayOfSpace(space);
    if (!display) return std::nullopt;
    return display->uuid;
  });
}

// Nothing is returned, so a caller learns of the switch only by reading the current space later.
// The request is logged even when it then has no effect.
void SimWindowServer::managedDisplaySetCurrentSpace(CGSConnectionID connection, const QString& display,
                                                    CGSSpaceID space) {
  if (log_) log(QStringLiteral("SLSManagedDisplaySetCurrentSpace(%1, %2, %3)").arg(connection).arg(display).arg(space));
  if (connection != kConnectionID) return;
  std::optional<Duration> delay;
  // The settings are copied out so that faultsMutex_ is free again before the desktop or the
  // executor is called.
  Executor* executor = nullptr;
  {
    std::lock_guard lock(faultsMutex_);
    delay = faults_.spaceSwitchDelay;
    executor = executor_;
  }
  if (!delay) return;  // the window server never gets to it
  // With no wait, or no executor to wait on, the switch is complete before this call returns.
  if (*delay <= Duration::zero() || !executor) {
    applySpaceSwitch(display, space);
    return;
  }
  // The queued work holds this as a plain pointer, so it carries a weak reference to alive_ and
  // does nothing once that has expired. It is tested both when the timer is made and when it
  // fires, as the server may go in between. Display and space are captured by value because the
  // caller's string may be gone by then.
  std::weak_ptr<const bool> alive = alive_;
  auto schedule = [this, alive, executor, delay = *delay, display, space] {
    if (alive.expired()) return;
    executor->postAfter(delay, [this, alive, display, space] {
      if (!alive.expired()) applySpaceSwitch(display, space);
    });
  };
  // Timers are made on the main thread only.
  if (executor->isMainThread()) schedule();
  else executor->post(std::move(schedule));
}

// Looks everything up when the switch is applied, not when it was asked for. An unknown display,
// or a space that is not on that display by then, leaves the current space as it was.
void SimWindowServer::applySpaceSwitch(const QString& displayIdentifier, CGSSpaceID space) {
  desktop_.withState([&](DesktopState& state) {
    for (DisplayState& display : state.displays) {
      if (display.uuid != displayIdentifier) continue;
      for (const SpaceState& candidate : display.spaces)
        if (candidate.id == space) display.currentSpace = space;
    }
  });
}

CGError SimWindowServer::setFrontProcessWithOptions(const ProcessSerialNumber* psn, CGWindowID window,
                                                    std::uint32_t options) {
  std::optional<CGError> injected;
  SimFocusModel* focusModel = nullptr;
  {
    std::lock_guard lock(faultsMutex_);
    injected = faults_.setFrontProcessError;
    focusModel = focusModel_;
  }
  // The log entry is written inside because describe needs the state to turn the serial number
  // into a pid.
  return desktop_.withStateReportingActivation([&](DesktopState& state) {
    if (log_)
      log(QStringLiteral("_SLPSSetFrontProcessWithOptions(%1, %2, 0x%3)")
              .arg(describe(psn, state))
              .arg(window)
              .arg(options, 0, 16));
    if (!psn) return kCGErrorIllegalArgument;
    // An injected error comes after the null check but before the options and process are checked,
    // and before any change, so a failing call leaves the desktop untouched.
    if (injected) return *injected;
    constexpr std::uint32_t known = kSetFrontAllWindows | kSetFrontUserGenerated | kSetFrontNoWindows;
    // A single unknown bit refuses the whole call.
    if ((options & ~known) != 0) return kCGErrorIllegalArgument;
    const bool movesWindows = !(options & kSetFrontNoWindows);
    ApplicationState* application = applicationForSerialNumber(state, *psn);
    if (!application) return kCGErrorIllegalArgument;
    // Copied because the steps below identify the process by pid. Unhiding comes next and happens
    // even when the options say no windows are to move.
    const ProcessID pid = application->pid;
    application->hidden = false;
    // Keeps the order within both groups: owners 1, 2, 1, 2 with pid 2 become 2, 2, 1, 1, with
    // each pair in its former order.
    if (movesWindows && options & kSetFrontAllWindows)  // its other windows come forward too, behind the named one
      std::stable_partition(state.windows.begin(), state.windows.end(),
                            [pid](const WindowState& w) { return w.ownerPID == pid; });
    // Looked up only after the partition, which moves windows about and would leave an earlier
    // pointer on a different one.
    const WindowState* target = state.findWindow(window);
    if (target && target->ownerPID == pid && movesWindows) {
      // Focus follows the raised window. With a focus model the change goes through it; without
      // one the window is written straight to the application.
      bringWindowForward(state, window);
      if (focusModel) focusModel->noteRaise(state, pid, window);
      else if (ApplicationState* owner = state.findApplication(pid)) owner->focusedWindow = window;
    } else {
      // Reached when the window is unknown, belongs to another process or must not move: the
      // process still becomes frontmost, but no window is singled out.
      state.setFrontmost(pid);
    }
    return kCGErrorSuccess;
  });
}

CGError SimWindowServer::postEventRecordTo(const ProcessSerialNumber* psn, const std::uint8_t* bytes) {
  std::optional<CGError> injected;
  {
    std::lock_guard lock(faultsMutex_);
    injected = faults_.postEventRecordError;
  }
  PostedEventRecord record;
  // Makes a deep copy, so the caller may reuse its buffer after the call. A non-null bytes must
  // point to at least kEventRecordSize readable bytes.
  if (bytes) record.bytes = QByteArray(reinterpret_cast<const char*>(bytes), kEventRecordSize);
  const CGError answer = desktop_.withState([&](DesktopState& state) {
    if (log_)
      log(QStringLiteral("SLPSPostEventRecordTo(%1, phase %2, window %3)")
              .arg(describe(psn, state))
              .arg(bytes ? record.phase() : -1)
              .arg(bytes ? record.windowNumber() : 0));
    if (!psn || !bytes) return kCGErrorIllegalArgument;
    if (injected) return *injected;
    ApplicationState* application = applicationForSerialNumber(state, *psn);
    if (!application) return kCGErrorIllegalArgument;
    // The pid is stored with the record, so it still names the target after that process has
    // ended.
    record.pid = application->pid;
    return kCGErrorSuccess;
  });
  // Refused posts are logged but not kept. The mutex is taken only after withState has returned,
  // so it is not held while the desktop is in use.
  if (answer == kCGErrorSuccess) {
    std::lock_guard lock(faultsMutex_);
    posted_.push_back(std::move(record));
  }
  return answer;
}

CGError SimWindowServer::spaceSetFrontPSN(CGSConnectionID connection, CGSSpaceID space, ProcessSerialNumber psn) {
  std::optional<ProcessID> pid;
  const CGError answer = desktop_.withState([&](DesktopState& state) {
    if (log_) log(QStringLiteral("SLSSpaceSetFrontPSN(%1, %2, %3)").arg(connection).arg(space).arg(describe(&psn, state)));
    if (connection != kConnectionID || !state.findDisplayOfSpace(space)) return kCGErrorIllegalArgument;
    ApplicationState* application = applicationForSerialNumber(state, psn);
    if (!application) return kCGErrorIllegalArgument;
    pid = application->pid;
    return kCGErrorSuccess;
  });
  // pid is set only on the path that succeeds, so a refused call keeps the earlier entry for the
  // space. A later success for the same space overwrites it. The desktop's own frontmost
  // application is not changed.
  if (pid) {
    std::lock_guard lock(faultsMutex_);
    frontBySpace_[space] = *pid;
  }
  return answer;
}

std::vector<PostedEventRecord> SimWindowServer::postedEventRecords() const {
  std::lock_guard lock(faultsMutex_);
  return posted_;
}

// Answers what spaceSetFrontPSN last recorded for this space, or nullopt if it recorded nothing.
// It does not look at the desktop, so the process may have ended since.
std::optional<ProcessID> SimWindowServer::frontProcessOfSpace(CGSSpaceID space) const {
  std::lock_guard lock(faultsMutex_);
  const auto found = frontBySpace_.find(space);
  if (found == frontBySpace_.end()) return std::nullopt;
  return found->second;
}

}  // namespace quorvix::sim
