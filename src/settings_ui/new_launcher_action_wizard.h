// The new-action wizard's own state: what the action does, its target and title, kept suggested; Create
// hands the built action to its creator.
#pragma once

#include "launcher/launcher_action.h"
#include "platform/file_roots.h"
#include "settings_ui/launcher_action_editor_form.h"
#include "windows/installed_application_choice.h"

#include <QList>
#include <QString>

#include <functional>

namespace quorvix {

// Holds plain values and has no change signal, so a widget must read the getters again after
// calling a setter, above all title(), which several setters rewrite. Call
// selectDefaultApplications() before the user edits, as it overwrites both application choices and
// the title.
class NewLauncherActionWizard {
 public:
  using OnCreate = std::function<void(const LauncherAction&)>;

  NewLauncherActionWizard(QList<InstalledApplicationChoice> availableApplications, OnCreate onCreate,
                          FileRoots roots = FileRoots::system());

  // The sheet was first shown: Safari when installed, else the first application, in both pickers.
  void selectDefaultApplications();

  const QList<InstalledApplicationChoice>& availableApplications() const { return applications_; }
  LauncherActionKind actionKind() const { return actionKind_; }
  void setActionKind(LauncherActionKind kind);
  const QString& selectedApplicationBundleIdentifier() const { return selectedApplication_; }
  void setSelectedApplicationBundleIdentifier(const QString& bundleIdentifier);
  EditorTargetType targetType() const { return targetType_; }
  void setTargetType(EditorTargetType type);
  const QString& targetValue() const { return targetValue_; }
  void setTargetValue(const QString& value);
  EditorDestinationOption destination() const { return destination_; }
  // Leaves the title alone because suggestedTitle() does not depend on the destination; only the
  // subtitle and icon do.
  void setDestination(EditorDestinationOption option) { destination_ = option; }
  const QString& selectedSpecificApplicationBundleIdentifier() const { return selectedSpecificApplication_; }
  void setSelectedSpecificApplicationBundleIdentifier(const QString& bundleIdentifier) {
    // Read only when the destination is specificApp, and then for the subtitle and the command,
    // not the title.
    selectedSpecificApplication_ = bundleIdentifier;
  }
  const QString& title() const { return title_; }
  // Kept until a setter suggests anew. An empty title is accepted; makeAction() then fills one in.
  void setTitle(const QString& title) { title_ = title; }

  QList<EditorDestinationOption> destinationOptions() const;
  QString applicationName(const QString& bundleIdentifier) const;
  QString suggestedTitle() const;
  QString suggestedSubtitle() const;
  LauncherAction makeAction() const;
  // Create: the action goes to the creator.
  void create() const;

 private:
  QList<InstalledApplicationChoice> applications_;
  OnCreate onCreate_;
  FileRoots roots_;
  LauncherActionKind actionKind_ = LauncherActionKind::openApp;
  // Independent of selectedSpecificApplication_: this one is the application to open, the other
  // the one that opens a target.
  QString selectedApplication_ = QStringLiteral("com.apple.Safari");
  EditorTargetType targetType_ = EditorTargetType::folder;
  QString targetValue_ = QStringLiteral("~/Downloads");
  EditorDestinationOption destination_ = EditorDestinationOption::systemDefault;
  QString selectedSpecificApplication_ = QStringLiteral("com.apple.Safari");
  // Matches the initial kind and application, so the state is consistent even before
  // selectDefaultApplications() runs.
  QString title_ = QStringLiteral("Safari");
};

}  // namespace quorvix
