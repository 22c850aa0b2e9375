// Window and application activation: the window-server step, the Space switch and the ordinary activation.
#include "windows/window_activation_service.h"

#include "platform/saturating_truncate.h"
#include "windows/switcher_lifecycle_log.h"

#include <cmath>
#include <cstring>

namespace quorvix {
namespace {

// Writes the lowest byte first whatever the host's byte order: value 0x1234 with size 4 gives 34
// 12 00 00. The size must not exceed 8, since a shift by 64 bits or more is undefined.
void writeLE(std::uint8_t* bytes, std::uint64_t value, int size) {
  for (int i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

QString boundsDescription(const QRectF& rect) {
  // The sign of width and height is dropped before truncation, that of x and y is kept: (-3.7,
  // 5.2, -20.9, 10) gives "-3,5,20,10".
  return QStringLiteral("%1,%2,%3,%4")
      .arg(saturatingTruncate<qint64>(rect.x()))
      .arg(saturatingTruncate<qint64>(rect.y()))
      .arg(saturatingTruncate<qint64>(std::abs(rect.width())))
      .arg(saturatingTruncate<qint64>(std::abs(rect.height())));
}

FocusEventRecord focusEventRecord(CGWindowID windowID, std::uint8_t phase) {
  // The braces zero the whole record, so each byte not set below is sent as 0.
  FocusEventRecord record{};
  record[4] = 0xF8;
  record[8] = phase;
  // Bytes 32 to 47 hold -1.0 twice as a little-endian double. Its bit pattern is
  // 0xBFF0000000000000, so each copy reads 00 00 00 00 00 00 F0 BF.
  const double minusOne = -1.0;
  std::uint64_t bits = 0;
  static_assert(sizeof bits == sizeof minusOne);
  std::memcpy(&bits, &minusOne, sizeof bits);
  writeLE(&record[32], bits, 8);
  writeLE(&record[40], bits, 8);
  record[58] = 0x10;
  writeLE(&record[60], windowID, 4);
  return record;
}

QByteArray remoteToken(std::int32_t processIdentifier, std::uint64_t candidate) {
  // Layout: process identifier in bytes 0 to 3, zeros in 4 to 7, the magic in 8 to 11 and the
  // candidate in 12 to 19. elementFromRemoteToken rewrites the last eight bytes in place, so the
  // offsets must stay the same in both.
  std::array<std::uint8_t, kRemoteTokenSize> bytes{};
  writeLE(&bytes[0], static_cast<std::uint32_t>(processIdentifier), 4);
  writeLE(&bytes[8], kRemoteTokenMagic, 4);
  writeLE(&bytes[12], candidate, 8);
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

std::shared_ptr<WindowActivationService> WindowActivationService::create(
    WindowActivationPlatform platform, std::weak_ptr<SwitcherWindowControlling> windowManager) {
  // make_shared needs a public constructor, hence the Passkey argument. Ownership by a shared_ptr
  // is required because activateWindow calls weak_from_this.
  return std::make_shared<WindowActivationService>(Passkey{}, std::move(platform), std::move(windowManager));
}

// spaceSwitching_ is built from pointers inside platform_, so platform_ must stay declared before
// it; executor and symbols must not be null. A function that can't be resolved leaves its optional
// empty, and the step that needs it tests for that instead of failing here.
WindowActivationService::WindowActivationService(Passkey, WindowActivationPlatform platform,
                                                 std::weak_ptr<SwitcherWindowControlling> windowManager)
    : platform_(std::move(platform)),
      windowManager_(std::move(windowManager)),
      spaceSwitching_(*platform_.executor, *platform_.symbols) {
  SymbolResolver& symbols = *platform_.symbols;
  hiServicesHandle_ = symbols.openLibrary(kHIServicesLibraryPath, SymbolResolver::kBindNow);
  if (hiServicesHandle_) {
    axGetWindow_ = symbols.resolve<AXUIElementGetWindowFn>(*hiServicesHandle_, "_AXUIElementGetWindow");
    axCreateWithRemoteToken_ =
        symbols.resolve<AXUIElementCreateWithRemoteTokenFn>(*hiServicesHandle_, "_AXUIElementCreateWithRemoteToken");
    getProcessForPID_ = symbols.resolve<GetProcessForPIDFn>(*hiServicesHandle_, "GetProcessForPID");
    // The second spelling is tried only when the first doesn't resolve. Without either,
    // focusThroughWindowServer returns false and the ordinary activation takes over.
    if (!getProcessForPID_) getProcessForPID_ = symbols.resolve<GetProcessForPIDFn>(*hiServicesHandle_, "_GetProcessForPID");
  }
  skyLightHandle_ = symbols.openLibrary(kSkyLightFrameworkLinkPath, SymbolResolver::kBindNow);
  if (skyLightHandle_) {
    slpsSetFrontProcessWithOptions_ =
        symbols.resolve<SLPSSetFrontProcessWithOptionsFn>(*skyLightHandle_, "_SLPSSetFrontProcessWithOptions");
    slpsPostEventRecordTo_ = symbols.resolve<SLPSPostEventRecordToFn>(*skyLightHandle_, "SLPSPostEventRecordTo");
    slsMainConnectionID_ = symbols.resolve<SLSMainConnectionIDFn>(*skyLightHandle_, "SLSMainConnectionID");
    slsSpaceSetFrontPSN_ = symbols.resolve<SLSSpaceSetFrontPSNFn>(*skyLightHandle_, "SLSSpaceSetFrontPSN");
  }
}

void WindowActivationService::log(const QString& text) const {
  if (platform_.log) platform_.log(text);
  else logSwitcherLifecycle(text);
}

void WindowActivationService::cancelPendingActivation() {
  if (!focusTask_) return;
  log(QStringLiteral("activation cancelPending"));
  // Cancelling only marks the token; a running performActivation stops at its next check of it.
  // Emptying the handle makes focusTask() report nothing pending at once.
  focusTask_.cancel();
  focusTask_ = TaskHandle();
}

void WindowActivationService::activateApplication(const RunningApplicationRef& application) {
  // Comes before the null check, so even a request without an application ends a pending window
  // activation.
  cancelPendingActivation();
  if (!application) return;
  log(QStringLiteral("activation app bundle=") + application->bundleIdentifier().value_or(QStringLiteral("unknown")) +
      QStringLiteral(" pid=") + QString::number(application->processIdentifier()));
  if (auto manager = windowManager_.lock()) manager->hide();
  application->unhide();
  application->activate(0);
}

void WindowActivationService::activateWindow(const SwitcherWindow& window) {
  cancelPendingActivation();
  log(QStringLiteral("activation target pid=") + QString::number(window.processIdentifier.value_or(-1)) +
      QStringLiteral(" windowID=") + QString::number(window.windowServerID.value_or(0)) +
      QStringLiteral(" spaceID=") + QString::number(window.spaceID.value_or(0)) + QStringLiteral(" title=") +
      window.title + QStringLiteral(" bounds=") +
      (window.bounds ? boundsDescription(*window.bounds) : QStringLiteral("nil")));
  // Read before the panel hides and before the task starts, because both can change which
  // application is in front. It stays empty when there is no frontmost application.
  std::optional<std::int32_t> origin;
  if (const RunningApplicationRef front = platform_.workspace->frontmostApplication())
    origin = front->processIdentifier();
  if (auto manager = windowManager_.lock()) manager->hide();

  // The task captures a weak pointer, so a task that hasn't begun doesn't keep the service alive;
  // once it runs, `self` holds the service to the end. The window is captured by value because the
  // caller's reference need not last that long.
  std::weak_ptr<WindowActivationService> weak = weak_from_this();
  focusTask_ = startMainTask(*platform_.executor, [weak, window, origin](CancellationToken token) -> Task<> {
    const std::shared_ptr<WindowActivationService> self = weak.lock();
    if (!self) co_return;
    co_await self->performActivation(window, origin, token);
    // Clear the handle only while it still names this task: a newer activation may have replaced it.
    if (self->focusTask_ && self->focusTask_.token() == token && !self->focusTask_.isCancelled())
      self->focusTask_ = TaskHandle();
  });
}

// Tries the window server first and falls back to a Space switch plus an ordinary activation only
// when that fails. Both routes then end in verifyActivation, provided there is an Accessibility
// element for the application. Newer requests cancel through the token, so it is checked again
// after the waits before further action is taken.
Task<> WindowActivationService::performActivation(const SwitcherWindow& window,
                                                  std::optional<std::int32_t> originFrontProcessIdentifier,
                                                  const CancellationToken& token) {
  if (token.isCancelled()) co_return;
  if (!window.processIdentifier) co_return;
  const std::int32_t pid = *window.processIdentifier;
  const RunningApplicationRef application = platform_.workspace->runningApplicationWithProcessIdentifier(pid);
  if (!application) co_return;
  application->unhide();

  Accessibility& accessibility = *platform_.accessibility;
  AXUIElement applicationElement;
  ActivationTarget initialTarget;
  // Without Accessibility permission both elements stay empty: the window-server step then
  // searches for the window itself, and verification is skipped at the end.
  if (accessibility.isProcessTrusted()) {
    applicationElement = accessibility.createApplicationElement(pid);
    if (applicationElement) {
      // Limits how long an unresponsive application can hold up the Accessibility calls that
      // follow, starting with findTargetElement.
      accessibility.setMessagingTimeout(applicationElement, kMessagingTimeoutSeconds);
      initialTarget = findTargetElement(applicationElement, window);
    }
  }

  // Has to be read before the focus step, which may itself change the current Space. For a window
  // on the current Space it stays empty, so no origin process is looked up later.
  const std::optional<CGSSpaceID> originSpaceID =
      window.isCurrentSpace ? std::nullopt : spaceSwitching_.currentSpaceID(window.displayIndex);
  log(QStringLiteral("activation space begin targetSpaceID=") + QString::number(window.spaceID.value_or(0)) +
      QStringLiteral(" isCurrentSpace=") + boolText(window.isCurrentSpace) + QStringLiteral(" originSpaceID=") +
      QString::number(originSpaceID.value_or(0)));

  const bool windowServerFocus = co_await focusThroughWindowServer(window.windowServerID, pid, initialTarget.element,
                                                                   originSpaceID, originFrontProcessIdentifier);
  if (token.isCancelled()) co_return;
  if (!window.isCurrentSpace)
    log(QStringLiteral("activation space after-focus targetSpaceID=") + QString::number(window.spaceID.value_or(0)) +
        QStringLiteral(" currentSpaceID=") +
        QString::number(spaceSwitching_.currentSpaceID(window.displayIndex).value_or(0)) +
        QStringLiteral(" windowServerFocus=") + boolText(windowServerFocus));

  // Stays true when the window server did the work, because no ordinary activation is tried then.
  bool activated = true;
  if (!windowServerFocus) {
    // A failed switch is logged but doesn't end the attempt; the application is still activated
    // below.
    if (!window.isCurrentSpace && window.spaceID) {
      const bool switched = co_await spaceSwitching_.switchToSpace(*window.spaceID, token);
      if (token.isCancelled()) co_return;
      if (!switched)
        log(QStringLiteral("activation space switch failed targetSpaceID=") + QString::number(*window.spaceID) +
            QStringLiteral(" windowID=") + QString::number(window.windowServerID.value_or(0)));
    }
    activated = application->activate(0);
  }
  if (token.isCancelled()) co_return;

  // With no element there is nothing to raise or check, so a refused ordinary activation gets one
  // more try and the task ends.
  if (!applicationElement) {
    if (!activated) application->activate(0);
    co_return;
  }
  co_await verifyActivation(window, applicationElement, application, windowServerFocus, activated, initialTarget,
                            token);
}

// Gathers the inputs on the calling side, then runs the blocking calls on a queue. A false result
// sends performActivation to its fallback; that happens when the window number or a required
// function is missing, the process lookup fails, or set-front returns an error.
Task<bool> WindowActivationService::focusThroughWindowServer(std::optional<CGWindowID> windowServerID,
                                                             std::int32_t processIdentifier, const AXUIElement& targetElement,
                                                             std::optional<CGSSpaceID> originSpaceID,
                                                             std::optional<std::int32_t> originFrontProcessIdentifier) {
  if (!windowServerID || !slpsSetFrontProcessWithOptions_ || !slpsPostEventRecordTo_ || !getProcessForPID_)
    co_return false;
  WindowServerFocusWork work;
  if ((*getProcessForPID_)(processIdentifier, &work.target) != 0) co_return false;
  // The origin is filled only when focus leaves another application on a known Space. With process
  // 400 in front and target 512 on another Space, 400 is looked up; if 512 is already in front,
  // origin stays empty and the last step of performWindowServerFocus is skipped. A failed lookup
  // has the same effect.
  if (originSpaceID && *originSpaceID != 0 && originFrontProcessIdentifier &&
      *originFrontProcessIdentifier != processIdentifier) {
    ProcessSerialNumber origin;
    if ((*getProcessForPID_)(*originFrontProcessIdentifier, &origin) == 0) work.origin = origin;
  }
  work.windowID = *windowServerID;
  work.processIdentifier = processIdentifier;
  work.setFrontProcess = *slpsSetFrontProcessWithOptions_;
  work.postEventRecord = *slpsPostEventRecordTo_;
  work.targetElement = targetElement;
  work.originSpaceID = originSpaceID;
  work.createWithRemoteToken = axCreateWithRemoteToken_;
  work.getWindow = axGetWindow_;
  work.mainConnectionID = slsMainConnectionID_;
  work.spaceSetFrontPSN = slsSpaceSetFrontPSN_;
  work.accessibility = platform_.accessibility;
  work.clock = platform_.executor;

  // The job refers to `work` in this coroutine's frame, which stays in place while the co_await
  // below is suspended.
  auto job = [&work] { return performWindowServerFocus(work); };
  const WindowServerFocusResult result = co_await runOnQueue(*platform_.executor, QueueQoS::userInteractive, job);
  log(QStringLiteral("activation window-server-focus targetWindowID=") + QString::number(*windowServerID) +
      QStringLiteral(" setFront=") + QString::number(result.setFrontResult) + QStringLiteral(" postKey=") +
      QString::number(result.postKeyResult) + QStringLiteral(" postRelease=") +
      QString::number(result.postReleaseResult) + QStringLiteral(" raisedElement=") + boolText(result.raisedElement));
  // Set-front alone decides. Failed event posts show up in the log text but don't trigger the
  // fallback.
  co_return result.setFrontResult == 0;
}

// Runs on a queue, not the main thread, so it is static and takes what it needs from `work`.
WindowServerFocusResult WindowActivationService::performWindowServerFocus(const WindowServerFocusWork& work) {
  // The token search runs only when no element was found earlier, and it can block for about
  // kRemoteTokenBudget.
  const AXUIElement element =
      work.targetElement ? work.targetElement
                         : elementFromRemoteToken(work.processIdentifier, work.windowID, work.createWithRemoteToken,
                                                  work.getWindow, *work.clock);
  WindowServerFocusResult result;
  // Records that an element was found, not that raising it worked: it is set before set-front, and
  // the result of the raise below isn't read.
  result.raisedElement = static_cast<bool>(element);
  result.setFrontResult = work.setFrontProcess(&work.target, work.windowID, kSetFrontOptions);
  if (result.setFrontResult != 0) {
    result.postKeyResult = WindowServerFocusResult::kNothingPosted;
    result.postReleaseResult = WindowServerFocusResult::kNothingPosted;
    return result;
  }
  std::tie(result.postKeyResult, result.postReleaseResult) =
      postFocusEventRecords(work.target, work.windowID, work.postEventRecord);
  if (element) {
    // A minimized window is restored first, so that the raise acts on a window that is on screen.
    work.accessibility->setAttributeValue(element, kAXMinimizedAttribute, false);
    work.accessibility->performAction(element, kAXRaiseAction);
  }
  // Names the previously frontmost application as the front process of the Space being left. This
  // needs both origin values and both functions, and a connection of 0 skips it.
  if (work.originSpaceID && work.origin && work.mainConnectionID && work.spaceSetFrontPSN) {
    const CGSConnectionID connection = (*work.mainConnectionID)();
    if (connection != 0) (*work.spaceSetFrontPSN)(connection, *work.originSpaceID, *work.origin);
  }
  return result;
}

std::pair<CGError, CGError> WindowActivationService::postFocusEventRecords(const ProcessSerialNumber& target,
                                                                           CGWindowID windowID,
                                                                           const SLPSPostEventRecordToFn& post) {
  // One record serves both posts, with only byte 8 changing from 1 to 2. The second post goes out
  // even if the first fails, and both results are returned for the log.
  FocusEventRecord record = focusEventRecord(windowID, 1);
  const CGError first = post(&target, record.data());
  record[8] = 2;
  const CGError second = post(&target, record.data());
  return {first, second};
}

AXUIElement WindowActivationService::elementFromRemoteToken(
    std::int32_t processIdentifier, CGWindowID windowID, const std::optional<AXUIElementCreateWithRemoteTokenFn>& create,
    const std::optional<AXUIElementGetWindowFn>& getWindow, const Executor& clock) {
  // Both functions are needed: one makes an element from a token, the other tells which window it
  // belongs to.
  if (!create || !getWindow) return nullptr;
  QByteArray token = remoteToken(processIdentifier, 0);
  const MonotonicTime start = clock.now();
  // Tries candidates 0 to 999 in turn until one maps to the wanted window or the time budget runs
  // out.
  for (std::uint64_t candidate = 0; candidate < kRemoteTokenCandidates; ++candidate) {
    // Only the candidate bytes change between tries: 300 is 0x012C, so byte 12 becomes 2C, byte 13
    // becomes 01 and the rest 00.
    for (int i = 0; i < 8; ++i) token[12 + i] = static_cast<char>(candidate >> (8 * i));
    if (AXUIElement element = (*create)(token)) {
      CGWindowID number = 0;
      // A token can yield an element of another window in the same process, so the window number
      // must match before it is accepted.
      if ((*getWindow)(element, &number) == AXError::success && number == windowID) return element;
    }
    // Checked after each failed try, so at least one candidate is tested and one slow call can
    // overrun the budget.
    if (clock.now() - start > kRemoteTokenBudget) break;
  }
  return nullptr;
}

}  // namespace quorvix
