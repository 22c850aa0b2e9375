// The window server as the window query and the activation see it: the window list, property-list
// value reading, and private functions found at run time by library path and symbol name.
#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QVariant>

#include <any>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace quorvix {

using CGWindowID = std::uint32_t;
using CGSConnectionID = std::int32_t;
using CGSSpaceID = std::uint64_t;

// CGWindowListCopyWindowInfo: option "all windows" and the null relative window.
inline constexpr std::uint32_t kCGWindowListOptionAll = 0;
inline constexpr CGWindowID kCGNullWindowID = 0;

// Keys of a window list entry.
inline const QString kCGWindowNumber = QStringLiteral("kCGWindowNumber");
inline const QString kCGWindowOwnerPID = QStringLiteral("kCGWindowOwnerPID");
inline const QString kCGWindowOwnerName = QStringLiteral("kCGWindowOwnerName");
inline const QString kCGWindowLayer = QStringLiteral("kCGWindowLayer");
inline const QString kCGWindowName = QStringLiteral("kCGWindowName");
inline const QString kCGWindowBounds = QStringLiteral("kCGWindowBounds");

// The window server's list of windows. Callable from any thread.
class WindowServer {
 public:
  virtual ~WindowServer() = default;
  // CGWindowListCopyWindowInfo. Normally a QVariantList of QVariantMap entries under the keys above;
  // a null QVariant when the call gives nothing. Anything else is possible and read defensively.
  virtual QVariant copyWindowListInfo(std::uint32_t option, CGWindowID relativeToWindow) = 0;
};

// Property-list values. A number is an integer or floating-point value; booleans and texts are not.
bool plistIsNumber(const QVariant& value);
// The number as a 64-bit integer: integers as stored (unsigned ones reinterpreted), floating-point values
// truncated with saturation, non-finite as 0. Absent when the value is not a number.
std::optional<std::int64_t> plistInteger(const QVariant& value);
std::optional<std::uint64_t> plistUnsigned(const QVariant& value);
// The value as a list of dictionaries; absent when it is not a list or any element is not a dictionary.
std::optional<QList<QVariantMap>> plistDictionaryList(const QVariant& value);

// CGRectMakeWithDictionaryRepresentation: "X", "Y", "Width", "Height", each a number.
std::optional<QRectF> rectFromDictionary(const QVariant& value);
// CGRectCreateDictionaryRepresentation.
QVariantMap dictionaryFromRect(const QRectF& rect);

// dlopen / dlsym. A symbol is a std::function of the private function's shape, carried in std::any; a
// symbol asked for under another shape reads as missing. Libraries are never closed. Callable from any
// thread.
class SymbolResolver {
 public:
  using LibraryHandle = std::uint64_t;
  static constexpr int kBindNow = 2;  // RTLD_NOW

  SymbolResolver() = default;
  SymbolResolver(const SymbolResolver&) = delete;
  SymbolResolver& operator=(const SymbolResolver&) = delete;
  virtual ~SymbolResolver() = default;

  virtual std::optional<LibraryHandle> openLibrary(const std::string& path, int mode) = 0;
  // An empty std::any when the library has no such symbol.
  virtual std::any findSymbol(LibraryHandle library, const std::string& name) = 0;

  template <class Function>
  std::optional<Function> resolve(LibraryHandle library, const std::string& name) {
    std::any found = findSymbol(library, name);
    if (const auto* function = std::any_cast<Function>(&found); function && *function) return *function;
    return std::nullopt;
  }

  // One slot per bridge type; a bridge names its own as `static constexpr BridgeSlot kBridgeSlot`, so a
  // type without one, or two types sharing one, is a mistake the compiler or a reader sees at once.
  enum class BridgeSlot : std::size_t { skyLight, axWindowID, count };

  // The bridge of type Bridge bound to this resolver, constructed as Bridge(*this) on first use under
  // std::call_once and only read afterwards: one bridge per resolver, shared by concurrent queries without
  // a lock. (A process-wide bridge would tie every simulated desktop to the first one.)
  template <class Bridge>
    requires(Bridge::kBridgeSlot < BridgeSlot::count)
  const Bridge& bridge();

 private:
  struct Slot {
    std::once_flag once;
    std::shared_ptr<const void> object;
  };

  std::array<Slot, static_cast<std::size_t>(BridgeSlot::count)> slots_;
};

template <class Bridge>
  requires(Bridge::kBridgeSlot < SymbolResolver::BridgeSlot::count)
const Bridge& SymbolResolver::bridge() {
  Slot& slot = slots_[static_cast<std::size_t>(Bridge::kBridgeSlot)];
  std::call_once(slot.once, [&] { slot.object = std::make_shared<const Bridge>(*this); });
  return *static_cast<const Bridge*>(slot.object.get());
}

// The private window-server library and the shapes of its functions. Arrays are QVariantLists; "nothing"
// is a null QVariant. Returned values belong to the caller (plain values here, nothing to release).
inline constexpr char kSkyLightLibraryPath[] =
    "/System/Library/PrivateFrameworks/SkyLight.framework/Versions/A/SkyLight";

// The same library as the framework's top-level link; the activation opens it there.
inline constexpr char kSkyLightFrameworkLinkPath[] = "/System/Library/PrivateFrameworks/SkyLight.framework/SkyLight";

// A window-server error; 0 is success.
using CGError = std::int32_t;
inline constexpr CGError kCGErrorSuccess = 0;
inline constexpr CGError kCGErrorFailure = 1000;
inline constexpr CGError kCGErrorIllegalArgument = 1001;

// The system's two-part process identity, high half first.
struct ProcessSerialNumber {
  std::uint32_t highLongOfPSN = 0;
  std::uint32_t lowLongOfPSN = 0;
  bool operator==(const ProcessSerialNumber&) const = default;
};

// The event records posted to a process are blocks of this many bytes.
inline constexpr std::size_t kEventRecordSize = 256;

using SLSMainConnectionIDFn = std::function<CGSConnectionID()>;
// Display dictionaries with "Spaces", "Current Space", "CurrentSpaceID", "CurrentManagedSpaceID"; Space
// dictionaries with "id64", "ManagedSpaceID", "type".
using SLSCopyManagedDisplaySpacesFn = std::function<QVariant(CGSConnectionID)>;
// (connection, mask, window numbers as numbers) -> Space ids.
using SLSCopySpacesForWindowsFn = std::function<QVariant(CGSConnectionID, std::uint32_t, const QVariantList&)>;
// (connection, Space id) -> the identifier of the display that holds the Space, or none.
using SLSCopyManagedDisplayForSpaceFn = std::function<std::optional<QString>(CGSConnectionID, CGSSpaceID)>;
// (connection, display identifier, Space id); the switch takes effect when the window server gets to it.
using SLSManagedDisplaySetCurrentSpaceFn = std::function<void(CGSConnectionID, const QString&, CGSSpaceID)>;
// (process, window number, options) -> error.
using SLPSSetFrontProcessWithOptionsFn =
    std::function<CGError(const ProcessSerialNumber*, CGWindowID, std::uint32_t)>;
// (process, kEventRecordSize bytes) -> error.
using SLPSPostEventRecordToFn = std::function<CGError(const ProcessSerialNumber*, const std::uint8_t*)>;
// (connection, Space id, process) -> error: the process the Space keeps in front.
using SLSSpaceSetFrontPSNFn = std::function<CGError(CGSConnectionID, CGSSpaceID, ProcessSerialNumber)>;

}  // namespace quorvix
