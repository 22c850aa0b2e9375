// The simulated workspace: running-application handles, their lifetime and the model's lock.
#include "platform/sim/sim_desktop.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace quorvix::sim {
namespace {

// The tests address these by index: 0 is active and has an icon colour, 1 is hidden and has none,
// 2 is a background-only process without a bundle identifier.
const char* const kThreeApps = R"({
  "applications": [
    { "pid": 10, "bundleIdentifier": "com.example.a", "name": "A", "iconColor": "#ff0000", "active": true },
    { "pid": 11, "bundleIdentifier": "com.example.b", "name": "B", "hidden": true },
    { "pid": 12, "name": "daemon", "activationPolicy": "prohibited" } ]
})";

class SimDesktopTest : public ::testing::Test {
 protected:
  // The result of a load is true when it failed, so ASSERT_FALSE means that the scenario was
  // accepted.
  void SetUp() override { ASSERT_FALSE(desktop.loadScenarioData(kThreeApps, "three.json")); }
  SimDesktop desktop;
};

// Handles are compared as objects, not by pid, so a caller may keep one and recognise its process
// later by equality.
TEST_F(SimDesktopTest, HandsOutOneStableObjectPerProcessInSystemOrder) {
  const auto first = desktop.runningApplications();
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[0]->processIdentifier(), 10);
  EXPECT_EQ(first[1]->processIdentifier(), 11);
  EXPECT_EQ(first[2]->processIdentifier(), 12);
  EXPECT_EQ(first[0]->bundleIdentifier(), QStringLiteral("com.example.a"));
  // A process without a bundle identifier reports no value rather than an empty string.
  EXPECT_EQ(first[2]->bundleIdentifier(), std::nullopt);
  // The icon comes from the scenario's iconColor, and the second application, which has none, has
  // no icon.
  EXPECT_TRUE(first[0]->icon());
  EXPECT_FALSE(first[1]->icon());
  EXPECT_TRUE(first[1]->isHidden());

  const auto second = desktop.runningApplications();
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]);
  EXPECT_EQ(desktop.frontmostApplication(), first[0]);
  EXPECT_EQ(desktop.runningApplicationWithProcessIdentifier(11), first[1]);
  // An unknown pid gives a null handle, so callers have to check the result.
  EXPECT_EQ(desktop.runningApplicationWithProcessIdentifier(99), nullptr);
}

TEST_F(SimDesktopTest, UnhideAndActivateChangeTheModel) {
  const auto apps = desktop.runningApplications();
  // The handles fetched above are used throughout. They read the current model at each call, so
  // none has to be fetched again after a change.
  EXPECT_TRUE(apps[1]->unhide());
  EXPECT_FALSE(apps[1]->isHidden());
  EXPECT_TRUE(apps[1]->activate(0));
  EXPECT_TRUE(apps[1]->isActive());
  EXPECT_FALSE(apps[0]->isActive());
  EXPECT_EQ(desktop.frontmostApplication(), apps[1]);
  // A background-only process is never made active.
  EXPECT_FALSE(apps[2]->activate(kActivateIgnoringOtherApps));
  // The refused activation must also leave the previous frontmost application in place.
  EXPECT_EQ(desktop.frontmostApplication(), apps[1]);
  // Checks the model itself, so the handles cannot merely agree with each other.
  desktop.withState([](const DesktopState& s) {
    EXPECT_EQ(s.frontmostApplication()->pid, 11);
    EXPECT_FALSE(s.findApplication(11)->hidden);
  });
}

TEST(SimDesktopActivationTest, ActivatingUnhidesAndShowsASpaceWithTheApplicationsWindows) {
  // Display 1: Spaces 10 (current) and 11; display 2: Spaces 20 (current) and 21.
  const char* const scenario = R"({
    "displays": [
      { "id": 1, "main": true, "frame": { "x": 0, "y": 0, "width": 1600, "height": 1000 },
        "spaces": [ { "id": 10, "current": true }, { "id": 11 } ] },
      { "id": 2, "frame": { "x": 1600, "y": 0, "width": 1600, "height": 1000 },
        "spaces": [ { "id": 20, "current": true }, { "id": 21 } ] } ],
    "applications": [
      { "pid": 10, "name": "Front", "active": true },
      { "pid": 11, "name": "Elsewhere", "hidden": true },
      { "pid": 12, "name": "Here" },
      { "pid": 13, "name": "Minimized in front" },
      { "pid": 14, "name": "No windows", "hidden": true },
      { "pid": 15, "name": "Daemon", "activationPolicy": "prohibited", "hidden": true } ],
    "windows": [
      { "number": 1, "pid": 11, "spaces": [11], "bounds": { "x": 0, "y": 0, "width": 100, "height": 100 } },
      { "number": 2, "pid": 11, "spaces": [21], "bounds": { "x": 1600, "y": 0, "width": 100, "height": 100 } },
      { "number": 3, "pid": 12, "spaces": [11], "bounds": { "x": 0, "y": 0, "width": 100, "height": 100 } },
      { "number": 4, "pid": 12, "spaces": [20], "bounds": { "x": 1600, "y": 0, "width": 100, "height": 100 } },
      { "number": 5, "pid": 13, "spaces": [11], "minimized": true,
        "bounds": { "x": 0, "y": 0, "width": 100, "height": 100 } },
      { "number": 6, "pid": 13, "spaces": [21], "bounds": { "x": 1600, "y": 0, "width": 100, "height": 100 } },
      { "number": 7, "pid": 15, "spaces": [11], "bounds": { "x": 0, "y": 0, "width": 100, "height": 100 } } ]
  })";
  // Application 11 has windows on Spaces 11 and 21, neither current; only its first window's Space
  // is shown, giving 11 and 20. Application 12 has window 4 on the current Space 20, so its
  // earlier window 3 on Space 11 changes nothing. For application 13 the minimized window 5 is
  // skipped and window 6 brings Space 21 forward on display 2.
  const struct {
    const char* name;
    ProcessID pid;
    bool accepted;
    SpaceID display1, display2;
  } cases[] = {
      {"the Space of its front window comes forward", 11, true, 11, 20},
      {"a window on a current Space already shows", 12, true, 10, 20},
      {"a minimized window does not pull its Space", 13, true, 10, 21},
      {"without windows no Space changes", 14, true, 10, 20},
      {"a background-only process is refused and changes nothing", 15, false, 10, 20},
  };
  // Both ways of activating must have the same effect, so each case runs through each route. The
  // lambdas capture nothing and therefore convert to plain function pointers.
  const struct {
    const char* name;
    bool (*activate)(SimDesktop&, const RunningApplicationRef&);
  } routes[] = {
      {"the running application", [](SimDesktop&, const RunningApplicationRef& app) { return app->activate(0); }},
      {"the workspace",
       [](SimDesktop& desktop, const RunningApplicationRef& app) {
         return desktop.activateApplication(app->processIdentifier());
       }},
  };
  for (const auto& route : routes) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(route.name) + ": " + c.name);
      // A new desktop for each run, because an activation changes the current Spaces and the
      // frontmost application for whatever follows.
      SimDesktop desktop;
      ASSERT_FALSE(desktop.loadScenarioData(scenario, "spaces.json"));
      const RunningApplicationRef app = desktop.runningApplicationWithProcessIdentifier(c.pid);
      ASSERT_TRUE(app);
      EXPECT_EQ(route.activate(desktop, app), c.accepted);
      EXPECT_EQ(app->isActive(), c.accepted);
      // Applications 11 and 14 start hidden and are unhidden by being activated. Only the refused
      // process 15 stays hidden.
      EXPECT_EQ(app->isHidden(), !c.accepted && c.pid == 15);
      desktop.withState([&](const DesktopState& s) {
        EXPECT_EQ(s.displays[0].currentSpace, c.display1);
        EXPECT_EQ(s.displays[1].currentSpace, c.display2);
      });
    }
  }
}

// Covers three ways for a process to end: its entry leaves the model, a reload replaces the
// scenario, or the desktop itself is destroyed.
TEST_F(SimDesktopTest, HandlesOutliveTheirProcessTheReloadAndTheDesktop) {
  auto apps = desktop.runningApplications();
  // Erasing the entry is enough to end the process. The handle taken before must notice it without
  // any further call.
  desktop.withState([](DesktopState& s) { std::erase_if(s.applications, [](auto& a) { return a.pid == 10; }); });
  EXPECT_TRUE(apps[0]->isTerminated());
  EXPECT_FALSE(apps[0]->isActive());
  EXPECT_FALSE(apps[0]->unhide());
  EXPECT_FALSE(apps[0]->activate(0));
  EXPECT_EQ(apps[0]->localizedName(), QStringLiteral("A"));  // identity stays readable
  // Process 10 was the active one, and no other application moves up into its place.
  EXPECT_EQ(desktop.frontmostApplication(), nullptr);
  EXPECT_EQ(desktop.runningApplications().size(), 2u);

  // The same pid in a new scenario is a new process: the old object stays terminated.
  ASSERT_FALSE(desktop.loadScenarioData(kThreeApps, "three.json"));
  // The new scenario also has a pid 11, so the pid alone must not bring the old handle back to
  // life.
  EXPECT_TRUE(apps[1]->isTerminated());
  const auto reloaded = desktop.runningApplicationWithProcessIdentifier(11);
  ASSERT_TRUE(reloaded);
  EXPECT_NE(reloaded, apps[1]);
  EXPECT_FALSE(reloaded->isTerminated());

  {
    // This desktop is destroyed at the end of the block, while the handles assigned to apps live
    // on.
    SimDesktop shortLived;
    ASSERT_FALSE(shortLived.loadScenarioData(kThreeApps, "three.json"));
    apps = shortLived.runningApplications();
  }
  // The handle must answer without its desktop: it counts as terminated and still knows its pid.
  EXPECT_TRUE(apps[0]->isTerminated());
  EXPECT_EQ(apps[0]->processIdentifier(), 10);
}

// An application pushed straight into the model gets its handle just like one from a scenario.
TEST_F(SimDesktopTest, ApplicationsAddedThroughTheModelGetHandles) {
  desktop.withState([](DesktopState& s) {
    ApplicationState app;
    app.pid = 50;
    app.localizedName = QStringLiteral("Launched");
    s.applications.push_back(app);
  });
  const auto launched = desktop.runningApplicationWithProcessIdentifier(50);
  ASSERT_TRUE(launched);
  EXPECT_EQ(launched->localizedName(), QStringLiteral("Launched"));
  // It was appended to the model's list, so it comes last in the system order too.
  EXPECT_EQ(desktop.runningApplications().back(), launched);
  EXPECT_FALSE(launched->isTerminated());
}

// The handle and the desktop read the model while withState already holds it on the same thread,
// so the nested access has to be allowed.
TEST_F(SimDesktopTest, OsCallsInsideWithStateDoNotDeadlock) {
  const auto apps = desktop.runningApplications();
  const bool hidden = desktop.withState([&](DesktopState&) { return apps[1]->isHidden(); });
  EXPECT_TRUE(hidden);
  EXPECT_EQ(desktop.withState([&](DesktopState&) { return desktop.runningApplications().size(); }), 3u);
}

TEST_F(SimDesktopTest, BackgroundReadersSeeWholeStates) {
  // The main thread launches and ends a process over and over (the list reallocates); a reader on
  // another thread must only ever see the list before or after a change.
  std::atomic<bool> stop{false};
  // The reader only counts. The test judges the count after the join, once no other thread touches
  // it.
  std::atomic<int> inconsistent{0};
  std::thread reader([&] {
    while (!stop) {
      const auto apps = desktop.runningApplications();
      // The scenario has three processes and the loop adds at most one, so any other size would be
      // a half-made change.
      if (apps.size() != 3 && apps.size() != 4) ++inconsistent;
      // The handle may belong to process 77, which can end between the listing and this call. It
      // must still answer.
      for (const auto& app : apps) (void)app->isHidden();
    }
  });
  for (int i = 0; i < 2000; ++i) {
    desktop.withState([](DesktopState& s) {
      // Asks for the spare capacity to be dropped, so that the following push_back is likely to
      // move the whole list.
      s.applications.shrink_to_fit();
      s.applications.push_back(ApplicationState{.pid = 77});
    });
    desktop.withState([](DesktopState& s) { s.applications.pop_back(); });
  }
  // The reader loops until it sees this flag, so it has to be set before the join or the join
  // would wait forever.
  stop = true;
  reader.join();
  EXPECT_EQ(inconsistent, 0);
}

TEST_F(SimDesktopTest, ProcessesShowTheIconOfTheirBundleWhereTheSourceHasOne) {
  QImage bundleIcon(8, 8, QImage::Format_ARGB32_Premultiplied);
  bundleIcon.fill(Qt::blue);
  const auto tile = desktop.runningApplicationWithProcessIdentifier(10);
  // Copied before the source is installed, to show later that the source left this icon alone.
  const QImage tileIcon = *tile->icon();
  // The source is asked by bundle identifier. Returning no value means that the process falls back
  // to its own icon.
  desktop.setBundleIconSource([&](const QString& id) -> std::optional<QImage> {
    if (id == QLatin1String("com.example.b") || id == QLatin1String("com.example.new")) return bundleIcon;
    return std::nullopt;
  });
  // A handle made earlier follows; a process the source knows nothing of keeps its own icon.
  EXPECT_EQ(desktop.runningApplicationWithProcessIdentifier(11)->icon(), bundleIcon);
  EXPECT_EQ(tile->icon(), tileIcon);
  // Process 12 has neither a bundle identifier nor an icon colour, so nothing is left to show.
  EXPECT_FALSE(desktop.runningApplicationWithProcessIdentifier(12)->icon());

  ApplicationState launched;
  launched.bundleIdentifier = QStringLiteral("com.example.new");
  EXPECT_EQ(desktop.launchApplication(launched)->icon(), bundleIcon);
  ASSERT_FALSE(desktop.loadScenarioData(kThreeApps, "again.json"));
  // The source survives a reload and serves the new handles as well.
  EXPECT_EQ(desktop.runningApplicationWithProcessIdentifier(11)->icon(), bundleIcon);
}

TEST(SimDesktopRootTest, AGivenRootPrefixHoldsTheFileSystem) {
  QTemporaryDir dir;
  // A folder inside the temporary directory, so the ".loading" and ".old" siblings used during a
  // load also disappear with it.
  const QString root = dir.filePath("desk");
  SimDesktop desktop(root);
  // The tilde stands for the scenario's home, so the entry becomes /Users/x/Downloads below the
  // root. An entry without a kind is made as a folder.
  ASSERT_FALSE(desktop.loadScenarioData(R"({"home": "/Users/x", "files": [{"path": "~/Downloads"}]})", "f.json"));
  EXPECT_EQ(desktop.fileRoots().rootPrefix, root);
  // The home directory is reported as the simulated system sees it, without the root prefix.
  EXPECT_EQ(desktop.fileRoots().homeDirectory, "/Users/x");
  EXPECT_TRUE(QFileInfo(root + "/Users/x/Downloads").isDir());
  // A second load replaces the folder's contents.
  ASSERT_FALSE(desktop.loadScenarioData(R"({"files": [{"path": "/Other", "kind": "file"}]})", "g.json"));
  EXPECT_FALSE(QFileInfo::exists(root + "/Users/x"));
  EXPECT_TRUE(QFileInfo(root + "/Other").isFile());
  // No working folder may remain beside the root once a load is done.
  EXPECT_FALSE(QFileInfo::exists(root + ".loading"));

  // A load that cannot swap the trees in leaves the file system and the model as they were.
  QFile blocker(root + ".old");
  // Opening it for writing creates a plain file under the name that the replaced tree needs, which
  // makes the next load fail.
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  EXPECT_TRUE(desktop.loadScenarioData(R"({"home": "/Users/y", "files": [{"path": "/Third"}]})", "h.json"));
  EXPECT_TRUE(QFileInfo(root + "/Other").isFile());
  EXPECT_FALSE(QFileInfo::exists(root + "/Third"));
  // The scenario loaded last names no home, so this is the default one. Seeing it here shows that
  // "/Users/y" of the failed load did not reach the model.
  EXPECT_EQ(desktop.fileRoots().homeDirectory, "/Users/demo");
  EXPECT_FALSE(QFileInfo::exists(root + ".loading"));
  QFile::remove(root + ".old");
  // With the obstacle gone the same desktop loads again, so a failed load does no lasting harm.
  ASSERT_FALSE(desktop.loadScenarioData(R"({"files": [{"path": "/Third"}]})", "i.json"));
  EXPECT_FALSE(QFileInfo::exists(root + "/Other"));
  EXPECT_FALSE(QFileInfo::exists(root + ".old")) << "the replaced tree is deleted once the new one is in";

  // A load replaces everything below the root, so the real file system root is refused even for an
  // empty scenario.
  SimDesktop refusing(QStringLiteral("/"));
  EXPECT_TRUE(refusing.loadScenarioData("{}", "h.json"));
}

}  // namespace
}  // namespace quorvix::sim
