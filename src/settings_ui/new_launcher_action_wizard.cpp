/*
 * Turns the wizard's choices into one launcher action. The setters store a choice and, when it
 * bears on the title of the current kind, rewrite that title from suggestedTitle(). create() then
 * has makeAction() read the stored choices, build the command with its title, subtitle and icon,
 * and pass the result to the creator callback. Nothing is written to a store here.
 */
#include "settings_ui/new_launcher_action_wizard.h"

#include "settings_ui/pro_settings_view.h"

namespace quorvix {

NewLauncherActionWizard::NewLauncherActionWizard(QList<InstalledApplicationChoice> availableApplications,
                                                 OnCreate onCreate, FileRoots roots)
    : applications_(std::move(availableApplications)), onCreate_(std::move(onCreate)), roots_(std::move(roots)) {}

// With no applications this changes nothing, so the initial Safari selection and title from the
// header stay in place.
void NewLauncherActionWizard::selectDefaultApplications() {
  if (applications_.isEmpty()) return;
  QString choice = applications_.first().bundleIdentifier;
  for (const InstalledApplicationChoice& app : applications_) {
    // The first application stands until a Safari entry replaces it, so the position of Safari in
    // the list does not matter.
    if (app.bundleIdentifier == QLatin1String("com.apple.Safari")) choice = app.bundleIdentifier;
  }
  selectedApplication_ = choice;
  selectedSpecificApplication_ = choice;
  // Must follow the selections: for an open-app action the title is looked up from
  // selectedApplication_.
  title_ = suggestedTitle();
}

// The suggestion replaces a typed title too, since a title for the old kind would not describe the
// new one.
void NewLauncherActionWizard::setActionKind(LauncherActionKind kind) {
  actionKind_ = kind;
  title_ = suggestedTitle();
}

void NewLauncherActionWizard::setSelectedApplicationBundleIdentifier(const QString& bundleIdentifier) {
  selectedApplication_ = bundleIdentifier;
  // Under the other kind the title describes the target, so the choice is stored without touching
  // it.
  if (actionKind_ == LauncherActionKind::openApp) title_ = suggestedTitle();
}

void NewLauncherActionWizard::setTargetType(EditorTargetType type) {
  targetType_ = type;
  if (actionKind_ == LauncherActionKind::openTarget) title_ = suggestedTitle();
}

// Each change of the value renews the title of a target action, so a title given through
// setTitle() must be set after the value.
void NewLauncherActionWizard::setTargetValue(const QString& value) {
  targetValue_ = value;
  if (actionKind_ == LauncherActionKind::openTarget) title_ = suggestedTitle();
}

QList<EditorDestinationOption> NewLauncherActionWizard::destinationOptions() const {
  // Only the third entry depends on the type: a URL gets the preferred browser, a file or folder
  // the preferred terminal.
  const EditorDestinationOption third = targetType_ == EditorTargetType::url ? EditorDestinationOption::preferredBrowser
                                                                             : EditorDestinationOption::preferredTerminal;
  return {EditorDestinationOption::systemDefault, EditorDestinationOption::specificApp, third};
}

// First match wins. An identifier that is not in the list yields "Application", so titles built
// from it are never left blank by an unknown application.
QString NewLauncherActionWizard::applicationName(const QString& bundleIdentifier) const {
  for (const InstalledApplicationChoice& app : applications_)
    if (app.bundleIdentifier == bundleIdentifier) return app.displayName;
  return QStringLiteral("Application");
}

QString NewLauncherActionWizard::suggestedTitle() const {
  if (actionKind_ == LauncherActionKind::openApp) return applicationName(selectedApplication_);
  if (targetType_ == EditorTargetType::url) return QStringLiteral("Open URL");
  // For the folder "~/Downloads" the component is "Downloads" and the title "Open Downloads";
  // without a component the generic title is used.
  const QString name = lastPathComponent(targetValue_, roots_);
  return name.isEmpty() ? QStringLiteral("Open Target") : QStringLiteral("Open ") + name;
}

QString NewLauncherActionWizard::suggestedSubtitle() const {
  // Handled here because the form's helper gets only the value and the destination, not the
  // application's name. "~/Downloads" with Safari gives "Open ~/Downloads with Safari".
  if (destination_ == EditorDestinationOption::specificApp)
    return QStringLiteral("Open ") + targetValue_ + QStringLiteral(" with ") + applicationName(selectedSpecificApplication_);
  return LauncherActionEditorForm::suggestedSubtitle(targetValue_, destination_);
}

LauncherAction NewLauncherActionWizard::makeAction() const {
  LauncherAction action;
  // A fresh id per call: building twice from the same choices gives two distinct actions.
  action.id = QStringLiteral("library-") + newUUIDText();
  if (actionKind_ == LauncherActionKind::openApp) {
    const QString name = applicationName(selectedApplication_);
    // An empty title falls back to the application's name, while the subtitle uses that name even
    // when the title was typed.
    action.title = title_.isEmpty() ? name : title_;
    action.subtitle = QStringLiteral("Open ") + name;
    action.systemImage = QStringLiteral("app");
    action.command = LauncherAction::Command::openApplication(selectedApplication_);
    return action;
  }
  // Whatever is neither a file nor a URL becomes a folder target. The value is passed on as
  // entered, with "~" unexpanded.
  LauncherAction::OpenTarget target = targetType_ == EditorTargetType::file ? LauncherAction::OpenTarget::file(targetValue_)
                                      : targetType_ == EditorTargetType::url ? LauncherAction::OpenTarget::url(targetValue_)
                                                                             : LauncherAction::OpenTarget::folder(targetValue_);
  // The system default holds unless one of the three checks below replaces it.
  LauncherAction::OpenTargetDestination destination = LauncherAction::OpenTargetDestination::systemDefault();
  if (destination_ == EditorDestinationOption::specificApp)
    destination = LauncherAction::OpenTargetDestination::specificApplication(selectedSpecificApplication_);
  if (destination_ == EditorDestinationOption::preferredBrowser)
    destination = LauncherAction::OpenTargetDestination::preferredBrowser();
  if (destination_ == EditorDestinationOption::preferredTerminal)
    destination = LauncherAction::OpenTargetDestination::preferredTerminal();
  action.title = title_.isEmpty() ? suggestedTitle() : title_;
  action.subtitle = suggestedSubtitle();
  action.systemImage = LauncherActionEditorForm::suggestedSystemImage(destination_, targetType_);
  action.command = LauncherAction::Command::openTarget(target, destination);
  return action;
}

void NewLauncherActionWizard::create() const {
  // Calling an empty std::function throws, so a wizard without a creator does nothing here.
  if (onCreate_) onCreate_(makeAction());
}

}  // namespace quorvix
