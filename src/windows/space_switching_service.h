// Reads which Space a display shows and switches a display to a Space, waiting until the window server
// reports it current.
#pragma once

#include "platform/dispatch/main_task.h"
#include "platform/window_server.h"

#include <QList>
#include <QVariantMap>

#include <array>
#include <chrono>
#include <optional>
#include <span>

namespace quorvix {

// Slept before each check: the checks fall at about 0, 80, 200, 380, 640, 1000, 1500 and 2200 ms.
inline constexpr std::array<Duration, 8> kSpaceSwitchPollDelays = {
    std::chrono::milliseconds(0),   std::chrono::milliseconds(80),  std::chrono::milliseconds(120),
    std::chrono::milliseconds(180), std::chrono::milliseconds(260), std::chrono::milliseconds(360),
    std::chrono::milliseconds(500), std::chrono::milliseconds(700)};

// No mutable state. The window-server calls of a switch run on the background queue; the sleeps
// between checks are the executor's timers.
class SpaceSwitchingService {
 public:
  // Opens the library (bind immediately, never closed) and looks the four functions up once.
  SpaceSwitchingService(Executor& executor, SymbolResolver& symbols);

  // The current Space of the display at that 1-based index; without a valid index, that of the first
  // display that has one. Main thread.
  std::optional<CGSSpaceID> currentSpaceID(std::optional<int> displayIndex) const;
  // True when the Space is the current Space of its display at the end. Never stops early: a cancelled
  // token only cuts the waits short.
  Task<bool> switchToSpace(CGSSpaceID space, const CancellationToken& token) const;

  QList<QVariantMap> managedDisplaySpaces(CGSConnectionID connection) const;
  bool isCurrentSpace(CGSSpaceID space, CGSConnectionID connection) const;
  Task<bool> waitUntilCurrent(CGSSpaceID space, CGSConnectionID connection, std::span<const Duration> delays,
                              const CancellationToken& token) const;

  std::optional<SymbolResolver::LibraryHandle> handle;
  std::optional<SLSMainConnectionIDFn> mainConnectionIDFn;
  std::optional<SLSCopyManagedDisplaySpacesFn> copyManagedDisplaySpacesFn;
  std::optional<SLSCopyManagedDisplayForSpaceFn> copyManagedDisplayForSpaceFn;
  std::optional<SLSManagedDisplaySetCurrentSpaceFn> managedDisplaySetCurrentSpaceFn;

 private:
  Executor& executor_;
};

}  // namespace quorvix
