// The default scenario end to end: the real listing, window query and activation over the simulated
// desktop. Typed codes bring a window forward, and the desktop's own answers show it.
#include "model_test_support.h"

#include "platform/sim/sim_accessibility.h"
#include "platform/sim/sim_window_server.h"
#include "windows/accessibility_window_service.h"
#include "windows/window_activation_service.h"

#include <QStringList>

#include <algorithm>
#include <ostream>

namespace quorvix::test {
namespace {

using namespace std::chrono_literals;

struct ScenarioCase {
  const char* name;
  bool screenRecording;   // with it the window list carries Space context
  bool setFrontRefused;   // the window server refuses, so a Space switch and an ordinary activation follow
  std::int32_t pid;
  QString bundleIdentifier;
  QString applicationName;
  QString windowTitle;
  sim::WindowNumber windowNumber;
  sim::DisplayID display;
  sim::SpaceID spaceBefore;
  sim::SpaceID spaceAfter;
};

void PrintTo(const ScenarioCase& c, std::ostream* out) { *out << c.name; }

class SwitcherScenario : public ModelTest, public ::testing::WithParamInterface<ScenarioCase> {
 protected:
  SwitcherScenario() : windowServer(desktop, symbols), accessibility(desktop, symbols) {
    windowServer.setExecutor(&exec);
    windowServer.setFocusModel(&accessibility.focusModel());
  }
  // Before the window server and Accessibility go; pending activation steps end within the second.
  ~SwitcherScenario() override {
    releaseModel();
    activationService.reset();
  }
  void SetUp() override {
    ASSERT_FALSE(desktop.loadDefaultScenario().has_value());
    windowQueryService =
        std::make_shared<AccessibilityWindowService>(WindowQueryPlatform{&windowServer, &accessibility, &symbols});
    activationService = WindowActivationService::create(
        {&exec, &desktop, &accessibility, &symbols, [this](const QString& text) { diagnostics.append(text); }},
        windowManager);
    desktop.addObserver(WorkspaceNotificationName::didActivateApplication, [this](const WorkspaceNotification& n) {
      if (n.application) activatedPids.push_back(n.application->processIdentifier());
    });
  }
  void makeScenarioModel() {
    SwitcherViewModel::Environment environment;
    environment.executor = &exec;
    environment.workspace = &desktop;
    environment.keyEventMonitor = &keys;
    environment.windowQueryService = windowQueryService;
    environment.mainBundleIdentifier = kOwnBundleIdentifier;
    model = SwitcherViewModel::create(store, permissions, activationService, launcher, telemetry, windowManager,
                                      environment);
  }
  // Virtual time in small steps, each followed by the background work and main-queue turns it starts.
  void drive(Duration duration) {
    const MonotonicTime end = exec.now() + duration;
    settle();
    while (exec.now() < end) {
      exec.advanceBy(std::min<Duration>(5ms, end - exec.now()));
      settle();
    }
  }
  std::optional<sim::SpaceID> currentSpace(sim::DisplayID display) const {
    return desktop.withState([&](const sim::DesktopState& s) -> std::optional<sim::SpaceID> {
      for (const sim::DisplayState& d : s.displays)
        if (d.id == display) return d.currentSpace;
      return std::nullopt;
    });
  }
  std::optional<sim::WindowNumber> focusedWindow(std::int32_t pid) {
    AXAttributeValue focused;
    if (accessibility.copyAttributeValue(sim::SimAccessibility::applicationElement(pid), kAXFocusedWindowAttribute,
                                         focused) != AXError::success || !focused.element())
      return std::nullopt;
    return sim::SimAccessibility::windowNumberOf(*focused.element());
  }

  sim::SimSymbolResolver symbols;
  sim::SimWindowServer windowServer;
  sim::SimAccessibility accessibility;
  std::shared_ptr<const WindowQuerying> windowQueryService;
  std::shared_ptr<WindowActivationService> activationService;
  QStringList diagnostics;
  std::vector<std::int32_t> activatedPids;  // didActivateApplication, as the desktop posted them
};

TEST_P(SwitcherScenario, TypingAnApplicationCodeThenAWindowCodeBringsThatWindowForward) {
  const ScenarioCase& c = GetParam();
  store->setApplicationSortMode(ApplicationSortMode::recent);
  desktop.withState([&](sim::DesktopState& s) { s.permissions.screenRecordingGranted = c.screenRecording; });
  permissions->publish({true, c.screenRecording});
  if (c.setFrontRefused) {
    sim::WindowServerFaults faults;
    faults.setFrontProcessError = kCGErrorFailure;
    faults.spaceSwitchDelay = 150ms;
    windowServer.setFaults(faults);
  }
  makeScenarioModel();
  model->start();
  settle();
  ASSERT_EQ(listedNames().front(), QStringLiteral("Mail")) << "the frontmost application at start is the most recent";
  ASSERT_NE(focusedWindow(c.pid), c.windowNumber);
  ASSERT_EQ(currentSpace(c.display), c.spaceBefore);
  const bool frontmostAtStart = desktop.frontmostApplication()->processIdentifier() == c.pid;
  drive(1s);  // so the activation is recorded later than the start

  const SwitcherApplicationRef target = record(c.bundleIdentifier);
  ASSERT_TRUE(target);
  showPanel();
  for (QChar ch : target->shortcutCode) EXPECT_TRUE(type(QString(ch)));
  ASSERT_EQ(model->selectedApplicationID(), target->id);
  const std::vector<DisplayedWindow> rows = model->displayedWindows();
  const auto row = std::find_if(rows.begin(), rows.end(),
                                [&](const DisplayedWindow& r) { return r.window.title == c.windowTitle; });
  ASSERT_NE(row, rows.end());
  if (c.screenRecording) {
    ASSERT_EQ(row->window.windowServerID, c.windowNumber);
    ASSERT_FALSE(row->window.isCurrentSpace);
    ASSERT_EQ(row->window.spaceID, c.spaceAfter);
  }
  EXPECT_TRUE(type(row->shortcutCode));
  EXPECT_EQ(telemetry->counts, (UsageCounts{0, 1, 0}));
  EXPECT_FALSE(model->selectedApplicationID());
  EXPECT_GE(windowManager->hides, 1);

  drive(3s);

  SCOPED_TRACE(diagnostics.join(QLatin1Char('\n')).toStdString());
  const RunningApplicationRef front = desktop.frontmostApplication();
  ASSERT_TRUE(front);
  EXPECT_EQ(front->processIdentifier(), c.pid);
  EXPECT_EQ(focusedWindow(c.pid), c.windowNumber);
  EXPECT_EQ(currentSpace(c.display), c.spaceAfter);
  EXPECT_EQ(diagnostics.filter(QStringLiteral("activation result verified=true")).size(), 1);
  // The desktop told the model once (never, when it was in front already), and the model now lists that
  // application as the most recent.
  EXPECT_EQ(activatedPids, frontmostAtStart ? std::vector<std::int32_t>{} : std::vector<std::int32_t>{c.pid});
  EXPECT_EQ(listedNames().front(), c.applicationName);
  if (c.screenRecording) {
    // The window refresh after the activation sees the window on the current Space.
    const auto& windows = *record(c.bundleIdentifier)->windows;
    const auto refreshed = std::find_if(windows.begin(), windows.end(),
                                        [&](const SwitcherWindow& w) { return w.windowServerID == c.windowNumber; });
    ASSERT_NE(refreshed, windows.end());
    EXPECT_TRUE(refreshed->isCurrentSpace);
  }
}

// Browser's "Reference Manual" lives on Space 9 of the second display, whose current Space is 2; Terminal's
// "logs — tail" is on the main display's current Space while Terminal's focus is on another window; Mail,
// frontmost at start, has "New Message" on the main display's second Space, 4.
INSTANTIATE_TEST_SUITE_P(
    DefaultScenario, SwitcherScenario,
    ::testing::Values(
        ScenarioCase{"WindowOnAnotherSpaceThroughTheWindowServer", true, false, 304,
                     QStringLiteral("com.example.browser"), QStringLiteral("Browser"),
                     QStringLiteral("Reference Manual"), 141, 2, 2, 9},
        ScenarioCase{"WindowOnAnotherSpaceThroughASpaceSwitch", true, true, 304,
                     QStringLiteral("com.example.browser"), QStringLiteral("Browser"),
                     QStringLiteral("Reference Manual"), 141, 2, 2, 9},
        ScenarioCase{"AccessibilityOnly", false, false, 305, QStringLiteral("com.apple.Terminal"),
                     QStringLiteral("Terminal"), QString::fromUtf8("logs — tail"), 151, 1, 1, 1},
        ScenarioCase{"AccessibilityOnlyWindowOnAnotherSpace", false, false, 302, QStringLiteral("com.example.mail"),
                     QStringLiteral("Mail"), QStringLiteral("New Message"), 121, 1, 1, 4}),
    [](const ::testing::TestParamInfo<ScenarioCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvix::test
