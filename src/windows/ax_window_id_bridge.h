// The private Accessibility window-number function, looked up once per symbol resolver.
#pragma once

#include "platform/accessibility.h"

#include <optional>

namespace quorvix {

class AXWindowIDBridge {
 public:
  static constexpr SymbolResolver::BridgeSlot kBridgeSlot = SymbolResolver::BridgeSlot::axWindowID;
  static const AXWindowIDBridge& shared(SymbolResolver& resolver) { return resolver.bridge<AXWindowIDBridge>(); }

  explicit AXWindowIDBridge(SymbolResolver& resolver)
      : hiServicesHandle(resolver.openLibrary(kHIServicesLibraryPath, SymbolResolver::kBindNow)) {
    if (hiServicesHandle)
      axGetWindow = resolver.resolve<AXUIElementGetWindowFn>(*hiServicesHandle, "_AXUIElementGetWindow");
  }

  // The window number of an element; absent without the function or when it does not succeed.
  std::optional<CGWindowID> windowID(const AXUIElement& element) const {
    if (!axGetWindow) return std::nullopt;
    CGWindowID number = 0;
    if ((*axGetWindow)(element, &number) != AXError::success) return std::nullopt;
    return number;
  }

  std::optional<AXUIElementGetWindowFn> axGetWindow;
  std::optional<SymbolResolver::LibraryHandle> hiServicesHandle;
};

}  // namespace quorvix
