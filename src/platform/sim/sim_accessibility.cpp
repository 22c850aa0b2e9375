// The simulated Accessibility interface.
#include "platform/sim/sim_accessibility.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quorvix::sim {
namespace {

const QString kSubrole = QStringLiteral("AXSubrole");

// The cast gives null both for an empty element and for an element object of another class, so a
// single null check in the callers covers both cases; most of them answer illegalArgument.
const SimAXElement* simElement(const AXUIElement& element) {
  return dynamic_cast<const SimAXElement*>(element.get());
}

// Text for the call log, such as "app 501", "window 42" or "child 3 of window 42". The child text
// comes after the switch so that a return is reached whatever the kind.
QString describe(const SimAXElement& element) {
  switch (element.kind) {
    case SimAXElement::Kind::application:
      return QStringLiteral("app %1").arg(element.pid);
    case SimAXElement::Kind::window:
      return QStringLiteral("window %1").arg(element.number);
    case SimAXElement::Kind::child:
      break;
  }
  return QStringLiteral("child %1 of window %2").arg(element.child).arg(element.number);
}

// Accepts empty and foreign elements and writes them as "?", which lets the calls below log an
// element before they check it.
QString describe(const AXUIElement& element) {
  const SimAXElement* sim = simElement(element);
  return sim ? describe(*sim) : QStringLiteral("?");
}

// The first accessor that answers decides the text. A value that none of the four recognises is
// logged as "?".
QString describe(const AXAttributeValue& value) {
  if (const bool* flag = value.boolean()) return *flag ? QStringLiteral("true") : QStringLiteral("false");
  if (const AXUIElement* element = value.element()) return describe(*element);
  if (const QString* text = value.text()) return *text;
  if (const double* number = value.number()) return QString::number(*number);
  return QStringLiteral("?");
}

// Little-endian: starts at the last byte and shifts it up, so the bytes 78 56 34 12 give
// 0x12345678. Without the cast to an unsigned byte, a byte of 0x80 or more could be sign-extended
// and set the bits above it. The caller must have checked that four bytes exist from the offset.
std::uint32_t readLE32(const QByteArray& bytes, int offset) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(bytes[offset + i]);
  return value;
}

// The low word comes first. It is the high word that is widened before the shift, because shifting
// a 32-bit value by 32 is undefined.
std::uint64_t readLE64(const QByteArray& bytes, int offset) {
  return std::uint64_t{readLE32(bytes, offset + 4)} << 32 | readLE32(bytes, offset);
}

}  // namespace

// Elements are created anew for each answer, so identity is compared by fields and not by address:
// two separate elements for window 42 of process 501 are the same element. An object of another
// class is never equal.
bool SimAXElement::sameElement(const AXElementObject& other) const {
  const auto* sim = dynamic_cast<const SimAXElement*>(&other);
  return sim && sim->kind == kind && sim->pid == pid && sim->number == number && sim->child == child;
}

SimAccessibility::SimAccessibility(SimDesktop& desktop, SimSymbolResolver& symbols, SimCallLog* log)
    : desktop_(desktop), log_(log) {
  symbols.addSymbol(kHIServicesLibraryPath, "_AXUIElementGetWindow",
                    AXUIElementGetWindowFn([this](const AXUIElement& element, CGWindowID* number) {
                      return windowNumber(element, number);
                    }));
  symbols.addSymbol(kHIServicesLibraryPath, "_AXUIElementCreateWithRemoteToken",
                    AXUIElementCreateWithRemoteTokenFn([this](const QByteArray& token) {
                      return createWithRemoteToken(token);
                    }));
  // One function object serves both names, so a look-up through either gives the same answers and
  // the same log entry.
  const GetProcessForPIDFn processForPIDFn = [this](std::int32_t pid, ProcessSerialNumber* psn) {
    return processForPID(pid, psn);
  };
  symbols.addSymbol(kHIServicesLibraryPath, "GetProcessForPID", processForPIDFn);
  symbols.addSymbol(kHIServicesLibraryPath, "_GetProcessForPID", processForPIDFn);
}

// Does not check that the process runs. That is found out when the element is used, so an element
// may be made early or outlive its process.
AXUIElement SimAccessibility::applicationElement(ProcessID pid) {
  return std::make_shared<const SimAXElement>(SimAXElement::Kind::application, pid, 0);
}

// The window is not looked up here either; reading an element whose window has gone, or belongs to
// another process, answers invalidUIElement.
AXUIElement SimAccessibility::windowElement(ProcessID pid, WindowNumber number) {
  return std::make_shared<const SimAXElement>(SimAXElement::Kind::window, pid, number);
}

std::optional<WindowNumber> SimAccessibility::windowNumberOf(const AXUIElement& element) {
  const SimAXElement* sim = simElement(element);
  if (!sim || sim->kind != SimAXElement::Kind::window) return std::nullopt;
  return sim->number;
}

// The key for overrides and timeouts. The kind is part of it so that process 42, window 42 and
// child 42 stay apart. Windows are keyed by number alone, without their owner, and children by an
// id that is unique across windows.
SimAccessibility::Target SimAccessibility::targetOf(const SimAXElement& element) {
  switch (element.kind) {
    case SimAXElement::Kind::application:
      return {element.kind, static_cast<std::uint64_t>(element.pid)};
    case SimAXElement::Kind::window:
      return {element.kind, element.number};
    case SimAXElement::Kind::child:
      break;
  }
  return {element.kind, element.child};
}

// Replaces an earlier fault or override for the same process and attribute. The entry is consulted
// by copyAttributeValue only; setAttributeValue does not look at it.
void SimAccessibility::failApplicationAttribute(ProcessID pid, const QString& attribute, AXError error) {
  std::lock_guard lock(faultsMutex_);
  overrides_[{{SimAXElement::Kind::application, static_cast<std::uint64_t>(pid)}, attribute}] = {error, {}};
}

void SimAccessibility::failWindowAttribute(WindowNumber number, const QString& attribute, AXError error) {
  std::lock_guard lock(faultsMutex_);
  overrides_[{{SimAXElement::Kind::window, number}, attribute}] = {error, {}};
}

// An absent error marks the entry as a value to hand out. The desktop is not asked then, so the
// value is returned even when no such process runs.
void SimAccessibility::overrideApplicationAttribute(ProcessID pid, const QString& attribute, AXAttributeValue value) {
  std::lock_guard lock(faultsMutex_);
  overrides_[{{SimAXElement::Kind::application, static_cast<std::uint64_t>(pid)}, attribute}] = {std::nullopt,
                                                                                                 std::move(value)};
}

void SimAccessibility::overrideWindowAttribute(WindowNumber number, const QString& attribute, AXAttributeValue value) {
  std::lock_guard lock(faultsMutex_);
  overrides_[{{SimAXElement::Kind::window, number}, attribute}] = {std::nullopt, std::move(value)};
}

// Affects windowNumber alone; attribute reads of the same window go on as before.
void SimAccessibility::failWindowNumber(WindowNumber number) {
  std::lock_guard lock(faultsMutex_);
  failingWindowNumbers_.insert(number);
}

// Resets just the injected answers. Unresponsive processes, messaging timeouts, latency, remote
// ids, child elements and the prompt count stay as they are.
void SimAccessibility::clearFaults() {
  std::lock_guard lock(faultsMutex_);
  overrides_.clear();
  failingWindowNumbers_.clear();
}

int SimAccessibility::trustPromptsShown() const {
  std::lock_guard lock(faultsMutex_);
  return trustPrompts_;
}

AXUIElement SimAccessibility::addChildElement(const SimChildElementInfo& info) {
  // The desktop's lock is taken and released before faultsMutex_. Attribute reads of children take
  // faultsMutex_ while inside the desktop's lock, so asking the desktop with faultsMutex_ held
  // would reverse that order and could deadlock.
  const std::optional<ProcessID> owner = desktop_.withState([&](const DesktopState& state) -> std::optional<ProcessID> {
    const WindowState* window = state.findWindow(info.window);
    if (!window) return std::nullopt;
    return window->ownerPID;
  });
  if (!owner) return nullptr;
  std::lock_guard lock(faultsMutex_);
  // The parent must already be registered and lie in the same window. As a child can name only an
  // earlier id, parent chains have no cycles and end at 0, which the depth count in
  // copyElementAtPosition relies on.
  if (info.parent != 0) {
    const auto parent = children_.find(info.parent);
    if (parent == children_.end() || parent->second.second.window != info.window) return nullptr;
  }
  // Ids start at 1, which leaves 0 free to mean the window itself or no child. Entries are not
  // removed, so an id is not used twice.
  const std::uint64_t id = nextChild_++;
  children_[id] = {*owner, info};
  return std::make_shared<const SimAXElement>(SimAXElement::Kind::child, *owner, info.window, id);
}

void SimAccessibility::setRemoteElementID(WindowNumber window, std::uint64_t elementID) {
  std::lock_guard lock(faultsMutex_);
  remoteIDs_[window] = elementID;
}

// Takes effect for the application's element and also for its windows and children, since
// messagingDelay tests the process of the element.
void SimAccessibility::setUnresponsive(ProcessID pid, bool unresponsive) {
  std::lock_guard lock(faultsMutex_);
  if (unresponsive) unresponsive_.insert(pid);
  else unresponsive_.erase(pid);
}

// The clock is borrowed, not owned, and must stay valid while it is set here. Passing null stops
// the charging.
void SimAccessibility::setLatency(SimLatencyExecutor* clock, Duration perCall, Duration perRemoteToken) {
  std::lock_guard lock(faultsMutex_);
  clock_ = clock;
  perCall_ = perCall;
  perRemoteToken_ = perRemoteToken;
}

// Copies the pointer under the lock and calls the clock after releasing it. Must not be called
// with faultsMutex_ held, because the mutex is not recursive.
void SimAccessibility::charge(Duration latency) {
  SimLatencyExecutor* clock = nullptr;
  {
    std::lock_guard lock(faultsMutex_);
    clock = clock_;
  }
  if (clock) clock->charge(latency);
}

// An empty result means the call may go on; otherwise the caller returns the error at once. With
// 10 ms per call and no timeout set on the element, a call to an unresponsive process is charged
// 10 ms + 6 s = 6010 ms. Nothing here waits in real time: without a clock the error simply comes
// back.
std::optional<AXError> SimAccessibility::messagingDelay(const SimAXElement& element) {
  Duration latency{0};
  {
    std::lock_guard lock(faultsMutex_);
    latency = perCall_;
    if (unresponsive_.count(element.pid)) {
      // Looked up for this exact element, so a timeout set on the application does not carry over
      // to its windows.
      const auto timeout = timeouts_.find(targetOf(element));
      latency += timeout == timeouts_.end() ? kDefaultMessagingTimeout : timeout->second;
      // The clock is called directly because charge() would lock faultsMutex_ a second time.
      if (clock_) clock_->charge(latency);
      return AXError::cannotComplete;
    }
  }
  charge(latency);
  return std::nullopt;
}

// Returns a copy, so the caller can use the entry after the lock is released.
std::optional<std::pair<ProcessID, SimChildElementInfo>> SimAccessibility::childInfo(std::uint64_t id) const {
  std::lock_guard lock(faultsMutex_);
  const auto found = children_.find(id);
  if (found == children_.end()) return std::nullopt;
  return found->second;
}

// Callers test log_ before they build the entry, which spares the string formatting when nothing
// is logged.
void SimAccessibility::log(QString entry) {
  if (log_) log_->append(std::move(entry));
}

bool SimAccessibility::isProcessTrusted() {
  if (log_) log(QStringLiteral("AXIsProcessTrusted()"));
  return desktop_.withState([](const DesktopState& state) { return state.permissions.accessibilityTrusted; });
}

bool SimAccessibility::isProcessTrustedWithOptions(bool prompt) {
  if (log_) log(QStringLiteral("AXIsProcessTrustedWithOptions(prompt: %1)").arg(prompt ? "true" : "false"));
  const bool trusted =
      desktop_.withState([](const DesktopState& state) { return state.permissions.accessibilityTrusted; });
  // Counts the request without granting anything: the answer stays the permission as it was read
  // above.
  if (prompt && !trusted) {
    std::lock_guard lock(faultsMutex_);
    ++trustPrompts_;
  }
  return trusted;
}

AXUIElement SimAccessibility::createApplicationElement(std::int32_t processIdentifier) {
  return applicationElement(processIdentifier);
}

std::optional<SimAccessibility::Override> SimAccessibility::overrideFor(const SimAXElement& element,
                                                                        const QString& attribute) const {
  std::lock_guard lock(faultsMutex_);
  // With no faults set, this returns before a key with its string is built.
  if (overrides_.empty()) return std::nullopt;
  const auto found = overrides_.find({targetOf(element), attribute});
  if (found == overrides_.end()) return std::nullopt;
  return found->second;
}

// The checks run in a fixed order: a usable element, trust, an injected answer, the delay, and
// last the desktop itself. The first that fails decides the error, so an untrusted caller gets
// apiDisabled even for a window that has gone. `value` is written only on success.
AXError SimAccessibility::copyAttributeValue(const AXUIElement& element, const QString& attribute,
                                             AXAttributeValue& value) {
  const SimAXElement* sim = simElement(element);
  if (log_) log(QStringLiteral("AXUIElementCopyAttributeValue(%1, %2)").arg(sim ? describe(*sim) : "?", attribute));
  if (!sim) return AXError::illegalArgument;
  const bool trusted =
      desktop_.withState([](const DesktopState& state) { return state.permissions.accessibilityTrusted; });
  if (!trusted) return AXError::apiDisabled;
  // Comes before messagingDelay, so an injected answer costs no latency and is given even for an
  // unresponsive process.
  if (const std::optional<Override> injected = overrideFor(*sim, attribute)) {
    if (injected->error) return *injected->error;
    value = injected->value;
    return AXError::success;
  }
  if (const auto timedOut = messagingDelay(*sim)) return *timedOut;
  // The whole read runs inside one withState call, so it sees a single state of the desktop, and
  // index_ is used under the lock it needs.
  return desktop_.withState([&](const DesktopState& state) {
    switch (sim->kind) {
      case SimAXElement::Kind::application:
        return readApplication(state, *sim, attribute, value);
      case SimAXElement::Kind::window:
        return readWindow(state, *sim, attribute, value);
      case SimAXElement::Kind::child:
        break;
    }
    return readChild(state, *sim, attribute, value);
  });
}

AXError SimAccessibility::readApplication(const DesktopState& state, const SimAXElement& element,
                                          const QString& attribute, AXAttributeValue& value) {
  const ApplicationState* application = state.findApplication(element.pid);
  if (!application) return AXError::cannotComplete;
  // An application without listed windows answers success with an empty list, not noValue.
  if (attribute == kAXWindowsAttribute) {
    AXAttributeValue::List windows;
    for (const WindowState& window : state.windows)
      if (window.ownerPID == element.pid && window.accessibilityListed)
        windows.emplace_back(windowElement(element.pid, window.number));
    value = std::move(windows);
    return AXError::success;
  }
  if (attribute == kAXTitleAttribute) {
    if (!application->localizedName) return AXError::noValue;
    value = *application->localizedName;
    return AXError::success;
  }
  if (attribute == kAXRoleAttribute) {
    value = QStringLiteral("AXApplication");
    return AXError::success;
  }
  // The stored number is not checked against the window list. If that window has gone, the error
  // appears when the returned element is read.
  if (attribute == kAXFocusedWindowAttribute) {
    if (!application->focusedWindow) return AXError::noValue;
    value = windowElement(element.pid, *application->focusedWindow);
    return AXError::success;
  }
  return AXError::attributeUnsupported;
}

AXError SimAccessibility::readWindow(const DesktopState& state, const SimAXElement& element,
                                     const QString& attribute, AXAttributeValue& value) {
  const WindowState* window = index_.find(state, element.number);
  // The owner is compared too, so an element that pairs a window number with the wrong process
  // counts as gone.
  if (!window || window->ownerPID != element.pid) return AXError::invalidUIElement;
  if (attribute == kAXTitleAttribute) {
    if (!window->accessibilityTitle) return AXError::noValue;
    value = *window->accessibilityTitle;
    return AXError::success;
  }
  // Both attributes come from one frame: a frame at (100, 50) of 800 by 600 answers the point
  // (100, 50) and the size 800 by 600. Without a frame both answer noValue.
  if (attribute == kAXPositionAttribute || attribute == kAXSizeAttribute) {
    if (!window->accessibilityFrame) return AXError::noValue;
    if (attribute == kAXPositionAttribute)
      value = AXValue::point(window->accessibilityFrame->topLeft());
    else
      value = AXValue::size(window->accessibilityFrame->size());
    return AXError::success;
  }
  if (attribute == kAXRoleAttribute) {
    value = kAXWindowRole;
    return AXError::success;
  }
  if (attribute == kSubrole) {
    value = window->subrole;
    return AXError::success;
  }
  if (attribute == kAXMinimizedAttribute) {
    value = window->minimized;
    return AXError::success;
  }
  // A climb through parents ends at this application element, as readApplication does not support
  // the parent attribute.
  if (attribute == kAXParentAttribute) {
    value = applicationElement(element.pid);
    return AXError::success;
  }
  return AXError::attributeUnsupported;
}

AXError SimAccessibility::readChild(const DesktopState& state, const SimAXElement& element,
                                    const QString& attribute, AXAttributeValue& value) {
  const WindowState* window = index_.find(state, element.number);
  // Takes faultsMutex_ while the desktop's lock is held. This sets the order for the class: the
  // desktop first, then faultsMutex_, never the other way round.
  const auto info = childInfo(element.child);
  // Children stay registered after their window closes, so the window is checked as well as the
  // id.
  if (!window || window->ownerPID != element.pid || !info) return AXError::invalidUIElement;
  if (attribute == kAXRoleAttribute) {
    value = info->second.role;
    return AXError::success;
  }
  if (attribute == kAXParentAttribute) {
    // The parent element is rebuilt from its id and equals, by sameElement, the one
    // addChildElement returned. For child 2 inside child 1 the climb is child 2, child 1, window,
    // application.
    value = info->second.parent == 0 ? windowElement(element.pid, element.number)
                                     : AXUIElement(std::make_shared<const SimAXElement>(
                                           SimAXElement::Kind::child, element.pid, element.number, info->second.parent));
    return AXError::success;
  }
  if (attribute == kAXWindowAttribute) {
    // The window can then still be reached by climbing through the parents.
    if (!info->second.exposesWindow) return AXError::attributeUnsupported;
    value = windowElement(element.pid, element.number);
    return AXError::success;
  }
  if (attribute == kAXPositionAttribute || attribute == kAXSizeAttribute) {
    if (!info->second.frame) return AXError::noValue;
    if (attribute == kAXPositionAttribute) value = AXValue::point(info->second.frame->topLeft());
    else value = AXValue::size(info->second.frame->size());
    return AXError::success;
  }
  return AXError::attributeUnsupported;
}

AXError SimAccessibility::setMessagingTimeout(const AXUIElement& element, float seconds) {
  if (log_) log(QStringLiteral("AXUIElementSetMessagingTimeout(%1, %2)").arg(describe(element)).arg(seconds));
  const SimAXElement* sim = simElement(element);
  // The negated comparison rejects NaN along with negative numbers. Infinity must be refused as
  // well, since it cannot be converted to a Duration.
  if (!sim || !(seconds >= 0) || !std::isfinite(seconds)) return AXError::illegalArgument;
  std::lock_guard lock(faultsMutex_);
  // Zero removes the element's own timeout, which brings back kDefaultMessagingTimeout.
  if (seconds == 0) timeouts_.erase(targetOf(*sim));
  else timeouts_[targetOf(*sim)] = std::chrono::duration_cast<Duration>(std::chrono::duration<double>(seconds));
  return AXError::success;
}

AXError SimAccessibility::setAttributeValue(const AXUIElement& element, const QString& attribute,
                                            const AXAttributeValue& value) {
  const SimAXElement* sim = simElement(element);
  if (log_) log(QStringLiteral("AXUIElementSetAttributeValue(%1, %2, %3)").arg(describe(element), attribute, describe(value)));
  if (!sim) return AXError::illegalArgument;
  const bool trusted =
      desktop_.withState([](const DesktopState& state) { return state.permissions.accessibilityTrusted; });
  if (!trusted) return AXError::apiDisabled;
  if (const auto timedOut = messagingDelay(*sim)) return *timedOut;
  // Setting "AXFrontmost" can change the frontmost application, which the workspace reports.
  return desktop_.withStateReportingActivation([&](DesktopState& state) {
    // Checked first for windows and children too, so an element of an ended process answers
    // cannotComplete rather than invalidUIElement.
    ApplicationState* application = state.findApplication(sim->pid);
    if (!application) return AXError::cannotComplete;
    if (sim->kind == SimAXElement::Kind::application) {
      if (attribute == kAXFrontmostAttribute) {
        const bool* front = value.boolean();
        if (!front) return AXError::illegalArgument;
        // False is accepted but changes nothing: an application leaves the front when another one
        // is brought forward, not by this call.
        if (*front) state.setFrontmost(sim->pid);
        return AXError::success;
      }
      if (attribute == kAXFocusedWindowAttribute || attribute == kAXMainWindowAttribute) {
        const AXUIElement* target = value.element();
        const SimAXElement* window = target ? simElement(*target) : nullptr;
        // A value that is not a window element of this same application is a bad argument; a
        // well-formed one whose window does not exist answers invalidUIElement below.
        if (!window || window->kind != SimAXElement::Kind::window || window->pid != sim->pid)
          return AXError::illegalArgument;
        return state.findWindow(window->number) ? AXError::success : AXError::invalidUIElement;
      }
      return AXError::attributeUnsupported;
    }
    WindowState* window = state.findWindow(sim->number);
    if (!window || window->ownerPID != sim->pid) return AXError::invalidUIElement;
    // Tested after the window, so a child of a closed window reports invalidUIElement and not an
    // unsupported attribute.
    if (sim->kind == SimAXElement::Kind::child) return AXError::attributeUnsupported;
    if (attribute == kAXMinimizedAttribute || attribute == kAXMainAttribute || attribute == kAXFocusedAttribute) {
      const bool* flag = value.boolean();
      if (!flag) return AXError::illegalArgument;
      // Main and focused are checked for a boolean but store nothing; of the three, only the
      // minimized flag changes the window.
      if (attribute == kAXMinimizedAttribute) window->minimized = *flag;
      return AXError::success;
    }
    return AXError::attributeUnsupported;
  });
}

AXError SimAccessibility::performAction(const AXUIElement& element, const QString& action) {
  const SimAXElement* sim = simElement(element);
  if (log_) log(QStringLiteral("AXUIElementPerformAction(%1, %2)").arg(describe(element), action));
  if (!sim) return AXError::illegalArgument;
  const bool trusted =
      desktop_.withState([](const DesktopState& state) { return state.permissions.accessibilityTrusted; });
  if (!trusted) return AXError::apiDisabled;
  if (const auto timedOut = messagingDelay(*sim)) return *timedOut;
  return desktop_.withState([&](DesktopState& state) {
    if (!state.findApplication(sim->pid)) return AXError::cannotComplete;
    if (sim->kind != SimAXElement::Kind::window || action != kAXRaiseAction) return AXError::actionUnsupported;
    // Searches the list itself rather than using index_, because the rotation needs the window's
    // position.
    const auto found = std::find_if(state.windows.begin(), state.windows.end(),
                                    [&](const WindowState& window) { return window.number == sim->number; });
    if (found == state.windows.end() || found->ownerPID != sim->pid) return AXError::invalidUIElement;
    // Moves one window to the front and keeps the order of the rest: raising C in A, B, C, D gives
    // C, A, B, D. Afterwards `found` refers to whichever window now has the old position, so the
    // raised one is read from the front of the list.
    std::rotate(state.windows.begin(), found, found + 1);
    // A raised window of the active application is shown: its Space comes forward on its display.
    const WindowState& raised = state.windows.front();
    // The application was found above under the same lock, so the pointer cannot be null here.
    if (state.findApplication(sim->pid)->active && !raised.minimized) showSpaceOf(state, raised);
    focusModel_.noteRaise(state, sim->pid, sim->number);
    return AXError::success;
  });
}

AXError SimAccessibility::copyElementAtPosition(const AXUIElement& application, float x, float y,
                                                AXUIElement& element) {
  const SimAXElement* sim = simElement(application);
  if (log_) log(QStringLiteral("AXUIElementCopyElementAtPosition(%1, %2, %3)").arg(describe(application)).arg(x).arg(y));
  if (!sim) return AXError::illegalArgument;
  const bool trusted =
      desktop_.withState([](const DesktopState& state) { return state.permissions.accessibilityTrusted; });
  if (!trusted) return AXError::apiDisabled;
  if (const auto timedOut = messagingDelay(*sim)) return *timedOut;
  const QPointF point(x, y);
  // Only the element's own application is hit-tested, and only where its windows are on screen: not
  // minimized, on a current Space, the application not hidden. Other owners' windows in front do not count.
  const ProcessID pid = sim->pid;
  std::optional<WindowNumber> hitWindow;
  const AXError answer = desktop_.withState([&](const DesktopState& state) {
    const ApplicationState* application = state.findApplication(pid);
    if (!application) return AXError::cannotComplete;
    if (application->hidden) return AXError::noValue;
    for (const WindowState& window : state.windows) {
      // A window without an accessibility frame cannot be hit. The frame test includes the edges,
      // so where two windows touch, the one nearer the front takes the point.
      if (window.ownerPID != pid || window.minimized || !window.accessibilityFrame ||
          !window.accessibilityFrame->contains(point) || !state.isOnCurrentSpace(window))
        continue;
      hitWindow = window.number;
      return AXError::success;
    }
    return AXError::noValue;
  });
  // From here on hitWindow holds a value, because success is answered only after it was set.
  if (answer != AXError::success) return answer;
  // The deepest child of that window under the point.
  std::lock_guard lock(faultsMutex_);
  // Counts the steps up to the window: 1 for a direct child, 2 for a child inside it. The walk
  // stops at parent 0, which is never a key. It reads children_ directly because childInfo would
  // lock faultsMutex_ again.
  const auto depthOf = [&](std::uint64_t id) {
    int depth = 0;
    for (auto found = children_.find(id); found != children_.end(); found = children_.find(found->second.second.parent))
      ++depth;
    return depth;
  };
  std::uint64_t best = 0;
  int bestDepth = 0;
  for (const auto& [id, entry] : children_) {
    const SimChildElementInfo& info = entry.second;
    if (info.window != *hitWindow || !info.frame || !info.frame->contains(point)) continue;
    // Only a greater depth replaces the best, so among equally deep children the lowest id wins,
    // as the map is ordered by id. A child counts by its own frame alone, even where its parent's
    // frame does not contain the point.
    if (const int depth = depthOf(id); depth > bestDepth) best = id, bestDepth = depth;
  }
  element = best ? AXUIElement(std::make_shared<const SimAXElement>(SimAXElement::Kind::child, pid, *hitWindow, best))
                 : windowElement(pid, *hitWindow);
  return AXError::success;
}

QList<QRectF> SimAccessibility::screenFrames() {
  return desktop_.withState([](const DesktopState& state) {
    QList<QRectF> frames;
    if (state.displays.empty()) return frames;
    // The first display stands in when none is marked as main.
    const DisplayState* main = &state.displays.front();
    for (const DisplayState& display : state.displays)
      if (display.isMain) main = &display;
    // Flip about the main display: its bottom edge is y 0 and y grows upwards.
    const double mainBottom = main->frame.bottom();
    // With a main display of 1440 by 900 at the origin, mainBottom is 900. The main display maps
    // to y 900 - 900 = 0, and a neighbour of height 1080 with its top at 0 maps to y 900 - 1080 =
    // -180.
    const auto flipped = [&](const QRectF& frame) {
      return QRectF(frame.x(), mainBottom - frame.bottom(), frame.width(), frame.height());
    };
    // The main display goes first whatever its place in the state; the others follow in their own
    // order.
    frames.append(flipped(main->frame));
    for (const DisplayState& display : state.displays)
      if (&display != main) frames.append(flipped(display.frame));
    return frames;
  });
}

AXError SimAccessibility::windowNumber(const AXUIElement& element, CGWindowID* number) {
  const SimAXElement* sim = simElement(element);
  if (log_) log(QStringLiteral("_AXUIElementGetWindow(%1)").arg(sim ? describe(*sim) : "?"));
  if (!sim || !number) return AXError::illegalArgument;
  // Applications and children have no window number of their own to give, so they fail before any
  // fault or window is looked up.
  if (sim->kind != SimAXElement::Kind::window) return AXError::failure;
  {
    std::lock_guard lock(faultsMutex_);
    // The injected fault goes before the existence check, so it is answered even for a window that
    // has gone. `number` is left unwritten on every error.
    if (failingWindowNumbers_.count(sim->number)) return AXError::cannotComplete;
  }
  const bool exists = desktop_.withState([&](const DesktopState& state) {
    const WindowState* window = index_.find(state, sim->number);
    return window && window->ownerPID == sim->pid;
  });
  if (!exists) return AXError::invalidUIElement;
  *number = sim->number;
  return AXError::success;
}

AXUIElement SimAccessibility::createWithRemoteToken(const QByteArray& token) {
  Duration latency{0};
  {
    std::lock_guard lock(faultsMutex_);
    latency = perRemoteToken_;
  }
  // Charged before the token is examined, so a malformed token costs as much as a good one. As
  // messagingDelay is not involved, an unresponsive process does not hold this call up.
  charge(latency);
  if (token.size() != static_cast<qsizetype>(kRemoteTokenSize)) {
    if (log_) log(QStringLiteral("_AXUIElementCreateWithRemoteToken(%1 bytes)").arg(token.size()));
    return nullptr;
  }
  // The process is read from bytes 0 to 3, the magic from bytes 8 to 11 and the element id from
  // bytes 12 to 19; bytes 4 to 7 are not looked at. The size check above has to come before these
  // reads.
  const auto pid = static_cast<ProcessID>(readLE32(token, 0));
  const std::uint32_t magic = readLE32(token, 8);
  const std::uint64_t elementID = readLE64(token, 12);
  if (log_)
    log(QStringLiteral("_AXUIElementCreateWithRemoteToken(pid %1, 0x%2, %3)").arg(pid).arg(magic, 0, 16).arg(elementID));
  if (magic != kRemoteTokenMagic) return nullptr;
  // A copy, so that faultsMutex_ is free again before the desktop's lock is taken.
  std::map<WindowNumber, std::uint64_t> remoteIDs;
  {
    std::lock_guard lock(faultsMutex_);
    remoteIDs = remoteIDs_;
  }
  const std::optional<WindowNumber> match = desktop_.withState([&](const DesktopState& state) -> std::optional<WindowNumber> {
    if (!state.findApplication(pid)) return std::nullopt;
    for (const WindowState& window : state.windows) {
      if (window.ownerPID != pid) continue;
      const auto explicitID = remoteIDs.find(window.number);
      // An explicit id replaces the window number: window 42 given the id 7 is found by 7 and no
      // longer by 42. If two windows of the process share an id, the one nearer the front is
      // returned. Windows not marked as listed are found too.
      const std::uint64_t id = explicitID == remoteIDs.end() ? window.number : explicitID->second;
      if (id == elementID) return window.number;
    }
    return std::nullopt;
  });
  return match ? windowElement(pid, *match) : nullptr;
}

std::int32_t SimAccessibility::processForPID(std::int32_t pid, ProcessSerialNumber* psn) {
  if (log_) log(QStringLiteral("GetProcessForPID(%1)").arg(pid));
  if (!psn) return kProcNotFound;
  return desktop_.withState([&](DesktopState& state) {
    ApplicationState* application = state.findApplication(pid);
    if (!application) return kProcNotFound;
    // Serials are handed out on first request, with 0 meaning none yet. If nextSerial is 3, the
    // first process asked about gets 3 and the next one 4, and later calls repeat the same number.
    // This write is why the state is taken as mutable.
    if (application->serial == 0) application->serial = state.nextSerial++;
    *psn = serialNumberFor(*application);
    return std::int32_t{0};
  });
}

}  // namespace quorvix::sim
