// Reading Accessibility windows, matching them to collected windows, and the records' titles.
#include "window_query_fakes.h"

#include "windows/accessibility_window_service.h"
#include "windows/accessibility_window_snapshot.h"

#include <gtest/gtest.h>

namespace quorvix {
namespace {

using testing::collected;
using testing::FakeAccessibility;
using testing::FakeApplication;
using testing::FakeSymbolResolver;
using testing::makeElement;

// Keeps list order, so comparing the result with an expected vector checks both which windows
// survived and the order they came back in.
std::vector<CGWindowID> idsOf(const CollectedWindows& windows) {
  std::vector<CGWindowID> ids;
  for (const CollectedWindow& window : windows) ids.push_back(window.windowID);
  return ids;
}

// Every snapshot made here shares the same element, so results can depend on nothing but the
// number, title and frame. Omitted bounds stand for a frame that could not be read and leave the
// title alone to score.
AccessibilityWindowSnapshot snapshot(std::optional<CGWindowID> id, std::optional<QString> title,
                                     std::optional<QRectF> bounds = std::nullopt) {
  return {makeElement(0), id, std::move(title), bounds};
}

TEST(AccessibilityFrame, NeedsAPointAndASizeThatUnpack) {
  struct Case {
    const char* name;
    // A missing value differs from an empty AXAttributeValue: the first makes the read return an
    // error, while the second is a successful read that holds nothing. Both have to end in no
    // frame.
    std::optional<AXAttributeValue> position;  // absent: the read fails
    std::optional<AXAttributeValue> size;
    std::optional<QRectF> frame;
  };
  const AXAttributeValue point = AXValue::point({10, 20});
  const AXAttributeValue size = AXValue::size({300, 200});
  // Each rejected row spoils one of the two values and leaves the other good, so neither can make
  // up for its partner. The mislabelled row carries the point tag over a QSizeF payload, which
  // shows that checking the tag is not enough and the unpacking must succeed as well.
  const Case cases[] = {
      {"point and size", point, size, QRectF(10, 20, 300, 200)},
      {"position fails", std::nullopt, size, std::nullopt},
      {"size fails", point, std::nullopt, std::nullopt},
      {"position of the size type", AXValue::size({10, 20}), size, std::nullopt},
      {"size of the rect type", point, AXValue::rect({0, 0, 300, 200}), std::nullopt},
      {"labelled a point, does not unpack", AXValue::mislabelled(AXValueType::cgPoint, QSizeF(1, 2)), size, std::nullopt},
      {"position is a text", AXAttributeValue(QString("10,20")), size, std::nullopt},
      {"size is nothing", point, AXAttributeValue(), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeAccessibility ax;
    const AXUIElement window = makeElement(1);
    // The two reads fail with different error codes, yet both rows expect the same absent frame,
    // so the kind of error does not matter to the caller.
    if (c.position) ax.set(window, kAXPositionAttribute, *c.position); else ax.fail(window, kAXPositionAttribute, AXError::cannotComplete);
    if (c.size) ax.set(window, kAXSizeAttribute, *c.size); else ax.fail(window, kAXSizeAttribute, AXError::attributeUnsupported);
    EXPECT_EQ(accessibilityFrame(ax, window), c.frame);
  }
}

TEST(AccessibilitySnapshots, ReadNumbersTitlesAndFramesInListOrder) {
  FakeSymbolResolver resolver;
  FakeAccessibility ax;
  // Window numbers come from a function looked up through the resolver. Without this call the
  // expected 41 below would be absent, as the test without the library or symbol shows.
  ax.installWindowNumberFunction(resolver);
  ax.addWindow(100, 1, QString("  Inbox \n"), QRectF(0, 0, 10, 10), 41);
  // No number is given here, which makes the number function fail for this window alone. The blank
  // title trims to nothing and has to come back as absent, not as an empty string.
  ax.addWindow(100, 2, QString("   "), std::nullopt);
  const AXUIElement third = ax.addWindow(100, 3, std::nullopt, QRectF(5, 5, 1, 1), 43);
  // This read succeeds but yields a number, so the title must be dropped by its type and not by an
  // error. The window itself stays in the list.
  ax.set(third, kAXTitleAttribute, 12.0);  // not a text

  const AccessibilityWindowSnapshots snapshots = accessibilitySnapshots(ax, resolver, 100);
  // An assertion that stops the test, because the lines below index three entries. A window with
  // unreadable parts still takes its place, which keeps snapshots aligned with the Accessibility
  // list.
  ASSERT_EQ(snapshots.size(), 3u);
  EXPECT_EQ(snapshots[0].windowID, CGWindowID(41));
  EXPECT_EQ(snapshots[0].title, QString("Inbox"));
  EXPECT_EQ(snapshots[0].bounds, QRectF(0, 0, 10, 10));
  EXPECT_EQ(snapshots[1].windowID, std::nullopt);  // the function fails for it
  EXPECT_EQ(snapshots[1].title, std::nullopt);
  EXPECT_EQ(snapshots[1].bounds, std::nullopt);
  EXPECT_EQ(snapshots[2].title, std::nullopt);
  EXPECT_TRUE(sameElement(snapshots[2].element, third));
  // Reading snapshots checks for permission without asking the user for it.
  EXPECT_FALSE(ax.promptRequested);
}

// Every row is checked at two levels: the free function gives no snapshots, and the service built
// on the same fakes makes no records.
TEST(AccessibilitySnapshots, EmptyWhenUntrustedOrTheWindowListIsUnreadable) {
  struct Case {
    const char* name;
    std::function<void(FakeAccessibility&, const AXUIElement& app)> spoil;
  };
  const Case cases[] = {
      {"not trusted", [](FakeAccessibility& ax, const AXUIElement&) { ax.trusted = false; }},
      {"AXWindows errors", [](FakeAccessibility& ax, const AXUIElement& app) { ax.fail(app, kAXWindowsAttribute, AXError::cannotComplete); }},
      {"AXWindows not a list", [](FakeAccessibility& ax, const AXUIElement& app) { ax.set(app, kAXWindowsAttribute, QString("w")); }},
      {"AXWindows holds a text",
       [](FakeAccessibility& ax, const AXUIElement& app) {
         // The first entry is a proper element, yet the whole list is rejected for the text beside
         // it. A partly readable list does not produce a partial result.
         ax.set(app, kAXWindowsAttribute, AXAttributeValue::List{AXAttributeValue(makeElement(9)), AXAttributeValue(QString("x"))});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSymbolResolver resolver;
    FakeAccessibility ax;
    // A readable window is in place before the row spoils anything, so an empty result can come
    // only from the spoiled trust or list.
    ax.addWindow(100, 1, QString("Inbox"), QRectF(0, 0, 10, 10));
    c.spoil(ax, ax.applications.at(100));
    EXPECT_TRUE(accessibilitySnapshots(ax, resolver, 100).empty());
    EXPECT_TRUE(AccessibilityWindowService({nullptr, &ax, &resolver})
                    .makeAccessibilityOnlyWindows(FakeApplication(100, QString("Mail")), "a")
                    .empty());
  }
}

// The window does have number 41, but neither round installs the function that reads it: first the
// library is missing, then it is present without the symbol. Losing the numbers must not lose the
// windows or their titles.
TEST(AccessibilitySnapshots, NoWindowNumbersWithoutTheLibraryOrTheSymbol) {
  for (bool withLibrary : {false, true}) {
    FakeSymbolResolver resolver;
    if (withLibrary) resolver.addLibrary(kHIServicesLibraryPath);
    FakeAccessibility ax;
    ax.addWindow(100, 1, QString("Inbox"), std::nullopt, 41);
    const auto snapshots = accessibilitySnapshots(ax, resolver, 100);
    ASSERT_EQ(snapshots.size(), 1u);
    EXPECT_EQ(snapshots[0].windowID, std::nullopt);
    EXPECT_EQ(snapshots[0].title, QString("Inbox"));
  }
}

// Title and frame points add up: an equal title gives 100, a contained one 40, and a matching
// frame 80. A contained title with its frame therefore makes 40 + 80 = 120, and an equal one 100 +
// 80 = 180. Containment ignores case and counts only when the Accessibility title lies inside the
// collected window's title.
TEST(WindowMatchScore, TitleAndFrameScores) {
  const QRectF frame(100, 100, 400, 300);
  struct Case {
    const char* name;
    std::optional<QString> axTitle;
    std::optional<QRectF> axFrame;
    std::optional<QString> windowTitle;
    QRectF windowBounds;
    int score;
  };
  // adjusted(3.99, 3.99, 7.98, 7.98) moves the origin by 3.99 and grows width and height by 7.98 -
  // 3.99 = 3.99, so all four values sit just inside the limit. A shift of exactly 4.0 scores 0, so
  // the comparison is strict. The last row covers the same area as the frame, but its stored x is
  // 500 against 100, so it does not match.
  const Case cases[] = {
      {"equal title", QString("Report"), std::nullopt, QString("Report"), frame, 100},
      {"contained title", QString("Report"), std::nullopt, QString("Quarterly report — final"), frame, 40},
      {"containment the other way counts nothing", QString("Quarterly report — final"), std::nullopt, QString("Report"), frame, 0},
      {"equal after trimming", QString(" Report "), std::nullopt, QString("Report\n"), frame, 100},
      {"blank titles count nothing", QString(" "), std::nullopt, QString(" "), frame, 0},
      {"frame within 3.99", std::nullopt, frame.adjusted(3.99, 3.99, 7.98, 7.98), std::nullopt, frame, 80},
      {"a difference of exactly 4.0", std::nullopt, frame.translated(4.0, 0), std::nullopt, frame, 0},
      {"contained title and frame", QString("report"), frame, QString("Report draft"), frame, 120},
      {"equal title and frame", QString("Report"), frame, QString("Report"), frame, 180},
      {"stored values, not standardised", std::nullopt, QRectF(500, 400, -400, -300), std::nullopt, frame, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CollectedWindow window = collected(1, c.windowTitle, c.windowBounds);
    EXPECT_EQ(windowMatchScore(snapshot(std::nullopt, c.axTitle, c.axFrame), window), c.score);
  }
}

TEST(BestMatchingWindowID, HighestScoreAndFirstOnTies) {
  const QRectF frame(0, 0, 400, 300);
  // The first two windows are shifted by 50 and 90, far outside the frame tolerance, so among the
  // first three only window 3 can earn the 80 points for its frame.
  const CollectedWindows windows = {collected(1, QString("Quarterly report — final"), frame.translated(50, 50)),
                                    collected(2, QString("Report"), frame.translated(90, 90)),
                                    collected(3, QString("Notes"), frame), collected(4, QString("Other report"))};
  // Picks candidates by position in the list above, in the given order, since order decides ties.
  // The candidates are pointers into that list, which stays alive and unchanged through the calls.
  auto best = [&](const AccessibilityWindowSnapshot& s, std::vector<std::size_t> indexes) {
    std::vector<const CollectedWindow*> candidates;
    for (std::size_t i : indexes) candidates.push_back(&windows[i]);
    return bestMatchingWindowID(s, candidates);
  };
  EXPECT_EQ(best(snapshot(std::nullopt, QString("Report")), {0, 3}), CGWindowID(1));      // 40, 40: first
  EXPECT_EQ(best(snapshot(std::nullopt, QString("Report")), {0, 1, 3}), CGWindowID(2));   // 100
  EXPECT_EQ(best(snapshot(std::nullopt, QString("Report"), frame), {0, 2}), CGWindowID(3));  // 80 beats 40
  EXPECT_EQ(best(snapshot(std::nullopt, QString("Report"), frame), {1, 2}), CGWindowID(2));  // 100 beats 80
  // With every score at 0 there is no answer at all. A zero must not win merely by being the first
  // candidate.
  EXPECT_EQ(best(snapshot(std::nullopt, QString("Draft")), {0, 1, 2, 3}), std::nullopt);
}

// A claim is a snapshot tied to a collected window, by number first and otherwise by best score. A
// Space with at least one claim keeps only its claimed windows, while a Space with none keeps
// everything.
TEST(MergeWithAccessibility, KeepsClaimedWindowsAndSpacesWithoutClaims) {
  const QRectF frame(0, 0, 400, 300);
  // Three windows on Space 1, one on Space 2.
  const CollectedWindows windows = {collected(10, QString("A"), frame, 1), collected(11, QString("B"), frame, 1),
                                    collected(12, std::nullopt, frame, 1), collected(20, QString("D"), frame, 2)};
  struct Case {
    const char* name;
    AccessibilityWindowSnapshots snapshots;
    std::vector<CGWindowID> kept;
  };
  // In the repeated-number row the first snapshot takes 10, so the second is scored against the
  // windows still free and its title "B" wins 11. In the next row "B" would again fit 11, but that
  // is taken and the others score 0, so it claims nothing. The last row claims 20 before 10 and
  // still expects 10 first: the result follows the collected order, not the order of claims.
  const Case cases[] = {
      {"two claimed by number; the other Space stays", {snapshot(10, std::nullopt), snapshot(12, std::nullopt)}, {10, 12, 20}},
      {"nothing matches: all stay", {snapshot(99, QString("Zzz"))}, {10, 11, 12, 20}},
      {"claimed by title", {snapshot(std::nullopt, QString("B"))}, {11, 20}},
      {"the same number twice: the second competes by score",
       {snapshot(10, std::nullopt), snapshot(10, QString("B"))},
       {10, 11, 20}},
      {"a claimed window cannot be claimed again", {snapshot(11, std::nullopt), snapshot(std::nullopt, QString("B"))}, {11, 20}},
      {"claims on both Spaces", {snapshot(20, std::nullopt), snapshot(std::nullopt, QString("A"))}, {10, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // In the row where nothing matches, untitled window 12 stays beside the titled 10 and 11. The
    // per-Space selection would have dropped it, so that selection must not run just because no
    // claim succeeded; it belongs to the case with no snapshots at all.
    EXPECT_EQ(idsOf(mergeWithAccessibility(windows, c.snapshots)), c.kept);
  }
  // Snapshots only filter collected windows and cannot add one, so an empty collection stays
  // empty.
  EXPECT_TRUE(mergeWithAccessibility({}, {snapshot(1, std::nullopt)}).empty());
}

// Windows 1 and 3 are both untitled and differ only in their Space. Window 1 goes because titled
// window 2 shares its Space, while 3 is alone on Space 2 and stays. Selecting over the whole list
// at once would lose Space 2 entirely.
TEST(MergeWithAccessibility, WithoutSnapshotsSelectsPerSpace) {
  const CollectedWindows windows = {collected(1, std::nullopt, QRectF(0, 40, 10, 10), 1),
                                    collected(2, QString("Doc"), QRectF(0, 40, 10, 10), 1),
                                    collected(3, std::nullopt, QRectF(0, 40, 10, 10), 2)};
  EXPECT_EQ(idsOf(mergeWithAccessibility(windows, {})), (std::vector<CGWindowID>{2, 3}));
}

// Selection works in two steps. Untitled windows go if the group has a titled one, and then the
// titled windows below the top edge act as anchors for judging those at y = 0 or above.
TEST(SelectSpaceGroup, DropsUntitledAndFullSizeTopEdgeWindows) {
  struct Case {
    const char* name;
    CollectedWindows group;
    std::vector<CGWindowID> kept;
  };
  // In the smaller-window row the anchor's width is stored as -800 and has to count as 800.
  // Compared raw, 799 would exceed it and window 1 would be dropped. In the row without anchors,
  // untitled window 3 lies below the edge but was already removed. Had it served as an anchor, its
  // 10 by 10 size would have driven out both titled windows.
  const Case cases[] = {
      {"no titled windows: all stay",
       {collected(1, std::nullopt, QRectF(0, 0, 10, 10)), collected(2, std::nullopt, QRectF(0, 30, 10, 10))},
       {1, 2}},
      {"untitled windows go", {collected(1, std::nullopt, QRectF(0, 30, 10, 10)), collected(2, QString("T"), QRectF(0, 30, 10, 10))}, {2}},
      {"a top-edge window as large as every anchor goes",
       {collected(1, QString("Strip"), QRectF(0, 0, 800, 600)), collected(2, QString("Doc"), QRectF(0, 30, 800, 600))},
       {2}},
      {"a smaller top-edge window stays",
       {collected(1, QString("Small"), QRectF(0, -5, 799, 600)), collected(2, QString("Doc"), QRectF(0, 30, -800, 600))},
       {1, 2}},
      {"no anchors below the top edge: the titled base",
       {collected(1, QString("A"), QRectF(0, 0, 800, 600)), collected(2, QString("B"), QRectF(0, 0, 10, 10)),
        collected(3, std::nullopt, QRectF(0, 30, 10, 10))},
       {1, 2}},
      {"single window", {collected(1, std::nullopt)}, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(idsOf(selectSpaceGroup(c.group)), c.kept);
  }
}

// For the editor's bundle identifier a title splits into title and subtitle only when a spaced em
// dash divides it into exactly two parts. Three parts, a hyphen or an en dash leave the title
// whole and put the application's name in the subtitle.
TEST(WindowTitles, TitleAndSubtitleByBundleIdentifier) {
  struct Case {
    QString title;
    std::optional<QString> bundle;
    QString expectedTitle;
    QString expectedSubtitle;
  };
  // Identifiers are compared with case: the lower-case spelling neither splits the title nor
  // yields the known name, and gets the caller's fallback like a missing identifier.
  const Case cases[] = {
      {"notes.md — tools", QString("com.microsoft.VSCode"), "notes.md", "tools"},
      {"a — b — c", QString("com.microsoft.VSCode"), "a — b — c", "Visual Studio Code"},
      {"notes.md - tools", QString("com.microsoft.VSCode"), "notes.md - tools", "Visual Studio Code"},
      {"notes.md – tools", QString("com.microsoft.VSCode"), "notes.md – tools", "Visual Studio Code"},
      {"notes.md — tools", QString("com.microsoft.vscode"), "notes.md — tools", "Fallback"},
      {"Downloads", QString("com.apple.finder"), "Downloads", "Finder"},
      {"Inbox", std::nullopt, "Inbox", "Fallback"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title.toStdString());
    const WindowTitleAndSubtitle result = titleAndSubtitle(c.title, c.bundle, "Fallback");
    EXPECT_EQ(result.title, c.expectedTitle);
    EXPECT_EQ(result.subtitle, c.expectedSubtitle);
  }
}

// The title is compared, ignoring case, with the owner name stored on the collected window.
// "SAFARI" equals "Safari" but not the application's own name, "Safari Browser", so comparing
// against the latter would let the repeated title through.
TEST(WindowTitles, CollectedWindowTitleUnavailableWhenItRepeatsTheOwner) {
  const FakeApplication safari(100, QString("Safari Browser"));
  const CollectedWindowTitle repeated = titleForCollectedWindow(collected(4711, QString("SAFARI"), {}, 1, 100, "Safari"), safari);
  EXPECT_EQ(repeated.title, "Window title unavailable");
  // The window number goes into the subtitle when the title is unavailable, so that several such
  // windows of one application can be told apart.
  EXPECT_EQ(repeated.subtitle, QString("Safari Browser • Window ID 4711"));
  EXPECT_TRUE(repeated.isTitleUnavailable);

  // With neither a title nor an application name, the subtitle falls back to the owner name
  // recorded with the window.
  const CollectedWindowTitle untitled =
      titleForCollectedWindow(collected(7, std::nullopt, {}, 1, 100, "Safari"), FakeApplication(100, std::nullopt));
  EXPECT_EQ(untitled.subtitle, QString("Safari • Window ID 7"));

  const CollectedWindowTitle titled = titleForCollectedWindow(collected(7, QString("Start Page"), {}, 1, 100, "Safari"), safari);
  EXPECT_EQ(titled.title, "Start Page");
  // A usable title identifies the window by itself, so the subtitle carries the application name
  // without the number.
  EXPECT_EQ(titled.subtitle, "Safari Browser");
  EXPECT_FALSE(titled.isTitleUnavailable);
}

// Indexes start at 1 and follow the screens sorted by x, then by y: (0, 0) is 1, (0, 800) is 2 and
// (1000, 0) is 3. Sorting by y first would swap the last two.
TEST(DisplayIndexForFrame, LargestOverlapInScreenOrder) {
  // Given out of order: the left screen is second in the system's list.
  const QList<QRectF> screens = {QRectF(1000, 0, 1000, 800), QRectF(0, 0, 1000, 800), QRectF(0, 800, 1000, 800)};
  struct Case {
    const char* name;
    std::optional<QRectF> frame;
    std::optional<int> index;
  };
  // The frame at x = 950 puts 50 of its 100 points of width on each screen, and the tie goes to
  // the lower index. At x = 990 the split is 10 to 90, so the right screen wins although the frame
  // starts on the left one. At x = 2000 the frame only meets the right screen's edge, and a zero
  // overlap gives no index.
  const Case cases[] = {
      {"absent frame", std::nullopt, std::nullopt},
      {"left screen", QRectF(10, 10, 100, 100), 1},
      {"below the left screen", QRectF(10, 900, 100, 100), 2},
      {"right screen", QRectF(1500, 10, 100, 100), 3},
      {"equal halves: first in order", QRectF(950, 10, 100, 100), 1},
      {"mostly right", QRectF(990, 10, 100, 100), 3},
      {"touching only", QRectF(2000, 0, 100, 100), std::nullopt},
      {"nowhere", QRectF(-500, -500, 10, 10), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(displayIndexForFrame(c.frame, screens), c.index);
  }
}

// These records are built from Accessibility elements alone, so the window number and the Space
// stay absent. Each element gives one record, even when its title or frame cannot be read.
TEST(AccessibilityOnlyWindows, OneRecordPerElementInOrder) {
  FakeSymbolResolver resolver;
  FakeAccessibility ax;
  // The first window starts at x = 1200, inside the second screen, which is where the expected
  // display index 2 comes from. The second window has no frame and so gets no display index.
  ax.screens = {QRectF(0, 0, 1000, 800), QRectF(1000, 0, 1000, 800)};
  const AXUIElement first = ax.addWindow(100, 1, std::nullopt, QRectF(1200, 10, 100, 100));
  ax.addWindow(100, 2, QString(" Home "), std::nullopt);
  AccessibilityWindowService service({nullptr, &ax, &resolver});

  const auto finder = service.makeAccessibilityOnlyWindows(FakeApplication(100, QString("Finder"), QString("com.apple.finder")), "f");
  ASSERT_EQ(finder.size(), 2u);
  EXPECT_EQ(finder[0].title, "Window title unavailable");
  EXPECT_EQ(finder[0].subtitle, "Finder");
  EXPECT_TRUE(finder[0].isTitleUnavailable);
  EXPECT_TRUE(sameElement(finder[0].accessibilityElement, first));
  EXPECT_EQ(finder[0].displayIndex, 2);
  EXPECT_EQ(finder[0].bounds, QRectF(1200, 10, 100, 100));
  EXPECT_EQ(finder[0].processIdentifier, 100);
  EXPECT_EQ(finder[0].windowServerID, std::nullopt);
  EXPECT_EQ(finder[0].spaceID, std::nullopt);
  EXPECT_EQ(finder[0].shortcutCode, "a");
  // The full code is the application's prefix followed by a letter given by position, so "f"
  // yields "fa" and then "fb".
  EXPECT_EQ(finder[0].fullShortcutCode, "fa");
  EXPECT_EQ(finder[1].title, "Home");
  EXPECT_FALSE(finder[1].isTitleUnavailable);
  EXPECT_EQ(finder[1].displayIndex, std::nullopt);
  EXPECT_EQ(finder[1].bounds, std::nullopt);
  EXPECT_EQ(finder[1].fullShortcutCode, "fb");
  // With no window number to tell these records apart, their own ids have to differ.
  EXPECT_NE(finder[0].id, finder[1].id);

  const auto nameless = service.makeAccessibilityOnlyWindows(FakeApplication(100, std::nullopt), "g");
  ASSERT_EQ(nameless.size(), 2u);
  // The last resort for the subtitle, used when the application has neither a known bundle
  // identifier nor a name.
  EXPECT_EQ(nameless[0].subtitle, "Application");
}

// Merging may pair by title, but attaching an element to a record may not. A wrong pairing here
// would tie the record to another window's element.
TEST(SwitcherWindowsFromCollected, ElementsAttachByWindowNumberOnly) {
  FakeSymbolResolver resolver;
  FakeAccessibility ax;
  ax.installWindowNumberFunction(resolver);
  const AXUIElement numbered = ax.addWindow(100, 1, QString("Inbox"), std::nullopt, 41);
  // This element has no number, and its title equals that of collected window 42. Leaving it
  // unattached shows that the score is not consulted at this step.
  ax.addWindow(100, 2, QString("Draft"), std::nullopt);  // would claim window 42 by title
  AccessibilityWindowService service({nullptr, &ax, &resolver});

  CollectedWindow inbox = collected(41, QString("Inbox"), QRectF(1, 2, 3, 4), 7, 100, "Mail");
  // These values are set by hand because the service has to copy them from the collected window
  // instead of working them out again.
  inbox.displayIndex = 2;
  inbox.spaceIndex = 1;
  inbox.isCurrentSpace = true;
  const CollectedWindows windows = {inbox, collected(42, QString("Draft"), {}, 8, 100, "Mail")};
  const auto records = service.makeSwitcherWindows(windows, FakeApplication(100, QString("Mail")), "m");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_TRUE(sameElement(records[0].accessibilityElement, numbered));
  EXPECT_EQ(records[0].windowServerID, CGWindowID(41));
  EXPECT_EQ(records[0].displayIndex, 2);
  EXPECT_EQ(records[0].spaceID, CGSSpaceID(7));
  EXPECT_EQ(records[0].spaceIndex, 1);
  EXPECT_TRUE(records[0].isCurrentSpace);
  EXPECT_FALSE(records[0].isFullScreen);
  EXPECT_EQ(records[0].bounds, QRectF(1, 2, 3, 4));
  EXPECT_EQ(records[0].title, "Inbox");
  EXPECT_EQ(records[0].subtitle, "Mail");
  EXPECT_EQ(records[0].fullShortcutCode, "ma");
  // A collected window without an element still becomes a record and keeps its place in the
  // shortcut order.
  EXPECT_FALSE(records[1].accessibilityElement);
  // The empty rectangle is carried over as a present value, unlike Accessibility-only records,
  // whose unreadable frame is absent.
  EXPECT_EQ(records[1].bounds, QRectF());
  EXPECT_EQ(records[1].fullShortcutCode, "mb");
  EXPECT_FALSE(records[1].isMock);
  EXPECT_EQ(records[1].activationMessage, std::nullopt);
}

}  // namespace
}  // namespace quorvix
