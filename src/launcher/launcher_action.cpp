/*
 * Translates the launcher's enumerations to and from their text names, and derives symbols, icon
 * sources and hashes from an action's command. The name tables are indexed by enumeration value,
 * so both directions of the translation rest on one table per enumeration. The symbol, icon and
 * hash functions all switch on the command's type first and then read only the payload that type
 * has. A new command type therefore needs a table entry and a look at each of these switches.
 */
#include "launcher/launcher_action.h"

#include <QHashFunctions>

#include <array>

namespace quorvix {
namespace {

using CommandType = LauncherAction::Command::CommandType;
using TargetType = LauncherAction::OpenTarget::TargetType;
using DestinationType = LauncherAction::OpenTargetDestination::DestinationType;

// Raw values in case order; the enumerations are contiguous from 0.
constexpr std::array<const char*, 3> kSystemShortcutNames{"missionControl", "appExpose", "showDesktop"};
constexpr std::array<const char*, 3> kActionKindNames{"openApp", "openTarget", "ejectExternalDisk"};
// Entries must stand in the order of CommandType, as the position is the value: openFolder is 6
// and names[6] is "openFolder". Swapping two entries would silently swap their meaning in both
// directions.
constexpr std::array<const char*, 12> kCommandTypeNames{
    "openApplication",           "openTarget",          "openCalculatorBasicMode",
    "openCalculatorScientificMode", "openAboutThisMac",  "openNonSafariDefaultBrowser",
    "openFolder",                "openURLInPreferredBrowser", "openPathInPreferredTerminal",
    "ejectExternalDisk",         "finderNewWindow",     "systemShortcut"};
constexpr std::array<const char*, 3> kTargetTypeNames{"file", "folder", "url"};
constexpr std::array<const char*, 4> kDestinationTypeNames{"systemDefault", "specificApplication",
                                                           "preferredBrowser", "preferredTerminal"};

// The index is not checked, so the value must be a declared case of the enumeration the table
// belongs to.
template <class Enum, size_t N>
QString rawValue(const std::array<const char*, N>& names, Enum value) {
  return QString::fromLatin1(names[static_cast<size_t>(value)]);
}

// Exact, case-sensitive match.
template <class Enum, size_t N>
std::optional<Enum> fromRawValue(const std::array<const char*, N>& names, QStringView raw) {
  // "folder" looked up in kTargetTypeNames matches at index 1 and gives TargetType::folder;
  // "Folder", an empty text or an unknown name gives nothing.
  for (size_t i = 0; i < N; ++i) {
    if (raw == QLatin1String(names[i])) return static_cast<Enum>(i);
  }
  return std::nullopt;
}


}  // namespace

QString systemShortcutRawValue(SystemShortcut shortcut) { return rawValue(kSystemShortcutNames, shortcut); }
std::optional<SystemShortcut> systemShortcutFromRawValue(QStringView raw) {
  return fromRawValue<SystemShortcut>(kSystemShortcutNames, raw);
}
// Written out by hand in declaration order; a new case must be added here as well as to the name
// table.
const QList<SystemShortcut>& allSystemShortcuts() {
  static const QList<SystemShortcut> all{SystemShortcut::missionControl, SystemShortcut::appExpose,
                                         SystemShortcut::showDesktop};
  return all;
}

QString launcherActionKindRawValue(LauncherActionKind kind) { return rawValue(kActionKindNames, kind); }
std::optional<LauncherActionKind> launcherActionKindFromRawValue(QStringView raw) {
  return fromRawValue<LauncherActionKind>(kActionKindNames, raw);
}
const QList<LauncherActionKind>& allLauncherActionKinds() {
  static const QList<LauncherActionKind> all{LauncherActionKind::openApp, LauncherActionKind::openTarget,
                                             LauncherActionKind::ejectExternalDisk};
  return all;
}

QString commandTypeRawValue(CommandType type) { return rawValue(kCommandTypeNames, type); }
std::optional<CommandType> commandTypeFromRawValue(QStringView raw) {
  return fromRawValue<CommandType>(kCommandTypeNames, raw);
}
QString targetTypeRawValue(TargetType type) { return rawValue(kTargetTypeNames, type); }
std::optional<TargetType> targetTypeFromRawValue(QStringView raw) {
  return fromRawValue<TargetType>(kTargetTypeNames, raw);
}
QString destinationTypeRawValue(DestinationType type) { return rawValue(kDestinationTypeNames, type); }
std::optional<DestinationType> destinationTypeFromRawValue(QStringView raw) {
  return fromRawValue<DestinationType>(kDestinationTypeNames, raw);
}

// Only an application launch, or a target opened with a specific application, keeps the current
// symbol, with "app" standing in for an empty one. The other commands have a fixed symbol that
// replaces whatever the action had.
QString LauncherAction::Command::defaultSystemImage(const QString& currentSymbol) const {
  const QString own = currentSymbol.isEmpty() ? QStringLiteral("app") : currentSymbol;
  switch (type_) {
    case CommandType::openApplication:
      return own;
    case CommandType::openTarget:
      // The destination is decided before the target: a folder opened in the preferred terminal
      // shows "terminal", while the same folder opened with the system default or the preferred
      // browser shows "folder".
      switch (destination_.type()) {
        case DestinationType::specificApplication:
          return own;
        case DestinationType::preferredTerminal:
          return QStringLiteral("terminal");
        case DestinationType::systemDefault:
        case DestinationType::preferredBrowser:
          switch (target_.type()) {
            case TargetType::file:
              return QStringLiteral("doc");
            case TargetType::folder:
              return QStringLiteral("folder");
            case TargetType::url:
              return QStringLiteral("globe");
          }
      }
      // Reached only if an enumeration holds a value outside its declared cases, since the
      // switches above return for each one.
      return own;
    case CommandType::openFolder:
      return QStringLiteral("folder");
    case CommandType::openURLInPreferredBrowser:
      return QStringLiteral("globe");
    case CommandType::openPathInPreferredTerminal:
      return QStringLiteral("terminal");
    case CommandType::ejectExternalDisk:
      return QStringLiteral("eject.fill");
    case CommandType::systemShortcut:
      switch (systemShortcut_) {
        case SystemShortcut::missionControl:
          return QStringLiteral("square.grid.3x3");
        case SystemShortcut::appExpose:
          return QStringLiteral("rectangle.stack");
        case SystemShortcut::showDesktop:
          return QStringLiteral("desktopcomputer");
      }
      return own;
    case CommandType::openCalculatorBasicMode:
      return QStringLiteral("plus.slash.minus");
    case CommandType::openCalculatorScientificMode:
      return QStringLiteral("function");
    case CommandType::openAboutThisMac:
      return QStringLiteral("apple.logo");
    case CommandType::openNonSafariDefaultBrowser:
      return QStringLiteral("globe.badge.chevron.backward");
    case CommandType::finderNewWindow:
      return QStringLiteral("macwindow.badge.plus");
  }
  return own;
}

// A present result can still be an empty text, for example from a default-built command, so
// callers should not take presence to mean a usable identifier.
std::optional<QString> LauncherAction::iconBundleIdentifier() const {
  switch (command.type()) {
    case CommandType::openApplication:
      return command.bundleIdentifier();
    case CommandType::openTarget:
      if (command.destination().type() == DestinationType::specificApplication) {
        return command.destination().bundleIdentifier();
      }
      return std::nullopt;
    case CommandType::openCalculatorBasicMode:
    case CommandType::openCalculatorScientificMode:
      return QStringLiteral("com.apple.calculator");
    case CommandType::openAboutThisMac:
      return QStringLiteral("com.apple.systempreferences");
    case CommandType::finderNewWindow:
      return QStringLiteral("com.apple.finder");
    // These commands name no application. For openFolder, iconPath supplies the icon's source
    // instead; an eject or a system shortcut gets nothing from either function.
    default:
      return std::nullopt;
  }
}

std::optional<QString> LauncherAction::iconPath(const FileRoots& roots) const {
  if (command.type() == CommandType::openFolder) return roots.expandTilde(command.path());
  // URL targets are left out because their text is not a file path. A file or folder sent to a
  // specific application is left out too: its icon comes from iconBundleIdentifier, so the two
  // functions never both answer.
  if (command.type() == CommandType::openTarget &&
      command.destination().type() == DestinationType::systemDefault &&
      command.target().type() != TargetType::url) {
    return roots.expandTilde(command.target().path());
  }
  return std::nullopt;
}

size_t qHash(const LauncherAction::OpenTarget& target, size_t seed) {
  return qHashMulti(seed, static_cast<int>(target.type()), target.path());
}

// The identifier is mixed in only where it can be non-empty. Equal destinations still hash
// equally, because the factories leave it empty for the other types.
size_t qHash(const LauncherAction::OpenTargetDestination& destination, size_t seed) {
  seed = qHashMulti(seed, static_cast<int>(destination.type()));
  if (destination.type() == DestinationType::specificApplication) {
    seed = qHashMulti(seed, destination.bundleIdentifier());
  }
  return seed;
}

size_t qHash(const LauncherAction::Command& command, size_t seed) {
  // The type goes in first, so that the same text under two commands, such as a folder and a
  // volume path, normally hashes differently.
  seed = qHashMulti(seed, static_cast<int>(command.type()));
  switch (command.type()) {
    case CommandType::openApplication:
    case CommandType::openFolder:
    case CommandType::openURLInPreferredBrowser:
    case CommandType::openPathInPreferredTerminal:
    case CommandType::ejectExternalDisk:
      // All the text accessors return the same member, so bundleIdentifier() here also reads the
      // folder path, URL, terminal path or volume path.
      return qHashMulti(seed, command.bundleIdentifier());  // the one text payload
    case CommandType::openTarget:
      // The target's hash becomes the seed for the destination's, so both parts affect the result.
      return qHash(command.destination(), qHash(command.target(), seed));
    case CommandType::systemShortcut:
      return qHashMulti(seed, static_cast<int>(command.systemShortcut()));
    // The remaining commands have no payload, so the type alone tells them apart.
    default:
      return seed;
  }
}

// Covers the same six fields that equality compares. A field added to LauncherAction should be
// added here too; leaving it out would keep equal actions hashing equally but cause more
// collisions.
size_t qHash(const LauncherAction& action, size_t seed) {
  return qHashMulti(seed, action.id, action.shortcut, action.title, action.subtitle, action.systemImage,
                    action.command);
}

}  // namespace quorvix
