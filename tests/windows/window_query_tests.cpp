// The window query end to end over fakes: entry tests, every fallback to Accessibility-only lists,
// and the shared bridges.
#include "window_query_fakes.h"

#include "windows/accessibility_window_service.h"
#include "windows/ax_window_id_bridge.h"
#include "windows/sky_light_bridge.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace quorvix {
namespace {

using testing::display;
using testing::FakeApplication;
using testing::FakeWindowServerDesktop;
using testing::space;
using testing::windowEntry;

// Runs the window query over the hand-written fakes, from reading single window list entries up to
// complete results per application. The tests start from one small desktop and change one part of
// it before building the service. They check which windows are kept, in what order and under which
// Space, and when the query gives up the window server's list for Accessibility. The last part
// covers the bridges: one per resolver, even if several threads ask at once, and a compile-time
// check on their slots.
std::vector<CGWindowID> idsOf(const CollectedWindows& windows) {
  std::vector<CGWindowID> ids;
  for (const CollectedWindow& window : windows) ids.push_back(window.windowID);
  return ids;
}

std::vector<QString> titlesOf(const std::vector<SwitcherWindow>& records) {
  std::vector<QString> titles;
  for (const SwitcherWindow& record : records) titles.push_back(record.title);
  return titles;
}

// Mail (100) on an ordinary and a full-screen Space, Notes (200) on the second display, and Palette (300)
// whose only window-server window is on layer 25.
struct SmallDesktop : FakeWindowServerDesktop {
  std::shared_ptr<FakeApplication> mail = std::make_shared<FakeApplication>(100, QString("Mail"));
  std::shared_ptr<FakeApplication> notes = std::make_shared<FakeApplication>(200, QString("Notes"));
  std::shared_ptr<FakeApplication> palette = std::make_shared<FakeApplication>(300, QString("Palette"));

  SmallDesktop() {
    // The first display has ordinary Space 1, which is current, and full-screen Space 2; the
    // second has just Space 3.
    displays = QVariantList{display({space(1), space(2, 4)}, 1), display({space(3)}, 3)};
    windowServer.answer = QVariantList{
        windowEntry(11, 100, "Mail", QString("Inbox"), QRectF(0, 30, 800, 600)),
        windowEntry(12, 100, "Mail", QString("Draft"), QRectF(0, 0, 1440, 900)),
        windowEntry(21, 200, "Notes", QString("List"), QRectF(1500, 30, 400, 400)),
        windowEntry(31, 300, "Palette", QString("Tools"), QRectF(0, 30, 50, 50), 25),
    };
    // Window 31 does have a Space, so it is its layer that keeps Palette out of the window
    // server's list.
    spacesOfWindow = {{11, {1}}, {12, {2}}, {21, {3}}, {31, {1}}};
    // The second screen starts at x = 1440, so frames at x = 1500 lie on display 2.
    accessibility.screens = {QRectF(0, 0, 1440, 900), QRectF(1440, 0, 1000, 800)};
    accessibility.addWindow(100, 1, QString("Inbox"), QRectF(0, 30, 800, 600), 11);
    accessibility.addWindow(100, 2, QString("Draft"), QRectF(0, 0, 1440, 900), 12);
    accessibility.addWindow(200, 3, QString("List"), QRectF(1500, 30, 400, 400), 21);
    // Differs from entry 31 on purpose: another title, another display and no number, so a test
    // can tell which source answered.
    accessibility.addWindow(300, 4, QString("Palette window"), QRectF(1500, 30, 50, 50));
  }

  std::vector<WindowQueryRequest> requests(bool screenRecording = true) const {
    return {{mail, "a", screenRecording}, {notes, "b", screenRecording}, {palette, "c", screenRecording}};
  }
};

TEST(WindowQuery, EmptyRequestsGiveAnEmptyMap) {
  SmallDesktop desktop;
  EXPECT_TRUE(AccessibilityWindowService(desktop.platform()).windows({}).empty());
}

TEST(WindowQuery, WindowServerPathWithAccessibilityOnlyForLayeredApplications) {
  SmallDesktop desktop;
  const WindowsByProcess result = AccessibilityWindowService(desktop.platform()).windows(desktop.requests());
  // Palette counts here too, although the window server's list gives it nothing.
  ASSERT_EQ(result.size(), 3u);

  const auto& mail = result.at(100);
  // Draft covers 1440 x 900 = 1,296,000 and Inbox 800 x 600 = 480,000, so the order differs from
  // that of the window list.
  ASSERT_EQ(mail.size(), 2u);
  // Titled, then larger area first: the full-screen Draft before Inbox.
  EXPECT_EQ(mail[0].windowServerID, CGWindowID(12));
  EXPECT_TRUE(mail[0].isFullScreen);
  EXPECT_EQ(mail[0].spaceIndex, std::nullopt);
  EXPECT_EQ(mail[1].windowServerID, CGWindowID(11));
  EXPECT_EQ(mail[1].spaceIndex, 1);
  EXPECT_TRUE(mail[1].isCurrentSpace);
  EXPECT_TRUE(mail[1].accessibilityElement);
  // a for the application and b for the second record; the letter follows the sorted position, not
  // the window number.
  EXPECT_EQ(mail[1].fullShortcutCode, "ab");

  const auto& notes = result.at(200);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].displayIndex, 2);

  // Layer 25 only: answered from Accessibility, with its own title and no window-server fields.
  const auto& palette = result.at(300);
  ASSERT_EQ(palette.size(), 1u);
  EXPECT_EQ(palette[0].title, "Palette window");
  EXPECT_EQ(palette[0].windowServerID, std::nullopt);
  // From the frame at x = 1500. The window server's bounds for Palette would have put it on
  // display 1.
  EXPECT_EQ(palette[0].displayIndex, 2);
}

// Spoils one requirement of the window server path at a time. The whole result then has to come
// from Accessibility, with no mix of the two sources.
TEST(WindowQuery, EveryFallbackAnswersFromAccessibilityAlone) {
  struct Case {
    const char* name;
    bool screenRecording;
    std::function<void(SmallDesktop&)> spoil;
  };
  // In the case of another shape the symbol is present but takes an int, so its stored type does
  // not match the expected one and it counts as missing.
  const Case cases[] = {
      {"no Screen Recording", false, [](SmallDesktop&) {}},
      {"library missing", true, [](SmallDesktop& d) { d.resolver.removeLibrary(kSkyLightLibraryPath); }},
      {"no SLSMainConnectionID", true, [](SmallDesktop& d) { d.resolver.removeSymbol(kSkyLightLibraryPath, "SLSMainConnectionID"); }},
      {"no SLSCopyManagedDisplaySpaces", true,
       [](SmallDesktop& d) { d.resolver.removeSymbol(kSkyLightLibraryPath, "SLSCopyManagedDisplaySpaces"); }},
      {"no SLSCopySpacesForWindows", true,
       [](SmallDesktop& d) { d.resolver.removeSymbol(kSkyLightLibraryPath, "SLSCopySpacesForWindows"); }},
      {"symbol of another shape", true,
       [](SmallDesktop& d) { d.resolver.addSymbol(kSkyLightLibraryPath, "SLSMainConnectionID", std::function<CGSConnectionID(int)>([](int) { return 7; })); }},
      {"connection 0", true, [](SmallDesktop& d) { d.connection = 0; }},
      {"no displays", true, [](SmallDesktop& d) { d.displays = QVariantList{}; }},
      {"displays not dictionaries", true, [](SmallDesktop& d) { d.displays = QVariantList{1, 2}; }},
      {"displays nothing", true, [](SmallDesktop& d) { d.displays = QVariant(); }},
      {"null window list", true, [](SmallDesktop& d) { d.windowServer.answer = QVariant(); }},
      {"window list not a list", true, [](SmallDesktop& d) { d.windowServer.answer = QVariantMap{{"a", 1}}; }},
      {"no window on any Space", true, [](SmallDesktop& d) { d.spacesOfWindow.clear(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SmallDesktop desktop;
    // Runs before the service is built, because a bridge once made is kept and would not notice a
    // removed symbol.
    c.spoil(desktop);
    AccessibilityWindowService service(desktop.platform());
    const WindowsByProcess result = service.windows(desktop.requests(c.screenRecording));
    ASSERT_EQ(result.size(), 3u);
    for (const auto& [pid, records] : result) {
      for (const SwitcherWindow& record : records) {
        EXPECT_EQ(record.windowServerID, std::nullopt) << pid;
        EXPECT_EQ(record.spaceID, std::nullopt) << pid;
      }
    }
    // The order in which the elements were added. The window server path would have put the larger
    // Draft first, so the order also shows which path answered.
    EXPECT_EQ(titlesOf(result.at(100)), (std::vector<QString>{"Inbox", "Draft"}));
    EXPECT_EQ(titlesOf(result.at(200)), std::vector<QString>{"List"});
    EXPECT_EQ(titlesOf(result.at(300)), std::vector<QString>{"Palette window"});
  }
}

// No source is left, but the map still has a key per requested application.
TEST(WindowQuery, WithoutTrustAndScreenRecordingEveryListIsEmpty) {
  SmallDesktop desktop;
  desktop.accessibility.trusted = false;
  const WindowsByProcess result = AccessibilityWindowService(desktop.platform()).windows(desktop.requests(false));
  ASSERT_EQ(result.size(), 3u);
  for (const auto& [pid, records] : result) EXPECT_TRUE(records.empty()) << pid;
}

TEST(WindowQuery, WithoutTrustCollectedWindowsStayButGetNoElement) {
  SmallDesktop desktop;
  desktop.accessibility.trusted = false;
  const WindowsByProcess result = AccessibilityWindowService(desktop.platform()).windows(desktop.requests());
  // The list comes from the window server, which needs no Accessibility trust. Matching cannot
  // run, and that must not count as a reason to drop the windows.
  ASSERT_EQ(result.at(100).size(), 2u);
  EXPECT_FALSE(result.at(100)[0].accessibilityElement);
  // Palette depends on Accessibility alone, so without trust it has nothing.
  EXPECT_TRUE(result.at(300).empty());
}

// Calls the reading step directly, with one entry per rule. The titles tell the entries apart, and
// the numbers in the result show which were kept.
TEST(WindowListReading, EntryTestsInOrder) {
  SmallDesktop desktop;
  QVariantMap noNumber = windowEntry(0, 100, "Mail", QString("A"));
  noNumber.remove(kCGWindowNumber);
  QVariantMap textNumber = windowEntry(0, 100, "Mail", QString("B"));
  // Number 50 has a Space in the table below, so if the text were accepted as a number the entry
  // would turn up in the result.
  textNumber[kCGWindowNumber] = "50";
  QVariantMap noPID = windowEntry(51, 100, "Mail", QString("C"));
  noPID.remove(kCGWindowOwnerPID);
  QVariantMap badBounds = windowEntry(55, 100, "Mail", QString("Bad bounds"));
  // One value as text spoils the rectangle, but the entry stays, with empty bounds.
  badBounds[kCGWindowBounds] = QVariantMap{{"X", 1}, {"Y", "2"}, {"Width", 3}, {"Height", 4}};
  // A missing layer passes as layer 0. The spaces and the line break around the names test the
  // trimming.
  QVariantMap noLayer = windowEntry(56, 100, " Mail\n", QString(" Spaced "), QRectF(0, 0, 10, 10), QVariant());
  // A layer given as text does not exclude the entry, even though it spells 3.
  QVariantMap textLayer = windowEntry(57, 100, "Mail", QString("Text layer"), QRectF(0, 0, 10, 10), "3");
  desktop.windowServer.answer = QVariantList{
      noNumber,
      textNumber,
      noPID,
      windowEntry(52, 100, "  ", QString("Blank owner")),
      windowEntry(53, 999, "Other", QString("Not requested")),
      windowEntry(54, 100, "Mail", QString("Layer 3"), QRectF(0, 0, 10, 10), 3),
      windowEntry(54, 100, "Mail", QString("Same number, layer 0")),  // the number was taken above
      badBounds,
      noLayer,
      textLayer,
      windowEntry(58, 100, "Mail", QString("No Space")),
      windowEntry(59, 100, "Mail", std::nullopt, QRectF(0, 0, 10, 10), 0.5),
      windowEntry(60, 100, "Mail", QString("Two Spaces")),
  };
  // Most entries that should be dropped have a Space here, so their absence is due to the entry
  // tests. Number 58 has none and is dropped for that. The text \"+1\" reads as Space 1, while
  // \"x\" is skipped without losing the other Spaces of window 60.
  desktop.spacesOfWindow = {{50, {1}}, {51, {1}}, {52, {1}}, {53, {1}}, {54, {1}}, {55, {1}},
                            {56, {1}}, {57, {"+1"}}, {59, {1}}, {60, {QVariant(2), "x", QVariant(1)}}};

  AccessibilityWindowService service(desktop.platform());
  const CollectedWindowsBySpace bySpace = service.readWindowList(7, {100});
  ASSERT_EQ(bySpace.size(), 2u);
  // Sorted by owner, then title.
  const CollectedWindows& first = bySpace.at(1);
  // The owners are equal after trimming, so the titles decide: Bad bounds, Spaced, Text layer, Two
  // Spaces.
  EXPECT_EQ(idsOf(first), (std::vector<CGWindowID>{55, 56, 57, 60}));
  EXPECT_EQ(first[0].bounds, QRectF());
  EXPECT_EQ(first[1].ownerName, "Mail");
  EXPECT_EQ(first[1].title, QString("Spaced"));
  EXPECT_EQ(first[1].bounds, QRectF(0, 0, 10, 10));
  EXPECT_EQ(first[3].spaceID, CGSSpaceID(1));
  // Reading knows the Space id but not the display; that is filled in when the Spaces are walked
  // in display order.
  EXPECT_EQ(first[3].displayIndex, std::nullopt);
  // At this stage window 60 is listed under both of its Spaces; the duplicate is removed later,
  // during collection.
  EXPECT_EQ(idsOf(bySpace.at(2)), std::vector<CGWindowID>{60});
}

TEST(WindowCollection, AWindowOnTwoSpacesIsKeptOnceUnderTheFirstMet) {
  SmallDesktop desktop;
  // Ids are out of numeric order on purpose, so that sorting by id would give other results than
  // display order.
  desktop.displays = QVariantList{display({space(5), space(1), space(6)}, 6), display({space(3)}, 3)};
  // The table names the later Space first for both Mail windows, so taking the first entry of a
  // window's own list would give the wrong Space.
  desktop.spacesOfWindow = {{11, {3, 6}}, {12, {6, 1}}, {21, {3}}};
  AccessibilityWindowService service(desktop.platform());
  const WindowQueryRequest mail{desktop.mail, "a", true};
  // The map holds a pointer to the request, which has to live until the call returns.
  const CollectedWindowsByProcess collection = service.collectWindows({{100, &mail}});
  ASSERT_EQ(collection.size(), 1u);
  const CollectedWindows& windows = collection.at(100);
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_EQ(windows[0].windowID, CGWindowID(12));
  EXPECT_EQ(windows[0].spaceID, CGSSpaceID(1));  // Space order within the first display
  // Space 1 stands second in the row 5, 1, 6. The index is a position, not the id.
  EXPECT_EQ(windows[0].spaceIndex, 2);
  EXPECT_FALSE(windows[0].isCurrentSpace);
  EXPECT_EQ(windows[1].spaceID, CGSSpaceID(6));  // first display before the second
  EXPECT_EQ(windows[1].spaceIndex, 3);
  EXPECT_TRUE(windows[1].isCurrentSpace);
}

TEST(WindowCollection, MatchingKeepsClaimedWindowsOfTheCurrentSpace) {
  SmallDesktop desktop;
  desktop.windowServer.answer = QVariantList{
      windowEntry(11, 100, "Mail", QString("Inbox"), QRectF(0, 30, 800, 600)),
      windowEntry(13, 100, "Mail", QString("Hidden helper"), QRectF(0, 30, 200, 100)),
      windowEntry(14, 100, "Mail", QString("Viewer"), QRectF(0, 30, 300, 300)),
      windowEntry(15, 100, "Mail", QString("Elsewhere"), QRectF(0, 30, 300, 300)),
  };
  desktop.spacesOfWindow = {{11, {1}}, {13, {1}}, {14, {1}}, {15, {3}}};
  // Removes the elements that the small desktop listed, so that just the two added below can claim
  // a window.
  desktop.accessibility.windowLists.clear();
  // Has no frame, so the claim rests on the window number or the title.
  desktop.accessibility.addWindow(100, 1, QString("Inbox"), std::nullopt, 11);
  desktop.accessibility.addWindow(100, 2, QString("Viewer"), std::nullopt, 14);
  const WindowQueryRequest mail{desktop.mail, "a", true};
  const auto collection = AccessibilityWindowService(desktop.platform()).collectWindows({{100, &mail}});
  // Window 13 on Space 1 has no element and is dropped, while 15 on Space 3 stays without one. By
  // area 11 comes first with 480,000; 15 and 14 tie at 90,000, and Elsewhere sorts before Viewer.
  EXPECT_EQ(idsOf(collection.at(100)), (std::vector<CGWindowID>{11, 15, 14}));
}

TEST(SkyLightBridgeSharing, OneBridgePerResolverUnderConcurrentFirstUse) {
  SmallDesktop desktop;
  AccessibilityWindowService service(desktop.platform());
  const auto requests = desktop.requests();
  std::vector<std::thread> threads;
  // Sized before the threads start, so each thread writes its own element and the vector does not
  // grow under them.
  std::vector<WindowsByProcess> results(6);
  for (std::size_t i = 0; i < results.size(); ++i)
    threads.emplace_back([&, i] { results[i] = service.windows(requests); });
  // The results and the counter may be read once the threads have finished.
  for (std::thread& thread : threads) thread.join();
  for (const WindowsByProcess& result : results) EXPECT_EQ(result.at(100).size(), 2u);
  // Six queries at once must not open a library twice, so the first use has to be guarded.
  EXPECT_EQ(desktop.resolver.opens.load(), 2);  // SkyLight and HIServices, once each

  SmallDesktop other;  // a second resolver gets its own bridge
  // Has to come before the first use of this resolver's bridge, which would otherwise keep a
  // handle.
  other.resolver.removeLibrary(kSkyLightLibraryPath);
  EXPECT_FALSE(SkyLightBridge::shared(other.resolver).handle);
  // The other resolver's failure does not touch the bridge that the threads made.
  EXPECT_TRUE(SkyLightBridge::shared(desktop.resolver).handle);
}

// A bridge without a slot of its own does not compile, rather than failing when first used.
template <class Bridge>
concept ResolverBridge = requires(SymbolResolver& resolver) { resolver.bridge<Bridge>(); };
// Has a fitting constructor, so the missing slot constant is what rules it out.
struct BridgeWithoutSlot {
  explicit BridgeWithoutSlot(SymbolResolver&) {}
};
// The count value is one past the usable slots, so declaring a constant is not enough; it must
// also be in range.
struct BridgePastTheSlots {
  static constexpr SymbolResolver::BridgeSlot kBridgeSlot = SymbolResolver::BridgeSlot::count;
  explicit BridgePastTheSlots(SymbolResolver&) {}
};
// Shows that the concept can hold at all. Without this line the negative check below would also
// pass if the expression were wrong for some other reason.
static_assert(ResolverBridge<SkyLightBridge> && ResolverBridge<AXWindowIDBridge>);
static_assert(!ResolverBridge<BridgeWithoutSlot> && !ResolverBridge<BridgePastTheSlots>);

}  // namespace
}  // namespace quorvix
