// Which running applications the switcher lists.
#include "platform/sim/sim_desktop.h"
#include "windows/running_application_service.h"

#include <gtest/gtest.h>

namespace quorvix {
namespace {

// An application without an activationPolicy counts as regular, so only 1, 2 and 5 can ever be
// listed. The identifier is then compared as an optional: an absent argument equals the absent
// identifier of 2 and drops it, while an empty string differs from it and keeps it. Naming 3 or 6
// changes nothing, since their policy already rules them out.
TEST(RunningApplicationServiceTest, KeepsRegularApplicationsWhoseIdentifierDiffersFromTheArgument) {
  sim::SimDesktop desktop;
  ASSERT_FALSE(desktop.loadScenarioData(R"({"applications": [
      { "pid": 1, "bundleIdentifier": "org.sample.tool" },
      { "pid": 2 },
      { "pid": 3, "bundleIdentifier": "com.example.menu", "activationPolicy": "accessory" },
      { "pid": 4, "activationPolicy": "prohibited" },
      { "pid": 5, "bundleIdentifier": "com.example.other" },
      { "pid": 6, "bundleIdentifier": "com.example.agent", "activationPolicy": "prohibited" } ]})",
                                        "apps.json"));
  const RunningApplicationService service(desktop);
  struct Case {
    std::optional<QString> excluded;
    std::vector<int> pids;
  } cases[] = {
      {QStringLiteral("org.sample.tool"), {2, 5}},
      {std::nullopt, {1, 5}},  // an absent argument also leaves out applications without an identifier
      {QStringLiteral("com.example.menu"), {1, 2, 5}},
      {QStringLiteral("com.example.agent"), {1, 2, 5}},
      {QStringLiteral(""), {1, 2, 5}},
  };
  // The vectors are compared as they are, so the order of the scenario must be kept too.
  for (const auto& c : cases) {
    std::vector<int> pids;
    for (const auto& app : service.runningApplications(c.excluded)) pids.push_back(app->processIdentifier());
    EXPECT_EQ(pids, c.pids) << c.excluded.value_or("<absent>").toStdString();
  }

  // Policies are read live: an application turning accessory drops out on the next call.
  desktop.withState([](sim::DesktopState& s) { s.findApplication(5)->activationPolicy = ActivationPolicy::accessory; });
  // Application 2 is dropped by the absent argument and 5 by its new policy, which leaves 1. The
  // same service object is used as before.
  EXPECT_EQ(service.runningApplications(std::nullopt).size(), 1u);
}

// No scenario is loaded at all, so the desktop is empty from the start.
TEST(RunningApplicationServiceTest, EmptyWorkspaceGivesEmptyList) {
  sim::SimDesktop desktop;
  EXPECT_TRUE(RunningApplicationService(desktop).runningApplications(QStringLiteral("x")).empty());
}

}  // namespace
}  // namespace quorvix
