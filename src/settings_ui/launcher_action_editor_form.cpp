/*
 * Translates between a launcher action's command and the values that the editing controls show. In
 * the reading direction, shown() flattens any command into one Shown record, and each getter picks
 * a field from it. In the writing direction, a setter fetches the action, changes it locally and
 * hands the whole of it back in a single write_ call; the target setters meet in writeTarget().
 * The form keeps no copy of the action, so values needed from the old command must be read before
 * write_ runs.
 */
#include "settings_ui/launcher_action_editor_form.h"

#include "settings_ui/pro_settings_view.h"

namespace quorvix {

namespace {

using CommandType = LauncherAction::Command::CommandType;
using TargetKind = LauncherAction::OpenTarget::TargetType;
using DestinationType = LauncherAction::OpenTargetDestination::DestinationType;

// What the controls show for a command.
struct Shown {
  // The defaults describe a folder target with an empty value, opened by the system default. The
  // cases in shown() rely on this and set only what differs.
  LauncherActionKind kind = LauncherActionKind::openTarget;
  EditorTargetType targetType = EditorTargetType::folder;
  QString targetValue;
  EditorDestinationOption destination = EditorDestinationOption::systemDefault;
  // Serves two cases: the application to open, and the application that opens a target.
  QString application;
  QString volumePath;
};

// Several command types have no controls of their own and appear as the nearest combination. For
// example, openPathInPreferredTerminal with "/tmp" shows as folder, "/tmp" and preferredTerminal.
// Choosing the system default afterwards writes an ordinary openTarget command for the folder
// "/tmp", so the setters need not know the special types.
Shown shown(const LauncherAction::Command& command) {
  Shown s;
  switch (command.type()) {
    case CommandType::openApplication:
      s.kind = LauncherActionKind::openApp;
      s.application = command.bundleIdentifier();
      break;
    case CommandType::openTarget: {
      const LauncherAction::OpenTarget& target = command.target();
      // Whatever is neither a file nor a URL shows as a folder.
      s.targetType = target.type() == TargetKind::file ? EditorTargetType::file
                     : target.type() == TargetKind::url ? EditorTargetType::url
                                                        : EditorTargetType::folder;
      s.targetValue = target.path();
      switch (command.destination().type()) {
        case DestinationType::systemDefault: break;
        case DestinationType::specificApplication:
          s.destination = EditorDestinationOption::specificApp;
          // Filling application here lets destinationValue() find the app again when only the
          // target's type or value changes.
          s.application = command.destination().bundleIdentifier();
          break;
        case DestinationType::preferredBrowser: s.destination = EditorDestinationOption::preferredBrowser; break;
        case DestinationType::preferredTerminal: s.destination = EditorDestinationOption::preferredTerminal; break;
      }
      break;
    }
    // Both modes show as the same application; the controls do not tell them apart.
    case CommandType::openCalculatorBasicMode:
    case CommandType::openCalculatorScientificMode:
      s.kind = LauncherActionKind::openApp;
      s.application = QStringLiteral("com.apple.calculator");
      break;
    case CommandType::openAboutThisMac:
      s.kind = LauncherActionKind::openApp;
      s.application = QStringLiteral("com.apple.systempreferences");
      break;
    // Application stays empty, so the form reports no selected bundle identifier for this command.
    case CommandType::finderNewWindow: s.kind = LauncherActionKind::openApp; break;
    // These show the plain defaults: a folder target with an empty value.
    case CommandType::openNonSafariDefaultBrowser:
    case CommandType::systemShortcut: break;
    // Folder and system default are already in place, so the path is all that is missing.
    case CommandType::openFolder: s.targetValue = command.path(); break;
    case CommandType::openURLInPreferredBrowser:
      s.targetType = EditorTargetType::url;
      s.targetValue = command.url();
      s.destination = EditorDestinationOption::preferredBrowser;
      break;
    case CommandType::openPathInPreferredTerminal:
      s.targetValue = command.path();
      s.destination = EditorDestinationOption::preferredTerminal;
      break;
    case CommandType::ejectExternalDisk:
      s.kind = LauncherActionKind::ejectExternalDisk;
      s.volumePath = command.volumePath();
      break;
  }
  return s;
}

LauncherAction::OpenTarget makeTarget(EditorTargetType type, const QString& value) {
  switch (type) {
    case EditorTargetType::file: return LauncherAction::OpenTarget::file(value);
    case EditorTargetType::folder: return LauncherAction::OpenTarget::folder(value);
    case EditorTargetType::url: return LauncherAction::OpenTarget::url(value);
  }
  // Reached only if type holds a value outside the three enumerators; the function must still
  // return a target.
  return LauncherAction::OpenTarget::folder(value);
}

}  // namespace

// A kind without a case gets an empty text, so a new enumerator needs its own line here.
QString label(LauncherActionKind kind) {
  switch (kind) {
    case LauncherActionKind::openApp: return QStringLiteral("Open App");
    case LauncherActionKind::openTarget: return QStringLiteral("Open With");
    case LauncherActionKind::ejectExternalDisk: return QStringLiteral("Eject Disk");
  }
  return {};
}

QString label(EditorTargetType type) {
  switch (type) {
    case EditorTargetType::file: return QStringLiteral("File");
    case EditorTargetType::folder: return QStringLiteral("Folder");
    case EditorTargetType::url: return QStringLiteral("URL");
  }
  return {};
}

QString label(EditorDestinationOption option) {
  switch (option) {
    case EditorDestinationOption::systemDefault: return QStringLiteral("System Default");
    case EditorDestinationOption::specificApp: return QStringLiteral("Specific App");
    case EditorDestinationOption::preferredBrowser: return QStringLiteral("Preferred Browser");
    case EditorDestinationOption::preferredTerminal: return QStringLiteral("Preferred Terminal");
  }
  return {};
}

// editorTargetTypeFromRawValue() compares against these texts, so changing one changes what is
// recognised as well as what is produced.
QString rawValue(EditorTargetType type) {
  switch (type) {
    case EditorTargetType::file: return QStringLiteral("file");
    case EditorTargetType::folder: return QStringLiteral("folder");
    case EditorTargetType::url: return QStringLiteral("url");
  }
  return {};
}

QString rawValue(EditorDestinationOption option) {
  switch (option) {
    case EditorDestinationOption::systemDefault: return QStringLiteral("systemDefault");
    case EditorDestinationOption::specificApp: return QStringLiteral("specificApp");
    case EditorDestinationOption::preferredBrowser: return QStringLiteral("preferredBrowser");
    case EditorDestinationOption::preferredTerminal: return QStringLiteral("preferredTerminal");
  }
  return {};
}

// Inverts rawValue() by trying each type, which keeps the texts in one place. The match is exact
// and case-sensitive: "url" gives url, while "URL" gives nullopt. A new enumerator must also join
// this list, or its raw value is not recognised.
std::optional<EditorTargetType> editorTargetTypeFromRawValue(QStringView raw) {
  for (EditorTargetType t : {EditorTargetType::file, EditorTargetType::folder, EditorTargetType::url})
    if (rawValue(t) == raw) return t;
  return std::nullopt;
}

// Works like the target type lookup: an option missing from this list would have a raw value that
// cannot be turned back.
std::optional<EditorDestinationOption> editorDestinationOptionFromRawValue(QStringView raw) {
  for (EditorDestinationOption o : {EditorDestinationOption::systemDefault, EditorDestinationOption::specificApp,
                                    EditorDestinationOption::preferredBrowser, EditorDestinationOption::preferredTerminal})
    if (rawValue(o) == raw) return o;
  return std::nullopt;
}

// Neither function is called here, but nearly everything else calls them unchecked, so both must
// be callable. The application and volume lists stay as given for the form's lifetime.
LauncherActionEditorForm::LauncherActionEditorForm(Read read, Write write,
                                                   QList<InstalledApplicationChoice> availableApplications,
                                                   QList<ExternalVolumeChoice> externalVolumes, FileRoots roots)
    : read_(std::move(read)),
      write_(std::move(write)),
      applications_(std::move(availableApplications)),
      volumes_(std::move(externalVolumes)),
      roots_(std::move(roots)) {}

// Every getter reads the host's action afresh, so after a write it reflects what the host now
// returns, not what a setter intended.
LauncherActionKind LauncherActionEditorForm::actionKind() const { return shown(read_().command).kind; }
QString LauncherActionEditorForm::selectedApplicationBundleIdentifier() const { return shown(read_().command).application; }
EditorTargetType LauncherActionEditorForm::targetType() const { return shown(read_().command).targetType; }
QString LauncherActionEditorForm::targetValue() const { return shown(read_().command).targetValue; }
EditorDestinationOption LauncherActionEditorForm::destination() const { return shown(read_().command).destination; }
QString LauncherActionEditorForm::selectedVolumePath() const { return shown(read_().command).volumePath; }

// Depends on the current command: once an eject action has been changed to another kind, the next
// call no longer offers ejecting.
QList<LauncherActionKind> LauncherActionEditorForm::availableKinds() const {
  if (actionKind() == LauncherActionKind::ejectExternalDisk)
    return {LauncherActionKind::openApp, LauncherActionKind::openTarget, LauncherActionKind::ejectExternalDisk};
  return {LauncherActionKind::openApp, LauncherActionKind::openTarget};
}

// The first two choices are common to all targets; the third is the browser for a URL and the
// terminal for a file or folder.
QList<EditorDestinationOption> LauncherActionEditorForm::destinationOptions() const {
  if (targetType() == EditorTargetType::url)
    return {EditorDestinationOption::systemDefault, EditorDestinationOption::specificApp,
            EditorDestinationOption::preferredBrowser};
  return {EditorDestinationOption::systemDefault, EditorDestinationOption::specificApp,
          EditorDestinationOption::preferredTerminal};
}

// With "~/Downloads" and preferredTerminal this gives "Open ~/Downloads in your preferred
// terminal". The system default and a specific app add no ending.
QString LauncherActionEditorForm::suggestedSubtitle(const QString& value, EditorDestinationOption option) {
  QString subtitle = QStringLiteral("Open ") + value;
  if (option == EditorDestinationOption::preferredBrowser) subtitle += QStringLiteral(" in your preferred browser");
  if (option == EditorDestinationOption::preferredTerminal) subtitle += QStringLiteral(" in your preferred terminal");
  return subtitle;
}

QString LauncherActionEditorForm::folderDisplayName(const QString& value) const {
  const QString name = lastPathComponent(value, roots_);
  // Covers values that yield no last component, so a title built from the result never ends in a
  // bare "Open ".
  return name.isEmpty() ? QStringLiteral("Folder") : name;
}

// The destination is tested before the type: a folder opened in the terminal gets "terminal", not
// "folder". The system default and the preferred browser fall through to the type's symbol.
QString LauncherActionEditorForm::suggestedSystemImage(EditorDestinationOption option, EditorTargetType type) {
  if (option == EditorDestinationOption::preferredTerminal) return QStringLiteral("terminal");
  if (option == EditorDestinationOption::specificApp) return QStringLiteral("app");
  switch (type) {
    case EditorTargetType::file: return QStringLiteral("doc");
    case EditorTargetType::folder: return QStringLiteral("folder");
    case EditorTargetType::url: return QStringLiteral("globe");
  }
  return {};
}

// Not a pure conversion: for specificApp it reads the current action to keep its application, so
// it has to be called before a new command is written.
LauncherAction::OpenTargetDestination LauncherActionEditorForm::destinationValue(EditorDestinationOption option) const {
  switch (option) {
    case EditorDestinationOption::systemDefault: return LauncherAction::OpenTargetDestination::systemDefault();
    case EditorDestinationOption::preferredBrowser: return LauncherAction::OpenTargetDestination::preferredBrowser();
    case EditorDestinationOption::preferredTerminal: return LauncherAction::OpenTargetDestination::preferredTerminal();
    case EditorDestinationOption::specificApp: break;
  }
  QString bundleIdentifier = selectedApplicationBundleIdentifier();
  // With no application chosen yet, the first available one is used, and Safari if the list is
  // empty. The destination therefore always names an application.
  if (bundleIdentifier.isEmpty())
    bundleIdentifier = applications_.isEmpty() ? QStringLiteral("com.apple.Safari") : applications_.first().bundleIdentifier;
  return LauncherAction::OpenTargetDestination::specificApplication(bundleIdentifier);
}

QString LauncherActionEditorForm::applicationName(const QString& bundleIdentifier) const {
  for (const InstalledApplicationChoice& app : applications_)
    if (app.bundleIdentifier == bundleIdentifier) return app.displayName;
  // An identifier that is not in the list still gets a usable name for the title.
  return QStringLiteral("Application");
}

// The rules write several fields; they reach the host as one change of the action.
void LauncherActionEditorForm::setActionKind(LauncherActionKind kind) {
  // Working on a copy of the whole action keeps the fields not assigned below, such as its id and
  // shortcut. The texts, symbol and command are replaced by the kind's preset, even when the kind
  // is already the current one.
  LauncherAction action = read_();
  switch (kind) {
    case LauncherActionKind::openApp:
      action.title = QStringLiteral("Safari");
      action.subtitle = QStringLiteral("Open Safari");
      action.systemImage = QStringLiteral("app");
      action.command = LauncherAction::Command::openApplication(QStringLiteral("com.apple.Safari"));
      break;
    case LauncherActionKind::openTarget:
      action.title = QStringLiteral("Open Downloads");
      action.subtitle = QStringLiteral("Open ~/Downloads");
      action.systemImage = QStringLiteral("folder");
      action.command = LauncherAction::Command::openTarget(LauncherAction::OpenTarget::folder(QStringLiteral("~/Downloads")),
                                                           LauncherAction::OpenTargetDestination::systemDefault());
      break;
    case LauncherActionKind::ejectExternalDisk: {
      // Without volumes the title becomes "Eject External Disk" and the command below gets an
      // empty path.
      const QString name = volumes_.isEmpty() ? QStringLiteral("External Disk") : volumes_.first().displayName;
      action.title = QStringLiteral("Eject ") + name;
      action.subtitle = action.title;
      action.systemImage = QStringLiteral("eject.fill");
      action.command = LauncherAction::Command::ejectExternalDisk(volumes_.isEmpty() ? QString() : volumes_.first().path);
      break;
    }
  }
  write_(action);
}

void LauncherActionEditorForm::setSelectedApplicationBundleIdentifier(const QString& bundleIdentifier) {
  LauncherAction action = read_();
  // Taken before any change, because the old command decides which of the two branches applies.
  const Shown current = shown(action.command);
  action.systemImage = QStringLiteral("app");
  // When the action opens an app, the app is its subject and names it: "Notes" gives the title
  // "Notes" and the subtitle "Open Notes".
  if (current.kind == LauncherActionKind::openApp) {
    action.title = applicationName(bundleIdentifier);
    action.subtitle = QStringLiteral("Open ") + action.title;
    action.command = LauncherAction::Command::openApplication(bundleIdentifier);
  } else {
    // For a target the app is only the means of opening it, so the title stays and the type and
    // value are carried into the new command.
    action.subtitle = QStringLiteral("Open ") + current.targetValue;
    action.command = LauncherAction::Command::openTarget(
        makeTarget(current.targetType, current.targetValue),
        LauncherAction::OpenTargetDestination::specificApplication(bundleIdentifier));
  }
  write_(action);
}

// Common end of the target setters. The caller passes an action whose title is already settled;
// this fills in the other three fields, replacing a subtitle typed by hand.
void LauncherActionEditorForm::writeTarget(LauncherAction action, EditorTargetType type, const QString& value,
                                           EditorDestinationOption option) {
  action.subtitle = suggestedSubtitle(value, option);
  action.systemImage = suggestedSystemImage(option, type);
  // destinationValue() may look up the old command's application through read_, so this has to
  // come before write_.
  action.command = LauncherAction::Command::openTarget(makeTarget(type, value), destinationValue(option));
  write_(action);
}

void LauncherActionEditorForm::setTargetType(EditorTargetType type) {
  LauncherAction action = read_();
  // The old value is dropped, since a path makes no sense as a URL or the reverse; each type
  // starts with its own example.
  QString value;
  switch (type) {
    case EditorTargetType::folder:
      value = QStringLiteral("~/Downloads");
      action.title = QStringLiteral("Open Downloads");
      break;
    case EditorTargetType::file:
      value = QStringLiteral("~/Desktop/file.txt");
      action.title = QStringLiteral("Open File");
      break;
    case EditorTargetType::url:
      value = QString::fromLatin1(kExampleTargetURL);
      action.title = QStringLiteral("Open URL");
      break;
  }
  // destination() reads the host's action, not the local one, so moving the local action in the
  // same call cannot disturb it.
  writeTarget(std::move(action), type, value, destination());
}

void LauncherActionEditorForm::setTargetValue(const QString& value) {
  LauncherAction action = read_();
  const EditorTargetType type = targetType();
  // A file or folder is retitled on every change of its value, which replaces a title typed by
  // hand. A URL keeps its title unless that is empty.
  if (type != EditorTargetType::url) {
    action.title = QStringLiteral("Open ") + folderDisplayName(value);
  } else if (action.title.isEmpty()) {
    action.title = QStringLiteral("Open URL");
  }
  writeTarget(std::move(action), type, value, destination());
}

void LauncherActionEditorForm::setDestination(EditorDestinationOption option) {
  // The title passes through unchanged; only the subtitle, symbol and command follow the new
  // destination.
  writeTarget(read_(), targetType(), targetValue(), option);
}

void LauncherActionEditorForm::setSelectedVolumePath(const QString& path) {
  LauncherAction action = read_();
  // Stays in use when no known volume has this path. The path itself is written either way, so
  // only the texts depend on the list.
  QString name = QStringLiteral("External Disk");
  for (const ExternalVolumeChoice& volume : volumes_) {
    if (volume.path == path) {
      name = volume.displayName;
      break;
    }
  }
  action.title = QStringLiteral("Eject ") + name;
  action.subtitle = action.title;
  action.systemImage = QStringLiteral("eject.fill");
  action.command = LauncherAction::Command::ejectExternalDisk(path);
  write_(action);
}

// Leaves the command alone, so a special command type survives renaming.
void LauncherActionEditorForm::setTitle(const QString& title) {
  LauncherAction action = read_();
  action.title = title;
  write_(action);
}

// The text lasts until the next choice of kind, app, target, destination or volume, each of which
// writes its own subtitle.
void LauncherActionEditorForm::setSubtitle(const QString& subtitle) {
  LauncherAction action = read_();
  action.subtitle = subtitle;
  write_(action);
}

}  // namespace quorvix
