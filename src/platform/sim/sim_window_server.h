// The simulated window server: the window list and the private window-server functions over the desktop
// model, a resolver table for private functions, per-call faults and a call log.
#pragma once

#include "platform/dispatch/executor.h"
#include "platform/sim/sim_activation.h"
#include "platform/sim/sim_desktop.h"
#include "platform/window_server.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quorvix::sim {

// The simulated OS calls in call order. Thread-safe.
class SimCallLog {
 public:
  void append(QString entry);
  QStringList entries() const;
  // Entries that start with `prefix` ("SLSCopySpacesForWindows").
  int count(const QString& prefix) const;
  void clear();

 private:
  mutable std::mutex mutex_;
  QStringList entries_;
};

// Private functions by library path and symbol name. A library or symbol removed here is missing for
// every bridge created afterwards (bridges look symbols up once, on first use). Thread-safe.
class SimSymbolResolver final : public SymbolResolver {
 public:
  explicit SimSymbolResolver(SimCallLog* log = nullptr) : log_(log) {}

  void addSymbol(const std::string& libraryPath, const std::string& name, std::any function);
  void removeSymbol(const std::string& libraryPath, const std::string& name);
  void removeLibrary(const std::string& libraryPath);  // dlopen fails for it
  // Opening `aliasPath` opens `libraryPath`: one library reached under two paths.
  void addLibraryAlias(const std::string& aliasPath, const std::string& libraryPath);
  void restoreLibrary(const std::string& libraryPath);

  std::optional<LibraryHandle> openLibrary(const std::string& path, int mode) override;
  std::any findSymbol(LibraryHandle library, const std::string& name) override;

 private:
  LibraryHandle handleFor(const std::string& libraryPath);  // caller holds mutex_

  mutable std::mutex mutex_;
  SimCallLog* log_;
  std::map<std::string, LibraryHandle> handles_;
  std::map<std::string, std::string> aliases_;
  std::set<std::string> removedLibraries_;
  std::map<std::pair<LibraryHandle, std::string>, std::any> symbols_;
};

// Window number -> position in `DesktopState::windows`, checked on every use and rebuilt when stale, so
// per-window calls stay O(1) without tracking every change of the model. Use under the desktop's lock.
class SimWindowIndex {
 public:
  const WindowState* find(const DesktopState& state, WindowNumber number);

 private:
  std::unordered_map<WindowNumber, std::size_t> positions_;
};

// Faults of the window server, applied to every call until changed. An edit sees the answer the model
// gives and returns what the call answers instead (a null value, a value of the wrong kind, ...).
struct WindowServerFaults {
  std::optional<CGSConnectionID> mainConnectionID;  // 0: no connection
  std::function<QVariant(const QVariant&)> editWindowList;
  std::function<QVariant(const QVariant&)> editManagedDisplaySpaces;
  std::function<QVariant(CGWindowID, const QVariant&)> editSpacesForWindow;
  // _SLPSSetFrontProcessWithOptions and SLPSPostEventRecordTo answer this error and change nothing.
  std::optional<CGError> setFrontProcessError;
  std::optional<CGError> postEventRecordError;
  // How long after SLSManagedDisplaySetCurrentSpace the Space becomes current; none: never.
  std::optional<Duration> spaceSwitchDelay = Duration::zero();
};

// Answers from the desktop model: the window list front to back (every window, on screen or not), one
// display dictionary per display with "Spaces" and "Current Space", and each window's Spaces. Registers
// SLSMainConnectionID, SLSCopyManagedDisplaySpaces and SLSCopySpacesForWindows in `symbols`; both the
// desktop and this object must outlive every bridge made from `symbols`.
//
// The write side: SLSCopyManagedDisplayForSpace, SLSManagedDisplaySetCurrentSpace (after the faults'
// delay, on `setExecutor`'s timers), _SLPSSetFrontProcessWithOptions (an accepted call brings the
// process, the window and its Space forward and counts as a raise for the focus model; options outside
// the set-front flags are refused with kCGErrorIllegalArgument, "no windows" moves no window),
// SLPSPostEventRecordTo (records kept) and SLSSpaceSetFrontPSN. The library is also reachable under
// kSkyLightFrameworkLinkPath. Serial numbers name processes as `serialNumberFor` makes them.
class SimWindowServer final : public WindowServer {
 public:
  static constexpr CGSConnectionID kConnectionID = 0x5a03;
  // The set-front options the window server knows.
  static constexpr std::uint32_t kSetFrontAllWindows = 0x100;
  static constexpr std::uint32_t kSetFrontUserGenerated = 0x200;
  static constexpr std::uint32_t kSetFrontNoWindows = 0x400;

  SimWindowServer(SimDesktop& desktop, SimSymbolResolver& symbols, SimCallLog* log = nullptr);

  void setFaults(WindowServerFaults faults);
  // Delayed Space switches are timers of this executor; without one they take effect at once. A switch
  // still pending when this object is destroyed never takes effect.
  void setExecutor(Executor* executor);
  // Without one, an accepted set-front focuses its window at once.
  void setFocusModel(SimFocusModel* focusModel);

  QVariant copyWindowListInfo(std::uint32_t option, CGWindowID relativeToWindow) override;
  CGSConnectionID mainConnectionID();
  QVariant copyManagedDisplaySpaces(CGSConnectionID connection);
  QVariant copySpacesForWindows(CGSConnectionID connection, std::uint32_t mask, const QVariantList& windowNumbers);
  std::optional<QString> copyManagedDisplayForSpace(CGSConnectionID connection, CGSSpaceID space);
  void managedDisplaySetCurrentSpace(CGSConnectionID connection, const QString& display, CGSSpaceID space);
  CGError setFrontProcessWithOptions(const ProcessSerialNumber* psn, CGWindowID window, std::uint32_t options);
  CGError postEventRecordTo(const ProcessSerialNumber* psn, const std::uint8_t* bytes);
  CGError spaceSetFrontPSN(CGSConnectionID connection, CGSSpaceID space, ProcessSerialNumber psn);

  // Records received, in order.
  std::vector<PostedEventRecord> postedEventRecords() const;
  // The process a Space was told to keep in front, when any.
  std::optional<ProcessID> frontProcessOfSpace(CGSSpaceID space) const;

  // One window list entry and one display dictionary as the model gives them (no faults applied).
  static QVariantMap windowEntry(const DesktopState& state, const WindowState& window);
  static QVariantMap windowEntry(const WindowState& window, const ApplicationState* owner);
  static QVariantMap displayDictionary(const DisplayState& display);

 private:
  WindowServerFaults faults() const;
  void log(QString entry);

  void applySpaceSwitch(const QString& display, CGSSpaceID space);

  SimDesktop& desktop_;
  SimCallLog* log_;
  mutable std::mutex faultsMutex_;  // also guards what follows it
  WindowServerFaults faults_;
  Executor* executor_ = nullptr;
  SimFocusModel* focusModel_ = nullptr;
  std::vector<PostedEventRecord> posted_;
  std::map<CGSSpaceID, ProcessID> frontBySpace_;
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);  // pending switches hold it weakly
  SimWindowIndex index_;  // under the desktop's lock
};

}  // namespace quorvix::sim
