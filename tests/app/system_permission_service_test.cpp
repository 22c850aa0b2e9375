// The permission service over the simulated desktop: checks, prompts, the request and the privacy panes.
#include "app/system_permission_service.h"
#include "platform/dispatch/manual_executor.h"
#include "platform/sim/sim_accessibility.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_screen_capture.h"
#include "platform/sim/sim_window_server.h"

#include <gtest/gtest.h>

namespace quorvix::test {
namespace {

// Runs the real service over a simulated desktop. Tests change the desktop with grant, call the
// service, let its queued work run with settle, and then read what was published and which system
// calls were recorded. The declaration order carries meaning: accessibility and capture are
// constructed from desktop, symbols and axLog, which therefore come before them.
class PermissionServiceTest : public ::testing::Test {
 protected:
  PermissionServiceTest() : accessibility(desktop, symbols, &axLog), capture(desktop) {
    EXPECT_FALSE(desktop.loadDefaultScenario().has_value());
    service = SystemPermissionService::create({exec, accessibility, capture, desktop});
    subscription = service->subscribeState([this](const PermissionState& s) { published.push_back(s); });
    // Anything delivered while subscribing is dropped, so the tests count publications from zero.
    published.clear();
    service->setPrepareToOpenExternalSettings([this] {
      // Notes how many capture and workspace calls exist at the moment the hook runs. Comparing
      // these counts with the later ones shows whether the hook came before or after a given call.
      hooks.push_back({capture.calls().size(), desktop.workspaceCalls().size()});
    });
  }

  // Changes the simulated system alone; the service's state follows at its next check, so a test
  // that needs the new value there has to refresh and settle first.
  void grant(bool accessibilityTrusted, bool screenRecording) {
    desktop.withState([&](sim::DesktopState& s) {
      s.permissions.accessibilityTrusted = accessibilityTrusted;
      s.permissions.screenRecordingGranted = screenRecording;
    });
  }
  void settle() {
    exec.runUntilIdle();
  }
  // Lists attempts, not successes: a link that the desktop refuses is recorded too. Opening an
  // application is a different operation and is left out.
  QStringList openedURLs() const {
    QStringList urls;
    for (const sim::SimWorkspaceCall& call : desktop.workspaceCalls())
      if (call.operation == sim::SimWorkspaceCall::Operation::openURL) urls.append(call.urls.front().toString());
    return urls;
  }
  // Counts the logged lines that contain "prompt: true", so trust checks made without a prompt
  // don't add to it.
  int trustPrompts() const { return axLog.entries().filter(QStringLiteral("prompt: true")).size(); }

  ManualExecutor exec;
  sim::SimDesktop desktop;
  sim::SimSymbolResolver symbols;
  sim::SimCallLog axLog;
  sim::SimAccessibility accessibility;
  sim::SimScreenCapture capture;
  std::shared_ptr<SystemPermissionService> service;
  Subscription subscription;
  std::vector<PermissionState> published;
  struct HookRun {
    qsizetype captureCallsBefore;
    std::size_t workspaceCallsBefore;
  };
  std::vector<HookRun> hooks;
};

TEST_F(PermissionServiceTest, ARefreshChecksLaterAndPublishesOnceWithoutPromptsOrPanes) {
  grant(true, true);
  service->refresh(false, false);
  EXPECT_TRUE(published.empty()) << "the check runs on a later turn";
  settle();
  ASSERT_EQ(published.size(), 1u);
  EXPECT_EQ(published[0], (PermissionState{true, true}));
  EXPECT_EQ(trustPrompts(), 0);
  EXPECT_EQ(capture.requests(), 0);
  EXPECT_TRUE(desktop.workspaceCalls().empty());
  EXPECT_TRUE(hooks.empty());
  EXPECT_FALSE(needsOnboarding(service->state()));
}

// Two refreshes queued before a single settle are neither merged into one check nor dropped
// because the state is unchanged: each publishes, giving 2.
TEST_F(PermissionServiceTest, EqualResultsArePublishedAgain) {
  service->refresh(false, false);
  service->refresh(false, false);
  settle();
  EXPECT_EQ(published.size(), 2u);
}

// The permission counts as held when the preflight succeeds and a content query then works too. A
// failed preflight ends the check, so the last case records no query.
TEST_F(PermissionServiceTest, ScreenRecordingNeedsAPreflightAndAWorkingContentQuery) {
  const struct {
    const char* name;
    bool granted;
    bool contentFails;
    bool expected;
    QStringList calls;
  } cases[] = {
      {"granted and content delivered", true, false, true,
       {"preflight", "shareableContent(excludingDesktop: false, onScreenOnly: true)"}},
      {"granted but the query fails", true, true, false,
       {"preflight", "shareableContent(excludingDesktop: false, onScreenOnly: true)"}},
      {"not granted: no query", false, false, false, {"preflight"}},
  };
  for (const auto& c : cases) {
    // A new capture object and service for each case keep the call list free of earlier cases. The
    // desktop is shared, so grant sets its value anew each time.
    sim::SimScreenCapture fresh(desktop);
    auto local = SystemPermissionService::create({exec, accessibility, fresh, desktop});
    grant(true, c.granted);
    fresh.setShareableContentFails(c.contentFails);
    local->refresh(false, false);
    settle();
    EXPECT_EQ(local->state().hasScreenRecordingPermission, c.expected) << c.name;
    EXPECT_EQ(fresh.calls(), c.calls) << c.name;
  }
}

TEST_F(PermissionServiceTest, TheOnboardingPromptIsAskedAtMostOncePerProcess) {
  // The first appearance, with the last published state untrusted, prompts; a second only checks.
  service->requestOnboardingPermissions();
  settle();
  EXPECT_TRUE(service->hasRequestedOnboardingPermissions());
  EXPECT_EQ(trustPrompts(), 1);
  // Accessibility is still not granted here, so it is the earlier request, not a changed state,
  // that keeps the count at 1.
  service->requestOnboardingPermissions();
  settle();
  EXPECT_EQ(trustPrompts(), 1);
  EXPECT_EQ(capture.requests(), 0) << "never a Screen Recording request";
}

TEST_F(PermissionServiceTest, TheFirstOnboardingAppearanceWhileTrustedDoesNotPrompt) {
  grant(true, false);
  // The onboarding request decides by the last published state, so the grant must be published
  // before it.
  service->refresh(false, false);
  settle();
  service->requestOnboardingPermissions();
  settle();
  // Stricter than trustPrompts: the trust function with options must not be called at all, not
  // even without a prompt. The request is still marked as made, although nobody was asked.
  EXPECT_EQ(axLog.entries().filter(QStringLiteral("AXIsProcessTrustedWithOptions")).size(), 0);
  EXPECT_TRUE(service->hasRequestedOnboardingPermissions());
}

TEST_F(PermissionServiceTest, RequestingWhileGrantedPublishesTrueAndOpensNothing) {
  grant(true, true);
  service->requestScreenRecordingPermission();
  ASSERT_EQ(hooks.size(), 1u) << "the hook runs at once, before anything is asked";
  settle();
  EXPECT_TRUE(service->state().hasScreenRecordingPermission);
  EXPECT_EQ(capture.requests(), 0);
  EXPECT_TRUE(openedURLs().isEmpty());
  // Still one after settling: the hook's second run belongs to opening a pane, and none is opened.
  EXPECT_EQ(hooks.size(), 1u);
}

TEST_F(PermissionServiceTest, AFirstRefusedRequestHidesAsksThenOpensTheScreenRecordingPane) {
  grant(true, false);
  service->refresh(false, false);
  settle();
  published.clear();
  // The refresh has already recorded capture calls, so later ones are measured from this count.
  // With 1 call before, the first hook sees 1 and the second sees 3, after "preflight" and
  // "request".
  const qsizetype before = capture.calls().size();

  service->requestScreenRecordingPermission();
  settle();

  EXPECT_EQ(capture.calls().mid(before), (QStringList{"preflight", "request"}));
  ASSERT_EQ(published.size(), 1u);
  EXPECT_EQ(published[0], (PermissionState{true, false})) << "Accessibility keeps its value";
  ASSERT_EQ(hooks.size(), 2u) << "once for the request, once for the pane";
  EXPECT_EQ(hooks[0].captureCallsBefore, before) << "the first hook runs before the system is asked";
  EXPECT_EQ(hooks[1].captureCallsBefore, before + 2);
  EXPECT_EQ(hooks[1].workspaceCallsBefore, 0u) << "the second runs before the pane opens";
  EXPECT_EQ(openedURLs(), QStringList{SystemPermissionService::screenRecordingSettingsURLs().front()});
  // The list above shows that the link was tried; the desktop state shows that the settings really
  // reached that pane.
  EXPECT_EQ(desktop.snapshot().systemSettingsLink, SystemPermissionService::screenRecordingSettingsURLs().front());
}

TEST_F(PermissionServiceTest, LinksAreTriedInOrderAndUnparsableOnesSkipped) {
  // The first two entries never reach the desktop, as one can't be parsed and the other has no
  // scheme. The third is tried and fails, the fourth succeeds. The hook runs once for the whole
  // walk, not once for each link.
  service->openSystemSettings({QStringLiteral("http://[broken"), QStringLiteral("no scheme at all"),
                               QStringLiteral("unknown-scheme:pane"),
                               SystemPermissionService::accessibilitySettingsURLs().front()});
  // The scheme nobody handles is tried and refused; the deep link then opens and stops the walk.
  EXPECT_EQ(openedURLs(), (QStringList{"unknown-scheme:pane", SystemPermissionService::accessibilitySettingsURLs().front()}));
  EXPECT_EQ(hooks.size(), 1u);
  const RunningApplicationRef front = desktop.frontmostApplication();
  ASSERT_TRUE(front);
  EXPECT_EQ(front->bundleIdentifier(), QStringLiteral("com.apple.systempreferences"));
}

TEST_F(PermissionServiceTest, AnEmptyListOpensTheSystemSettingsApplication) {
  service->openSystemSettings({});
  const std::vector<sim::SimWorkspaceCall> calls = desktop.workspaceCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].operation, sim::SimWorkspaceCall::Operation::openApplication);
  // The application is brought to the front, and its location ends in ".app", so it was resolved
  // to a bundle.
  EXPECT_TRUE(calls[0].activates);
  EXPECT_TRUE(calls[0].applicationURL.path().endsWith(QStringLiteral(".app")));
}

TEST_F(PermissionServiceTest, TheHookRunsEvenWhenNothingOpensAndSystemSettingsIsMissing) {
  sim::DesktopState bare;  // no bundles, no URL handlers
  ASSERT_FALSE(desktop.loadState(bare, QStringLiteral("bare")).has_value());
  service->openSystemSettings({QStringLiteral("unknown-scheme:pane")});
  EXPECT_EQ(hooks.size(), 1u);
  EXPECT_EQ(openedURLs(), QStringList{"unknown-scheme:pane"});
  // The single call is the refused link. With no bundles on the desktop, the fallback to the
  // settings application finds nothing to open and records no call.
  EXPECT_EQ(desktop.workspaceCalls().size(), 1u) << "no application to open";
}

}  // namespace
}  // namespace quorvix::test
