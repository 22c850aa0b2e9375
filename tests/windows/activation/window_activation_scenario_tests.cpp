// End to end on the built-in scenario: the window query lists a window on another Space, the activation
// brings it forward, and the simulated desktop reports it focused, frontmost and on the current Space.
#include "activation_harness.h"
#include "windows/accessibility_window_service.h"

#include <gtest/gtest.h>

namespace quorvix::test {
namespace {

constexpr std::int32_t kBrowser = 304;
constexpr std::int32_t kMail = 302;
constexpr std::int32_t kTerminal = 305;
constexpr CGWindowID kReferenceManual = 141;  // Browser's window on Space 9 of the second display
constexpr CGWindowID kNewMessage = 121;       // Mail's window on Space 4 of the first display
constexpr CGWindowID kFullScreenBuild = 150;  // Terminal's window on the full-screen Space 7

std::optional<SwitcherWindow> listedWindow(ActivationHarness& h, std::int32_t pid, CGWindowID number,
                                           bool screenRecording = true) {
  AccessibilityWindowService query({&h.windowServer, &h.accessibility, &h.symbols});
  std::vector<WindowQueryRequest> requests;
  for (const RunningApplicationRef& app : h.desktop.runningApplications())
    requests.push_back({app, QStringLiteral("a"), screenRecording});
  const WindowsByProcess windows = query.windows(requests);
  const auto found = windows.find(pid);
  if (found == windows.end()) return std::nullopt;
  for (const SwitcherWindow& window : found->second)
    if (window.windowServerID == number ||
        (window.accessibilityElement && sim::SimAccessibility::windowNumberOf(window.accessibilityElement) == number))
      return window;
  return std::nullopt;
}

TEST(WindowActivationScenario, AWindowOnAnotherSpaceBecomesTheFocusedWindowOfTheFrontmostApplication) {
  const struct {
    const char* name;
    bool setFrontRefused;
  } cases[] = {{"through the window server", false}, {"through a Space switch", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ActivationHarness h;
    h.loadDefault();
    h.state([](sim::DesktopState& s) { s.permissions.screenRecordingGranted = true; });
    if (c.setFrontRefused) {
      sim::WindowServerFaults faults;
      faults.setFrontProcessError = kCGErrorFailure;
      faults.spaceSwitchDelay = std::chrono::milliseconds(150);
      h.windowServer.setFaults(faults);
    }
    const std::optional<SwitcherWindow> target = listedWindow(h, kBrowser, kReferenceManual);
    ASSERT_TRUE(target);
    ASSERT_FALSE(target->isCurrentSpace);
    ASSERT_EQ(target->spaceID, 9u);
    ASSERT_EQ(h.desktop.frontmostApplication()->processIdentifier(), kMail);

    h.activation().activateWindow(*target);
    h.drive(std::chrono::seconds(3));

    EXPECT_EQ(h.desktop.frontmostApplication()->processIdentifier(), kBrowser);
    AXAttributeValue focused;
    ASSERT_EQ(h.accessibility.copyAttributeValue(sim::SimAccessibility::applicationElement(kBrowser),
                                                 kAXFocusedWindowAttribute, focused),
              AXError::success);
    EXPECT_EQ(sim::SimAccessibility::windowNumberOf(*focused.element()), kReferenceManual);
    EXPECT_EQ(SpaceSwitchingService(h.clock, h.symbols).currentSpaceID(target->displayIndex), 9u);
    const std::optional<SwitcherWindow> after = listedWindow(h, kBrowser, kReferenceManual);
    ASSERT_TRUE(after);
    EXPECT_TRUE(after->isCurrentSpace);
    EXPECT_EQ(h.diagnosticsStartingWith("activation result verified=true").size(), 1);
    EXPECT_TRUE(h.systemLogMessages().isEmpty());
    // Only the accepted set-front hands the origin Space back to the application that was in front.
    EXPECT_EQ(h.windowServer.frontProcessOfSpace(2), c.setFrontRefused ? std::nullopt : std::optional(kMail));
  }
}

// Without Screen Recording the list carries no Space context, so the application is activated ordinarily,
// which leaves its Spaces alone while it shows a window on a current one; the raise that follows must bring
// the window's Space forward on its display, and leave the other display alone.
TEST(WindowActivationScenario, WithoutScreenRecordingTheRaisedWindowsSpaceBecomesCurrentOnItsDisplay) {
  const struct {
    const char* name;
    std::int32_t pid;
    CGWindowID window;
    sim::DisplayID display, otherDisplay;
    sim::SpaceID space, otherSpace;
  } cases[] = {{"the frontmost application's window on its display's second Space", kMail, kNewMessage, 1, 2, 4, 2},
               {"another application's window on the second display", kBrowser, kReferenceManual, 2, 1, 9, 1},
               {"a window on a full-screen Space", kTerminal, kFullScreenBuild, 1, 2, 7, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ActivationHarness h;
    h.loadDefault();
    const auto currentSpace = [&h](sim::DisplayID display) {
      return h.desktop.withState([&](const sim::DesktopState& s) -> std::optional<sim::SpaceID> {
        for (const sim::DisplayState& d : s.displays)
          if (d.id == display) return d.currentSpace;
        return std::nullopt;
      });
    };
    const std::optional<SwitcherWindow> target = listedWindow(h, c.pid, c.window, false);
    ASSERT_TRUE(target);
    ASSERT_FALSE(target->spaceID);
    ASSERT_NE(currentSpace(c.display), c.space);

    h.activation().activateWindow(*target);
    h.drive(std::chrono::seconds(3));

    EXPECT_EQ(h.desktop.frontmostApplication()->processIdentifier(), c.pid);
    AXAttributeValue focused;
    ASSERT_EQ(h.accessibility.copyAttributeValue(sim::SimAccessibility::applicationElement(c.pid),
                                                 kAXFocusedWindowAttribute, focused),
              AXError::success);
    EXPECT_EQ(sim::SimAccessibility::windowNumberOf(*focused.element()), c.window);
    EXPECT_EQ(currentSpace(c.display), c.space);
    EXPECT_EQ(currentSpace(c.otherDisplay), c.otherSpace);
    EXPECT_EQ(h.diagnosticsStartingWith("activation result verified=true").size(), 1);
  }
}

}  // namespace
}  // namespace quorvix::test
