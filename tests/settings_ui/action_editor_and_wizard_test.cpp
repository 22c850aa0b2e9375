// The action editor's derivation and suggestion rules, and the new-action wizard's steps.
#include "settings_ui/launcher_action_editor_form.h"
#include "settings_ui/new_launcher_action_wizard.h"

#include <gtest/gtest.h>

namespace quorvix {
namespace {

using Command = LauncherAction::Command;
using Target = LauncherAction::OpenTarget;
using Destination = LauncherAction::OpenTargetDestination;

// Checks how an existing launcher action is shown and changed by the editor form, and how the
// wizard builds a new one. The form tests go through a harness that holds the action: the form
// reads it by one callback and writes it back by another, so expectations look at the stored
// action after an edit. The wizard keeps its own choices and yields an action from makeAction, or
// hands one to a callback on create. Both take the same application list and file roots, and their
// rules differ in places, such as the application picked by default.
const FileRoots kRoots{QStringLiteral("/"), QStringLiteral("/Users/demo")};
// Notes stands before Safari on purpose for the expectations: a default of Safari shows a
// preference, a default of Notes shows that the first entry was taken.
const QList<InstalledApplicationChoice> kApps = {{"com.apple.Notes", "Notes"}, {"com.apple.Safari", "Safari"}};
const QList<ExternalVolumeChoice> kVolumes = {{"/Volumes/Backup", "Backup"}, {"/Volumes/Card", "Card"}};

// Plays the owner of the edited action. Both callbacks capture this, so a harness must stay where
// it was built; a copy's form would still read and write the first one's action.
class EditorHarness {
 public:
  explicit EditorHarness(Command command, QList<ExternalVolumeChoice> volumes = kVolumes,
                         QList<InstalledApplicationChoice> apps = kApps)
      : action{"library-1", "c", "Title", "Subtitle", "star", std::move(command)},
        form([this] { return action; }, [this](const LauncherAction& a) {
          action = a;
          ++writes;
        }, std::move(apps), std::move(volumes), kRoots) {}
  // Declared before the form, so it is initialised first and is ready whenever the form calls
  // back.
  LauncherAction action;
  int writes = 0;
  LauncherActionEditorForm form;
};

TEST(ActionEditorFormTest, ControlsShowWhatTheCommandSays) {
  using K = LauncherActionKind;
  using T = EditorTargetType;
  using D = EditorDestinationOption;
  // What the controls should show for a command. Where the command has no answer, the expected
  // values fall back to folder, an empty value, the system default and empty selections.
  struct Case {
    const char* name;
    Command command;
    K kind;
    T type;
    QString value;
    D destination;
    QString application;
    QString volume;
  };
  // Special commands map onto the general controls: openPathInPreferredTerminal("~/src") reads as
  // open target, folder, "~/src", preferred terminal. The system shortcut and the non-default
  // browser name no target, yet are expected as open target with an empty folder.
  const Case cases[] = {
      {"app", Command::openApplication("com.apple.Notes"), K::openApp, T::folder, "", D::systemDefault, "com.apple.Notes", ""},
      {"file with app", Command::openTarget(Target::file("~/a.txt"), Destination::specificApplication("com.x")),
       K::openTarget, T::file, "~/a.txt", D::specificApp, "com.x", ""},
      {"url in browser", Command::openTarget(Target::url("https://a.b"), Destination::preferredBrowser()), K::openTarget,
       T::url, "https://a.b", D::preferredBrowser, "", ""},
      {"calculator", Command::openCalculatorScientificMode(), K::openApp, T::folder, "", D::systemDefault,
       "com.apple.calculator", ""},
      {"about", Command::openAboutThisMac(), K::openApp, T::folder, "", D::systemDefault, "com.apple.systempreferences", ""},
      {"finder", Command::finderNewWindow(), K::openApp, T::folder, "", D::systemDefault, "", ""},
      {"system shortcut", Command::systemShortcut(SystemShortcut::showDesktop), K::openTarget, T::folder, "",
       D::systemDefault, "", ""},
      {"non-default browser", Command::openNonSafariDefaultBrowser(), K::openTarget, T::folder, "", D::systemDefault, "", ""},
      {"folder", Command::openFolder("~/Work"), K::openTarget, T::folder, "~/Work", D::systemDefault, "", ""},
      {"preferred browser", Command::openURLInPreferredBrowser("https://x.y"), K::openTarget, T::url, "https://x.y",
       D::preferredBrowser, "", ""},
      {"terminal", Command::openPathInPreferredTerminal("~/src"), K::openTarget, T::folder, "~/src", D::preferredTerminal,
       "", ""},
      {"eject", Command::ejectExternalDisk("/Volumes/Card"), K::ejectExternalDisk, T::folder, "", D::systemDefault, "",
       "/Volumes/Card"},
  };
  for (const Case& c : cases) {
    EditorHarness e(c.command);
    EXPECT_EQ(e.form.actionKind(), c.kind) << c.name;
    EXPECT_EQ(e.form.targetType(), c.type) << c.name;
    EXPECT_EQ(e.form.targetValue(), c.value) << c.name;
    EXPECT_EQ(e.form.destination(), c.destination) << c.name;
    EXPECT_EQ(e.form.selectedApplicationBundleIdentifier(), c.application) << c.name;
    EXPECT_EQ(e.form.selectedVolumePath(), c.volume) << c.name;
    // Ejecting is offered as a third kind just where the action already ejects a disk; other
    // actions get two.
    EXPECT_EQ(e.form.availableKinds().size(), c.kind == K::ejectExternalDisk ? 3 : 2) << c.name;
  }
}

TEST(ActionEditorFormTest, ChoosingAKindWritesItsDefaults) {
  EditorHarness e(Command::openFolder("~/Work"));
  e.form.setActionKind(LauncherActionKind::openTarget);  // the kind already shown applies its rule again
  EXPECT_EQ(e.action.title, "Open Downloads");
  EXPECT_EQ(e.action.subtitle, "Open ~/Downloads");
  EXPECT_EQ(e.action.systemImage, "folder");
  EXPECT_EQ(e.action.command, Command::openTarget(Target::folder("~/Downloads"), Destination::systemDefault()));
  // Choosing a kind rewrites title, subtitle, image and command, but the identity and the assigned
  // key must survive.
  EXPECT_EQ(e.action.id, "library-1");
  EXPECT_EQ(e.action.shortcut, "c");

  // Safari is taken although Notes is first in the list.
  e.form.setActionKind(LauncherActionKind::openApp);
  EXPECT_EQ(e.action.title, "Safari");
  EXPECT_EQ(e.action.command, Command::openApplication("com.apple.Safari"));

  // With no volumes to choose from, the old path is not kept: "/Volumes/Old" becomes an empty path
  // and the texts fall back to the generic wording.
  EditorHarness noDisks(Command::ejectExternalDisk("/Volumes/Old"), {});
  noDisks.form.setActionKind(LauncherActionKind::ejectExternalDisk);
  EXPECT_EQ(noDisks.action.title, "Eject External Disk");
  EXPECT_EQ(noDisks.action.subtitle, "Eject External Disk");
  EXPECT_EQ(noDisks.action.systemImage, "eject.fill");
  EXPECT_EQ(noDisks.action.command, Command::ejectExternalDisk(""));
}

TEST(ActionEditorFormTest, TargetEditsFollowTheSuggestionRules) {
  EditorHarness e(Command::openTarget(Target::folder("~/Downloads"), Destination::systemDefault()));
  // The title takes the last path component and ignores the trailing slash, while the subtitle
  // repeats the value as typed.
  e.form.setTargetValue("~/Projects/quorvix/");
  EXPECT_EQ(e.action.title, "Open quorvix");
  EXPECT_EQ(e.action.subtitle, "Open ~/Projects/quorvix/");
  // The title comes from the expanded path: "~" becomes /Users/demo under kRoots, whose last
  // component is "demo".
  e.form.setTargetValue("~");
  EXPECT_EQ(e.action.title, "Open demo") << "the home folder";
  e.form.setTargetValue("");
  EXPECT_EQ(e.action.title, "Open Folder");
  e.form.setDestination(EditorDestinationOption::preferredTerminal);
  // The two spaces are expected: the empty value still sits between "Open " and " in your
  // preferred terminal".
  EXPECT_EQ(e.action.subtitle, "Open  in your preferred terminal");
  EXPECT_EQ(e.action.systemImage, "terminal");

  // A new type keeps the destination even where its list does not offer it.
  e.form.setTargetType(EditorTargetType::url);
  EXPECT_EQ(e.action.title, "Open URL");
  EXPECT_EQ(e.action.command.target(), Target::url(kExampleTargetURL));
  EXPECT_EQ(e.action.command.destination(), Destination::preferredTerminal());
  EXPECT_FALSE(e.form.destinationOptions().contains(EditorDestinationOption::preferredTerminal));

  e.form.setTitle("My page");
  e.form.setTargetValue("https://example.org");
  EXPECT_EQ(e.action.title, "My page") << "a URL keeps a title that is set";
  // Unlike the choice of the open-app kind, which prefers Safari, this takes the first list entry,
  // Notes.
  e.form.setDestination(EditorDestinationOption::specificApp);
  EXPECT_EQ(e.action.command.destination(), Destination::specificApplication("com.apple.Notes"))
      << "no application chosen yet: the first installed one";
  e.form.setSelectedApplicationBundleIdentifier("com.apple.Safari");
  EXPECT_EQ(e.action.command.destination(), Destination::specificApplication("com.apple.Safari"));
  // The subtitle names no application here, whereas the wizard writes "with Safari" for the same
  // kind of destination.
  EXPECT_EQ(e.action.subtitle, "Open https://example.org");
  EXPECT_EQ(e.action.systemImage, "app");
  EXPECT_EQ(e.action.title, "My page");
}

TEST(ActionEditorFormTest, CommandsWithoutControlsBecomeEditableOnTheFirstChoice) {
  EditorHarness shortcut(Command::systemShortcut(SystemShortcut::missionControl));
  // The shortcut has no target of its own, so the edit starts from what the controls show, a
  // folder with the system default, and replaces the whole command.
  shortcut.form.setTargetValue("~/Desktop");
  EXPECT_EQ(shortcut.action.command, Command::openTarget(Target::folder("~/Desktop"), Destination::systemDefault()));

  EditorHarness browser(Command::openURLInPreferredBrowser("https://x.y"));
  // The URL is carried over from the browser command into a general open-target command, and just
  // the destination changes.
  browser.form.setDestination(EditorDestinationOption::systemDefault);
  EXPECT_EQ(browser.action.command, Command::openTarget(Target::url("https://x.y"), Destination::systemDefault()));

  EditorHarness calculator(Command::openCalculatorBasicMode());
  calculator.form.setSelectedApplicationBundleIdentifier("com.apple.Notes");
  EXPECT_EQ(calculator.action.command, Command::openApplication("com.apple.Notes"));
  EXPECT_EQ(calculator.action.title, "Notes");
  // An identifier missing from the installed list has no name to show, so the title becomes the
  // generic "Application".
  calculator.form.setSelectedApplicationBundleIdentifier("com.example.gone");
  EXPECT_EQ(calculator.action.title, "Application");

  EditorHarness eject(Command::ejectExternalDisk("/Volumes/Backup"));
  eject.form.setSelectedVolumePath("/Volumes/Card");
  EXPECT_EQ(eject.action.title, "Eject Card");
  eject.form.setTitle("Unplug");
  eject.form.setSubtitle("");
  EXPECT_EQ(eject.action.command, Command::ejectExternalDisk("/Volumes/Card")) << "text fields leave the command";
}

// The defaults are set by selectDefaultApplications, which the tests call right after
// construction. It prefers Safari, then the first entry of the list.
TEST(NewActionWizardTest, StartsOnSafariOrTheFirstApplication) {
  NewLauncherActionWizard withSafari(kApps, {}, kRoots);
  withSafari.selectDefaultApplications();
  EXPECT_EQ(withSafari.selectedApplicationBundleIdentifier(), "com.apple.Safari");
  const LauncherAction safari = withSafari.makeAction();
  EXPECT_EQ(safari.title, "Safari");
  EXPECT_EQ(safari.subtitle, "Open Safari");
  EXPECT_EQ(safari.systemImage, "app");
  EXPECT_EQ(safari.shortcut, "");
  EXPECT_EQ(safari.command, Command::openApplication("com.apple.Safari"));
  EXPECT_TRUE(safari.id.startsWith("library-"));

  NewLauncherActionWizard without({{"com.apple.Notes", "Notes"}}, {}, kRoots);
  without.selectDefaultApplications();
  EXPECT_EQ(without.selectedApplicationBundleIdentifier(), "com.apple.Notes");
  // The same call also fills the separate choice used when a target is opened with a specific
  // application.
  EXPECT_EQ(without.selectedSpecificApplicationBundleIdentifier(), "com.apple.Notes");
  EXPECT_EQ(without.title(), "Notes");

  // With an empty list the command and the title still fall back to Safari, but the subtitle looks
  // the name up in the list, finds none and says "Application".
  NewLauncherActionWizard none({}, {}, kRoots);
  none.selectDefaultApplications();
  const LauncherAction fallback = none.makeAction();
  EXPECT_EQ(fallback.title, "Safari");
  EXPECT_EQ(fallback.subtitle, "Open Application");
  EXPECT_EQ(fallback.command, Command::openApplication("com.apple.Safari"));
  none.setActionKind(LauncherActionKind::openTarget);
  none.setDestination(EditorDestinationOption::specificApp);
  EXPECT_EQ(none.makeAction().subtitle, "Open ~/Downloads with Application");
}

// Walks one wizard through several choices without starting over, so each expectation depends on
// the steps before it.
TEST(NewActionWizardTest, TargetStepsSuggestTitlesAndBuildTheCommand) {
  NewLauncherActionWizard w(kApps, {}, kRoots);
  w.selectDefaultApplications();
  w.setActionKind(LauncherActionKind::openTarget);
  EXPECT_EQ(w.title(), "Open Downloads");
  LauncherAction folder = w.makeAction();
  EXPECT_EQ(folder.subtitle, "Open ~/Downloads");
  EXPECT_EQ(folder.systemImage, "folder");
  EXPECT_EQ(folder.command, Command::openTarget(Target::folder("~/Downloads"), Destination::systemDefault()));

  // The suggested title follows the type: "Open Downloads" gives way to "Open URL" before a value
  // is entered.
  w.setTargetType(EditorTargetType::url);
  EXPECT_EQ(w.title(), "Open URL");
  w.setTargetValue("https://news.example");
  w.setDestination(EditorDestinationOption::preferredBrowser);
  LauncherAction url = w.makeAction();
  EXPECT_EQ(url.subtitle, "Open https://news.example in your preferred browser");
  EXPECT_EQ(url.systemImage, "globe");

  // The destination outlives a type whose list lacks it.
  w.setTargetType(EditorTargetType::file);
  EXPECT_EQ(w.makeAction().command.destination(), Destination::preferredBrowser());

  w.setTitle("Typed");
  // This differs from the form's rule for URLs, where a title that is set stays when the value
  // changes.
  w.setTargetValue("~/Desktop/notes.md");
  EXPECT_EQ(w.title(), "Open notes.md") << "a path edit replaces a typed title";
  w.setDestination(EditorDestinationOption::specificApp);
  // Set after the path edit, since an edit of the path would overwrite it. Three blanks are not
  // empty, so no suggestion takes their place.
  w.setTitle("   ");
  const LauncherAction typed = w.makeAction();
  EXPECT_EQ(typed.title, "   ") << "only an empty title is replaced";
  EXPECT_EQ(typed.subtitle, "Open ~/Desktop/notes.md with Safari");
  EXPECT_EQ(typed.systemImage, "app");
  // Safari was never picked in this step; it comes from the selectDefaultApplications call at the
  // start.
  EXPECT_EQ(typed.command, Command::openTarget(Target::file("~/Desktop/notes.md"), Destination::specificApplication("com.apple.Safari")));

  int created = 0;
  NewLauncherActionWizard counted(kApps, [&](const LauncherAction&) { ++created; }, kRoots);
  // Called without selecting defaults first; the callback must still run, and exactly once.
  counted.create();
  EXPECT_EQ(created, 1);
}

}  // namespace
}  // namespace quorvix
