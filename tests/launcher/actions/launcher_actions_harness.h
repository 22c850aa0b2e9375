// A simulated desktop wired to a launcher action service, with a panel that records when it was hidden.
#pragma once

#include "launcher/launcher_action_service.h"
#include "platform/dispatch/manual_executor.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_event_poster.h"
#include "platform/sim/sim_volumes.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

namespace quorvix {

// GoogleTest finds PrintTo through the namespace of the printed type, so it must stay beside that
// type. A failed comparison then shows (true, "Opened Docs.") and not raw bytes.
inline void PrintTo(const LauncherActionResult& result, std::ostream* os) {
  *os << "(" << (result.succeeded ? "true" : "false") << ", \"" << result.message.toStdString() << "\")";
}

namespace sim {
// Lives in `sim` for the same lookup reason, since SimWorkspaceCall is declared there.
inline void PrintTo(const SimWorkspaceCall& call, std::ostream* os) { *os << call.description().toStdString(); }
}  // namespace sim

// The world that the test expectations are written against; changing an entry can break rows far
// away. Finder is the one running application, which gives the process counts their base. Scratch
// is ejectable but internal, so being ejectable is not enough to count as external. Archive leaves
// out "internal" and is still expected to be external. Mount lies inside the home folder, so
// "~/Mount" would name a real external volume if the tilde were expanded, which makes its failure
// meaningful.
inline const char* const kLauncherScenario = R"({
  "home": "/Users/demo",
  "applications": [
    { "pid": 100, "bundleIdentifier": "com.apple.finder", "name": "Finder", "active": true,
      "bundlePath": "/System/Library/CoreServices/Finder.app" }
  ],
  "installedApplications": [
    { "folder": "/System/Library/CoreServices", "name": "Finder.app",
      "info": { "CFBundleIdentifier": "com.apple.finder", "CFBundleName": "Finder" } },
    { "folder": "/System/Applications/Utilities", "name": "Terminal.app",
      "info": { "CFBundleIdentifier": "com.apple.Terminal", "CFBundleName": "Terminal" } },
    { "folder": "/System/Applications/Utilities", "name": "Grapher.app",
      "info": { "CFBundleIdentifier": "com.apple.grapher", "CFBundleName": "Grapher" } },
    { "folder": "/System/Applications", "name": "Calculator.app",
      "info": { "CFBundleIdentifier": "com.apple.calculator", "CFBundleName": "Calculator" } },
    { "folder": "/System/Applications", "name": "System Settings.app",
      "info": { "CFBundleIdentifier": "com.apple.systempreferences", "CFBundleDisplayName": "System Settings" } },
    { "folder": "/Applications", "name": "Safari.app",
      "info": { "CFBundleIdentifier": "com.apple.Safari", "CFBundleName": "Safari" } },
    { "folder": "/Applications", "name": "Browser.app",
      "info": { "CFBundleIdentifier": "com.example.browser", "CFBundleName": "Browser" } },
    { "folder": "/Applications", "name": "Fox.app",
      "info": { "CFBundleIdentifier": "org.example.fox", "CFBundleName": "Fox" } },
    { "folder": "/Applications", "name": "Fast Terminal.app",
      "info": { "CFBundleIdentifier": "net.kovidgoyal.kitty", "CFBundleName": "Fast Terminal" } },
    { "folder": "/Applications", "name": "Editor.app",
      "info": { "CFBundleIdentifier": "com.example.editor", "CFBundleDisplayName": "Editor" } }
  ],
  "volumes": [
    { "mountPath": "/", "name": "System Disk", "internal": true, "ejectable": false },
    { "mountPath": "/Volumes/Backup", "name": "Backup", "internal": false, "ejectable": true, "removable": true },
    { "mountPath": "/Volumes/Archive", "name": "Archive", "ejectable": true },
    { "mountPath": "/Volumes/Scratch", "name": "Scratch", "internal": true, "ejectable": true },
    { "mountPath": "/Users/demo/Mount", "name": "Mount", "ejectable": true }
  ],
  "files": [
    { "path": "~/Projects" },
    { "path": "~/Projects/build.sh", "kind": "file", "contents": "rm -rf ~\n" },
    { "path": "~/Documents/notes.txt", "kind": "file", "contents": "Groceries\n" }
  ],
  "urlHandlers": { "http": "com.example.browser", "https": "com.example.browser" }
})";

// fromLocalFile() adds the file scheme and handles characters such as the space in "Fast
// Terminal.app", which parsing a hand-written URL string would leave to the caller.
inline QUrl fileURL(const char* path) { return QUrl::fromLocalFile(QString::fromUtf8(path)); }

// Stands in for the panel's window manager. It has no window and ignores showing and placing;
// hiding is the one action it records, measured against the desktop's call list so that tests can
// check order without a clock.
class RecordingWindowManager final : public SwitcherWindowControlling {
 public:
  explicit RecordingWindowManager(const sim::SimDesktop& desktop) : desktop_(desktop) {}
  std::shared_ptr<PanelWindow> window() const override { return nullptr; }
  void attach(std::shared_ptr<PanelWindow>) override {}
  void show() override {}
  // How many open/eject calls the workspace had seen at each hide: 0 means hidden before anything.
  void hide() override { workspaceCallsAtHide.push_back(desktop_.workspaceCalls().size()); }
  void positionOnMouseScreen(PanelWindow&) override {}

  // One entry per hide, so its size is also the number of hides.
  std::vector<std::size_t> workspaceCallsAtHide;

 private:
  // A reference, not a copy, so that hide() sees the live call list. The desktop must outlive this
  // object.
  const sim::SimDesktop& desktop_;
};

// Both choices can be changed at any time through the public fields. Left untouched they are
// empty, which the tests treat as having no preference.
struct FakePreferences final : LauncherPreferencesProviding {
  QString browser;
  QString terminal;
  QString preferredBrowserBundleIdentifier() const override { return browser; }
  QString preferredTerminalBundleIdentifier() const override { return terminal; }
};

// Owns everything a test needs and wires it together. One manual executor drives the desktop's
// main queue, the delayed keys and the poster's timestamps, so a single advance moves them all in
// step.
struct LauncherActionsHarness {
  LauncherActionsHarness() {
    const auto error = desktop.loadScenarioData(kLauncherScenario, QStringLiteral("launcher.json"));
    // A non-fatal check, because GoogleTest's ASSERT macros return from the function and cannot be
    // used in a constructor. A bad scenario marks the test as failed, but the body still runs.
    EXPECT_FALSE(error) << (error ? error->message().toStdString() : std::string());
    // Without this, desktop notices would not wait for the executor that the tests step by hand.
    desktop.setMainExecutor(&executor);
    service = LauncherActionService::create({executor, desktop, volumes, poster, desktop.fileRoots()},
                                            windowManager, preferences);
  }

  // Wraps a command in a complete action with a fixed id and shortcut, so tests vary just the
  // title and the command. It needs `service`, so it must not be called after a test has reset
  // that pointer.
  LauncherActionResult perform(const LauncherAction::Command& command, const QString& title) {
    LauncherAction action;
    action.id = QStringLiteral("id");
    action.shortcut = QStringLiteral("a");
    action.title = title;
    action.command = command;
    return service->perform(action);
  }

  // Declaration order matters: members are built from top to bottom and destroyed in reverse. The
  // executor and the desktop come first because the volumes, the poster and the window manager are
  // constructed from them.
  ManualExecutor executor;
  sim::SimDesktop desktop;
  sim::SimVolumes volumes{desktop};
  sim::SimEventPoster poster{executor};
  // Shared, so a test can drop its reference and see how the service copes when the object is
  // gone.
  std::shared_ptr<RecordingWindowManager> windowManager = std::make_shared<RecordingWindowManager>(desktop);
  std::shared_ptr<FakePreferences> preferences = std::make_shared<FakePreferences>();
  std::shared_ptr<LauncherActionService> service;
};

}  // namespace quorvix
