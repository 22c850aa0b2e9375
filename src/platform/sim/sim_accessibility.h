// The simulated Accessibility interface over the desktop model: the same windows the simulated window
// server lists, seen through application, window and child elements, with per-attribute faults, the
// write calls of an activation, messaging timeouts, latency and a call log.
#pragma once

#include "platform/accessibility.h"
#include "platform/sim/sim_activation.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_window_server.h"

#include <QByteArray>

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

namespace quorvix::sim {

// An element of the simulated tree: an application (by process), one of its windows (by number), or an
// element inside a window (by the id `addChildElement` gave it).
class SimAXElement final : public AXElementObject {
 public:
  enum class Kind { application, window, child };
  SimAXElement(Kind kind, ProcessID pid, WindowNumber number, std::uint64_t child = 0)
      : kind(kind), pid(pid), number(number), child(child) {}
  bool sameElement(const AXElementObject& other) const override;

  const Kind kind;
  const ProcessID pid;
  const WindowNumber number;  // 0 for an application; the containing window for a child
  const std::uint64_t child;  // 0 unless a child
};

// An element inside a window, such as a button: what the position look-up meets.
struct SimChildElementInfo {
  WindowNumber window = 0;      // the window it lies in
  std::uint64_t parent = 0;     // 0: the window itself; else the id of an earlier child
  QString role = QStringLiteral("AXButton");
  std::optional<QRectF> frame;  // found by the position look-up when present
  bool exposesWindow = true;    // answers "AXWindow" with its window
};

// Readers: "AXWindows" (the owner's windows marked listed, in window-list order), "AXTitle",
// "AXPosition"/"AXSize" (AX point and size values), "AXRole", "AXSubrole", "AXMinimized", "AXParent" of
// windows; "AXTitle", "AXRole" and "AXFocusedWindow" of applications; "AXRole", "AXParent", "AXWindow",
// "AXPosition"/"AXSize" of children. Untrusted, every call answers apiDisabled; a process that is not
// running answers cannotComplete, a window that is gone (or an element in it) invalidUIElement, an
// attribute without a value noValue, an unknown attribute attributeUnsupported.
//
// Writers: "AXMinimized", "AXMain", "AXFocused" of windows; "AXFrontmost" (true makes the application
// active), "AXFocusedWindow" and "AXMainWindow" of applications (accepted, no effect of their own: the
// focus follows raises); the action "AXRaise" of windows, which moves the window to the front of the list,
// brings its Space forward on its display when its owner is active and it is not minimized, and counts a
// raise for the focus model; the element at a position (the element's own application only:
// front to back over its windows on screen, listed in "AXWindows" or not; the deepest child there).
//
// An unresponsive process answers every call on its elements with cannotComplete after the element's
// messaging timeout (kDefaultMessagingTimeout unless set on that very element); with a clock set, that
// time and each call's latency are charged to it.
//
// Registers _AXUIElementGetWindow, _AXUIElementCreateWithRemoteToken (a window is named by its remote
// element id: its window number unless set) and GetProcessForPID / _GetProcessForPID in `symbols`; the
// desktop and this object must outlive bridges made from it.
class SimAccessibility final : public Accessibility {
 public:
  static constexpr Duration kDefaultMessagingTimeout = std::chrono::seconds(6);

  SimAccessibility(SimDesktop& desktop, SimSymbolResolver& symbols, SimCallLog* log = nullptr);

  static AXUIElement applicationElement(ProcessID pid);
  static AXUIElement windowElement(ProcessID pid, WindowNumber number);
  // The window an element stands for; absent for applications, children and foreign elements.
  static std::optional<WindowNumber> windowNumberOf(const AXUIElement& element);

  // Faults, until clearFaults: a read answers the error, or succeeds with the given value (of any kind).
  void failApplicationAttribute(ProcessID pid, const QString& attribute, AXError error);
  void failWindowAttribute(WindowNumber number, const QString& attribute, AXError error);
  void overrideApplicationAttribute(ProcessID pid, const QString& attribute, AXAttributeValue value);
  void overrideWindowAttribute(WindowNumber number, const QString& attribute, AXAttributeValue value);
  // _AXUIElementGetWindow answers cannotComplete for this window.
  void failWindowNumber(WindowNumber number);
  void clearFaults();
  // How many times the trust prompt was asked for while not trusted.
  int trustPromptsShown() const;

  // An element inside a window whose owner runs; null when the window or the parent is unknown.
  AXUIElement addChildElement(const SimChildElementInfo& info);
  void setRemoteElementID(WindowNumber window, std::uint64_t elementID);
  void setUnresponsive(ProcessID pid, bool unresponsive);
  // Latency is charged to `clock` (none: not charged): `perCall` for each Accessibility call,
  // `perRemoteToken` for each element asked for by remote token.
  void setLatency(SimLatencyExecutor* clock, Duration perCall, Duration perRemoteToken = Duration::zero());
  SimFocusModel& focusModel() { return focusModel_; }

  bool isProcessTrusted() override;
  bool isProcessTrustedWithOptions(bool prompt) override;
  AXUIElement createApplicationElement(std::int32_t processIdentifier) override;
  AXError copyAttributeValue(const AXUIElement& element, const QString& attribute, AXAttributeValue& value) override;
  AXError setMessagingTimeout(const AXUIElement& element, float seconds) override;
  AXError setAttributeValue(const AXUIElement& element, const QString& attribute,
                            const AXAttributeValue& value) override;
  AXError performAction(const AXUIElement& element, const QString& action) override;
  AXError copyElementAtPosition(const AXUIElement& application, float x, float y, AXUIElement& element) override;
  QList<QRectF> screenFrames() override;

  AXError windowNumber(const AXUIElement& element, CGWindowID* number);
  AXUIElement createWithRemoteToken(const QByteArray& token);
  std::int32_t processForPID(std::int32_t pid, ProcessSerialNumber* psn);

 private:
  struct Override {
    std::optional<AXError> error;
    AXAttributeValue value;
  };
  using Target = std::pair<SimAXElement::Kind, std::uint64_t>;
  static Target targetOf(const SimAXElement& element);

  std::optional<Override> overrideFor(const SimAXElement& element, const QString& attribute) const;
  // Charges the call's latency; for an unresponsive process also its timeout, then answers cannotComplete.
  std::optional<AXError> messagingDelay(const SimAXElement& element);
  void charge(Duration latency);
  AXError readApplication(const DesktopState& state, const SimAXElement& element, const QString& attribute,
                          AXAttributeValue& value);
  AXError readWindow(const DesktopState& state, const SimAXElement& element, const QString& attribute,
                     AXAttributeValue& value);
  AXError readChild(const DesktopState& state, const SimAXElement& element, const QString& attribute,
                    AXAttributeValue& value);
  std::optional<std::pair<ProcessID, SimChildElementInfo>> childInfo(std::uint64_t id) const;
  void log(QString entry);

  SimDesktop& desktop_;
  SimCallLog* log_;
  mutable std::mutex faultsMutex_;  // guards every field below it
  std::map<std::pair<Target, QString>, Override> overrides_;
  std::set<WindowNumber> failingWindowNumbers_;
  int trustPrompts_ = 0;
  std::map<std::uint64_t, std::pair<ProcessID, SimChildElementInfo>> children_;
  std::uint64_t nextChild_ = 1;
  std::map<WindowNumber, std::uint64_t> remoteIDs_;
  std::set<ProcessID> unresponsive_;
  std::map<Target, Duration> timeouts_;
  SimLatencyExecutor* clock_ = nullptr;
  Duration perCall_{0};
  Duration perRemoteToken_{0};
  SimFocusModel focusModel_;  // thread-safe itself
  SimWindowIndex index_;      // under the desktop's lock
};

}  // namespace quorvix::sim
