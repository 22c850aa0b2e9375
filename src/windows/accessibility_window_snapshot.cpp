// Reading an application's Accessibility windows and matching them to collected windows.
#include "windows/accessibility_window_snapshot.h"

#include "windows/ax_window_id_bridge.h"

#include <cmath>
#include <unordered_map>

namespace quorvix {
namespace {

// Reads the windows an application reports through Accessibility into snapshots, then uses those
// snapshots to decide which collected windows stay. Reading runs from trust check to element list
// to one snapshot per element, where an unreadable number, title or frame leaves a gap instead of
// dropping the entry. In merging, a snapshot claims at most one collected window, by number if it
// can and otherwise by title and frame score. When there are no snapshots, the collected windows
// are filtered per Space by title, position and size instead.
constexpr int kEqualTitleScore = 100;
constexpr int kContainedTitleScore = 40;
constexpr double kFrameTolerance = 4.0;

}  // namespace

// The arguments are not interchangeable: wanted "Inbox" scores 40 against candidate "Inbox -
// Mail", but 0 the other way round. Equality respects case and containment does not, so "inbox"
// against "Inbox" gets 40, not 100.
int titleMatchScore(const std::optional<QString>& wanted, const std::optional<QString>& candidate) {
  if (!wanted || !candidate) return 0;
  const QString w = wanted->trimmed();
  const QString c = candidate->trimmed();
  // Every string contains the empty string, so without this check a blank wanted title would score
  // against any candidate.
  if (w.isEmpty() || c.isEmpty()) return 0;
  if (c == w) return kEqualTitleScore;
  if (c.contains(w, Qt::CaseInsensitive)) return kContainedTitleScore;
  return 0;
}

// The tolerance is exclusive: x values 100 and 103.5 match, 100 and 104 do not.
bool framesMatch(const QRectF& a, const QRectF& b) {
  return std::abs(a.x() - b.x()) < kFrameTolerance && std::abs(a.y() - b.y()) < kFrameTolerance &&
         std::abs(a.width() - b.width()) < kFrameTolerance && std::abs(a.height() - b.height()) < kFrameTolerance;
}

// An equal title alone (100) outweighs a matching frame alone (80), but a contained title with a
// matching frame (120) outweighs both. A snapshot without bounds is scored on its title only.
int windowMatchScore(const AccessibilityWindowSnapshot& snapshot, const CollectedWindow& window) {
  const int frame = snapshot.bounds && framesMatch(*snapshot.bounds, window.bounds) ? kFrameMatchScore : 0;
  return titleMatchScore(snapshot.title, window.title) + frame;
}

bool isAccessibilityTrusted(Accessibility& accessibility) {
  return accessibility.isProcessTrustedWithOptions(false);
}

std::optional<QRectF> accessibilityFrame(Accessibility& accessibility, const AXUIElement& element) {
  AXAttributeValue position;
  AXAttributeValue size;
  const AXError positionError = accessibility.copyAttributeValue(element, kAXPositionAttribute, position);
  const AXError sizeError = accessibility.copyAttributeValue(element, kAXSizeAttribute, size);
  // Both halves are required, so callers get a whole rectangle or nothing, never a position with a
  // made-up size.
  if (positionError != AXError::success || sizeError != AXError::success) return std::nullopt;
  const AXValue* positionValue = position.axValue();
  const AXValue* sizeValue = size.axValue();
  if (!positionValue || !sizeValue) return std::nullopt;
  if (positionValue->type() != AXValueType::cgPoint || sizeValue->type() != AXValueType::cgSize)
    return std::nullopt;
  const std::optional<QPointF> origin = positionValue->pointValue();
  const std::optional<QSizeF> extent = sizeValue->sizeValue();
  if (!origin || !extent) return std::nullopt;
  return QRectF(*origin, *extent);
}

std::optional<QString> accessibilityTitle(Accessibility& accessibility, const AXUIElement& element) {
  AXAttributeValue value;
  if (accessibility.copyAttributeValue(element, kAXTitleAttribute, value) != AXError::success) return std::nullopt;
  const QString* text = value.text();
  if (!text) return std::nullopt;
  return normalizedTitle(*text);
}

std::vector<AXUIElement> accessibilityWindowElements(Accessibility& accessibility, std::int32_t processIdentifier) {
  return accessibilityWindowElements(accessibility, accessibility.createApplicationElement(processIdentifier));
}

std::vector<AXUIElement> accessibilityWindowElements(Accessibility& accessibility, const AXUIElement& application) {
  AXAttributeValue value;
  if (accessibility.copyAttributeValue(application, kAXWindowsAttribute, value) != AXError::success) return {};
  const AXAttributeValue::List* list = value.list();
  if (!list) return {};
  std::vector<AXUIElement> elements;
  elements.reserve(list->size());
  for (const AXAttributeValue& entry : *list) {
    const AXUIElement* element = entry.element();
    // One bad entry also discards the elements gathered before it, so a partial list is never
    // returned.
    if (!element || !*element) return {};  // not a list of elements
    elements.push_back(*element);
  }
  return elements;
}

// An empty result can mean no trust, an unreadable list or no windows; mergeWithAccessibility
// treats these alike and falls back to selectWindowsPerSpace. Snapshots keep the order of the
// element list, which is also the order in which they claim windows.
AccessibilityWindowSnapshots accessibilitySnapshots(Accessibility& accessibility, SymbolResolver& symbols,
                                                    std::int32_t processIdentifier) {
  if (!isAccessibilityTrusted(accessibility)) return {};
  const std::vector<AXUIElement> elements = accessibilityWindowElements(accessibility, processIdentifier);
  if (elements.empty()) return {};
  const AXWindowIDBridge& bridge = AXWindowIDBridge::shared(symbols);
  AccessibilityWindowSnapshots snapshots;
  snapshots.reserve(elements.size());
  for (const AXUIElement& element : elements) {
    snapshots.push_back({element, bridge.windowID(element), accessibilityTitle(accessibility, element),
                         accessibilityFrame(accessibility, element)});
  }
  return snapshots;
}

std::optional<CGWindowID> bestMatchingWindowID(const AccessibilityWindowSnapshot& snapshot,
                                               const std::vector<const CollectedWindow*>& candidates) {
  const CollectedWindow* best = nullptr;
  int bestScore = 0;
  for (const CollectedWindow* candidate : candidates) {
    const int score = windowMatchScore(snapshot, *candidate);
    // The strict comparison against a start of 0 rejects candidates with nothing in common and
    // keeps the first of equal scores.
    if (score > bestScore) {
      best = candidate;
      bestScore = score;
    }
  }
  if (!best) return std::nullopt;
  return best->windowID;
}

CollectedWindows mergeWithAccessibility(const CollectedWindows& windows,
                                        const AccessibilityWindowSnapshots& snapshots) {
  if (windows.empty()) return windows;
  if (snapshots.empty()) return selectWindowsPerSpace(windows);

  std::unordered_map<CGWindowID, std::size_t> indexByNumber;
  indexByNumber.reserve(windows.size());
  for (std::size_t i = 0; i < windows.size(); ++i) indexByNumber.emplace(windows[i].windowID, i);
  std::vector<bool> claimed(windows.size(), false);
  std::size_t claimedCount = 0;

  auto claim = [&](std::size_t index) {
    claimed[index] = true;
    ++claimedCount;
  };
  for (const AccessibilityWindowSnapshot& snapshot : snapshots) {
    if (snapshot.windowID) {
      const auto found = indexByNumber.find(*snapshot.windowID);
      // A number that is not in the list, or whose window is already claimed, does not end the
      // search: the snapshot goes on to compete by score below.
      if (found != indexByNumber.end() && !claimed[found->second]) {
        claim(found->second);
        continue;
      }
    }
    if (claimedCount == windows.size()) continue;
    // Unclaimed windows offered in list order, so equal best scores go to the earlier window.
    std::vector<const CollectedWindow*> candidates;
    candidates.reserve(windows.size() - claimedCount);
    for (std::size_t i = 0; i < windows.size(); ++i)
      if (!claimed[i]) candidates.push_back(&windows[i]);
    if (const auto number = bestMatchingWindowID(snapshot, candidates)) claim(indexByNumber.at(*number));
  }
  // Snapshots that match nothing say nothing about which windows are real, so the list is returned
  // whole, without the per-Space filter used when there are no snapshots.
  if (claimedCount == 0) return windows;

  std::unordered_map<CGSSpaceID, bool> claimedSpaces;
  for (std::size_t i = 0; i < windows.size(); ++i)
    if (claimed[i]) claimedSpaces[windows[i].spaceID] = true;
  CollectedWindows kept;
  kept.reserve(windows.size());
  // Suppose Space 1 holds A and B, Space 2 holds C, and only A is claimed. A stays as claimed, B
  // goes because its Space has a claim, and C stays because Space 2 has none. The input order is
  // preserved.
  for (std::size_t i = 0; i < windows.size(); ++i)
    if (claimed[i] || !claimedSpaces.count(windows[i].spaceID)) kept.push_back(windows[i]);
  return kept;
}

// Works in two steps: keep the titled windows if there are any, then use those below the top edge
// as anchors to judge the ones at y 0 or less. A group of one is returned untouched, even if
// untitled.
CollectedWindows selectSpaceGroup(const CollectedWindows& group) {
  if (group.size() < 2) return group;
  CollectedWindows base;
  for (const CollectedWindow& window : group)
    if (isTitled(window)) base.push_back(window);
  if (base.empty()) base = group;

  double widestAnchor = 0;
  double tallestAnchor = 0;
  bool hasAnchor = false;
  for (const CollectedWindow& window : base) {
    // An anchor is a titled window with y above 0. The largest width and height are tracked
    // separately and may come from different windows: anchors of 1200 by 500 and 600 by 900 give
    // 1200 and 900.
    if (!isTitled(window) || !(window.bounds.y() > 0)) continue;
    hasAnchor = true;
    widestAnchor = std::max(widestAnchor, std::abs(window.bounds.width()));
    tallestAnchor = std::max(tallestAnchor, std::abs(window.bounds.height()));
  }
  // Without an anchor there is no size to compare with, so windows at the top edge all stay.
  if (!hasAnchor) return base;

  CollectedWindows kept;
  for (const CollectedWindow& window : base) {
    if (window.bounds.y() > 0) {
      kept.push_back(window);
    } else if (isTitled(window) && (std::abs(window.bounds.width()) < widestAnchor ||
                                    std::abs(window.bounds.height()) < tallestAnchor)) {
      kept.push_back(window);
    }
  }
  if (kept.empty()) return base;
  return kept;
}

// Groups follow the first appearance of their Space, so windows on Spaces 1, 2, 1 come out as 1,
// 1, 2. Order within a Space is unchanged.
CollectedWindows selectWindowsPerSpace(const CollectedWindows& windows) {
  std::unordered_map<CGSSpaceID, std::size_t> groupBySpace;
  std::vector<CollectedWindows> groups;
  for (const CollectedWindow& window : windows) {
    // The stored value is the index the new group is about to get, so the group must be appended
    // right after a successful insertion.
    const auto [slot, inserted] = groupBySpace.try_emplace(window.spaceID, groups.size());
    if (inserted) groups.emplace_back();
    groups[slot->second].push_back(window);
  }
  CollectedWindows joined;
  joined.reserve(windows.size());
  for (const CollectedWindows& group : groups)
    for (CollectedWindow& window : selectSpaceGroup(group)) joined.push_back(std::move(window));
  if (joined.empty()) return windows;
  return joined;
}

}  // namespace quorvix
