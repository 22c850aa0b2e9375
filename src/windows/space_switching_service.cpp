// Space switching over the private window-server functions.
#include "windows/space_switching_service.h"

#include "windows/space_context.h"

namespace quorvix {

// Without the library all four functions stay empty; currentSpaceID is then absent and
// switchToSpace answers false.
SpaceSwitchingService::SpaceSwitchingService(Executor& executor, SymbolResolver& symbols)
    : handle(symbols.openLibrary(kSkyLightLibraryPath, SymbolResolver::kBindNow)), executor_(executor) {
  if (!handle) return;
  mainConnectionIDFn = symbols.resolve<SLSMainConnectionIDFn>(*handle, "SLSMainConnectionID");
  copyManagedDisplaySpacesFn = symbols.resolve<SLSCopyManagedDisplaySpacesFn>(*handle, "SLSCopyManagedDisplaySpaces");
  copyManagedDisplayForSpaceFn =
      symbols.resolve<SLSCopyManagedDisplayForSpaceFn>(*handle, "SLSCopyManagedDisplayForSpace");
  managedDisplaySetCurrentSpaceFn =
      symbols.resolve<SLSManagedDisplaySetCurrentSpaceFn>(*handle, "SLSManagedDisplaySetCurrentSpace");
}

QList<QVariantMap> SpaceSwitchingService::managedDisplaySpaces(CGSConnectionID connection) const {
  if (!copyManagedDisplaySpacesFn) return {};
  return plistDictionaryList((*copyManagedDisplaySpacesFn)(connection)).value_or(QList<QVariantMap>{});
}

std::optional<CGSSpaceID> SpaceSwitchingService::currentSpaceID(std::optional<int> displayIndex) const {
  if (!mainConnectionIDFn) return std::nullopt;
  const CGSConnectionID connection = (*mainConnectionIDFn)();
  // Connection 0 is treated as having no connection, here and in switchToSpace.
  if (connection == 0) return std::nullopt;
  const QList<QVariantMap> displays = managedDisplaySpaces(connection);
  // A valid index is final: if that display has no readable current Space, the answer is absent
  // and no other display is searched. Index 0, or 3 with two displays, falls through to the search
  // below.
  if (displayIndex && *displayIndex >= 1 && *displayIndex <= displays.size())
    return currentSpaceIdentifier(displays[*displayIndex - 1]);
  for (const QVariantMap& display : displays)
    if (auto current = currentSpaceIdentifier(display)) return current;
  return std::nullopt;
}

// Looks at every display, since each has its own current Space. A display whose current Space
// cannot be read compares unequal to any id.
bool SpaceSwitchingService::isCurrentSpace(CGSSpaceID space, CGSConnectionID connection) const {
  for (const QVariantMap& display : managedDisplaySpaces(connection))
    if (currentSpaceIdentifier(display) == space) return true;
  return false;
}

// The coroutine uses this object and the token reference after its waits, so both must outlive the
// task.
Task<bool> SpaceSwitchingService::switchToSpace(CGSSpaceID space, const CancellationToken& token) const {
  if (!copyManagedDisplayForSpaceFn || !managedDisplaySetCurrentSpaceFn || !mainConnectionIDFn) co_return false;
  // Asks for the switch off the main thread; answers the connection, or 0 when there is nothing to wait for.
  struct Request {
    CGSConnectionID connection = 0;
    bool alreadyCurrent = false;
    bool requested = false;
  };
  auto request = [this, space]() {
    Request answer;
    answer.connection = (*mainConnectionIDFn)();
    if (answer.connection == 0) return answer;
    // Checked first so that a Space already showing is neither set again nor polled for.
    if (isCurrentSpace(space, answer.connection)) {
      answer.alreadyCurrent = true;
      return answer;
    }
    // The set call needs the display that holds the Space; without one, requested stays false and
    // the switch ends without polling.
    const std::optional<QString> display = (*copyManagedDisplayForSpaceFn)(answer.connection, space);
    if (!display) return answer;
    (*managedDisplaySetCurrentSpaceFn)(answer.connection, *display, space);
    answer.requested = true;
    return answer;
  };
  // The connection comes back with the answer so that the later checks ask over the same one.
  const Request sent = co_await runOnQueue(executor_, QueueQoS::background, request);
  if (sent.alreadyCurrent) co_return true;
  if (!sent.requested) co_return false;
  co_return co_await waitUntilCurrent(space, sent.connection, kSpaceSwitchPollDelays, token);
}

// Success is judged only by what the window server reports, not by the set call. If the Space
// becomes current after 150 ms, the checks at about 0 and 80 ms fail and the one at 200 ms
// succeeds.
Task<bool> SpaceSwitchingService::waitUntilCurrent(CGSSpaceID space, CGSConnectionID connection,
                                                   std::span<const Duration> delays, const CancellationToken& token) const {
  auto check = [this, space, connection] { return isCurrentSpace(space, connection); };
  for (const Duration delay : delays) {
    // A sleep cut short by cancellation counts as finished; the check still runs.
    if (delay > Duration::zero()) co_await sleepFor(executor_, delay, token);
    if (co_await runOnQueue(executor_, QueueQoS::background, check)) co_return true;
  }
  // Reached when no check succeeded, or at once for an empty list of delays.
  co_return false;
}

}  // namespace quorvix
