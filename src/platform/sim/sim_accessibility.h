// The simulated Accessibility interface over the desktop model: the same windows the simulated window
// server lists, seen through application and window elements, with per-attribute faults and a call log.
#pragma once

#include "platform/accessibility.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_window_server.h"

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

namespace quorvix::sim {

// An element of the simulated tree: an application (by process) or one of its windows (by number).
class SimAXElement final : public AXElementObject {
 public:
  enum class Kind { application, window };
  SimAXElement(Kind kind, ProcessID pid, WindowNumber number) : kind(kind), pid(pid), number(number) {}
  bool sameElement(const AXElementObject& other) const override;

  const Kind kind;
  const ProcessID pid;
  const WindowNumber number;  // 0 for an application
};

// Readers: "AXWindows" (the owner's windows marked listed, in window-list order), "AXTitle",
// "AXPosition"/"AXSize" (AX point and size values), "AXRole", "AXSubrole", "AXMinimized" of windows;
// "AXTitle", "AXRole" and "AXFocusedWindow" of applications. Untrusted, every read answers apiDisabled;
// a process that is not running answers cannotComplete, a window that is gone invalidUIElement, an
// attribute without a value noValue, an unknown attribute attributeUnsupported. Registers
// _AXUIElementGetWindow in `symbols`; the desktop and this object must outlive bridges made from it.
class SimAccessibility final : public Accessibility {
 public:
  SimAccessibility(SimDesktop& desktop, SimSymbolResolver& symbols, SimCallLog* log = nullptr);

  static AXUIElement applicationElement(ProcessID pid);
  static AXUIElement windowElement(ProcessID pid, WindowNumber number);
  // The window an element stands for; absent for applications and foreign elements.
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

  bool isProcessTrusted() override;
  bool isProcessTrustedWithOptions(bool prompt) override;
  AXUIElement createApplicationElement(std::int32_t processIdentifier) override;
  AXError copyAttributeValue(const AXUIElement& element, const QString& attribute, AXAttributeValue& value) override;
  AXError setMessagingTimeout(const AXUIElement& element, float seconds) override;
  QList<QRectF> screenFrames() override;

  AXError windowNumber(const AXUIElement& element, CGWindowID* number);

 private:
  struct Override {
    std::optional<AXError> error;
    AXAttributeValue value;
  };
  using Target = std::pair<SimAXElement::Kind, std::uint64_t>;

  std::optional<Override> overrideFor(const SimAXElement& element, const QString& attribute) const;
  AXError readApplication(const DesktopState& state, const SimAXElement& element, const QString& attribute,
                          AXAttributeValue& value);
  AXError readWindow(const DesktopState& state, const SimAXElement& element, const QString& attribute,
                     AXAttributeValue& value);
  void log(QString entry);

  SimDesktop& desktop_;
  SimCallLog* log_;
  mutable std::mutex faultsMutex_;
  std::map<std::pair<Target, QString>, Override> overrides_;
  std::set<WindowNumber> failingWindowNumbers_;
  int trustPrompts_ = 0;
  SimWindowIndex index_;  // under the desktop's lock
};

}  // namespace quorvix::sim
