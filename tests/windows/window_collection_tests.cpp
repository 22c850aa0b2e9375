// Display dictionaries, Space contexts, full-screen reduction, title filters and the window orders.
#include "window_query_fakes.h"

#include "windows/collected_window.h"
#include "windows/space_context.h"
#include "windows/stable_merge_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>

namespace quorvix {
namespace {

using testing::collected;
using testing::display;
using testing::space;

// Keeps the input order, so comparing the result checks which windows remain and how they are
// arranged.
std::vector<CGWindowID> idsOf(const CollectedWindows& windows) {
  std::vector<CGWindowID> ids;
  for (const CollectedWindow& window : windows) ids.push_back(window.windowID);
  return ids;
}

// Identifiers are unsigned and types are signed, so one value can read differently. The greatest
// 64-bit number is a valid identifier, but as a type it wraps to -1. As text it is out of range
// for a type and gives nothing, and "-3" is a type but no identifier. Text may have one sign and
// then only digits; spaces, trailing letters, a lone sign, booleans and lists are all rejected.
TEST(SpaceValueReading, IdentifiersAndTypesFromNumbersTextsAndGarbage) {
  struct Case {
    QVariant value;
    std::optional<CGSSpaceID> id;
    std::optional<std::int64_t> type;
  };
  const Case cases[] = {
      {QVariant(5), 5, 5},
      {QVariant(qulonglong(std::numeric_limits<std::uint64_t>::max())), std::numeric_limits<std::uint64_t>::max(), -1},
      {QVariant(4.0), 4, 4},
      {QVariant("42"), 42, 42},
      {QVariant("+42"), 42, 42},
      {QVariant("-3"), std::nullopt, -3},
      {QVariant("18446744073709551615"), std::numeric_limits<std::uint64_t>::max(), std::nullopt},
      {QVariant("18446744073709551616"), std::nullopt, std::nullopt},
      {QVariant(""), std::nullopt, std::nullopt},
      {QVariant(" 4"), std::nullopt, std::nullopt},
      {QVariant("4x"), std::nullopt, std::nullopt},
      {QVariant("+"), std::nullopt, std::nullopt},
      {QVariant(true), std::nullopt, std::nullopt},
      {QVariant(QVariantList{4}), std::nullopt, std::nullopt},
      {QVariant(), std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    // The type number is added because different values can print the same: an empty text and an
    // invalid QVariant both show as nothing.
    SCOPED_TRACE(c.value.toString().toStdString() + " / " + std::to_string(c.value.typeId()));
    EXPECT_EQ(readSpaceID(c.value), c.id);
    EXPECT_EQ(readSpaceType(c.value), c.type);
  }
}

TEST(SpaceValueReading, IdentifierFallsBackToManagedSpaceIDAndTypeDefaultsToOrdinary) {
  // The fallback applies when id64 is present but unreadable, not only when it is missing.
  EXPECT_EQ(spaceIdentifier({{"id64", "x"}, {"ManagedSpaceID", 9}}), CGSSpaceID(9));
  EXPECT_EQ(spaceIdentifier({{"id64", 3}, {"ManagedSpaceID", 9}}), CGSSpaceID(3));
  EXPECT_EQ(spaceIdentifier({{"ManagedSpaceID", QVariantMap{}}}), std::nullopt);
  EXPECT_EQ(spaceType({}), kOrdinarySpaceType);
  // An unreadable type counts as ordinary, so such a Space is kept and not dropped.
  EXPECT_EQ(spaceType({{"type", "garbage"}}), kOrdinarySpaceType);
  EXPECT_EQ(spaceType({{"type", "4"}}), kFullScreenSpaceType);
}

// The sources are tried in a fixed order: "Current Space", then CurrentSpaceID, then
// CurrentManagedSpaceID. The two shapes of the first behave differently: a dictionary without an
// identifier ends the search with no result, even though CurrentSpaceID holds 9, while a list
// without one lets the search go on and gives 9.
TEST(CurrentSpaceIdentifier, FirstApplicableRule) {
  const QVariantMap noID{{"uuid", "x"}};
  struct Case {
    const char* name;
    QVariantMap display;
    std::optional<CGSSpaceID> expected;
  };
  const Case cases[] = {
      {"dictionary id64", {{"Current Space", QVariantMap{{"id64", 5}}}, {"CurrentSpaceID", 9}}, 5},
      {"dictionary ManagedSpaceID", {{"Current Space", QVariantMap{{"ManagedSpaceID", "6"}}}}, 6},
      {"dictionary without id stops", {{"Current Space", noID}, {"CurrentSpaceID", 9}}, std::nullopt},
      {"list: first element giving an id",
       {{"Current Space", QVariantList{noID, QVariantMap{{"ManagedSpaceID", 7}}, QVariantMap{{"id64", 8}}}}},
       7},
      {"list without ids falls through", {{"Current Space", QVariantList{noID}}, {"CurrentSpaceID", 9}}, 9},
      {"list with a non-dictionary falls through", {{"Current Space", QVariantList{5}}, {"CurrentSpaceID", 9}}, 9},
      {"garbage falls through", {{"Current Space", "5"}, {"CurrentManagedSpaceID", 10}}, 10},
      {"CurrentSpaceID before CurrentManagedSpaceID", {{"CurrentSpaceID", "11"}, {"CurrentManagedSpaceID", 10}}, 11},
      {"unreadable CurrentSpaceID", {{"CurrentSpaceID", "x"}, {"CurrentManagedSpaceID", 10}}, 10},
      {"nothing", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(currentSpaceIdentifier(c.display), c.expected);
  }
}

// Display numbers follow the position in the list, so the third display is 3 although the second
// has no usable Spaces. Space numbers count only ordinary Spaces: on the first display, 1 and 3
// get numbers 1 and 2, and the full-screen Space 2 between them gets none. A null type makes 21
// ordinary, and texts are accepted for 22.
TEST(SpaceContexts, IndexesCountOrdinarySpacesPerDisplay) {
  const QList<QVariantMap> displays = {
      display({space(1), space(2, 4), space(3)}, 3),
      QVariantMap{{"Spaces", "not a list"}},
      display({space(20, 2), QVariantMap{{"type", 0}}, space(21, QVariant()), space("22", "0"), space(23, 4)}, 23),
  };
  const SpaceContexts contexts = makeSpaceContexts(displays);
  // Eight entries go in. Space 20 and the entry without an identifier are left out, and neither
  // uses up a number.
  ASSERT_EQ(contexts.size(), 6u);

  struct Expected {
    CGSSpaceID id;
    int displayIndex;
    std::optional<int> spaceIndex;
    bool fullScreen;
    bool current;
  };
  const Expected expected[] = {
      {1, 1, 1, false, false}, {2, 1, std::nullopt, true, false},  {3, 1, 2, false, true},
      {21, 3, 1, false, false}, {22, 3, 2, false, false}, {23, 3, std::nullopt, true, true},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.id);
    // Stops before at(), which would throw on a missing key.
    ASSERT_TRUE(contexts.count(e.id));
    const SpaceContext& context = contexts.at(e.id);
    EXPECT_EQ(context.displayIndex, e.displayIndex);
    EXPECT_EQ(context.spaceIndex, e.spaceIndex);
    EXPECT_EQ(context.isFullScreen, e.fullScreen);
    EXPECT_EQ(context.isCurrentSpace, e.current);
  }
  EXPECT_FALSE(contexts.count(20));  // type 2
}

// The map holds one context per identifier. Space 1 is ordinary on the first display and
// full-screen on the second, and the second description wins entirely instead of being merged.
TEST(SpaceContexts, LaterSpaceWithSameIdReplacesAndNoCurrentIdMeansNoneCurrent) {
  const SpaceContexts contexts = makeSpaceContexts({display({space(1)}), display({space(1, 4)})});
  ASSERT_EQ(contexts.size(), 1u);
  EXPECT_EQ(contexts.at(1).displayIndex, 2);
  EXPECT_TRUE(contexts.at(1).isFullScreen);
  EXPECT_FALSE(contexts.at(1).isCurrentSpace);
}

// The score is the whole part of the area, plus 10000 for a title, plus the window number. In the
// first case the titled window has 600 + 10000 + 100 = 10700 and the untitled one 3000 + 200 =
// 3200. The number thus settles equal areas, but it can also make up for a smaller one: 100 + 10
// equals 99 + 11, and the earlier window stays.
TEST(FullScreenReduction, OneWindowPerOwnerByScore) {
  struct Case {
    const char* name;
    CollectedWindows windows;
    std::vector<CGWindowID> kept;
  };
  const Case cases[] = {
      {"titled small beats untitled larger",  // 3200 vs 10700
       {collected(200, std::nullopt, QRectF(0, 0, 60, 50)), collected(100, "Doc", QRectF(0, 0, 30, 20))},
       {100}},
      {"untitled large beats titled small",  // 20100 vs 12600
       {collected(100, std::nullopt, QRectF(0, 0, 200, 100)), collected(101, "Doc", QRectF(0, 0, 50, 50))},
       {100}},
      {"equal area: higher number", {collected(5, std::nullopt, QRectF(0, 0, 10, 10)), collected(9, std::nullopt, QRectF(0, 0, 10, 10))}, {9}},
      {"equal score: the earlier stays",
       {collected(10, std::nullopt, QRectF(0, 0, 10, 10)), collected(11, std::nullopt, QRectF(0, 0, 9, 11))},
       {10}},
      {"area fraction dropped",  // 0 + 2 against 1 + 1: equal, so the earlier stays
       {collected(2, std::nullopt, QRectF()), collected(1, std::nullopt, QRectF(0, 0, 1, 1.6))},
       {2}},
      {"non-finite area counts as 0",
       {collected(50, std::nullopt, QRectF(0, 0, qInf(), 10)), collected(60, std::nullopt, QRectF(0, 0, 0, 0))},
       {60}},
      {"one per owner, ordered by owner",
       {collected(1, "x", {}, 1, 300, "Zed"), collected(2, "y", {}, 1, 200, "alpha"), collected(3, "z", {}, 1, 300, "Zed")},
       {2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The second argument is the Space type, and 4 is the full-screen type that makes the
    // reduction apply.
    EXPECT_EQ(idsOf(reduceFullScreenSpaceWindows(c.windows, 4)), c.kept);
  }
  const CollectedWindows several = {collected(1, std::nullopt), collected(2, std::nullopt)};
  // On an ordinary Space the list comes back whole, even when no window has a title.
  EXPECT_EQ(idsOf(reduceFullScreenSpaceWindows(several, 0)), (std::vector<CGWindowID>{1, 2}));
}

// Both filters refuse to empty a list. WindowTitleList windows go only if another window remains,
// and untitled ones go only if a titled one exists. A title of spaces alone counts as untitled.
TEST(TitleFilters, WindowTitleListAndPreferTitled) {
  struct Case {
    const char* name;
    CollectedWindows windows;
    std::vector<CGWindowID> afterTitleList;
    std::vector<CGWindowID> afterPreferTitled;
  };
  const Case cases[] = {
      {"two WindowTitleList windows stay", {collected(1, "WindowTitleList"), collected(2, "WindowTitleList")}, {1, 2}, {1, 2}},
      {"WindowTitleList and untitled", {collected(1, "WindowTitleList"), collected(2, std::nullopt)}, {2}, {2}},
      {"trimmed and case-sensitive",
       {collected(1, " WindowTitleList\n"), collected(2, "windowtitlelist"), collected(3, "Doc")},
       {2, 3},
       {2, 3}},
      {"single window untouched", {collected(1, "WindowTitleList")}, {1}, {1}},
      {"exactly one titled", {collected(1, std::nullopt), collected(2, "Doc")}, {1, 2}, {2}},
      {"none titled", {collected(1, std::nullopt), collected(2, " ")}, {1, 2}, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The order of the two filters matters. With one WindowTitleList window and one untitled
    // window, removing the former first leaves 2. Preferring titled windows first would leave only
    // 1, which the other filter then keeps as a single window.
    const CollectedWindows filtered = removeWindowTitleListWindows(c.windows);
    EXPECT_EQ(idsOf(filtered), c.afterTitleList);
    EXPECT_EQ(idsOf(preferTitledWindows(filtered)), c.afterPreferTitled);
  }
}

// Titles decide first, then area, then number. Areas of 100 and 100.5 count as equal, so the
// higher number wins; 102 against 100 is decided by size. A width of -20 counts as 20, giving an
// area of 200. Numbers are compared unsigned: as a signed value 0xFFFFFFFF would be -1 and lose to
// 1.
TEST(WindowOrders, PriorityTitledThenAreaBeyondToleranceThenNumber) {
  struct Case {
    const char* name;
    CollectedWindow a;
    CollectedWindow b;
    bool aFirst;
    bool bFirst;
  };
  const Case cases[] = {
      {"titled first", collected(1, "T", QRectF(0, 0, 1, 1)), collected(2, std::nullopt, QRectF(0, 0, 99, 99)), true, false},
      {"areas within 0.5: higher number", collected(1, "A", QRectF(0, 0, 10, 10)), collected(2, "B", QRectF(0, 0, 10, 10.05)), false, true},
      {"areas 2.0 apart: larger", collected(1, "A", QRectF(0, 0, 10, 10.2)), collected(2, "B", QRectF(0, 0, 10, 10)), true, false},
      {"absolute sizes", collected(1, "A", QRectF(0, 0, -20, 10)), collected(2, "B", QRectF(0, 0, 10, 10)), true, false},
      {"unsigned numbers", collected(0xFFFFFFFFu, "A"), collected(1, "B"), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(windowPriorityOrder(c.a, c.b), c.aFirst);
    // The reverse direction is checked as well, because an order that puts each of two windows
    // before the other cannot be used for sorting.
    EXPECT_EQ(windowPriorityOrder(c.b, c.a), c.bFirst);
  }
}

TEST(WindowOrders, OwnerThenTitleCaseInsensitive) {
  // The titles alone would give the opposite answer, so this shows that the owner name is compared
  // first, and without regard to case.
  EXPECT_TRUE(ownerAndTitleOrder(collected(1, "z", {}, 1, 1, "alpha"), collected(2, "a", {}, 1, 2, "Beta")));
  EXPECT_TRUE(ownerAndTitleOrder(collected(1, "apple"), collected(2, "Banana")));
  // A missing title sorts before any letter.
  EXPECT_TRUE(ownerAndTitleOrder(collected(1, std::nullopt), collected(2, "a")));
  // Owner names equal but for case: neither comes first, titles are not consulted, input order stays.
  CollectedWindows list = {collected(1, "b", {}, 1, 1, "Safari"), collected(2, "a", {}, 1, 2, "safari")};
  EXPECT_FALSE(ownerAndTitleOrder(list[0], list[1]));
  EXPECT_FALSE(ownerAndTitleOrder(list[1], list[0]));
  stableMergeSort(list, ownerAndTitleOrder);
  EXPECT_EQ(idsOf(list), (std::vector<CGWindowID>{1, 2}));
}

TEST(StableMergeSort, MatchesStableSortOnConsistentInputAndKeepsEveryElementOtherwise) {
  // The fixed seed produces the same values on every run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int size : {0, 1, 7, 9, 64, 1000}) {
    SCOPED_TRACE(size);
    std::vector<std::pair<int, int>> values;
    // Only ten different keys occur, so larger inputs hold many equal ones. The second number is
    // the original position, which the comparison ignores; matching the reference therefore also
    // proves stability.
    for (int i = 0; i < size; ++i) values.push_back({static_cast<int>(random() % 10), i});
    auto ours = values;
    auto reference = values;
    const auto byFirst = [](const auto& a, const auto& b) { return a.first < b.first; };
    stableMergeSort(ours, byFirst);
    // The standard sort may be used here because byFirst is a strict weak order. It is not used
    // for the chain below, where its requirements do not hold.
    std::stable_sort(reference.begin(), reference.end(), byFirst);
    EXPECT_EQ(ours, reference);
  }
  // A chain of areas each within the 1.0 tolerance of its neighbour: not a strict weak order. The sort
  // must still end with every window exactly once.
  CollectedWindows chain;
  // Since 37 and 200 share no factor, each step from 0 to 199 occurs once, in mixed order, and the
  // areas lie 0.7 apart. Neighbours count as equal but windows two steps apart differ by 1.4, so
  // being equal does not carry over from one pair to the next.
  for (CGWindowID id = 1; id <= 200; ++id)
    chain.push_back(collected(id, "T", QRectF(0, 0, 1, 100 + 0.7 * ((id * 37) % 200))));
  stableMergeSort(chain, windowPriorityOrder);
  std::vector<CGWindowID> ids = idsOf(chain);
  std::sort(ids.begin(), ids.end());
  // No particular order is expected of the chain. After the ids are sorted, each must stand at its
  // own place, so a lost or doubled window shows up as a mismatch.
  for (CGWindowID id = 1; id <= 200; ++id) EXPECT_EQ(ids[id - 1], id);
}

}  // namespace
}  // namespace quorvix
