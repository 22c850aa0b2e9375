// The write side of the simulated desktop: what the activation's calls change, and how they fail.
#include "activation_harness.h"

#include <gtest/gtest.h>

namespace quorvix::test {
namespace {

using sim::SimAccessibility;

// Each test makes a call, then reads the simulated desktop back through h.state to see what moved,
// so a success code alone is not enough to pass. Window server calls go through functions resolved
// by name from the simulated SkyLight library, and accessibility calls go straight to
// h.accessibility. SetUp loads targets.json, and the expected values rest on it: process 600 is in
// front, process 500 owns windows 501 to 503 with 502 focused, and the two displays show Spaces 10
// and 20. A change to that fixture therefore means recounting the numbers here. Faults and delays
// are set on h.windowServer before the call they are to affect.
struct WriteSide : ::testing::Test {
  ActivationHarness h;
  void SetUp() override { h.loadFixture("targets.json"); }

  // The lookup is checked with EXPECT because gtest's ASSERT macros can only be used in functions
  // that return void. A failed lookup is reported, but the calling test goes on.
  ProcessSerialNumber psnOf(std::int32_t pid) {
    ProcessSerialNumber psn;
    EXPECT_EQ(h.accessibility.processForPID(pid, &psn), 0);
    return psn;
  }
  // Nothing ties the function type to the name string, so a caller has to change the two together.
  template <class Fn>
  Fn skyLight(const char* name) {
    const auto library = h.symbols.openLibrary(kSkyLightFrameworkLinkPath, SymbolResolver::kBindNow);
    EXPECT_TRUE(library);
    const auto fn = h.symbols.resolve<Fn>(*library, name);
    EXPECT_TRUE(fn) << name;
    return *fn;
  }
  // The argument is an index into the display list, counted from 0, so display 2 is
  // currentSpace(1). The answer is optional because a display can be without a current Space.
  std::optional<sim::SpaceID> currentSpace(std::size_t display) {
    return h.state([&](const sim::DesktopState& s) { return s.displays[display].currentSpace; });
  }
  // The process must be running, since the result of findApplication is dereferenced without a
  // test.
  std::optional<sim::WindowNumber> focusedWindow(sim::ProcessID pid) {
    return h.state([&](const sim::DesktopState& s) { return s.findApplication(pid)->focusedWindow; });
  }
  sim::ProcessID frontmost() {
    return h.state([](const sim::DesktopState& s) { return s.frontmostApplication()->pid; });
  }
};

TEST_F(WriteSide, BothLibraryPathsReachOneLibrary) {
  const auto versioned = h.symbols.openLibrary(kSkyLightLibraryPath, SymbolResolver::kBindNow);
  const auto link = h.symbols.openLibrary(kSkyLightFrameworkLinkPath, SymbolResolver::kBindNow);
  ASSERT_TRUE(versioned && link);
  EXPECT_EQ(*versioned, *link);
  // Removing the library under one path must make the other path fail too. Equal handles show that
  // the paths meet, and this shows that there is no second entry left behind the link.
  h.symbols.removeLibrary(kSkyLightLibraryPath);
  EXPECT_FALSE(h.symbols.openLibrary(kSkyLightFrameworkLinkPath, SymbolResolver::kBindNow));
}

// One call has to move four things together: the front process, that process's focused window, the
// current Space of the window's display, and the window's place in the stacking order.
TEST_F(WriteSide, AcceptedSetFrontBringsProcessWindowAndSpaceForward) {
  const auto setFront = skyLight<SLPSSetFrontProcessWithOptionsFn>("_SLPSSetFrontProcessWithOptions");
  const ProcessSerialNumber writer = psnOf(500);
  ASSERT_EQ(setFront(&writer, 503, 0x200), kCGErrorSuccess);
  EXPECT_EQ(frontmost(), 500);
  EXPECT_EQ(focusedWindow(500), 503u);
  EXPECT_EQ(currentSpace(1), 21u);  // 503 lives on display 2's Space 21
  EXPECT_EQ(currentSpace(0), 10u);  // the other display is untouched
  // The window list runs from front to back, so its first entry is the frontmost window.
  EXPECT_EQ(h.state([](const sim::DesktopState& s) { return s.windows.front().number; }), 503u);
}

// Options decide how much comes forward. With 0x200 or 0, only 503 moves ahead of 601. Adding
// 0x100 brings the other windows of process 500 along behind it, and adding 0x400 moves the
// process alone, leaving the stacking order and Space 20 as they were. An unknown bit refuses the
// whole call, even beside a valid one, as in 0x201.
TEST_F(WriteSide, SetFrontChecksItsOptions) {
  const struct {
    const char* name;
    std::uint32_t options;
    CGError answer;
    sim::ProcessID front;
    // This is the complete window list from front to back after the call, so a window that moved
    // without reason fails the case as well.
    std::vector<sim::WindowNumber> order;
    sim::SpaceID display2;
  } cases[] = {
      {"user generated", 0x200, kCGErrorSuccess, 500, {503, 601, 501, 502}, 21},
      {"no flags", 0, kCGErrorSuccess, 500, {503, 601, 501, 502}, 21},
      {"all windows", 0x300, kCGErrorSuccess, 500, {503, 501, 502, 601}, 21},
      {"no windows: the process only", 0x600, kCGErrorSuccess, 500, {601, 501, 502, 503}, 20},
      {"an unknown flag", 0x201, kCGErrorIllegalArgument, 600, {601, 501, 502, 503}, 20},
      {"a high unknown flag", 0x80000200, kCGErrorIllegalArgument, 600, {601, 501, 502, 503}, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Accepted calls reorder windows and switch Spaces, so each case needs its own desktop. On a
    // shared one, a refused case would find 500 already in front instead of 600.
    ActivationHarness fresh;
    fresh.loadFixture("targets.json");
    const auto library = fresh.symbols.openLibrary(kSkyLightFrameworkLinkPath, SymbolResolver::kBindNow);
    ASSERT_TRUE(library);
    const auto setFront =
        *fresh.symbols.resolve<SLPSSetFrontProcessWithOptionsFn>(*library, "_SLPSSetFrontProcessWithOptions");
    ProcessSerialNumber writer;
    ASSERT_EQ(fresh.accessibility.processForPID(500, &writer), 0);
    EXPECT_EQ(setFront(&writer, 503, c.options), c.answer);
    fresh.state([&](const sim::DesktopState& s) {
      EXPECT_EQ(s.frontmostApplication()->pid, c.front);
      std::vector<sim::WindowNumber> order;
      for (const sim::WindowState& w : s.windows) order.push_back(w.number);
      EXPECT_EQ(order, c.order);
      EXPECT_EQ(s.displays[1].currentSpace, c.display2);
    });
  }
}

// Two kinds of refusal are covered, an error injected into the window server and a serial number
// that belongs to no process. The state is read once at the end, so neither may have left a trace.
TEST_F(WriteSide, RefusedSetFrontChangesNothing) {
  const auto setFront = skyLight<SLPSSetFrontProcessWithOptionsFn>("_SLPSSetFrontProcessWithOptions");
  const ProcessSerialNumber writer = psnOf(500);
  sim::WindowServerFaults faults;
  faults.setFrontProcessError = -1;
  h.windowServer.setFaults(faults);
  EXPECT_EQ(setFront(&writer, 503, 0x200), -1);
  // The injected error has to be cleared first, or it could hide the answer that the unknown
  // serial number gets by itself.
  h.windowServer.setFaults({});
  const ProcessSerialNumber unknown{0, 0xFFFF};
  EXPECT_EQ(setFront(&unknown, 503, 0x200), kCGErrorIllegalArgument);
  EXPECT_EQ(frontmost(), 600);
  EXPECT_EQ(focusedWindow(500), 502u);
  EXPECT_EQ(currentSpace(1), 20u);
}

TEST_F(WriteSide, SerialNumbersOfEndedProcessesNameNothing) {
  // The serial number is taken while the process still runs, because it can't be looked up
  // afterwards. It then stands for one that a caller kept too long, which must be refused and not
  // reach another process.
  const ProcessSerialNumber writer = psnOf(500);
  ASSERT_TRUE(h.desktop.terminateApplication(500));
  ProcessSerialNumber psn;
  EXPECT_EQ(h.accessibility.processForPID(500, &psn), kProcNotFound);
  const auto setFront = skyLight<SLPSSetFrontProcessWithOptionsFn>("_SLPSSetFrontProcessWithOptions");
  EXPECT_EQ(setFront(&writer, 0, 0x200), kCGErrorIllegalArgument);
}

// A record is stored byte for byte, and phase() and windowNumber() read from those bytes. The
// phase is byte 8. The window number has its low byte at 60 and its next byte at 61, so 0xF7 and
// 0x01 give 0x01F7, which is 503.
TEST_F(WriteSide, PostedRecordsAreKeptWhole) {
  const auto post = skyLight<SLPSPostEventRecordToFn>("SLPSPostEventRecordTo");
  std::array<std::uint8_t, kEventRecordSize> bytes{};
  bytes[8] = 2;
  bytes[60] = 0xF7;
  bytes[61] = 0x01;
  // A nonzero byte this far back makes the comparison below notice a copy that lost or cleared the
  // end of the record.
  bytes[255] = 0xAA;
  const ProcessSerialNumber writer = psnOf(500);
  ASSERT_EQ(post(&writer, bytes.data()), kCGErrorSuccess);
  const auto records = h.windowServer.postedEventRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].pid, 500);
  EXPECT_EQ(records[0].phase(), 2);
  EXPECT_EQ(records[0].windowNumber(), 0x01F7u);
  EXPECT_EQ(records[0].bytes, QByteArray(reinterpret_cast<const char*>(bytes.data()), kEventRecordSize));

  sim::WindowServerFaults faults;
  faults.postEventRecordError = 7;
  h.windowServer.setFaults(faults);
  EXPECT_EQ(post(&writer, bytes.data()), 7);
  // The failed post returned the injected code and stored nothing, so the count is still the one
  // from the accepted post.
  EXPECT_EQ(h.windowServer.postedEventRecords().size(), 1u);
}

// A switch is only a request: the display keeps its old Space until the configured delay has run
// out on virtual time. An unknown Space and a connection of 0 both yield no display.
TEST_F(WriteSide, SpaceSwitchTakesEffectAfterTheDelayOrNever) {
  const auto displayFor = skyLight<SLSCopyManagedDisplayForSpaceFn>("SLSCopyManagedDisplayForSpace");
  const auto setCurrent = skyLight<SLSManagedDisplaySetCurrentSpaceFn>("SLSManagedDisplaySetCurrentSpace");
  const CGSConnectionID connection = sim::SimWindowServer::kConnectionID;
  EXPECT_EQ(displayFor(connection, 21), QStringLiteral("DISPLAY-TWO"));
  EXPECT_EQ(displayFor(connection, 99), std::nullopt);
  EXPECT_EQ(displayFor(0, 21), std::nullopt);

  sim::WindowServerFaults faults;
  faults.spaceSwitchDelay = 300ms;
  h.windowServer.setFaults(faults);
  setCurrent(connection, QStringLiteral("DISPLAY-TWO"), 21);
  // Stopping one millisecond early and then driving the last one pins the change to exactly 300
  // ms.
  h.drive(299ms);
  EXPECT_EQ(currentSpace(1), 20u);
  h.drive(1ms);
  EXPECT_EQ(currentSpace(1), 21u);

  // A Space of another display, or a switch the window server never carries out, changes nothing.
  setCurrent(connection, QStringLiteral("DISPLAY-TWO"), 11);
  // An empty delay means that the switch never happens, which differs from a delay of zero. The
  // request just above was still made under the 300 ms delay, so only its mismatched display can
  // keep it from taking effect.
  faults.spaceSwitchDelay.reset();
  h.windowServer.setFaults(faults);
  setCurrent(connection, QStringLiteral("DISPLAY-ONE"), 11);
  // Ten seconds is far beyond the 300 ms delay, so a switch that was merely late would show up
  // here.
  h.drive(10s);
  EXPECT_EQ(currentSpace(0), 10u);
  EXPECT_EQ(currentSpace(1), 21u);
}

TEST_F(WriteSide, SpaceFrontProcessIsRemembered) {
  const auto setFrontPSN = skyLight<SLSSpaceSetFrontPSNFn>("SLSSpaceSetFrontPSN");
  const CGSConnectionID connection = sim::SimWindowServer::kConnectionID;
  EXPECT_EQ(setFrontPSN(connection, 10, psnOf(600)), kCGErrorSuccess);
  // A Space that doesn't exist is refused, and the last check makes sure that nothing was stored
  // under its number.
  EXPECT_EQ(setFrontPSN(connection, 99, psnOf(600)), kCGErrorIllegalArgument);
  EXPECT_EQ(h.windowServer.frontProcessOfSpace(10), 600);
  EXPECT_EQ(h.windowServer.frontProcessOfSpace(99), std::nullopt);
}

// The token is 20 bytes: the process id in 4 bytes at offset 0, 4 bytes left at zero, a fixed
// 4-byte value at offset 8, and a 64-bit element id at offset 12. Parsing yields an element only
// if the length, the fixed value and the owner of the window all fit.
TEST_F(WriteSide, RemoteTokensAreParsed) {
  const auto library = h.symbols.openLibrary(kHIServicesLibraryPath, SymbolResolver::kBindNow);
  const auto create = *h.symbols.resolve<AXUIElementCreateWithRemoteTokenFn>(*library, "_AXUIElementCreateWithRemoteToken");
  h.accessibility.setRemoteElementID(503, 0x1122334455667788ull);
  QByteArray token(20, '\0');
  // Writes the lowest byte first whatever the host's byte order. For example, 500 is 0x1F4 and
  // becomes F4 01 00 00.
  const auto put = [&](int offset, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) token[offset + i] = static_cast<char>(value >> (8 * i));
  };
  put(0, 500, 4);
  put(8, 0x636F636F, 4);
  put(12, 0x1122334455667788ull, 8);
  EXPECT_EQ(SimAccessibility::windowNumberOf(create(token)), 503u);
  put(12, 501, 8);  // by default a window's remote id is its number
  EXPECT_EQ(SimAccessibility::windowNumberOf(create(token)), 501u);
  // The token still names process 500, while 601 belongs to 600, so the id exists but doesn't
  // match its process.
  put(12, 601, 8);  // another process's window
  EXPECT_EQ(create(token), nullptr);
  put(8, 0x636F636E, 4);
  // The id goes back to one that worked, which leaves the changed value at offset 8 as the only
  // reason for the refusal. The next step restores that value in turn, so that only the missing
  // last byte is at fault.
  put(12, 501, 8);
  EXPECT_EQ(create(token), nullptr);
  put(8, 0x636F636F, 4);
  EXPECT_EQ(create(token.left(19)), nullptr);
}

// The number says which raise moves the focus. With 3, the first two raises leave 502 focused and
// the third moves it to 501.
TEST_F(WriteSide, FocusFollowsRaisesAtOnceAfterSomeOrNever) {
  const struct {
    int raisesToFocus;
    std::vector<std::optional<sim::WindowNumber>> focusAfterEachRaise;
  } cases[] = {
      {1, {501u, 501u, 501u}},
      {3, {502u, 502u, 501u}},
      {sim::SimFocusModel::kNever, {502u, 502u, 502u}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raisesToFocus);
    // The harness is shared by the cases, so the desktop and the focus model are both set back.
    // The first case ends with 501 focused, while the next one expects 502 after its first raise.
    h.loadFixture("targets.json");
    h.accessibility.focusModel().reset();
    h.accessibility.focusModel().setRaisesToFocus(500, c.raisesToFocus);
    for (const auto& expected : c.focusAfterEachRaise) {
      // The raise reports success even when the focus stays where it was, so a caller can't take
      // this answer as proof of focus.
      EXPECT_EQ(h.accessibility.performAction(SimAccessibility::windowElement(500, 501), kAXRaiseAction),
                AXError::success);
      EXPECT_EQ(focusedWindow(500), expected);
    }
  }
}

// The cases run in order on one desktop, and the state checked after the loop is what they leave
// together. The minimize from the first row must survive the refused writes that follow it.
TEST_F(WriteSide, WritesAnswerAsTheSystemDoes) {
  const AXUIElement app = SimAccessibility::applicationElement(500);
  const AXUIElement window = SimAccessibility::windowElement(500, 501);
  // An element can be made for a window number that doesn't exist. The error comes only when the
  // element is used.
  const AXUIElement gone = SimAccessibility::windowElement(500, 999);
  const AXUIElement foreign = SimAccessibility::windowElement(600, 601);
  const struct {
    const char* name;
    AXUIElement element;
    QString attribute;
    AXAttributeValue value;
    AXError answer;
  } cases[] = {
      {"minimize", window, kAXMinimizedAttribute, true, AXError::success},
      {"minimized needs a Boolean", window, kAXMinimizedAttribute, QStringLiteral("yes"), AXError::illegalArgument},
      {"stale element", gone, kAXMinimizedAttribute, false, AXError::invalidUIElement},
      {"focused window of the application", app, kAXFocusedWindowAttribute, window, AXError::success},
      {"focused window of another application", app, kAXFocusedWindowAttribute, foreign, AXError::illegalArgument},
      {"unknown attribute", window, QStringLiteral("AXTitle"), QStringLiteral("x"), AXError::attributeUnsupported},
      {"frontmost", app, kAXFrontmostAttribute, true, AXError::success},
  };
  for (const auto& c : cases)
    EXPECT_EQ(h.accessibility.setAttributeValue(c.element, c.attribute, c.value), c.answer) << c.name;
  EXPECT_EQ(frontmost(), 500);
  EXPECT_TRUE(h.state([](const sim::DesktopState& s) { return s.findWindow(501)->minimized; }));
  EXPECT_EQ(h.accessibility.performAction(gone, kAXRaiseAction), AXError::invalidUIElement);
  EXPECT_EQ(h.accessibility.performAction(app, kAXRaiseAction), AXError::actionUnsupported);

  // Without the permission, the same valid window element is refused for both writes and actions.
  h.state([](sim::DesktopState& s) { s.permissions.accessibilityTrusted = false; });
  EXPECT_EQ(h.accessibility.setAttributeValue(window, kAXMinimizedAttribute, false), AXError::apiDisabled);
  EXPECT_EQ(h.accessibility.performAction(window, kAXRaiseAction), AXError::apiDisabled);
}

// The search goes from the window down to the smallest nested child. The toolbar spans x 100 to
// 900 and y 100 to 160, the button x 500 to 540 and y 110 to 150, so the point 510, 120 lies in
// both and the button wins.
TEST_F(WriteSide, ElementAtPositionIsTheDeepestChildOfTheApplicationsWindowThere) {
  const AXUIElement app = SimAccessibility::applicationElement(500);
  h.state([](sim::DesktopState& s) { s.displays[0].currentSpace = 11; });  // 502's Space
  const AXUIElement toolbar = h.accessibility.addChildElement(
      {.window = 502, .role = QStringLiteral("AXToolbar"), .frame = QRectF(100, 100, 800, 60)});
  const auto toolbarID = static_cast<const sim::SimAXElement&>(*toolbar).child;
  // This child doesn't answer for its window. Code that starts from such a hit has to climb
  // through the parent attribute, here to the toolbar, before it can learn the window.
  const AXUIElement button = h.accessibility.addChildElement(
      {.window = 502, .parent = toolbarID, .frame = QRectF(500, 110, 40, 40), .exposesWindow = false});
  AXUIElement hit;
  ASSERT_EQ(h.accessibility.copyElementAtPosition(app, 510, 120, hit), AXError::success);
  EXPECT_TRUE(sameElement(hit, button));
  AXAttributeValue parent;
  ASSERT_EQ(h.accessibility.copyAttributeValue(hit, kAXParentAttribute, parent), AXError::success);
  EXPECT_TRUE(sameElement(*parent.element(), toolbar));
  AXAttributeValue value;
  EXPECT_EQ(h.accessibility.copyAttributeValue(hit, kAXWindowAttribute, value), AXError::attributeUnsupported);
  ASSERT_EQ(h.accessibility.copyAttributeValue(toolbar, kAXWindowAttribute, value), AXError::success);
  EXPECT_EQ(SimAccessibility::windowNumberOf(*value.element()), 502u);

  // At y 500 the point is below the toolbar but still inside 502, so the window itself is the
  // answer. The point at x 3000 is in none of the application's windows and gives noValue.
  ASSERT_EQ(h.accessibility.copyElementAtPosition(app, 500, 500, hit), AXError::success);
  EXPECT_EQ(SimAccessibility::windowNumberOf(hit), 502u);
  EXPECT_EQ(h.accessibility.copyElementAtPosition(app, 3000, 900, hit), AXError::noValue);

  // Once its window is gone, the child is stale.
  h.state([](sim::DesktopState& s) { std::erase_if(s.windows, [](const auto& w) { return w.number == 502; }); });
  EXPECT_EQ(h.accessibility.copyAttributeValue(button, kAXRoleAttribute, value), AXError::invalidUIElement);
}

// A window counts only if it belongs to the asked application, lies on a current Space, is not
// minimized, and its application is not hidden. Each condition is broken in turn while the point
// stays the same.
TEST_F(WriteSide, ElementAtPositionAnswersOnlyForTheApplicationsWindowsOnScreen) {
  const AXUIElement writer = SimAccessibility::applicationElement(500);
  const AXUIElement other = SimAccessibility::applicationElement(600);
  // Other's window 601 lies in front of Writer's 501, on the same current Space.
  h.state([](sim::DesktopState& s) { s.findWindow(601)->accessibilityFrame = QRectF(800, 400, 400, 300); });
  // Every error becomes an empty result here. The last two checks call the function directly
  // because they have to tell noValue from cannotComplete.
  const auto hitWindow = [&](const AXUIElement& application, QPointF point) -> std::optional<sim::WindowNumber> {
    AXUIElement hit;
    if (h.accessibility.copyElementAtPosition(application, float(point.x()), float(point.y()), hit) != AXError::success)
      return std::nullopt;
    return SimAccessibility::windowNumberOf(hit);
  };
  const QPointF overlap(1000, 600), quarterly(500, 300);
  EXPECT_EQ(hitWindow(writer, overlap), 501u) << "another owner's window in front does not count";
  EXPECT_EQ(hitWindow(other, overlap), 601u);
  EXPECT_EQ(hitWindow(writer, quarterly), std::nullopt) << "502 is on another Space";
  // Switching the display from Space 10 to 11 swaps the answers: 502 can now be hit and 501 no
  // longer can.
  h.state([](sim::DesktopState& s) { s.displays[0].currentSpace = 11; });
  EXPECT_EQ(hitWindow(writer, quarterly), 502u);
  EXPECT_EQ(hitWindow(writer, overlap), std::nullopt) << "501 is now on another Space";
  h.state([](sim::DesktopState& s) { s.findWindow(502)->minimized = true; });
  EXPECT_EQ(hitWindow(writer, quarterly), std::nullopt);
  h.state([](sim::DesktopState& s) {
    // The window is restored first, so that hiding the application is the only thing left to
    // prevent a hit.
    s.findWindow(502)->minimized = false;
    s.findApplication(500)->hidden = true;
  });
  AXUIElement hit;
  EXPECT_EQ(h.accessibility.copyElementAtPosition(writer, 500, 300, hit), AXError::noValue) << "hidden";
  // No process has this id, which is a failure to reach the application and not an empty spot on
  // the screen.
  EXPECT_EQ(h.accessibility.copyElementAtPosition(SimAccessibility::applicationElement(999), 500, 300, hit),
            AXError::cannotComplete);
}

// A call to an unresponsive process costs the latency plus the timeout of the element it is made
// on: 2 ms and 1.5 s give 1502 ms for the application element.
TEST_F(WriteSide, UnresponsiveProcessesTimeOutOnTheVirtualClock) {
  const AXUIElement app = SimAccessibility::applicationElement(500);
  const AXUIElement window = SimAccessibility::windowElement(500, 501);
  h.accessibility.setLatency(&h.clock, 2ms);
  h.accessibility.setUnresponsive(500, true);
  ASSERT_EQ(h.accessibility.setMessagingTimeout(app, 1.5f), AXError::success);
  const MonotonicTime start = h.clock.now();
  AXAttributeValue value;
  EXPECT_EQ(h.accessibility.copyAttributeValue(app, kAXWindowsAttribute, value), AXError::cannotComplete);
  EXPECT_EQ(h.clock.now() - start, 1502ms);
  // The timeout was set on the application element only.
  EXPECT_EQ(h.accessibility.performAction(window, kAXRaiseAction), AXError::cannotComplete);
  // The window element has no timeout of its own, so its call waits the default 6 s plus the 2 ms
  // latency. Both calls add up because start is never moved.
  EXPECT_EQ(h.clock.now() - start, 1502ms + 6002ms);
  h.accessibility.setUnresponsive(500, false);
  EXPECT_EQ(h.accessibility.copyAttributeValue(app, kAXWindowsAttribute, value), AXError::success);
  EXPECT_EQ(h.clock.now() - start, 1502ms + 6002ms + 2ms);
  // The waiting is charged to h.clock by hand and nothing drives the executor, so its time must
  // still equal that of a new harness.
  EXPECT_EQ(h.exec.now(), ActivationHarness().exec.now());  // only the charged clock moved
}

}  // namespace
}  // namespace quorvix::test
