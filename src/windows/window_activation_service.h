// Brings an application, or one window, to the front: through the window server first, then by a Space
// switch or an ordinary activation, then raised and checked through the Accessibility interface.
#pragma once

#include "platform/accessibility.h"
#include "platform/dispatch/main_task.h"
#include "platform/window_server.h"
#include "platform/workspace.h"
#include "windows/activation_target_path.h"
#include "windows/space_switching_service.h"
#include "windows/switcher_window_controlling.h"
#include "windows/window_activating.h"

#include <QByteArray>
#include <QRectF>
#include <QString>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace quorvix {

// The OS the activation talks to. Not owned; each must outlive the service.
struct WindowActivationPlatform {
  Executor* executor = nullptr;
  Workspace* workspace = nullptr;
  Accessibility* accessibility = nullptr;
  SymbolResolver* symbols = nullptr;  // HIServices and SkyLight
  // Where every diagnostic text goes; none: logSwitcherLifecycle.
  std::function<void(const QString&)> log;
};

// The answer of the window-server step. When the set-front fails, both post results are
// kNothingPosted.
struct WindowServerFocusResult {
  static constexpr CGError kNothingPosted = 1000;

  CGError setFrontResult = 0;
  CGError postKeyResult = 0;
  CGError postReleaseResult = 0;
  bool raisedElement = false;
};

// Everything the blocking window-server work needs, handed to it by value: it touches no service field.
struct WindowServerFocusWork {
  ProcessSerialNumber target;
  CGWindowID windowID = 0;
  std::int32_t processIdentifier = 0;
  SLPSSetFrontProcessWithOptionsFn setFrontProcess;
  SLPSPostEventRecordToFn postEventRecord;
  AXUIElement targetElement;
  std::optional<CGSSpaceID> originSpaceID;
  std::optional<ProcessSerialNumber> origin;
  std::optional<AXUIElementCreateWithRemoteTokenFn> createWithRemoteToken;
  std::optional<AXUIElementGetWindowFn> getWindow;
  std::optional<SLSMainConnectionIDFn> mainConnectionID;
  std::optional<SLSSpaceSetFrontPSNFn> spaceSetFrontPSN;
  Accessibility* accessibility = nullptr;
  const Executor* clock = nullptr;  // its now() times the remote-token search
};

using FocusEventRecord = std::array<std::uint8_t, kEventRecordSize>;

// Slept before each verification attempt; the checks fall at about 240, 640, 1210 and 2030 ms.
inline constexpr std::array<Duration, 4> kActivationVerifyDelays = {
    std::chrono::milliseconds(120), std::chrono::milliseconds(280), std::chrono::milliseconds(450),
    std::chrono::milliseconds(700)};
inline constexpr Duration kActivationRaiseSettleDelay = std::chrono::milliseconds(120);

// "x,y,w,h", each truncated toward zero (saturating; non-finite as 0); width and height non-negative.
QString boundsDescription(const QRectF& rect);
// The 256-byte focus event record for a window, with byte 8 set to `phase`.
FocusEventRecord focusEventRecord(CGWindowID windowID, std::uint8_t phase);
// The 20-byte remote token naming element `candidate` of a process.
QByteArray remoteToken(std::int32_t processIdentifier, std::uint64_t candidate);

// Main thread only, apart from performWindowServerFocus. Pending tasks hold the service, so it lives in
// a shared_ptr.
class WindowActivationService final : public WindowActivating,
                                      public std::enable_shared_from_this<WindowActivationService> {
  struct Passkey {};

 public:
  static constexpr std::uint32_t kSetFrontOptions = 0x200;
  static constexpr float kMessagingTimeoutSeconds = 1.5f;
  static constexpr std::uint64_t kRemoteTokenCandidates = 1000;
  static constexpr Duration kRemoteTokenBudget = std::chrono::milliseconds(250);
  static constexpr int kWindowClimbLimit = 8;

  static std::shared_ptr<WindowActivationService> create(WindowActivationPlatform platform,
                                                         std::weak_ptr<SwitcherWindowControlling> windowManager);
  WindowActivationService(Passkey, WindowActivationPlatform platform,
                          std::weak_ptr<SwitcherWindowControlling> windowManager);

  void cancelPendingActivation() override;
  void activateApplication(const RunningApplicationRef& application) override;
  void activateWindow(const SwitcherWindow& window) override;

  // The pending window activation; empty when none.
  const TaskHandle& focusTask() const { return focusTask_; }
  const SpaceSwitchingService& spaceSwitchingService() const { return spaceSwitching_; }

  Task<> performActivation(const SwitcherWindow& window, std::optional<std::int32_t> originFrontProcessIdentifier,
                           const CancellationToken& token);
  Task<bool> focusThroughWindowServer(std::optional<CGWindowID> windowServerID, std::int32_t processIdentifier,
                                      const AXUIElement& targetElement, std::optional<CGSSpaceID> originSpaceID,
                                      std::optional<std::int32_t> originFrontProcessIdentifier);
  static WindowServerFocusResult performWindowServerFocus(const WindowServerFocusWork& work);
  static std::pair<CGError, CGError> postFocusEventRecords(const ProcessSerialNumber& target, CGWindowID windowID,
                                                           const SLPSPostEventRecordToFn& post);
  static AXUIElement elementFromRemoteToken(std::int32_t processIdentifier, CGWindowID windowID,
                                            const std::optional<AXUIElementCreateWithRemoteTokenFn>& create,
                                            const std::optional<AXUIElementGetWindowFn>& getWindow,
                                            const Executor& clock);

  // Finding, raising and checking the target window's element.
  ActivationTarget findTargetElement(const AXUIElement& applicationElement, const SwitcherWindow& window) const;
  Task<> verifyActivation(const SwitcherWindow& window, const AXUIElement& applicationElement,
                          const RunningApplicationRef& application, bool windowServerFocus, bool activated,
                          const ActivationTarget& initialTarget, const CancellationToken& token);
  bool elementMatchesWindow(const AXUIElement& element, const SwitcherWindow& window) const;
  AXUIElement bestMatchingElement(const std::vector<AXUIElement>& elements, const SwitcherWindow& window) const;
  AXUIElement hitTestElement(const AXUIElement& applicationElement, const SwitcherWindow& window) const;
  AXUIElement windowElementContaining(const AXUIElement& element) const;
  void raiseWindow(const AXUIElement& windowElement, const AXUIElement& applicationElement) const;
  std::optional<CGWindowID> focusedWindowID(const AXUIElement& applicationElement) const;
  std::optional<QString> stringAttribute(const AXUIElement& element, const QString& attribute) const;

 private:
  std::optional<CGWindowID> windowIDOf(const AXUIElement& element) const;
  void log(const QString& text) const;
  QString resultText(bool verified, const std::optional<ActivationTarget>& target, const SwitcherWindow& window,
                     const AXUIElement& applicationElement) const;

  WindowActivationPlatform platform_;
  std::weak_ptr<SwitcherWindowControlling> windowManager_;
  SpaceSwitchingService spaceSwitching_;
  TaskHandle focusTask_;

  std::optional<SymbolResolver::LibraryHandle> hiServicesHandle_;
  std::optional<AXUIElementGetWindowFn> axGetWindow_;
  std::optional<AXUIElementCreateWithRemoteTokenFn> axCreateWithRemoteToken_;
  std::optional<GetProcessForPIDFn> getProcessForPID_;
  std::optional<SymbolResolver::LibraryHandle> skyLightHandle_;
  std::optional<SLPSSetFrontProcessWithOptionsFn> slpsSetFrontProcessWithOptions_;
  std::optional<SLPSPostEventRecordToFn> slpsPostEventRecordTo_;
  std::optional<SLSMainConnectionIDFn> slsMainConnectionID_;
  std::optional<SLSSpaceSetFrontPSNFn> slsSpaceSetFrontPSN_;
};

}  // namespace quorvix
