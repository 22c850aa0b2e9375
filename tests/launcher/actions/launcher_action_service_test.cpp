// The launcher action service over the simulated desktop: dispatch, messages, hiding and key posting.
#include "launcher_actions_harness.h"

#include "launcher/external_volume_filter.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>

namespace quorvix {
namespace {

using Command = LauncherAction::Command;
using Target = LauncherAction::OpenTarget;
using Destination = LauncherAction::OpenTargetDestination;
using Call = sim::SimWorkspaceCall;
using PostedEvent = sim::SimEventPoster::PostedEvent;

// Bundle URLs that the recorded workspace calls are compared with. Each must equal the folder plus
// name of an installed application in the harness scenario, so renaming a bundle there means
// changing it here too. kKitty points at "Fast Terminal.app" because that bundle carries the
// identifier net.kovidgoyal.kitty in the scenario.
const QUrl kFinder = fileURL("/System/Library/CoreServices/Finder.app");
const QUrl kTerminal = fileURL("/System/Applications/Utilities/Terminal.app");
const QUrl kKitty = fileURL("/Applications/Fast Terminal.app");
const QUrl kBrowser = fileURL("/Applications/Browser.app");
const QUrl kFox = fileURL("/Applications/Fox.app");
const QUrl kEditor = fileURL("/Applications/Editor.app");
// Carries a path and a query, so a row that compares the whole URL also notices a lost or
// re-encoded query after the trip through toString().
const QUrl kWeb(QStringLiteral("https://example.org/a?b=c"));

// Expected answers are compared whole, so a row fails when either the success flag or a single
// character of the message differs.
LauncherActionResult ok(const char* message) { return {true, QString::fromUtf8(message)}; }
LauncherActionResult fail(const char* message) { return {false, QString::fromUtf8(message)}; }

// One row of the matrix: a command performed on a fresh harness, and the three things observed
// afterwards, namely the answer, the calls the workspace received and the moment of hiding. The
// trailing fields have defaults, so most rows stop after `hides`; a row that needs its own title
// must pass an empty `{}` for `setup` first.
struct Case {
  const char* name;
  Command command;
  LauncherActionResult expected;
  std::vector<Call> calls;  // what reached the workspace, in order
  bool hides;               // hidden once, before any of `calls`
  // Runs after the harness has built its service but before the command is performed. An empty
  // function is skipped by the loop, since calling it would throw std::bad_function_call.
  std::function<void(LauncherActionsHarness&)> setup = {};
  // The title becomes part of most messages, which is why the expected texts start with or contain
  // "Docs" unless a row overrides it.
  QString title = QStringLiteral("Docs");
};

// The service already exists when a row's setup calls this, so the rows that use it pass only if
// the preference is read when a command runs and not copied when the service is created.
void setBrowser(LauncherActionsHarness& h, const char* id) { h.preferences->browser = QString::fromUtf8(id); }
void setTerminal(LauncherActionsHarness& h, const char* id) { h.preferences->terminal = QString::fromUtf8(id); }

// Every command, each of its answers, and whether the panel was hidden before anything was handed over.
TEST(LauncherActionServiceTest, DispatchAndFailureMatrix) {
  // The rows fix the order of decisions as well as the answers. A failed lookup comes with no
  // calls and no hide; a refused eject is the row where a failure still hides the panel, because
  // the workspace had to be asked first. Paths of targets, folders and the terminal expand a tilde
  // against the scenario's home, so "~/Projects" reaches the workspace as /Users/demo/Projects,
  // while eject paths are matched without expansion. A specific application that is missing is a
  // failure, but a missing preferred browser falls back to the default handler.
  const std::vector<Case> cases = {
      // Applications.
      {"installed application", Command::openApplication("com.example.editor"), ok("Opened Docs."),
       {Call::openApplication(kEditor, true)}, true},
      {"application not installed", Command::openApplication("com.example.gone"), fail("Docs is not installed."), {},
       false},
      {"title is concatenated, never formatted", Command::openApplication("com.example.gone"),
       fail("50% %1 is not installed."), {}, false, {}, QStringLiteral("50% %1")},
      {"basic calculator", Command::openCalculatorBasicMode(), ok("Opened Docs."),
       {Call::openApplication(fileURL("/System/Applications/Calculator.app"), true)}, true},
      {"scientific calculator opens the grapher", Command::openCalculatorScientificMode(), ok("Opened Docs."),
       {Call::openApplication(fileURL("/System/Applications/Utilities/Grapher.app"), true)}, true},
      {"about this mac opens system settings", Command::openAboutThisMac(), ok("Opened Docs."),
       {Call::openApplication(fileURL("/System/Applications/System Settings.app"), true)}, true},
      {"file manager window ignores the title", Command::finderNewWindow(), ok("Opened Finder."),
       {Call::openApplication(kFinder, true)}, true},
      {"file manager not installed", Command::finderNewWindow(), fail("Finder is not installed."), {}, false,
       [](LauncherActionsHarness& h) {
         // Removes just the installed record. The scenario's running Finder process is left in
         // place, so the expected failure shows that a running copy does not count as an installed
         // one.
         h.desktop.withState([](sim::DesktopState& s) {
           std::erase_if(s.installedBundles, [](const auto& b) { return b.path.endsWith("Finder.app"); });
         });
       }},

      // Targets with the system default.
      {"folder with tilde", Command::openTarget(Target::folder("~/Projects"), Destination::systemDefault()),
       ok("Opened Docs."), {Call::openURL(fileURL("/Users/demo/Projects"))}, true},
      {"file", Command::openTarget(Target::file("/Users/demo/Documents/notes.txt"), Destination::systemDefault()),
       ok("Opened Docs."), {Call::openURL(fileURL("/Users/demo/Documents/notes.txt"))}, true},
      {"missing file", Command::openTarget(Target::file("~/gone.txt"), Destination::systemDefault()),
       fail("Docs could not be found."), {}, false},
      {"relative path is not found", Command::openTarget(Target::folder("."), Destination::systemDefault()),
       fail("Docs could not be found."), {}, false},
      {"url", Command::openTarget(Target::url(kWeb.toString()), Destination::systemDefault()), ok("Opened Docs."),
       {Call::openURL(kWeb)}, true},
      {"url without scheme is not found", Command::openTarget(Target::url("example.org"), Destination::systemDefault()),
       fail("Docs could not be found."), {}, false},

      // Targets with the preferred browser or terminal.
      {"folder in the browser", Command::openTarget(Target::folder("~/Projects"), Destination::preferredBrowser()),
       fail("Docs requires a URL."), {}, false},
      {"url in the terminal", Command::openTarget(Target::url(kWeb.toString()), Destination::preferredTerminal()),
       fail("Docs requires a file or folder."), {}, false},
      {"url in the browser without scheme", Command::openTarget(Target::url("example.org"), Destination::preferredBrowser()),
       fail("Docs has an invalid URL."), {}, false},
      {"url in the preferred browser", Command::openTarget(Target::url(kWeb.toString()), Destination::preferredBrowser()),
       ok("Opened Docs."), {Call::openURLs({kWeb}, kFox, true)}, true,
       [](LauncherActionsHarness& h) { setBrowser(h, "org.example.fox"); }},
      {"folder in the terminal", Command::openTarget(Target::folder("~/Projects"), Destination::preferredTerminal()),
       ok("Opened Docs."), {Call::openURLs({fileURL("/Users/demo/Projects")}, kTerminal, true)}, true},

      // Targets with a specific application.
      {"file with an application",
       Command::openTarget(Target::file("~/Documents/notes.txt"), Destination::specificApplication("com.example.editor")),
       ok("Opened Docs."), {Call::openURLs({fileURL("/Users/demo/Documents/notes.txt")}, kEditor, true)}, true},
      {"file with an application not installed",
       Command::openTarget(Target::file("~/Documents/notes.txt"), Destination::specificApplication("com.example.gone")),
       fail("Selected app is not installed."), {}, false},
      {"missing file is tested before the application",
       Command::openTarget(Target::file("~/gone.txt"), Destination::specificApplication("com.example.gone")),
       fail("Docs could not be found."), {}, false},
      {"url with an application",
       Command::openTarget(Target::url(kWeb.toString()), Destination::specificApplication("org.example.fox")),
       ok("Opened Docs."), {Call::openURLs({kWeb}, kFox, true)}, true},
      {"url with an application not installed",
       Command::openTarget(Target::url(kWeb.toString()), Destination::specificApplication("com.example.gone")),
       fail("Selected app is not installed."), {}, false},
      {"url without scheme with an application",
       Command::openTarget(Target::url("://nothing"), Destination::specificApplication("org.example.fox")),
       fail("Docs has an invalid URL."), {}, false},

      // Folders.
      {"open folder", Command::openFolder("~/Projects"), ok("Opened Docs."),
       {Call::openURL(fileURL("/Users/demo/Projects"))}, true},
      {"open missing folder", Command::openFolder("~/Nowhere"), fail("Docs could not be found."), {}, false},
      {"open relative folder", Command::openFolder("Projects"), fail("Docs could not be found."), {}, false},
      {"open empty folder path", Command::openFolder(""), fail("Docs could not be found."), {}, false},

      // The preferred browser.
      {"no preferred browser uses the default", Command::openURLInPreferredBrowser(kWeb.toString()), ok("Opened Docs."),
       {Call::openURL(kWeb)}, true},
      {"preferred browser", Command::openURLInPreferredBrowser(kWeb.toString()), ok("Opened Docs."),
       {Call::openURLs({kWeb}, kFox, true)}, true, [](LauncherActionsHarness& h) { setBrowser(h, "org.example.fox"); }},
      {"preferred browser not installed uses the default", Command::openURLInPreferredBrowser(kWeb.toString()),
       ok("Opened Docs."), {Call::openURL(kWeb)}, true,
       [](LauncherActionsHarness& h) { setBrowser(h, "org.example.gone"); }},
      {"invalid url", Command::openURLInPreferredBrowser(""), fail("Docs has an invalid URL."), {}, false},

      // The preferred terminal.
      {"no preferred terminal uses the system one", Command::openPathInPreferredTerminal("~/Projects"),
       ok("Opened Docs."), {Call::openURLs({fileURL("/Users/demo/Projects")}, kTerminal, true)}, true},
      {"preferred terminal", Command::openPathInPreferredTerminal("~"), ok("Opened Docs."),
       {Call::openURLs({fileURL("/Users/demo")}, kKitty, true)}, true,
       [](LauncherActionsHarness& h) { setTerminal(h, "net.kovidgoyal.kitty"); }},
      {"a file opens its folder, never the file", Command::openPathInPreferredTerminal("~/Projects/build.sh"),
       ok("Opened Docs."), {Call::openURLs({fileURL("/Users/demo/Projects")}, kTerminal, true)}, true},
      {"preferred terminal not installed fails before hiding", Command::openPathInPreferredTerminal("~/Projects"),
       fail("Docs could not open in the selected terminal."), {}, false,
       [](LauncherActionsHarness& h) { setTerminal(h, "org.example.gone"); }},
      {"terminal path missing", Command::openPathInPreferredTerminal("/Users/demo/Nowhere"),
       fail("Docs could not be found."), {}, false},
      {"terminal path relative", Command::openPathInPreferredTerminal("Projects"), fail("Docs could not be found."), {},
       false},

      // The default browser.
      {"default browser other than safari", Command::openNonSafariDefaultBrowser(), ok("Opened Docs."),
       {Call::openApplication(kBrowser, true)}, true},
      {"safari is the default browser", Command::openNonSafariDefaultBrowser(),
       fail("Safari is already the default browser."), {}, false,
       [](LauncherActionsHarness& h) {
         // Only the https handler changes; http still names com.example.browser. The expected
         // answer therefore depends on https being the scheme that decides which browser is the
         // default.
         h.desktop.withState([](sim::DesktopState& s) { s.urlSchemeHandlers["https"] = "com.apple.Safari"; });
       }},
      {"no default browser", Command::openNonSafariDefaultBrowser(), fail("Default browser could not be determined."),
       {}, false,
       [](LauncherActionsHarness& h) {
         // The http handler stays registered, so this row also shows that the lookup does not fall
         // back to http when https has no handler.
         h.desktop.withState([](sim::DesktopState& s) { s.urlSchemeHandlers.erase("https"); });
       }},
      {"default browser bundle unreadable", Command::openNonSafariDefaultBrowser(),
       fail("Default browser could not be determined."), {}, false,
       [](LauncherActionsHarness& h) {
         // Deletes the bundle folder behind the simulated path on the host disk and leaves the
         // https handler entry alone. The identifier can still be found, but the bundle it leads
         // to is gone.
         QDir(h.desktop.fileRoots().hostPath("/Applications/Browser.app")).removeRecursively();
       }},

      // Ejecting.
      {"no disk selected", Command::ejectExternalDisk(""), fail("No external disk selected."), {}, false},
      {"external volume", Command::ejectExternalDisk("/Volumes/Backup"), ok("Ejected Docs."),
       {Call::unmountAndEjectDevice("/Volumes/Backup")}, true},
      {"trailing slash names the same volume", Command::ejectExternalDisk("/Volumes/Backup/"), ok("Ejected Docs."),
       {Call::unmountAndEjectDevice("/Volumes/Backup")}, true},
      {"start-up volume is not external", Command::ejectExternalDisk("/"), fail("Docs could not be found."), {}, false},
      {"internal volume is not external", Command::ejectExternalDisk("/Volumes/Scratch"),
       fail("Docs could not be found."), {}, false},
      {"an existing folder is no volume", Command::ejectExternalDisk("/Users/demo/Projects"),
       fail("Docs could not be found."), {}, false},
      {"tilde is not expanded", Command::ejectExternalDisk("~/Mount"), fail("Docs could not be found."), {}, false},
      {"relative path", Command::ejectExternalDisk("Volumes/Backup"), fail("Docs could not be found."), {}, false},
      {"eject refused after hiding", Command::ejectExternalDisk("/Volumes/Archive"), fail("Docs could not be ejected."),
       {Call::unmountAndEjectDevice("/Volumes/Archive")}, true,
       [](LauncherActionsHarness& h) {
         // The volume stays mounted and external, so the lookup succeeds and the panel hides; the
         // refusal comes from the eject call itself. That is why this row expects a recorded call
         // and a hide together with a failure.
         h.desktop.withState([](sim::DesktopState& s) {
           for (auto& v : s.volumes)
             if (v.mountPath == "/Volumes/Archive") v.inUse = true;
         });
       }},

      // System shortcuts answer at once; their keys come later.
      {"mission control", Command::systemShortcut(SystemShortcut::missionControl), ok("Triggered Mission Control."), {},
       true},
      {"app expose", Command::systemShortcut(SystemShortcut::appExpose), ok("Triggered App Expose."), {}, true},
      {"show desktop", Command::systemShortcut(SystemShortcut::showDesktop), ok("Triggered Show Desktop."), {}, true},
  };

  // Rows are independent: every pass builds its own desktop, so an ejected volume, a launched
  // application or a changed preference cannot affect the row after it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LauncherActionsHarness h;
    if (c.setup) c.setup(h);
    // Must come before the two checks below, which read what this call left behind.
    EXPECT_EQ(h.perform(c.command, c.title), c.expected);
    // The executor has not been advanced, so the calls listed in a row must have been made inside
    // perform() itself. For the shortcut rows the list is empty, since keys do not go through the
    // workspace.
    EXPECT_EQ(h.desktop.workspaceCalls(), c.calls);
    // Each hide adds the number of workspace calls seen so far. {0} means one hide before the
    // first call; hiding late would give {1}, hiding twice {0, 0}, and an empty list means the
    // panel stayed visible.
    EXPECT_EQ(h.windowManager->workspaceCallsAtHide, c.hides ? std::vector<std::size_t>{0} : std::vector<std::size_t>{});
  }
}

// Follows the desktop's state through three openings. Running and frontmost applications change
// inside perform(), whereas observers hear about it once the manual executor runs, so the checks
// on `seen` are placed around runUntilIdle().
TEST(LauncherActionServiceTest, OpenedApplicationLaunchesAndIsAnnouncedOnTheMainQueue) {
  LauncherActionsHarness h;
  std::vector<std::pair<WorkspaceNotificationName, QString>> seen;
  for (auto name : {WorkspaceNotificationName::didLaunchApplication, WorkspaceNotificationName::didActivateApplication})
    h.desktop.addObserver(name, [&](const WorkspaceNotification& n) {
      // Stores the identifier as plain text, with an empty string for an application that has
      // none, so that the order and the kind of notices can be compared as simple pairs.
      seen.emplace_back(n.name, n.application->bundleIdentifier().value_or(QString()));
    });

  ASSERT_TRUE(h.perform(Command::openApplication("com.example.editor"), "Editor").succeeded);
  const auto editor = h.desktop.frontmostApplication();
  // Stops the test here when nothing is frontmost, because the following lines dereference the
  // pointer.
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->bundleIdentifier(), QStringLiteral("com.example.editor"));
  // The scenario gives this bundle a CFBundleDisplayName and no CFBundleName, so the name has to
  // come from the display name.
  EXPECT_EQ(editor->localizedName(), QStringLiteral("Editor"));
  // Finder, which the scenario starts as pid 100, plus the newly launched editor.
  EXPECT_EQ(h.desktop.runningApplications().size(), 2u);
  EXPECT_TRUE(seen.empty());  // delivered through the main queue, not inside the call
  h.executor.runUntilIdle();
  using N = WorkspaceNotificationName;
  // Order counts: the launch is announced before the activation.
  const std::vector<std::pair<N, QString>> launched = {{N::didLaunchApplication, "com.example.editor"},
                                                       {N::didActivateApplication, "com.example.editor"}};
  EXPECT_EQ(seen, launched);

  // Opening it again reuses the process; the file manager already runs and only comes forward.
  seen.clear();
  // The editor is already frontmost, so this opening changes nothing an observer would hear about.
  ASSERT_TRUE(h.perform(Command::openApplication("com.example.editor"), "Editor").succeeded);
  ASSERT_TRUE(h.perform(Command::finderNewWindow(), "New window").succeeded);
  h.executor.runUntilIdle();
  EXPECT_EQ(h.desktop.runningApplications().size(), 2u);
  // Two commands yield one notice. The editor was already active, and Finder was already running,
  // so Finder reports an activation without a launch.
  const std::vector<std::pair<N, QString>> reused = {{N::didActivateApplication, "com.apple.finder"}};
  EXPECT_EQ(seen, reused);
  // The handle was taken before Finder came forward and still reports the current state, not a
  // snapshot from that time.
  EXPECT_FALSE(editor->isActive());
  EXPECT_EQ(h.desktop.frontmostApplication()->bundleIdentifier(), QStringLiteral("com.apple.finder"));

  // A URL goes to its scheme's handler, which launches too.
  ASSERT_TRUE(h.perform(Command::openURLInPreferredBrowser(kWeb.toString()), "Web").succeeded);
  // No preferred browser is set in this test, so the https entry of the scenario's urlHandlers
  // picks com.example.browser.
  EXPECT_EQ(h.desktop.frontmostApplication()->bundleIdentifier(), QStringLiteral("com.example.browser"));
}

// Checks that an eject changes the volume list and the host folder together, and that a repeated
// command then ends at the lookup, before any hide or workspace call.
TEST(LauncherActionServiceTest, EjectRemovesTheVolumeSoASecondEjectIsNotFound) {
  LauncherActionsHarness h;
  const QString mountPoint = h.desktop.fileRoots().hostPath("/Volumes/Backup");
  // Without this, the later check that the folder is gone would also pass if it had never been
  // created.
  ASSERT_TRUE(QFileInfo::exists(mountPoint));

  EXPECT_EQ(h.perform(Command::ejectExternalDisk("/Volumes/Backup"), "Backup"), ok("Ejected Backup."));
  EXPECT_FALSE(mountedExternalVolume(h.volumes, "/Volumes/Backup"));
  EXPECT_FALSE(QFileInfo::exists(mountPoint));
  // Guards against removing too much: a folder outside the ejected volume must still be there.
  EXPECT_TRUE(QFileInfo::exists(h.desktop.fileRoots().hostPath("/Users/demo/Projects")));

  EXPECT_EQ(h.perform(Command::ejectExternalDisk("/Volumes/Backup"), "Backup"), fail("Backup could not be found."));
  // Both counts stay at one from the first eject. The second attempt found no volume, so it
  // neither hid the panel nor reached the workspace.
  EXPECT_EQ(h.desktop.workspaceCalls().size(), 1u);
  EXPECT_EQ(h.windowManager->workspaceCallsAtHide.size(), 1u);
}

// Uses the manual clock to pin the delay to the millisecond: nothing at 149 ms, the full key
// sequence at 150 ms, and nothing more afterwards.
TEST(LauncherActionServiceTest, SystemShortcutKeysArePostedAfterTheDelay) {
  using namespace std::chrono_literals;
  struct ShortcutCase {
    SystemShortcut shortcut;
    // Key code, down or up, and flags, in posting order. In the first two shortcuts key 59
    // encloses the other key: it goes down first and up last with flags 0, while the inner key
    // carries 0x40000 both ways. Releasing 59 earlier would break the combination.
    std::vector<std::tuple<VirtualKeyCode, bool, EventFlags>> keys;
  };
  const std::vector<ShortcutCase> cases = {
      {SystemShortcut::missionControl, {{59, true, 0}, {126, true, 0x40000}, {126, false, 0x40000}, {59, false, 0}}},
      {SystemShortcut::appExpose, {{59, true, 0}, {125, true, 0x40000}, {125, false, 0x40000}, {59, false, 0}}},
      {SystemShortcut::showDesktop, {{103, true, 0}, {103, false, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(systemShortcutRawValue(c.shortcut).toStdString());
    LauncherActionsHarness h;
    // Taken before the request, so the expected timestamps can be derived from it.
    const MonotonicTime requested = h.executor.now();
    ASSERT_TRUE(h.perform(Command::systemShortcut(c.shortcut), "Keys").succeeded);
    h.executor.advanceBy(149ms);
    EXPECT_TRUE(h.poster.postedEvents().empty());
    // The event source is also left until the delay has passed, not requested early and kept.
    EXPECT_TRUE(h.poster.sourceRequests().empty());

    // Brings the total to exactly 150 ms, the first moment at which the block is due.
    h.executor.advanceBy(1ms);
    std::vector<PostedEvent> expected;
    // Every event of a shortcut is expected at the same instant, requested + 150 ms, so there is
    // no pause between the keys.
    for (const auto& [code, down, flags] : c.keys)
      expected.push_back({code, down, flags, EventTapLocation::hidEventTap, requested + 150ms});
    EXPECT_EQ(h.poster.postedEvents(), expected);
    // One source serves the whole sequence, even for the four events of the first two shortcuts.
    EXPECT_EQ(h.poster.sourceRequests(), std::vector{EventSourceStateID::hidSystemState});

    h.executor.advanceBy(10s);  // posted once only
    EXPECT_EQ(h.poster.postedEvents().size(), c.keys.size());
  }
}

// Covers the delayed block when things go wrong: its service has been released, one event cannot
// be created, or there is no event source at all.
TEST(LauncherActionServiceTest, PendingShortcutOutlivesTheServiceAndSurvivesFailedEvents) {
  using namespace std::chrono_literals;
  LauncherActionsHarness h;
  // Makes creation fail for the down event of key 125 alone; its up event can still be created.
  h.poster.failEventCreation(125, true);
  ASSERT_TRUE(h.perform(Command::systemShortcut(SystemShortcut::appExpose), "Keys").succeeded);
  // Watches the lifetime without extending it. After the reset below, the scheduled block must be
  // what keeps the service alive.
  std::weak_ptr<LauncherActionService> weak = h.service;
  h.service.reset();
  EXPECT_FALSE(weak.expired());  // the scheduled block holds it

  h.executor.advanceBy(150ms);
  std::vector<std::pair<VirtualKeyCode, bool>> posted;
  for (const auto& e : h.poster.postedEvents()) posted.emplace_back(e.keyCode, e.keyDown);
  // The four events of appExpose without the failed one. The sequence has to continue past a
  // failure, because stopping there would leave key 59 down with no release.
  const std::vector<std::pair<VirtualKeyCode, bool>> rest = {{59, true}, {125, false}, {59, false}};
  EXPECT_EQ(posted, rest);
  // Once the block has run, it must be dropped along with its reference, or the service would
  // leak.
  EXPECT_TRUE(weak.expired());

  // Without an event source nothing is posted.
  LauncherActionsHarness noSource;
  noSource.poster.setSourceUnavailable(true);
  // Still succeeds: the answer is given before the keys are due, so a missing source cannot show
  // up in it.
  ASSERT_TRUE(noSource.perform(Command::systemShortcut(SystemShortcut::showDesktop), "Keys").succeeded);
  noSource.executor.advanceBy(1s);
  // The second-long advance goes far beyond the delay, so a count of one also rules out a retry
  // within that time.
  EXPECT_EQ(noSource.poster.sourceRequests().size(), 1u);
  EXPECT_TRUE(noSource.poster.postedEvents().empty());
}

// The service was handed both objects as shared pointers, yet must not keep them alive. Once the
// harness lets go, commands have to work without a panel to hide and with default choices.
TEST(LauncherActionServiceTest, GoneWindowManagerAndPreferencesFallBack) {
  LauncherActionsHarness h;
  // Both identifiers are installed in the scenario, so if the preferences were still reachable the
  // calls would name Fox and Fast Terminal instead of the defaults.
  h.preferences->browser = "org.example.fox";
  h.preferences->terminal = "net.kovidgoyal.kitty";
  h.windowManager.reset();
  h.preferences.reset();

  EXPECT_EQ(h.perform(Command::openURLInPreferredBrowser(kWeb.toString()), "Web"), ok("Opened Web."));
  EXPECT_EQ(h.perform(Command::openPathInPreferredTerminal("~/Projects"), "Here"), ok("Opened Here."));
  // The same calls as in the matrix rows without any preference: the URL goes to the default
  // handler and the folder to the system terminal.
  const std::vector<Call> calls = {Call::openURL(kWeb),
                                   Call::openURLs({fileURL("/Users/demo/Projects")}, kTerminal, true)};
  EXPECT_EQ(h.desktop.workspaceCalls(), calls);
}

}  // namespace
}  // namespace quorvix
