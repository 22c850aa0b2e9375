// The private window-server functions the window query uses, looked up once per symbol resolver.
#pragma once

#include "platform/window_server.h"

#include <QList>
#include <QVariantMap>

#include <optional>

namespace quorvix {

class SkyLightBridge {
 public:
  static constexpr std::uint32_t allSpacesMask = 7;
  static constexpr SymbolResolver::BridgeSlot kBridgeSlot = SymbolResolver::BridgeSlot::skyLight;

  // The bridge of this resolver, created on first use (thread-safe) and only read afterwards.
  static const SkyLightBridge& shared(SymbolResolver& resolver) { return resolver.bridge<SkyLightBridge>(); }

  // Opens the library (bind immediately, never closed) and looks every symbol up once.
  explicit SkyLightBridge(SymbolResolver& resolver);

  // Display dictionaries; empty without the function, without a result, or for anything but a list of
  // dictionaries.
  QList<QVariantMap> copyManagedDisplaySpaces(CGSConnectionID connection) const;
  // The Space ids the window is listed under, in the order given; unreadable ids are left out.
  QList<CGSSpaceID> spacesForWindow(CGWindowID windowNumber, CGSConnectionID connection) const;

  std::optional<SymbolResolver::LibraryHandle> handle;
  std::optional<SLSMainConnectionIDFn> mainConnectionIDFn;
  std::optional<SLSCopyManagedDisplaySpacesFn> copyManagedDisplaySpacesFn;
  std::optional<SLSCopySpacesForWindowsFn> copySpacesForWindowsFn;
};

}  // namespace quorvix
