// The onboarding view: what it shows for each permission state, its buttons, and its life while shown.
#include "shell_test_support.h"

#include "app/onboarding_view.h"
#include "view/layout_tree.h"

namespace quorvix::test {
namespace {

using namespace std::chrono_literals;

// Lays out the onboarding view without a real window, taps its buttons by position and compares
// what it shows with the permissions of a simulated desktop. The fixture connects a permission
// service to the simulated accessibility, capture and workspace objects, and each layout is built
// from that service's current state. A hook on the service notes how many system calls came before
// it, which is how the tests prove order. The two-second refresh is checked by advancing the
// executor, so no test waits in real time. The last test runs the whole shell instead, from
// missing permission to the switcher's appearance.
const SwitcherViewEnvironment kEnv = SwitcherViewEnvironment::forTheme(SwitcherThemeChoice::original, SwitcherColorMode::dark);

class OnboardingTest : public ShellTest {
 protected:
  OnboardingTest() {
    service = SystemPermissionService::create({exec, accessibility, capture, desktop});
    // The hook runs before an external settings window is opened. It stores the call counts of
    // that moment, so a zero proves that the system had not been asked yet. It captures the
    // fixture, which has to outlive its use.
    service->setPrepareToOpenExternalSettings([this] {
      hookRuns.push_back({capture.calls().size(), desktop.workspaceCalls().size()});
    });
  }
  // Changes only the simulated system. The service keeps its old state until it checks again,
  // which is why the table test calls refresh next.
  void grant(bool trusted, bool screenRecording) {
    desktop.withState([&](sim::DesktopState& s) {
      s.permissions.accessibilityTrusted = trusted;
      s.permissions.screenRecordingGranted = screenRecording;
    });
  }
  // Builds a new tree on each call; a tree taken earlier stays a snapshot and does not follow
  // later changes.
  LayoutTree tree() const { return LayoutTree(OnboardingView{service}.body(kEnv), QSizeF(1160, 648)); }
  // Taps the middle of the button's frame, so the tap is resolved by position as a click would be.
  // False means that the button is missing or that the tap was not taken.
  bool tapButton(const QString& rowTag) const {
    const LayoutTree layout = tree();
    const auto button = layout.find(rowTag + QStringLiteral("-button"));
    return button && layout.tap(button->frame.center());
  }
  // Takes the caller's tree, so that text, symbol and enabled state in one case are all read from
  // the same layout.
  bool buttonEnabled(const LayoutTree& layout, const QString& rowTag) const {
    const auto button = layout.find(rowTag + QStringLiteral("-button"));
    return button && layout.isEnabledTarget(layout.tapTargetAt(button->frame.center()));
  }

  std::shared_ptr<SystemPermissionService> service;
  std::vector<std::pair<qsizetype, std::size_t>> hookRuns;  // capture and workspace calls made before each run
};

TEST_F(OnboardingTest, RowsButtonsAndFooterFollowTheState) {
  const QString acc = QStringLiteral("onboarding-row-accessibility");
  const QString rec = QStringLiteral("onboarding-row-screen-recording");
  const struct {
    const char* name;
    bool trusted;
    bool screenRecording;
    const char* accButton;
    const char* recButton;
    const char* note;  // empty: the pending hint instead of the summary
  } cases[] = {
      {"neither", false, false, "Open Settings", "Request Access", ""},
      {"accessibility only", true, false, "Granted", "Request Access",
       "Screen Recording is optional, but without it some windows may appear as untitled placeholders."},
      {"both", true, true, "Granted", "Granted",
       "Screen Recording is enabled, so cross-space and full-screen window titles can be more complete."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    grant(c.trusted, c.screenRecording);
    service->refresh(false, false);
    // Runs the pending work of the refresh before the view is laid out.
    settle();
    const LayoutTree layout = tree();
    ASSERT_TRUE(layout.find(QStringLiteral("onboarding")));
    const QRectF frame = layout.find(QStringLiteral("onboarding"))->frame;
    EXPECT_EQ(frame.width(), 450);
    EXPECT_GE(frame.height(), 400);
    // The two texts exclude each other, so the one missing in the current state is skipped here;
    // the branches below check which one must be present.
    for (const char* text : {"onboarding-pending-hint", "onboarding-screen-recording-note"})
      if (const auto node = layout.find(QString::fromLatin1(text))) {
        EXPECT_TRUE(frame.contains(node->frame)) << text << " lies inside the view";
        // U+2026 is the ellipsis that marks shortened text, so its absence shows that the text
        // fits.
        EXPECT_FALSE(node->displayedText.contains(QChar(0x2026))) << text << " is shown whole";
      }
    EXPECT_EQ(layout.find(acc + "-button")->text, QString::fromLatin1(c.accButton));
    EXPECT_EQ(layout.find(rec + "-button")->text, QString::fromLatin1(c.recButton));
    EXPECT_EQ(buttonEnabled(layout, acc), !c.trusted);
    EXPECT_EQ(buttonEnabled(layout, rec), !c.screenRecording);
    EXPECT_EQ(layout.find(acc)->symbolName, c.trusted ? "checkmark.circle.fill" : "xmark.circle.fill");
    EXPECT_EQ(layout.find(rec)->symbolName, c.screenRecording ? "checkmark.circle.fill" : "xmark.circle.fill");
    const auto note = layout.find(QStringLiteral("onboarding-screen-recording-note"));
    // Tests the first character, so an empty note selects the pending branch. Accessibility alone
    // decides between the two footers, and screen recording only changes the wording of the note.
    if (*c.note) {
      ASSERT_TRUE(note);
      EXPECT_EQ(note->text, QString::fromLatin1(c.note));
      EXPECT_EQ(layout.find(QStringLiteral("onboarding-granted-summary"))->text,
                QStringLiteral("Permissions granted. Press Option+Tab to open the switcher."));
      EXPECT_FALSE(layout.find(QStringLiteral("onboarding-pending-hint")));
    } else {
      EXPECT_FALSE(note);
      EXPECT_TRUE(layout.find(QStringLiteral("onboarding-pending-hint")));
    }
  }
}

TEST_F(OnboardingTest, OpenSettingsHidesFirstThenOpensTheAccessibilityPane) {
  ASSERT_TRUE(tapButton(QStringLiteral("onboarding-row-accessibility")));
  ASSERT_EQ(hookRuns.size(), 1u);
  // No workspace call had been made when the hook ran, so the panel gets out of the way before
  // System Settings opens.
  EXPECT_EQ(hookRuns[0].second, 0u);
  EXPECT_EQ(desktop.snapshot().systemSettingsLink, SystemPermissionService::accessibilitySettingsURLs().front());
}

TEST_F(OnboardingTest, RequestAccessHidesBeforeTheSystemIsAsked) {
  grant(true, false);
  ASSERT_TRUE(tapButton(QStringLiteral("onboarding-row-screen-recording")));
  ASSERT_EQ(hookRuns.size(), 1u);
  // The capture side had not been called when the hook ran, so a system prompt cannot end up
  // behind the panel.
  EXPECT_EQ(hookRuns[0].first, 0);
  settle();
  // Checked after settling, because the request is allowed to run as queued work. One tap makes
  // one request and also opens the screen recording pane.
  EXPECT_EQ(capture.requests(), 1);
  EXPECT_EQ(desktop.snapshot().systemSettingsLink, SystemPermissionService::screenRecordingSettingsURLs().front());
}

TEST_F(OnboardingTest, EachAppearanceAsksOnceAndTheTimerRefreshesEveryTwoSecondsWhileShown) {
  sim::SimCallLog axLog;
  // A second accessibility object writes each trust check to a log, and a separate service uses
  // it, so the entries count the checks of this presence alone.
  sim::SimAccessibility loggedAccessibility(desktop, symbols, &axLog);
  auto logged = SystemPermissionService::create({exec, loggedAccessibility, capture, desktop});
  OnboardingPresence presence(exec, logged);
  const auto checks = [&] { return axLog.entries().size(); };

  presence.setShown(true);
  presence.setShown(true);  // still shown: nothing new
  settle();
  EXPECT_EQ(axLog.entries(), QStringList{"AXIsProcessTrustedWithOptions(prompt: true)"});
  // The first check comes on appearing and the next exactly 2000 ms later, so 1999 ms must add
  // nothing. Four more seconds add two checks, which makes four in total.
  exec.advanceBy(1999ms);
  EXPECT_EQ(checks(), 1);
  exec.advanceBy(1ms);
  EXPECT_EQ(checks(), 2);
  exec.advanceBy(4s);
  EXPECT_EQ(checks(), 4);

  presence.setShown(false);
  exec.advanceBy(10s);
  EXPECT_EQ(checks(), 4) << "the timer stops when the view goes";

  // A new appearance checks at once again, but without the prompt, so the whole log still holds a
  // single prompting entry.
  presence.setShown(true);
  settle();
  EXPECT_EQ(axLog.entries().back(), QStringLiteral("AXIsProcessTrusted()")) << "the prompt is asked once per process";
  EXPECT_EQ(axLog.entries().filter(QStringLiteral("prompt: true")).size(), 1);
}

TEST_F(ShellTest, OnboardingStandsInThePanelUntilAccessibilityIsGrantedInSystemSettings) {
  // Set before launch, so that the shell starts without the permission and puts onboarding in the
  // panel.
  desktop.withState([](sim::DesktopState& s) { s.permissions.accessibilityTrusted = false; });
  launch();
  settle();
  // Asks the hosted root for its body on each call, so the answer follows the current state and
  // not the one at launch.
  const auto shows = [&](const char* tag) {
    return LayoutTree(hosting.root->body(SwitcherViewEnvironment{}), QSizeF(1160, 648)).find(QString::fromLatin1(tag)).has_value();
  };
  ASSERT_TRUE(shows("onboarding"));
  ASSERT_TRUE(delegate->onboardingPresence()->isShown());

  // The panel has to be visible first, or finding it hidden after the settings open would prove
  // nothing.
  delegate->showSwitcher();
  // The user opens System Settings from the view and allows access there.
  delegate->permissionService()->openSystemSettings(SystemPermissionService::accessibilitySettingsURLs());
  EXPECT_FALSE(panelVisible());
  desktop.withState([](sim::DesktopState& s) { s.permissions.accessibilityTrusted = true; });
  // Two seconds is one period of the refresh timer. Nothing else in the test tells the service
  // about the new permission, so the change must be noticed while the panel is hidden.
  advance(2s);

  EXPECT_TRUE(delegate->permissionService()->state().hasAccessibilityPermission);
  EXPECT_FALSE(shows("onboarding"));
  EXPECT_TRUE(shows("switcher-surface"));
  EXPECT_FALSE(delegate->onboardingPresence()->isShown());
}

}  // namespace
}  // namespace quorvix::test
