// The window query's entry point, its window-server half and the records it answers.
#include "windows/accessibility_window_service.h"

#include "windows/shortcut_code.h"
#include "windows/sky_light_bridge.h"
#include "windows/space_context.h"
#include "windows/stable_merge_sort.h"

#include <algorithm>

namespace quorvix {
namespace {

// Lists the windows of the requested applications as records for a switcher. windows() indexes the
// requests by process and, when a request allows it, has collectWindows read the window server
// once for the whole batch. That read groups windows by space, then walks displays and spaces to
// drop repeats, adds accessibility data and sorts. Applications with collected windows go to
// makeSwitcherWindows, the others to makeAccessibilityOnlyWindows. Both derive shortcut codes from
// a window's position in its list, so a change of order also changes the codes.
const QString kVisualStudioCodeBundle = QStringLiteral("com.microsoft.VSCode");
const QString kFinderBundle = QStringLiteral("com.apple.finder");

// What the records of one application share; read once per application rather than once per window.
struct ApplicationFacts {
  std::int32_t processIdentifier = 0;
  std::optional<QString> bundleIdentifier;
  std::optional<QString> localizedName;
  std::optional<QImage> icon;
};

// The icon is read only on request: title lookups do not use it, and makeAccessibilityOnlyWindows
// fetches it later, once it knows there are windows.
ApplicationFacts factsOf(const RunningApplication& application, bool withIcon) {
  ApplicationFacts facts;
  facts.processIdentifier = application.processIdentifier();
  facts.bundleIdentifier = application.bundleIdentifier();
  facts.localizedName = application.localizedName();
  if (withIcon) facts.icon = application.icon();
  return facts;
}

// A title that merely repeats the owner's name, in any letter case, does not tell windows apart
// and is treated as missing. For owner "Notes" with title "notes" and window 42, the result is the
// unavailable text, the subtitle "Notes • Window ID 42" and the flag set to true.
CollectedWindowTitle titleFor(const CollectedWindow& window, const ApplicationFacts& facts) {
  const QString name = facts.localizedName.value_or(window.ownerName);
  const std::optional<QString> candidate = normalizedTitle(window.title);
  if (candidate && candidate->compare(window.ownerName, Qt::CaseInsensitive) != 0) {
    WindowTitleAndSubtitle parts = titleAndSubtitle(*candidate, facts.bundleIdentifier, name);
    return {std::move(parts.title), std::move(parts.subtitle), false};
  }
  return {kWindowTitleUnavailable, name + QStringLiteral(" \u2022 Window ID ") + QString::number(window.windowID),
          true};
}

// An entry with no layer, or one that is not a number, counts as ordinary; a numeric layer passes
// only when it is zero.
bool layerIsOrdinary(const QVariantMap& entry) {
  const auto layer = entry.constFind(kCGWindowLayer);
  if (layer == entry.constEnd() || !plistIsNumber(*layer)) return true;
  return layer->toDouble() == 0.0;
}

}  // namespace

WindowsByProcess AccessibilityWindowService::windows(const std::vector<WindowQueryRequest>& requests) const {
  WindowsByProcess result;
  if (requests.empty()) return result;

  WindowQueryRequestsByProcess byProcess;
  bool allowsWindowServer = false;
  for (const WindowQueryRequest& request : requests) {
    if (!request.application) continue;
    // Stores a pointer into the caller's vector, so the index is valid only during this call. When
    // two requests name the same process, the later one replaces the earlier.
    byProcess[request.application->processIdentifier()] = &request;
    allowsWindowServer = allowsWindowServer || request.allowsScreenCaptureMetadata;
  }
  const CollectedWindowsByProcess collection =
      allowsWindowServer ? collectWindows(byProcess) : CollectedWindowsByProcess{};

  for (const WindowQueryRequest& request : requests) {
    if (!request.application) continue;
    const std::int32_t pid = request.application->processIdentifier();
    const auto collected = collection.find(pid);
    // A process the window server gave nothing for falls back to accessibility. Either way each
    // request with an application gets an entry in the result, possibly an empty list.
    if (collected != collection.end() && !collected->second.empty())
      result[pid] = makeSwitcherWindows(collected->second, *request.application, request.appShortcutCode);
    else
      result[pid] = makeAccessibilityOnlyWindows(*request.application, request.appShortcutCode);
  }
  return result;
}

CollectedWindowsByProcess AccessibilityWindowService::collectWindows(
    const WindowQueryRequestsByProcess& requests) const {
  const SkyLightBridge& bridge = SkyLightBridge::shared(*platform_.symbols);
  // This and the next two early returns give an empty collection, which sends every application in
  // windows() to the accessibility path.
  if (!bridge.mainConnectionIDFn) return {};
  const CGSConnectionID connection = (*bridge.mainConnectionIDFn)();
  if (connection == 0) return {};
  const QList<QVariantMap> displays = bridge.copyManagedDisplaySpaces(connection);
  if (displays.isEmpty()) return {};

  std::unordered_set<std::int32_t> processIdentifiers;
  for (const auto& [pid, request] : requests) processIdentifiers.insert(pid);
  const CollectedWindowsBySpace windowsBySpace = readWindowList(connection, processIdentifiers);
  const SpaceContexts contexts = makeSpaceContexts(displays);

  CollectedWindowsByProcess result;
  // Spans all displays and spaces, because readWindowList lists a window under each space it is
  // on. The first space walked wins: window 42 on spaces 3 and 7, with 3 walked first, yields one
  // entry whose space is 3.
  std::unordered_map<std::int32_t, std::unordered_set<CGWindowID>> taken;
  for (const QVariantMap& display : displays) {
    for (const QVariantMap& space : spacesOfDisplay(display)) {
      const std::int64_t type = spaceType(space);
      // Windows that are only on spaces of another type are left out here.
      if (type != kOrdinarySpaceType && type != kFullScreenSpaceType) continue;
      const std::optional<CGSSpaceID> id = spaceIdentifier(space);
      if (!id) continue;
      const auto listed = windowsBySpace.find(*id);
      if (listed == windowsBySpace.end()) continue;
      const auto context = contexts.find(*id);
      for (CollectedWindow& window : reduceFullScreenSpaceWindows(listed->second, type)) {
        // Without a context the display, space and full-screen fields keep the values they came
        // with.
        if (context != contexts.end()) {
          window.displayIndex = context->second.displayIndex;
          window.spaceIndex = context->second.spaceIndex;
          window.isFullScreen = context->second.isFullScreen;
          window.isCurrentSpace = context->second.isCurrentSpace;
        }
        if (!requests.count(window.ownerPID)) continue;
        if (!taken[window.ownerPID].insert(window.windowID).second) continue;
        result[window.ownerPID].push_back(std::move(window));
      }
    }
  }

  for (auto& [pid, windows] : result) {
    const auto request = requests.find(pid);
    if (request != requests.end()) {
      const AccessibilityWindowSnapshots snapshots = accessibilitySnapshots(
          *platform_.accessibility, *platform_.symbols, request->second->application->processIdentifier());
      // The merge is innermost, so both filters judge the windows after accessibility data has
      // been added.
      windows = preferTitledWindows(removeWindowTitleListWindows(mergeWithAccessibility(windows, snapshots)));
    }
    // Runs last, and for each process, because makeSwitcherWindows numbers the windows in the
    // order left here.
    stableMergeSort(windows, windowPriorityOrder);
  }
  return result;
}

CollectedWindowsBySpace AccessibilityWindowService::readWindowList(
    CGSConnectionID connection, const std::unordered_set<std::int32_t>& processIdentifiers) const {
  // The "all" option covers off-screen windows too, which is needed to see windows on spaces that
  // are not showing.
  const std::optional<QList<QVariantMap>> entries =
      plistDictionaryList(platform_.windowServer->copyWindowListInfo(kCGWindowListOptionAll, kCGNullWindowID));
  if (!entries) return {};
  const SkyLightBridge& bridge = SkyLightBridge::shared(*platform_.symbols);

  CollectedWindowsBySpace result;
  std::unordered_set<CGWindowID> taken;
  taken.reserve(static_cast<std::size_t>(entries->size()));
  for (const QVariantMap& entry : *entries) {
    // Window number, owner process and a non-blank owner name are required, and an entry lacking
    // one is skipped. Title and bounds are optional and do not drop a window.
    const auto number = entry.constFind(kCGWindowNumber);
    if (number == entry.constEnd() || !plistIsNumber(*number)) continue;
    const auto owner = entry.constFind(kCGWindowOwnerPID);
    if (owner == entry.constEnd() || !plistIsNumber(*owner)) continue;
    const auto ownerNameValue = entry.constFind(kCGWindowOwnerName);
    if (ownerNameValue == entry.constEnd() || ownerNameValue->typeId() != QMetaType::QString) continue;
    QString ownerName = ownerNameValue->toString().trimmed();
    if (ownerName.isEmpty()) continue;
    // The plistIsNumber checks above must stay ahead of this conversion and the one for the window
    // number, as both results are dereferenced without a test.
    const auto ownerPID = static_cast<std::int32_t>(*plistInteger(*owner));
    if (!processIdentifiers.count(ownerPID)) continue;
    const auto windowID = static_cast<CGWindowID>(*plistUnsigned(*number));
    // The number is claimed before the layer is checked, so the first entry for a window decides,
    // even if its layer then rules it out.
    if (!taken.insert(windowID).second) continue;
    if (!layerIsOrdinary(entry)) continue;

    CollectedWindow window;
    window.windowID = windowID;
    window.ownerPID = ownerPID;
    window.ownerName = std::move(ownerName);
    const auto name = entry.constFind(kCGWindowName);
    if (name != entry.constEnd() && name->typeId() == QMetaType::QString) window.title = normalizedTitle(name->toString());
    const auto bounds = entry.constFind(kCGWindowBounds);
    // Bounds that cannot be read become an empty rectangle.
    if (bounds != entry.constEnd()) window.bounds = rectFromDictionary(*bounds).value_or(QRectF());

    const QList<CGSSpaceID> spaces = bridge.spacesForWindow(windowID, connection);
    // Each space gets its own copy of the window, marked with that space. A window for which no
    // space is reported is not added at all.
    for (CGSSpaceID space : spaces) {
      window.spaceID = space;
      result[space].push_back(window);
    }
  }
  for (auto& [space, windows] : result) stableMergeSort(windows, ownerAndTitleOrder);
  return result;
}

std::vector<SwitcherWindow> AccessibilityWindowService::makeSwitcherWindows(const CollectedWindows& windows,
                                                                            const RunningApplication& application,
                                                                            const QString& appShortcutCode) const {
  const ApplicationFacts facts = factsOf(application, true);
  // Accessibility elements are matched to windows by window number. A snapshot without a number
  // cannot be matched, and a window without a match keeps an empty element but is still listed.
  std::unordered_map<CGWindowID, AXUIElement> elementByNumber;
  for (const AccessibilityWindowSnapshot& snapshot :
       accessibilitySnapshots(*platform_.accessibility, *platform_.symbols, facts.processIdentifier)) {
    if (snapshot.windowID) elementByNumber[*snapshot.windowID] = snapshot.element;
  }

  std::vector<SwitcherWindow> records;
  records.reserve(windows.size());
  for (std::size_t i = 0; i < windows.size(); ++i) {
    const CollectedWindow& window = windows[i];
    CollectedWindowTitle title = titleFor(window, facts);
    SwitcherWindow record;
    if (const auto element = elementByNumber.find(window.windowID); element != elementByNumber.end())
      record.accessibilityElement = element->second;
    record.processIdentifier = facts.processIdentifier;
    record.windowServerID = window.windowID;
    record.displayIndex = window.displayIndex;
    record.spaceID = window.spaceID;
    record.spaceIndex = window.spaceIndex;
    record.isFullScreen = window.isFullScreen;
    record.isCurrentSpace = window.isCurrentSpace;
    record.bounds = window.bounds;
    record.title = std::move(title.title);
    record.subtitle = std::move(title.subtitle);
    record.shortcutCode = shortcutCodeForIndex(static_cast<int>(i));
    // The full code is the application's code followed by the window's: "A" and "2" would give
    // "A2".
    record.fullShortcutCode = appShortcutCode + record.shortcutCode;
    record.appIcon = facts.icon;
    record.isTitleUnavailable = title.isTitleUnavailable;
    records.push_back(std::move(record));
  }
  return records;
}

// Builds records from accessibility alone, so the window number, space and full-screen fields are
// not filled in. Without accessibility permission the list is empty.
std::vector<SwitcherWindow> AccessibilityWindowService::makeAccessibilityOnlyWindows(
    const RunningApplication& application, const QString& appShortcutCode) const {
  Accessibility& accessibility = *platform_.accessibility;
  if (!isAccessibilityTrusted(accessibility)) return {};
  const ApplicationFacts facts = factsOf(application, false);
  const std::vector<AXUIElement> elements = accessibilityWindowElements(accessibility, facts.processIdentifier);
  if (elements.empty()) return {};

  // Read after the empty check, so an application without windows does not cost an icon lookup.
  const std::optional<QImage> icon = application.icon();
  const QString fallbackSubtitle = facts.localizedName.value_or(QStringLiteral("Application"));
  const QList<QRectF> screens = accessibility.screenFrames();
  std::vector<SwitcherWindow> records;
  records.reserve(elements.size());
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const std::optional<QString> readTitle = accessibilityTitle(accessibility, elements[i]);
    // The placeholder for a missing title goes through the same split, so the subtitle is chosen
    // by the same rules as for a real title.
    WindowTitleAndSubtitle title =
        titleAndSubtitle(readTitle.value_or(kWindowTitleUnavailable), facts.bundleIdentifier, fallbackSubtitle);
    const std::optional<QRectF> frame = accessibilityFrame(accessibility, elements[i]);
    SwitcherWindow record;
    record.accessibilityElement = elements[i];
    record.processIdentifier = facts.processIdentifier;
    record.displayIndex = displayIndexForFrame(frame, screens);
    record.bounds = frame;
    record.title = std::move(title.title);
    record.subtitle = std::move(title.subtitle);
    record.shortcutCode = shortcutCodeForIndex(static_cast<int>(i));
    record.fullShortcutCode = appShortcutCode + record.shortcutCode;
    record.appIcon = icon;
    // Taken from whether the read succeeded, not from the text, since the title already holds the
    // placeholder by now.
    record.isTitleUnavailable = !readTitle.has_value();
    records.push_back(std::move(record));
  }
  return records;
}

CollectedWindowTitle titleForCollectedWindow(const CollectedWindow& window, const RunningApplication& application) {
  return titleFor(window, factsOf(application, false));
}

// Visual Studio Code titles are split at a spaced em dash, and only when that gives exactly two
// parts: "main.cpp — project" becomes title "main.cpp" and subtitle "project". With no dash or
// with two, the whole title is kept under the product name. A missing bundle identifier matches
// neither case and takes the fallback.
WindowTitleAndSubtitle titleAndSubtitle(const QString& title, const std::optional<QString>& bundleIdentifier,
                                        const QString& fallbackSubtitle) {
  if (bundleIdentifier == kVisualStudioCodeBundle) {
    const QStringList parts = title.split(QStringLiteral(" \u2014 "));
    if (parts.size() == 2) return {parts[0], parts[1]};
    return {title, QStringLiteral("Visual Studio Code")};
  }
  if (bundleIdentifier == kFinderBundle) return {title, QStringLiteral("Finder")};
  return {title, fallbackSubtitle};
}

// Picks the screen that shares the largest area with the frame and returns its position counted
// from 1, or nothing when there is no frame or no overlap. With screens spanning 0 to 1000 and
// 1000 to 2000, a window from 900 to 1300 that is 200 high overlaps them by 20000 and 60000, so
// the answer is 2.
std::optional<int> displayIndexForFrame(const std::optional<QRectF>& frame, const QList<QRectF>& screenFrames) {
  if (!frame) return std::nullopt;
  std::vector<QRectF> screens;
  screens.reserve(static_cast<std::size_t>(screenFrames.size()));
  for (const QRectF& screen : screenFrames) screens.push_back(screen.normalized());
  // Numbers run from left to right, then by top edge, whatever order the system reports the
  // screens in.
  stableMergeSort(screens, [](const QRectF& a, const QRectF& b) {
    if (a.left() != b.left()) return a.left() < b.left();
    return a.top() < b.top();
  });

  const QRectF window = frame->normalized();
  std::optional<int> best;
  double bestArea = 0;
  for (std::size_t i = 0; i < screens.size(); ++i) {
    const double width = std::min(window.right(), screens[i].right()) - std::max(window.left(), screens[i].left());
    const double height = std::min(window.bottom(), screens[i].bottom()) - std::max(window.top(), screens[i].top());
    // Both sides are tested before multiplying, because two negative extents would give a positive
    // area for a screen the window does not touch. Edges that merely meet give zero and are
    // skipped too.
    if (!(width > 0) || !(height > 0)) continue;
    const double area = width * height;
    // Strictly greater, so on a tie the screen with the lower number is kept.
    if (area > bestArea) {
      best = static_cast<int>(i) + 1;
      bestArea = area;
    }
  }
  return best;
}

}  // namespace quorvix
