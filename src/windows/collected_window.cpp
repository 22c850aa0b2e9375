// Orders, full-screen reduction and title filters of collected windows.
#include "windows/collected_window.h"

#include "platform/saturating_truncate.h"
#include "windows/stable_merge_sort.h"

#include <QCollator>

#include <cmath>
#include <limits>
#include <unordered_map>

namespace quorvix {
namespace {

// QCollator is not safe to share across threads and costly to create; queries run on pool threads.
const QCollator& localizedCaseInsensitiveCollator() {
  // Built on a thread's first call and configured inside the lambda, because the collator is const
  // from then on.
  thread_local const QCollator collator = [] {
    QCollator c;
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
  }();
  return collator;
}

// Negative widths or heights count by size: -3 by 4 gives 12.
double absoluteArea(const QRectF& rect) { return std::abs(rect.width()) * std::abs(rect.height()); }

// Adds without signed overflow, clamping instead. Overflow needs both operands to have the same
// sign, so the sign of b alone tells which limit applies.
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

// The titled bonus is worth 10000 units of area, so a large untitled window can still win. Titled,
// 100 x 50, number 7 scores 15007; untitled, 200 x 100, number 5 scores 20005.
std::int64_t fullScreenScore(const CollectedWindow& window) {
  std::int64_t score = isTitled(window) ? 10000 : 0;
  score = saturatingAdd(score, saturatingTruncate<std::int64_t>(window.bounds.width() * window.bounds.height()));
  return saturatingAdd(score, static_cast<std::int64_t>(window.windowID));
}

}  // namespace

// The tolerance can make a cycle. With areas 100, 100.8 and 101.6 and numbers 3, 2 and 1, the
// first precedes the second and the second the third by number, yet the third precedes the first
// by area.
bool windowPriorityOrder(const CollectedWindow& a, const CollectedWindow& b) {
  const bool aTitled = isTitled(a);
  if (aTitled != isTitled(b)) return aTitled;
  const double aArea = absoluteArea(a.bounds);
  const double bArea = absoluteArea(b.bounds);
  if (std::abs(aArea - bArea) > 1.0) return aArea > bArea;
  return a.windowID > b.windowID;
}

bool ownerAndTitleOrder(const CollectedWindow& a, const CollectedWindow& b) {
  const QCollator& collator = localizedCaseInsensitiveCollator();
  // Owner names that differ but collate equal give false both ways without reaching the titles, so
  // such windows keep their input order.
  if (a.ownerName != b.ownerName) return collator.compare(a.ownerName, b.ownerName) < 0;
  return collator.compare(a.title.value_or(QString()), b.title.value_or(QString())) < 0;
}

CollectedWindows reduceFullScreenSpaceWindows(CollectedWindows windows, std::int64_t spaceType) {
  if (spaceType != 4) return windows;
  // Best window per owner, in the order the owners first appear.
  std::unordered_map<std::int32_t, std::size_t> bestIndexByOwner;
  // Runs parallel to bestScores; the map holds an owner's position in both, so the two must grow
  // and change together.
  std::vector<std::size_t> bestIndexes;
  std::vector<std::int64_t> bestScores;
  for (std::size_t i = 0; i < windows.size(); ++i) {
    const std::int64_t score = fullScreenScore(windows[i]);
    const auto [slot, inserted] = bestIndexByOwner.try_emplace(windows[i].ownerPID, bestIndexes.size());
    if (inserted) {
      bestIndexes.push_back(i);
      bestScores.push_back(score);
    } else if (score > bestScores[slot->second]) {
      bestIndexes[slot->second] = i;
      bestScores[slot->second] = score;
    }
  }
  CollectedWindows best;
  best.reserve(bestIndexes.size());
  // Moving out is sound because a window has one owner, so no index appears twice.
  for (std::size_t index : bestIndexes) best.push_back(std::move(windows[index]));
  stableMergeSort(best, ownerAndTitleOrder);
  return best;
}

CollectedWindows removeWindowTitleListWindows(CollectedWindows windows) {
  if (windows.size() < 2) return windows;
  static const QString kWindowTitleList = QStringLiteral("WindowTitleList");
  CollectedWindows kept;
  kept.reserve(windows.size());
  for (const CollectedWindow& window : windows)
    if (!window.title || window.title->trimmed() != kWindowTitleList) kept.push_back(window);
  // The loop copies rather than moves, so the input is still whole and can be returned here.
  if (kept.empty()) return windows;
  return kept;
}

CollectedWindows preferTitledWindows(CollectedWindows windows) {
  if (windows.size() < 2) return windows;
  CollectedWindows titled;
  titled.reserve(windows.size());
  for (const CollectedWindow& window : windows)
    if (isTitled(window)) titled.push_back(window);
  if (titled.empty()) return windows;
  return titled;
}

}  // namespace quorvix
