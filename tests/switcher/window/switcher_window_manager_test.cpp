// The panel's window manager: attach configuration, the show sequence with its key-window recovery, hide,
// and centring under the pointer.
#include "switcher/switcher_window_manager.h"

#include "platform/dispatch/manual_executor.h"
#include "support/fakes/fake_panel_window.h"
#include "switcher/switcher_panel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace quorvix {
namespace {

using namespace std::chrono_literals;
using test::FakePanelApplication;
using test::FakePanelWindow;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Tests the show sequence against a fake application that records calls and a clock moved by hand.
// Showing activates the application at once, again on the next main turn, and then schedules
// recovery attempts that act if the panel is visible but has lost key status or activation. A
// sequence number, raised by a show with a window and by any hide, lets later actions void those
// pending steps. The harness turns activation calls into times since its start, so a whole
// sequence can be compared as one list. The last test covers the separate choice of screen and
// centring.
struct Harness {
  ManualExecutor executor;
  FakePanelApplication app;
  std::shared_ptr<SwitcherWindowManager> manager = SwitcherWindowManager::create(executor, app);
  std::shared_ptr<FakePanelWindow> panel = app.makeFakePanel(SwitcherPanel::windowClass());
  MonotonicTime start = executor.now();
  std::vector<std::chrono::milliseconds> activations;  // since start

  Harness() {
    // Observes the calls as they happen, because the call list alone has no times. The lambda
    // keeps the harness's address, so the harness must stay in place.
    app.onCall = [this](const std::string& call) {
      if (call == "activate(true)")
        activations.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(executor.now() - start));
    };
  }

  // Attached and settled (corners rounded); the clock and the records start afresh.
  void attachPanel() {
    manager->attach(panel);
    executor.advanceBy(100ms);
    app.calls.clear();
    activations.clear();
    start = executor.now();
  }

  // The offset counts from the start, which attachPanel resets.
  void advanceTo(std::chrono::milliseconds offset) { executor.advanceBy(start + offset - executor.now()); }
};

TEST(SwitcherWindowManagerTest, AttachConfiguresThePanelAndLeavesItOrderedOut) {
  Harness h;
  h.manager->attach(h.panel);

  EXPECT_EQ(h.manager->window(), h.panel);
  // The list is exact in content and order. The panel is briefly ordered front and then out again,
  // so attach ends with it hidden.
  EXPECT_THAT(h.app.calls,
              ElementsAre("center", "setTitle", "setFrameAutosaveName", "setTabbingMode", "setReleasedWhenClosed",
                          "setOpaque", "setBackgroundColor", "setHasShadow", "setLevel", "setIgnoresMouseEvents",
                          "setRestorable", "setHidesOnDeactivate", "setMovableByWindowBackground",
                          "setCollectionBehavior", "orderFrontRegardless", "orderOut"));
  const auto& s = h.panel->settings;
  EXPECT_EQ(s.title, QString());
  EXPECT_EQ(s.frameAutosaveName, QString());
  EXPECT_EQ(s.tabbingMode, WindowTabbingMode::disallowed);
  EXPECT_EQ(s.releasedWhenClosed, false);
  EXPECT_EQ(s.opaque, false);
  EXPECT_EQ(s.backgroundColor->alpha(), 0);
  EXPECT_EQ(s.hasShadow, false);
  EXPECT_EQ(s.level, 3);
  EXPECT_EQ(s.ignoresMouseEvents, false);
  EXPECT_EQ(s.restorable, false);
  EXPECT_EQ(s.hidesOnDeactivate, true);
  EXPECT_EQ(s.movableByWindowBackground, false);
  // 257 is 256 + 1, two behaviour bits.
  EXPECT_EQ(s.collectionBehavior, 257u);
  EXPECT_FALSE(h.panel->isVisible());

  // Corners are rounded once the frame view has settled, 0.05 s later.
  h.executor.advanceBy(49ms);
  // At 49 ms nothing has happened yet; the next millisecond reaches the 50 ms delay.
  EXPECT_FALSE(h.panel->layer);
  h.executor.advanceBy(1ms);
  ASSERT_TRUE(h.panel->layer);
  EXPECT_EQ(h.panel->layer->cornerRadius, 10);
  // 15 is 1 + 2 + 4 + 8, one bit for each of the four corners.
  EXPECT_EQ(h.panel->layer->maskedCorners, 15u);
  EXPECT_TRUE(h.panel->layer->masksToBounds);
}

TEST(SwitcherWindowManagerTest, CornersAreLeftAloneWithoutFrameView) {
  Harness h;
  h.panel->frameViewPresent = false;
  h.manager->attach(h.panel);
  // Well past the rounding delay: the step has had its chance and must cope with the absent frame
  // view.
  h.executor.advanceBy(1s);
  EXPECT_FALSE(h.panel->layer);
}

TEST(SwitcherWindowManagerTest, ShowMakesKeyThenReassertsNextTurnAndRecoversAtEachDelay) {
  Harness h;
  h.attachPanel();
  // With activation never holding, each recovery attempt finds work to do, so the whole schedule
  // becomes visible.
  h.app.activationSticks = false;  // an accessory application the system keeps inactive

  h.manager->show();
  EXPECT_THAT(h.app.calls, ElementsAre("activate(true)", "makeKeyAndOrderFront", "makeMainWindow"));
  EXPECT_TRUE(h.panel->isVisible());
  EXPECT_EQ(h.manager->showSequence(), 1);

  h.executor.runUntilIdle();
  EXPECT_EQ(h.activations.size(), 2u) << "reasserted on the next main turn";

  h.executor.advanceBy(1s);
  // The two zeros are the direct call and the next main turn; the rest are the recovery delays,
  // all measured from the show.
  EXPECT_THAT(h.activations, ElementsAre(0ms, 0ms, 16ms, 50ms, 100ms, 180ms));
}

TEST(SwitcherWindowManagerTest, LaterShowOrHideVoidsPendingSteps) {
  struct Case {
    const char* name;
    std::chrono::milliseconds at;
    std::function<void(Harness&)> action;
    std::vector<std::chrono::milliseconds> activations;
    bool visibleAtEnd;
  };
  // A hide at 30 ms comes after the 16 ms attempt and cancels those at 50, 100 and 180. A second
  // show at 30 ms cancels the same three and starts its own: 30 twice, then 30 + 16 = 46, 80, 130
  // and 210. Attaching another window also stops the attempts but leaves the old panel on screen.
  const std::vector<Case> cases = {
      {"hide at 30 ms", 30ms, [](Harness& h) { h.manager->hide(); }, {0ms, 0ms, 16ms}, false},
      {"hide before the next main turn", 0ms, [](Harness& h) { h.manager->hide(); }, {0ms}, false},
      {"second show at 30 ms",
       30ms,
       [](Harness& h) { h.manager->show(); },
       {0ms, 0ms, 16ms, 30ms, 30ms, 46ms, 80ms, 130ms, 210ms},
       true},
      {"another window attached at 30 ms",
       30ms,
       [](Harness& h) { h.manager->attach(h.app.makeFakePanel()); },
       {0ms, 0ms, 16ms},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    h.attachPanel();
    h.app.activationSticks = false;
    h.manager->show();
    // Acts straight after show without touching the executor, so the reassertion for the next turn
    // is still queued.
    if (c.at == 0ms) {
      c.action(h);
    } else {
      h.advanceTo(c.at);
      c.action(h);
    }
    h.executor.advanceBy(1s);
    EXPECT_THAT(h.activations, ElementsAreArray(c.activations));
    EXPECT_EQ(h.panel->isVisible(), c.visibleAtEnd);
  }
}

TEST(SwitcherWindowManagerTest, RecoveryActsOnlyWhileThePanelIsNotKeyOfAnActiveApplication) {
  Harness h;
  h.attachPanel();
  h.manager->show();
  h.executor.runUntilIdle();
  h.advanceTo(30ms);
  EXPECT_THAT(h.activations, ElementsAre(0ms, 0ms)) << "active and key: the attempt at 16 ms did nothing";

  // The attempt at 50 ms finds the panel without key status and restores it; those at 100 and 180
  // ms then have nothing to do.
  h.app.loseKey();
  h.executor.advanceBy(1s);
  EXPECT_THAT(h.activations, ElementsAre(0ms, 0ms, 50ms)) << "recovered once, then key again";
  EXPECT_TRUE(h.panel->isKeyWindow());
}

TEST(SwitcherWindowManagerTest, PanelOrderedOutElsewhereIsNotBroughtBack) {
  Harness h;
  h.attachPanel();
  h.manager->show();
  h.executor.runUntilIdle();
  // Goes round the manager's hide, so the sequence number stays the same and the pending steps
  // still run. Key status is dropped as well, which leaves the panel's visibility as the one thing
  // holding them back.
  h.panel->orderOut();  // e.g. hidden when the application lost activation
  h.app.loseKey();

  h.executor.advanceBy(1s);
  EXPECT_THAT(h.activations, ElementsAre(0ms, 0ms));
  EXPECT_FALSE(h.panel->isVisible());
}

TEST(SwitcherWindowManagerTest, ShowAndHideWithoutWindow) {
  Harness h;
  h.manager->show();
  EXPECT_EQ(h.manager->showSequence(), 0) << "a show without a window does not count";
  h.manager->hide();
  EXPECT_EQ(h.manager->showSequence(), 1) << "every hide counts";
  h.executor.advanceBy(1s);
  EXPECT_TRUE(h.app.calls.empty());

  h.attachPanel();
  h.manager->hide();
  // Goes from 1 to 2: attaching in between did not raise the count.
  EXPECT_EQ(h.manager->showSequence(), 2);
  EXPECT_THAT(h.app.calls, ElementsAre("orderOut"));
}

TEST(SwitcherWindowManagerTest, PendingStepsKeepTheManagerAlive) {
  Harness h;
  h.attachPanel();
  h.app.activationSticks = false;
  h.manager->show();
  std::weak_ptr<SwitcherWindowManager> weak = h.manager;
  // Drops the harness's reference; from here the queued steps are what keep the manager alive, so
  // it must be owned by a shared pointer.
  h.manager.reset();

  h.executor.advanceBy(1s);
  EXPECT_THAT(h.activations, ElementsAre(0ms, 0ms, 16ms, 50ms, 100ms, 180ms));
  EXPECT_TRUE(weak.expired()) << "released once the last step ran";
}

TEST(SwitcherWindowManagerTest, PositionOnMouseScreenCentresInTheVisibleFrame) {
  const Screen left{QRectF(0, 0, 1920, 1080), QRectF(0, 25, 1920, 1055)};
  const Screen right{QRectF(1920, 0, 1280, 800), QRectF(1920, 0, 1280, 760)};
  // The vertical centre uses the visible frame, which starts at 25: 25 + 407 / 2 = 228.5.
  // Horizontally, (1920 - 1160) / 2 = 380. On the right screen the offsets are 120 / 2 = 60 and
  // 112 / 2 = 56.
  const QPointF onLeft(380, 25 + (1055 - 648) * 0.5);  // not rounded: 228.5
  const QPointF onRight(1920 + 60, 56);
  const QPointF unmoved(7, 9);

  struct Case {
    const char* name;
    std::vector<Screen> screens;
    QPointF mouse;
    std::optional<Screen> windowScreen;
    std::optional<Screen> mainScreen;
    QPointF origin;
  };
  // The screen under the mouse comes first, then the window's own, then the main one. Right and
  // bottom edges are exclusive, so x = 1920 belongs to the right screen and y = 1080 to neither;
  // QRectF::contains counts edges as inside and would answer differently.
  const std::vector<Case> cases = {
      {"mouse on the second screen, panel on the first", {left, right}, {2500, 400}, left, left, onRight},
      {"mouse on the first screen", {left, right}, {100, 100}, right, right, onLeft},
      {"shared edge belongs to the screen on its right", {left, right}, {1920, 500}, left, left, onRight},
      {"bottom edge is outside: the window's screen", {left, right}, {100, 1080}, right, left, onRight},
      {"mouse off every screen: the window's screen", {left, right}, {-500, -500}, right, left, onRight},
      {"no window screen either: the main screen", {left, right}, {-500, -500}, std::nullopt, left, onLeft},
      {"no screen at all: unmoved", {}, {100, 100}, std::nullopt, std::nullopt, unmoved},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    h.app.screenList = c.screens;
    h.app.mouse = c.mouse;
    h.app.mainScreenValue = c.mainScreen;
    h.panel->currentScreen = c.windowScreen;
    h.panel->setFrame(QRectF(unmoved, QSizeF(1160, 648)));

    h.manager->positionOnMouseScreen(*h.panel);
    EXPECT_EQ(h.panel->frame().topLeft(), c.origin);
    EXPECT_EQ(h.panel->frame().size(), QSizeF(1160, 648));
  }
}

}  // namespace
}  // namespace quorvix
