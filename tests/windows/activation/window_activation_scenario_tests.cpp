// End to end on the built-in scenario: the window query lists a window on another Space, the activation
// brings it forward, and the simulated desktop reports it focused, frontmost and on the current Space.
#include "activation_harness.h"
#include "windows/accessibility_window_service.h"

#include <gtest/gtest.h>

namespace quorvix::test {
namespace {

constexpr std::int32_t kBrowser = 304;
constexpr std::int32_t kMail = 302;
constexpr CGWindowID kReferenceManual = 141;  // Browser's window on Space 9 of the second display

std::optional<SwitcherWindow> listedWindow(ActivationHarness& h, std::int32_t pid, CGWindowID number) {
  AccessibilityWindowService query({&h.windowServer, &h.accessibility, &h.symbols});
  std::vector<WindowQueryRequest> requests;
  for (const RunningApplicationRef& app : h.desktop.runningApplications())
    requests.push_back({app, QStringLiteral("a"), true});
  const WindowsByProcess windows = query.windows(requests);
  const auto found = windows.find(pid);
  if (found == windows.end()) return std::nullopt;
  for (const SwitcherWindow& window : found->second)
    if (window.windowServerID == number) return window;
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

}  // namespace
}  // namespace quorvix::test
