// How an activation finds the Accessibility element of its target window, path by path.
#include "activation_harness.h"

#include <gtest/gtest.h>

#include <functional>

namespace quorvix::test {
namespace {

using sim::SimAccessibility;

// Both frames must agree with the loaded fixture, since matching compares them with what the
// simulated windows report. The centre of window 502, (500, 400), lies outside window 501, so a
// hit there cannot land on 501 by overlap.
const QRectF kReportFrame(900, 500, 500, 300);     // window 501 "Report"
const QRectF kQuarterlyFrame(100, 100, 800, 600);  // window 502 "Quarterly report"

// The process is fixed at 500, the application whose element the searches below start from. A null
// stored element means that nothing was stored, and an absent number opens the way to matching by
// score.
SwitcherWindow record(std::optional<CGWindowID> number, AXUIElement stored, std::optional<QRectF> bounds,
                      QString title) {
  SwitcherWindow window;
  window.processIdentifier = 500;
  window.windowServerID = number;
  window.accessibilityElement = std::move(stored);
  window.bounds = bounds;
  window.title = std::move(title);
  return window;
}

// A chain of `levels` children inside window 502 under its centre, none answering "AXWindow".
void nestChildren(ActivationHarness& h, int levels) {
  // Zero hangs the first child directly on the window. Each later level names the child made just
  // before it, so the chain has a single path upwards.
  std::uint64_t parent = 0;
  for (int level = 0; level < levels; ++level) {
    // With exposesWindow off, a hit on the chain cannot jump straight to its window and has to
    // climb parent by parent. Giving every level the window's whole frame keeps all of them under
    // the centre point.
    const AXUIElement child = h.accessibility.addChildElement(
        {.window = 502, .parent = parent, .role = QStringLiteral("AXGroup"), .frame = kQuarterlyFrame,
         .exposesWindow = false});
    parent = static_cast<const sim::SimAXElement&>(*child).child;
  }
}

// The window stays on the simulated desktop and only disappears from the application's
// Accessibility list, so a hit test can still meet it. The number must exist in the loaded
// fixture, because the lookup result is used unchecked.
void unlist(ActivationHarness& h, sim::WindowNumber number) {
  h.state([&](sim::DesktopState& s) { s.findWindow(number)->accessibilityListed = false; });
}

// Window 502 on screen: its Space 11 current, as once the activation has brought it forward.
void show502(ActivationHarness& h) {
  h.state([](sim::DesktopState& s) { s.displays[0].currentSpace = 11; });
}

TEST(ActivationTargetSearch, PathsByCase) {
  const AXUIElement element501 = SimAccessibility::windowElement(500, 501);
  const AXUIElement element502 = SimAccessibility::windowElement(500, 502);
  const QRectF shifted4 = kQuarterlyFrame.translated(4.0, 0);
  // The offsets mix plus and minus 3.99, so the tolerance has to apply to the size of each
  // difference and not to its sign.
  const QRectF within = QRectF(kQuarterlyFrame.x() + 3.99, kQuarterlyFrame.y() - 3.99,
                               kQuarterlyFrame.width() + 3.99, kQuarterlyFrame.height() - 3.99);
  // A record with a number is never settled by guesswork: if its stored element fails the check
  // and no listed window reports the number, there is no element at all, even though others are
  // listed. Without a number the order is stored element, best score, hit test, then first listed
  // window. In the 120 row, window 501 earns 100 for its equal title, while 502 earns 40 for
  // containing it plus 80 for its frame.
  const struct {
    const char* name;
    std::function<void(ActivationHarness&)> setup;
    SwitcherWindow window;
    std::optional<ActivationTargetPath> path;  // none: no element
    std::optional<sim::WindowNumber> found;
  } cases[] = {
      {"a stored element without window number is taken untested, even when stale", {},
       record(std::nullopt, SimAccessibility::windowElement(500, 999), std::nullopt, "Gone"),
       ActivationTargetPath::storedElement, 999},
      {"a stored element reporting the record's number", {}, record(501, element501, std::nullopt, "Report"),
       ActivationTargetPath::storedElement, 501},
      {"a stored element reporting another number: the listed window with the number", {},
       record(501, element502, std::nullopt, "Report"), ActivationTargetPath::exactID, 501},
      {"no listed window with the number", [](ActivationHarness& h) { unlist(h, 501); },
       record(501, element502, kReportFrame, "Report"), std::nullopt, std::nullopt},
      {"title contained plus frame (120) beats the equal title (100)", {},
       record(std::nullopt, nullptr, kQuarterlyFrame, "Report"), ActivationTargetPath::bestMatch, 502},
      {"frame within 3.99 on all four values", {}, record(std::nullopt, nullptr, within, "Untitled"),
       ActivationTargetPath::bestMatch, 502},
      {"a difference of exactly 4.0 does not match, not even under the hit test", {},
       record(std::nullopt, nullptr, shifted4, "Untitled"), ActivationTargetPath::firstFallback, 501},
      {"the hit test finds an unlisted window through a button's AXWindow",
       [](ActivationHarness& h) {
         // The hit test meets only windows on the current Space, so 502 has to be shown first.
         // Unlisting it then rules out the score match and leaves the hit test as the only way to
         // reach it.
         show502(h);
         unlist(h, 502);
         // The child keeps its default of answering with its window, so one step leads from the
         // hit to window 502.
         h.accessibility.addChildElement({.window = 502, .frame = kQuarterlyFrame});
       },
       record(std::nullopt, nullptr, kQuarterlyFrame, "Untitled"), ActivationTargetPath::hitTest, 502},
      {"the hit test meets nothing of a window on another Space",
       [](ActivationHarness& h) {
         // The same arrangement as in the row before, but without bringing Space 11 forward. That
         // alone turns the result from 502 into the first listed window, 501.
         unlist(h, 502);
         h.accessibility.addChildElement({.window = 502, .frame = kQuarterlyFrame});
       },
       record(std::nullopt, nullptr, kQuarterlyFrame, "Untitled"), ActivationTargetPath::firstFallback, 501},
      {"the climb reaches the window seven levels up",
       [](ActivationHarness& h) {
         show502(h);
         unlist(h, 502);
         // Seven levels are the longest climb that still succeeds. The next row adds one more and
         // drops to the first listed window, so the two rows together pin the limit.
         nestChildren(h, 7);
       },
       record(std::nullopt, nullptr, kQuarterlyFrame, "Untitled"), ActivationTargetPath::hitTest, 502},
      {"the climb gives up below a window eight levels up",
       [](ActivationHarness& h) {
         show502(h);
         unlist(h, 502);
         nestChildren(h, 8);
       },
       record(std::nullopt, nullptr, kQuarterlyFrame, "Untitled"), ActivationTargetPath::firstFallback, 501},
      {"no window at all", [](ActivationHarness& h) {
         // With all three windows unlisted there is not even a first window to fall back on, and
         // Space 11 is not current, so the hit test finds nothing either.
         for (sim::WindowNumber n : {501u, 502u, 503u}) unlist(h, n);
       },
       record(std::nullopt, nullptr, kQuarterlyFrame, "Report"), std::nullopt, std::nullopt},
      {"without the window-number function a numbered record is matched by frame",
       [](ActivationHarness& h) { h.symbols.removeSymbol(kHIServicesLibraryPath, "_AXUIElementGetWindow"); },
       record(501, element501, kReportFrame, "Report"), ActivationTargetPath::storedElement, 501},
      {"without the window-number function there is no search by number",
       [](ActivationHarness& h) { h.symbols.removeSymbol(kHIServicesLibraryPath, "_AXUIElementGetWindow"); },
       record(501, element502, kReportFrame, "Report"), std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row gets its own harness, because the setups change the desktop and remove symbols,
    // which would otherwise leak into later rows.
    ActivationHarness h;
    h.loadFixture("targets.json");
    // Runs before activation() is first called, since that call creates the service and some rows
    // need symbols gone by then.
    if (c.setup) c.setup(h);
    const ActivationTarget target =
        h.activation().findTargetElement(SimAccessibility::applicationElement(500), c.window);
    ASSERT_EQ(static_cast<bool>(target), c.path.has_value());
    // Rows that expect no element end here. Beyond this point the expected path holds a value,
    // because the assertion above tied it to the target being found.
    if (!target) continue;
    // Compared as text so that a failure prints the names of the paths.
    EXPECT_EQ(activationTargetPathText(target.path), activationTargetPathText(*c.path));
    EXPECT_EQ(SimAccessibility::windowNumberOf(target.element), c.found);
  }
}

TEST(ActivationTargetSearch, BestMatchIgnoresZeroScoresAndKeepsTheFirstOfEqualScores) {
  ActivationHarness h;
  h.loadFixture("targets.json");
  // Both windows titled "Report" exactly: the first in "AXWindows" order wins.
  h.state([](sim::DesktopState& s) { s.findWindow(502)->accessibilityTitle = QStringLiteral("  Report\n"); });
  // Window 502 comes first here, the reverse of the fixture's order, so the tie at 100 points must
  // be settled by the vector passed in and not by window number.
  const std::vector<AXUIElement> elements = {SimAccessibility::windowElement(500, 502),
                                             SimAccessibility::windowElement(500, 501)};
  // The record has no bounds, so only titles score. Calling the matcher directly also leaves out
  // the hit test and the first-window fallback, which would hide a null result.
  const AXUIElement best = h.activation().bestMatchingElement(elements, record(std::nullopt, nullptr, {}, "Report"));
  EXPECT_EQ(SimAccessibility::windowNumberOf(best), 502u);
  // A longer wanted title is not contained in the element's title; an unreadable title scores nothing.
  EXPECT_EQ(h.activation().bestMatchingElement(elements, record(std::nullopt, nullptr, {}, "Report draft")), nullptr);
  h.accessibility.failWindowAttribute(501, kAXTitleAttribute, AXError::cannotComplete);
  h.accessibility.failWindowAttribute(502, kAXTitleAttribute, AXError::cannotComplete);
  EXPECT_EQ(h.activation().bestMatchingElement(elements, record(std::nullopt, nullptr, {}, "Report")), nullptr);
}

TEST(ActivationTargetSearch, AStaleStoredElementWithoutNumberIsKeptAndTheChecksFail) {
  ActivationHarness h;
  h.loadFixture("targets.json");
  // Focus starts on another window of the same application, and this is the number the final
  // diagnostic has to report.
  h.state([](sim::DesktopState& s) { s.findApplication(500)->focusedWindow = 501; });
  sim::WindowServerFaults faults;
  // Both ways of succeeding are closed: bringing the process to the front fails, and raises never
  // move the focus. The verification therefore has to run through to its negative result.
  faults.setFrontProcessError = kCGErrorFailure;
  h.windowServer.setFaults(faults);
  h.accessibility.focusModel().setRaisesToFocus(500, sim::SimFocusModel::kNever);
  // The frame and title would fit window 502, but without a number the stored element 999 is taken
  // before any matching takes place.
  h.activation().activateWindow(record(std::nullopt, SimAccessibility::windowElement(500, 999), kQuarterlyFrame,
                                       QStringLiteral("Quarterly report")));
  h.drive(3s);
  // A record without a number is reported as target 0. The matched number is nil because the stale
  // element belongs to no window that could supply one.
  EXPECT_EQ(h.diagnosticsStartingWith("activation result"),
            QStringList{"activation result verified=false path=stored-element targetWindowID=0 matchedWindowID=nil "
                        "focusedWindowID=501"});
  // All eight raises go to the stale element, so the retries keep the element chosen at the start
  // and do not search again.
  EXPECT_EQ(h.calls.count("AXUIElementPerformAction(window 999, AXRaise)"), 8);
}

}  // namespace
}  // namespace quorvix::test
