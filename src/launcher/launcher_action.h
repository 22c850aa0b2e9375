// A lettered launcher action and the command it carries: plain values, compared and hashed field by field.
#pragma once

#include "platform/file_roots.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace quorvix {

enum class SystemShortcut { missionControl, appExpose, showDesktop };

// The raw value (and identity) is the case name.
QString systemShortcutRawValue(SystemShortcut shortcut);
std::optional<SystemShortcut> systemShortcutFromRawValue(QStringView raw);
const QList<SystemShortcut>& allSystemShortcuts();

// What the new-action wizard offers to create; never stored.
enum class LauncherActionKind { openApp, openTarget, ejectExternalDisk };

QString launcherActionKindRawValue(LauncherActionKind kind);
std::optional<LauncherActionKind> launcherActionKindFromRawValue(QStringView raw);
const QList<LauncherActionKind>& allLauncherActionKinds();

struct LauncherAction {
  // A file, a folder or a URL. Paths may begin with "~".
  class OpenTarget {
   public:
    enum class TargetType { file, folder, url };

    static OpenTarget file(const QString& path) { return {TargetType::file, path}; }
    static OpenTarget folder(const QString& path) { return {TargetType::folder, path}; }
    static OpenTarget url(const QString& text) { return {TargetType::url, text}; }

    TargetType type() const { return type_; }
    // The path of a file or folder, the URL text of a url.
    const QString& path() const { return text_; }
    const QString& url() const { return text_; }

    bool operator==(const OpenTarget&) const = default;

   private:
    OpenTarget(TargetType type, const QString& text) : type_(type), text_(text) {}
    TargetType type_;
    QString text_;
  };

  class OpenTargetDestination {
   public:
    enum class DestinationType { systemDefault, specificApplication, preferredBrowser, preferredTerminal };

    static OpenTargetDestination systemDefault() { return {DestinationType::systemDefault, {}}; }
    static OpenTargetDestination specificApplication(const QString& bundleIdentifier) {
      return {DestinationType::specificApplication, bundleIdentifier};
    }
    static OpenTargetDestination preferredBrowser() { return {DestinationType::preferredBrowser, {}}; }
    static OpenTargetDestination preferredTerminal() { return {DestinationType::preferredTerminal, {}}; }

    DestinationType type() const { return type_; }
    // Empty for every destination but specificApplication.
    const QString& bundleIdentifier() const { return bundleIdentifier_; }

    bool operator==(const OpenTargetDestination&) const = default;

   private:
    OpenTargetDestination(DestinationType type, const QString& bundleIdentifier)
        : type_(type), bundleIdentifier_(bundleIdentifier) {}
    DestinationType type_;
    QString bundleIdentifier_;
  };

  // Twelve cases. Built only through the factories, so the payload a case does not have stays empty
  // and member-wise equality is the equality of case and payload.
  class Command {
   public:
    enum class CommandType {
      openApplication,
      openTarget,
      openCalculatorBasicMode,
      openCalculatorScientificMode,
      openAboutThisMac,
      openNonSafariDefaultBrowser,
      openFolder,
      openURLInPreferredBrowser,
      openPathInPreferredTerminal,
      ejectExternalDisk,
      finderNewWindow,
      systemShortcut,
    };

    // An application launch with no bundle identifier; only so that records can be default-built.
    Command() = default;

    static Command openApplication(const QString& bundleIdentifier) {
      return Command(CommandType::openApplication, bundleIdentifier);
    }
    static Command openTarget(const OpenTarget& target, const OpenTargetDestination& destination) {
      Command c(CommandType::openTarget);
      c.target_ = target;
      c.destination_ = destination;
      return c;
    }
    static Command openCalculatorBasicMode() { return Command(CommandType::openCalculatorBasicMode); }
    static Command openCalculatorScientificMode() { return Command(CommandType::openCalculatorScientificMode); }
    static Command openAboutThisMac() { return Command(CommandType::openAboutThisMac); }
    static Command openNonSafariDefaultBrowser() { return Command(CommandType::openNonSafariDefaultBrowser); }
    static Command openFolder(const QString& path) { return Command(CommandType::openFolder, path); }
    static Command openURLInPreferredBrowser(const QString& url) {
      return Command(CommandType::openURLInPreferredBrowser, url);
    }
    static Command openPathInPreferredTerminal(const QString& path) {
      return Command(CommandType::openPathInPreferredTerminal, path);
    }
    static Command ejectExternalDisk(const QString& volumePath) {
      return Command(CommandType::ejectExternalDisk, volumePath);
    }
    static Command finderNewWindow() { return Command(CommandType::finderNewWindow); }
    static Command systemShortcut(SystemShortcut shortcut) {
      Command c(CommandType::systemShortcut);
      c.systemShortcut_ = shortcut;
      return c;
    }

    CommandType type() const { return type_; }
    // Payload accessors; each is meaningful for the cases named and empty (or the first case) otherwise.
    const QString& bundleIdentifier() const { return text_; }  // openApplication
    const QString& path() const { return text_; }              // openFolder, openPathInPreferredTerminal
    const QString& url() const { return text_; }               // openURLInPreferredBrowser
    const QString& volumePath() const { return text_; }        // ejectExternalDisk
    const OpenTarget& target() const { return target_; }       // openTarget
    const OpenTargetDestination& destination() const { return destination_; }  // openTarget
    SystemShortcut systemShortcut() const { return systemShortcut_; }          // systemShortcut

    // The symbol an action with this command shows, given the action's current symbol.
    QString defaultSystemImage(const QString& currentSymbol) const;

    bool operator==(const Command&) const = default;

   private:
    explicit Command(CommandType type, const QString& text = {}) : type_(type), text_(text) {}
    CommandType type_ = CommandType::openApplication;
    QString text_;
    OpenTarget target_ = OpenTarget::file({});
    OpenTargetDestination destination_ = OpenTargetDestination::systemDefault();
    SystemShortcut systemShortcut_ = SystemShortcut::missionControl;
  };

  QString id;
  QString shortcut;
  QString title;
  QString subtitle;
  QString systemImage;
  Command command;

  // The application whose icon stands for this action, from the command.
  std::optional<QString> iconBundleIdentifier() const;
  // The file or folder whose icon stands for this action, "~" expanded against `roots` (the same
  // expansion the action service opens it with); only for targets opened with the system default.
  std::optional<QString> iconPath(const FileRoots& roots) const;

  bool operator==(const LauncherAction&) const = default;
};

QString commandTypeRawValue(LauncherAction::Command::CommandType type);
std::optional<LauncherAction::Command::CommandType> commandTypeFromRawValue(QStringView raw);
QString targetTypeRawValue(LauncherAction::OpenTarget::TargetType type);
std::optional<LauncherAction::OpenTarget::TargetType> targetTypeFromRawValue(QStringView raw);
QString destinationTypeRawValue(LauncherAction::OpenTargetDestination::DestinationType type);
std::optional<LauncherAction::OpenTargetDestination::DestinationType> destinationTypeFromRawValue(QStringView raw);

size_t qHash(const LauncherAction::OpenTarget& target, size_t seed = 0);
size_t qHash(const LauncherAction::OpenTargetDestination& destination, size_t seed = 0);
size_t qHash(const LauncherAction::Command& command, size_t seed = 0);
size_t qHash(const LauncherAction& action, size_t seed = 0);

}  // namespace quorvix
