// The editor of one custom library action: every control's value is derived from the action's command,
// and every choice writes title, subtitle, symbol and command back by fixed suggestion rules.
#pragma once

#include "launcher/external_volume_choice.h"
#include "launcher/launcher_action.h"
#include "platform/file_roots.h"
#include "windows/installed_application_choice.h"

#include <QList>
#include <QString>

#include <functional>

namespace quorvix {

enum class EditorTargetType { file, folder, url };
enum class EditorDestinationOption { systemDefault, specificApp, preferredBrowser, preferredTerminal };

QString label(LauncherActionKind kind);  // "Open App", "Open With", "Eject Disk"
QString label(EditorTargetType type);    // "File", "Folder", "URL"
QString label(EditorDestinationOption option);
QString rawValue(EditorTargetType type);
QString rawValue(EditorDestinationOption option);
std::optional<EditorTargetType> editorTargetTypeFromRawValue(QStringView raw);
std::optional<EditorDestinationOption> editorDestinationOptionFromRawValue(QStringView raw);

// The address a new URL target starts with.
inline constexpr char kExampleTargetURL[] = "https://www.wikipedia.org";

class LauncherActionEditorForm {
 public:
  using Read = std::function<LauncherAction()>;
  using Write = std::function<void(const LauncherAction&)>;

  LauncherActionEditorForm(Read read, Write write, QList<InstalledApplicationChoice> availableApplications,
                           QList<ExternalVolumeChoice> externalVolumes, FileRoots roots = FileRoots::system());

  LauncherAction action() const { return read_(); }
  const QList<InstalledApplicationChoice>& availableApplications() const { return applications_; }
  const QList<ExternalVolumeChoice>& externalVolumes() const { return volumes_; }

  LauncherActionKind actionKind() const;
  void setActionKind(LauncherActionKind kind);
  QString selectedApplicationBundleIdentifier() const;
  void setSelectedApplicationBundleIdentifier(const QString& bundleIdentifier);
  EditorTargetType targetType() const;
  void setTargetType(EditorTargetType type);
  QString targetValue() const;
  void setTargetValue(const QString& value);
  EditorDestinationOption destination() const;
  void setDestination(EditorDestinationOption option);
  QString selectedVolumePath() const;
  void setSelectedVolumePath(const QString& path);
  void setTitle(const QString& title);
  void setSubtitle(const QString& subtitle);

  // "Eject Disk" only for an action that already ejects one.
  QList<LauncherActionKind> availableKinds() const;
  QList<EditorDestinationOption> destinationOptions() const;

  static QString suggestedSubtitle(const QString& value, EditorDestinationOption option);
  QString folderDisplayName(const QString& value) const;
  static QString suggestedSystemImage(EditorDestinationOption option, EditorTargetType type);
  LauncherAction::OpenTargetDestination destinationValue(EditorDestinationOption option) const;

 private:
  void writeTarget(LauncherAction action, EditorTargetType type, const QString& value, EditorDestinationOption option);
  QString applicationName(const QString& bundleIdentifier) const;

  Read read_;
  Write write_;
  QList<InstalledApplicationChoice> applications_;
  QList<ExternalVolumeChoice> volumes_;
  FileRoots roots_;
};

}  // namespace quorvix
