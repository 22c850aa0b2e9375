// Looks the private window-server functions up and reads their answers defensively.
#include "windows/sky_light_bridge.h"

#include "windows/space_context.h"

namespace quorvix {

// Without the library every function member stays empty, and the query methods then answer with
// empty lists.
SkyLightBridge::SkyLightBridge(SymbolResolver& resolver)
    : handle(resolver.openLibrary(kSkyLightLibraryPath, SymbolResolver::kBindNow)) {
  if (!handle) return;
  mainConnectionIDFn = resolver.resolve<SLSMainConnectionIDFn>(*handle, "SLSMainConnectionID");
  copyManagedDisplaySpacesFn =
      resolver.resolve<SLSCopyManagedDisplaySpacesFn>(*handle, "SLSCopyManagedDisplaySpaces");
  copySpacesForWindowsFn = resolver.resolve<SLSCopySpacesForWindowsFn>(*handle, "SLSCopySpacesForWindows");
}

// The connection is passed on unchecked, so the caller obtains it first, for which
// mainConnectionIDFn is kept here.
QList<QVariantMap> SkyLightBridge::copyManagedDisplaySpaces(CGSConnectionID connection) const {
  if (!copyManagedDisplaySpacesFn) return {};
  return plistDictionaryList((*copyManagedDisplaySpacesFn)(connection)).value_or(QList<QVariantMap>{});
}

QList<CGSSpaceID> SkyLightBridge::spacesForWindow(CGWindowID windowNumber, CGSConnectionID connection) const {
  if (!copySpacesForWindowsFn) return {};
  // The function takes a list of windows, so the single number is wrapped in a list of one.
  const QVariant answer =
      (*copySpacesForWindowsFn)(connection, allSpacesMask, QVariantList{QVariant::fromValue(windowNumber)});
  // Checked before toList, which would also convert some other types; anything but a real list
  // counts as no Spaces.
  if (answer.typeId() != QMetaType::QVariantList) return {};
  QList<CGSSpaceID> spaces;
  for (const QVariant& element : answer.toList())
    if (auto id = readSpaceID(element)) spaces.append(*id);
  return spaces;
}

}  // namespace quorvix
