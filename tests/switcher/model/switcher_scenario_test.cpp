// The default scenario through the real listing and window query: typed codes reach the activation.
#include "model_test_support.h"

#include "platform/sim/sim_accessibility.h"
#include "platform/sim/sim_window_server.h"
#include "windows/accessibility_window_service.h"

namespace quorvix::test {
namespace {

class SwitcherScenario : public ModelTest {
 protected:
  SwitcherScenario() : windowServer(desktop, symbols), accessibility(desktop, symbols) {}
  ~SwitcherScenario() override { releaseModel(); }  // before the window server and Accessibility go
  void SetUp() override {
    ASSERT_FALSE(desktop.loadDefaultScenario().has_value());
    windowQueryService =
        std::make_shared<AccessibilityWindowService>(WindowQueryPlatform{&windowServer, &accessibility, &symbols});
  }
  void makeScenarioModel() {
    SwitcherViewModel::Environment environment;
    environment.executor = &exec;
    environment.workspace = &desktop;
    environment.keyEventMonitor = &keys;
    environment.windowQueryService = windowQueryService;
    environment.mainBundleIdentifier = kOwnBundleIdentifier;
    model = SwitcherViewModel::create(store, permissions, activation, launcher, telemetry, windowManager,
                                      environment);
  }

  sim::SimSymbolResolver symbols;
  sim::SimWindowServer windowServer;
  sim::SimAccessibility accessibility;
  std::shared_ptr<const WindowQuerying> windowQueryService;
};

TEST_F(SwitcherScenario, TypingAnApplicationCodeThenAWindowCodeActivatesThatWindow) {
  makeScenarioModel();
  model->start();
  settle();
  ASSERT_FALSE(model->applications().empty());

  SwitcherApplicationRef target;
  for (const auto& row : model->displayedApplications()) {
    if (row.application->windows->size() >= 2) {
      target = row.application;
      break;
    }
  }
  ASSERT_TRUE(target) << "the default scenario has an application with two windows";
  const SwitcherWindow second = target->windows->at(1);

  showPanel();
  for (QChar c : target->shortcutCode) EXPECT_TRUE(type(QString(c)));
  EXPECT_EQ(model->selectedApplicationID(), target->id);
  EXPECT_TRUE(type(QStringLiteral("b")));

  EXPECT_EQ(activation->calls, (std::vector<QString>{QStringLiteral("window ") + second.title}));
  EXPECT_EQ(telemetry->counts, (UsageCounts{0, 1, 0}));
  EXPECT_FALSE(model->selectedApplicationID());
}

}  // namespace
}  // namespace quorvix::test
