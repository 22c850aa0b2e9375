/*
 * Turns launcher items and actions into compact JSON and back. Targets, destinations and commands
 * are stored as objects whose "type" text decides which other keys are written and read, so each
 * encoder and its decoder must agree on key names. Decoding is strict and all or nothing: a
 * missing or mistyped required value anywhere makes the whole call return nullopt, with no partial
 * result. Keys that a decoder does not look up are ignored.
 */
#include "launcher/launcher_item_codec.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace quorvix {
namespace {

using Command = LauncherAction::Command;
using CommandType = Command::CommandType;
using OpenTarget = LauncherAction::OpenTarget;
using OpenTargetDestination = LauncherAction::OpenTargetDestination;

// The tag key shared by targets, destinations and commands; both directions use it, so changing it
// makes existing JSON unreadable.
const QLatin1String kType("type");

// A missing key reads as an undefined value, which is not a string, so it fails just as a number
// or null does. An empty string passes.
std::optional<QString> requiredString(const QJsonObject& object, QLatin1String key) {
  const QJsonValue v = object.value(key);
  if (!v.isString()) return std::nullopt;
  return v.toString();
}

// Missing or null is absent (the outer optional holds an empty one); any other non-text fails.
std::optional<std::optional<QString>> optionalString(const QJsonObject& object, QLatin1String key) {
  const QJsonValue v = object.value(key);
  // The inner type is spelled out because a plain std::nullopt would empty the outer optional,
  // which callers take as a failure.
  if (v.isUndefined() || v.isNull()) return std::optional<QString>();
  if (!v.isString()) return std::nullopt;
  return std::optional<QString>(v.toString());
}

QJsonObject encodeTarget(const OpenTarget& target) {
  QJsonObject o{{kType, targetTypeRawValue(target.type())}};
  if (target.type() == OpenTarget::TargetType::url) {
    o.insert(QLatin1String("url"), target.url());
  } else {
    // Files and folders share the "path" key, so only the tag tells them apart when read back.
    o.insert(QLatin1String("path"), target.path());
  }
  return o;
}

// Checks the shape of the JSON only. Whether the path exists or the URL parses is not looked at
// here, so a target whose file has since gone still decodes.
std::optional<OpenTarget> decodeTarget(const QJsonValue& json) {
  if (!json.isObject()) return std::nullopt;
  const QJsonObject o = json.toObject();
  const auto typeText = requiredString(o, kType);
  if (!typeText) return std::nullopt;
  const auto type = targetTypeFromRawValue(*typeText);
  if (!type) return std::nullopt;
  if (*type == OpenTarget::TargetType::url) {
    const auto url = requiredString(o, QLatin1String("url"));
    if (!url) return std::nullopt;
    return OpenTarget::url(*url);
  }
  const auto path = requiredString(o, QLatin1String("path"));
  if (!path) return std::nullopt;
  // URLs have returned above, so the tag can only mean a file or a folder here.
  return *type == OpenTarget::TargetType::file ? OpenTarget::file(*path) : OpenTarget::folder(*path);
}

QJsonObject encodeDestination(const OpenTargetDestination& destination) {
  QJsonObject o{{kType, destinationTypeRawValue(destination.type())}};
  // The other destinations are complete with their tag alone.
  if (destination.type() == OpenTargetDestination::DestinationType::specificApplication) {
    o.insert(QLatin1String("bundleIdentifier"), destination.bundleIdentifier());
  }
  return o;
}

std::optional<OpenTargetDestination> decodeDestination(const QJsonValue& json) {
  using DestinationType = OpenTargetDestination::DestinationType;
  if (!json.isObject()) return std::nullopt;
  const QJsonObject o = json.toObject();
  const auto typeText = requiredString(o, kType);
  if (!typeText) return std::nullopt;
  const auto type = destinationTypeFromRawValue(*typeText);
  if (!type) return std::nullopt;
  // Only specificApplication needs a second key. A "bundleIdentifier" next to another type is
  // ignored, not refused.
  switch (*type) {
    case DestinationType::specificApplication: {
      const auto bundleIdentifier = requiredString(o, QLatin1String("bundleIdentifier"));
      if (!bundleIdentifier) return std::nullopt;
      return OpenTargetDestination::specificApplication(*bundleIdentifier);
    }
    case DestinationType::systemDefault:
      return OpenTargetDestination::systemDefault();
    case DestinationType::preferredBrowser:
      return OpenTargetDestination::preferredBrowser();
    case DestinationType::preferredTerminal:
      return OpenTargetDestination::preferredTerminal();
  }
  return std::nullopt;
}

QJsonObject encodeCommand(const Command& command) {
  QJsonObject o{{kType, commandTypeRawValue(command.type())}};
  // Each case reads only the accessors that fit its type, and the keys written here are the ones
  // decodeCommand asks for. A new payload has to be added in both places.
  switch (command.type()) {
    case CommandType::openApplication:
      o.insert(QLatin1String("bundleIdentifier"), command.bundleIdentifier());
      break;
    case CommandType::openTarget:
      o.insert(QLatin1String("target"), encodeTarget(command.target()));
      o.insert(QLatin1String("destination"), encodeDestination(command.destination()));
      break;
    case CommandType::openFolder:
    case CommandType::openPathInPreferredTerminal:
      o.insert(QLatin1String("path"), command.path());
      break;
    case CommandType::openURLInPreferredBrowser:
      o.insert(QLatin1String("url"), command.url());
      break;
    case CommandType::ejectExternalDisk:
      o.insert(QLatin1String("volumePath"), command.volumePath());
      break;
    case CommandType::systemShortcut:
      o.insert(QLatin1String("systemShortcut"), systemShortcutRawValue(command.systemShortcut()));
      break;
    // These commands carry no payload, so their JSON holds just the tag. Listing them instead of
    // using default lets the compiler point out a new type that is not handled.
    case CommandType::openCalculatorBasicMode:
    case CommandType::openCalculatorScientificMode:
    case CommandType::openAboutThisMac:
    case CommandType::openNonSafariDefaultBrowser:
    case CommandType::finderNewWindow:
      break;
  }
  return o;
}

// Reads the tag first, since it decides which keys are required. A tag that
// commandTypeFromRawValue does not know fails the command, and with it the action and list around
// it.
std::optional<Command> decodeCommand(const QJsonValue& json) {
  if (!json.isObject()) return std::nullopt;
  const QJsonObject o = json.toObject();
  const auto typeText = requiredString(o, kType);
  if (!typeText) return std::nullopt;
  const auto type = commandTypeFromRawValue(*typeText);
  if (!type) return std::nullopt;

  // The one text payload of the cases that have one.
  const auto text = [&o](const char* key) { return requiredString(o, QLatin1String(key)); };
  switch (*type) {
    case CommandType::openApplication: {
      const auto v = text("bundleIdentifier");
      if (!v) return std::nullopt;
      return Command::openApplication(*v);
    }
    case CommandType::openTarget: {
      // A missing "target" or "destination" arrives as an undefined value, which the nested
      // decoders refuse as not being an object, so no separate test for the key is needed.
      const auto target = decodeTarget(o.value(QLatin1String("target")));
      if (!target) return std::nullopt;
      const auto destination = decodeDestination(o.value(QLatin1String("destination")));
      if (!destination) return std::nullopt;
      return Command::openTarget(*target, *destination);
    }
    case CommandType::openFolder: {
      const auto v = text("path");
      if (!v) return std::nullopt;
      return Command::openFolder(*v);
    }
    case CommandType::openURLInPreferredBrowser: {
      const auto v = text("url");
      if (!v) return std::nullopt;
      return Command::openURLInPreferredBrowser(*v);
    }
    case CommandType::openPathInPreferredTerminal: {
      const auto v = text("path");
      if (!v) return std::nullopt;
      return Command::openPathInPreferredTerminal(*v);
    }
    case CommandType::ejectExternalDisk: {
      const auto v = text("volumePath");
      if (!v) return std::nullopt;
      return Command::ejectExternalDisk(*v);
    }
    case CommandType::systemShortcut: {
      const auto v = text("systemShortcut");
      if (!v) return std::nullopt;
      // Two checks are needed: the value must be text, and the text must name a known shortcut.
      const auto shortcut = systemShortcutFromRawValue(*v);
      if (!shortcut) return std::nullopt;
      return Command::systemShortcut(*shortcut);
    }
    case CommandType::openCalculatorBasicMode:
      return Command::openCalculatorBasicMode();
    case CommandType::openCalculatorScientificMode:
      return Command::openCalculatorScientificMode();
    case CommandType::openAboutThisMac:
      return Command::openAboutThisMac();
    case CommandType::openNonSafariDefaultBrowser:
      return Command::openNonSafariDefaultBrowser();
    case CommandType::finderNewWindow:
      return Command::finderNewWindow();
  }
  // The cases above all return, so this is reached only by a value outside the enumeration.
  return std::nullopt;
}

// Parses the bytes as one top-level array and runs decode on its elements in order. The list
// decoders for items and actions both use it, so they accept and refuse input alike.
template <class T, class Decode>
std::optional<QList<T>> decodeArray(const QByteArray& bytes, Decode decode) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
  // Text that parses but holds an object at the top is refused as well. "[]" passes and gives an
  // empty list, which callers can tell from the nullopt of a failure.
  if (error.error != QJsonParseError::NoError || !document.isArray()) return std::nullopt;
  const QJsonArray array = document.array();
  QList<T> out;
  out.reserve(array.size());
  for (const QJsonValue& element : array) {
    std::optional<T> value = decode(element);
    // One bad element drops the list: if the second of three fails, the first is discarded and the
    // third is not tried.
    if (!value) return std::nullopt;
    out.append(std::move(*value));
  }
  return out;
}

}  // namespace

// QJsonObject sorts its keys, so the order of the entries here has no effect on the output.
QJsonObject encodeLauncherAction(const LauncherAction& action) {
  return QJsonObject{{QLatin1String("id"), action.id},
                     {QLatin1String("shortcut"), action.shortcut},
                     {QLatin1String("title"), action.title},
                     {QLatin1String("subtitle"), action.subtitle},
                     {QLatin1String("systemImage"), action.systemImage},
                     {QLatin1String("command"), encodeCommand(action.command)}};
}

std::optional<LauncherAction> decodeLauncherAction(const QJsonValue& json) {
  if (!json.isObject()) return std::nullopt;
  const QJsonObject o = json.toObject();
  LauncherAction action;
  // The first entry names std::pair so that the list's type can be deduced and the others convert
  // to it; whichever entry comes first must keep it. All five keys are required, though their text
  // may be empty.
  for (const auto& [key, field] : {std::pair{"id", &action.id},
                                   {"shortcut", &action.shortcut},
                                   {"title", &action.title},
                                   {"subtitle", &action.subtitle},
                                   {"systemImage", &action.systemImage}}) {
    const auto v = requiredString(o, QLatin1String(key));
    if (!v) return std::nullopt;
    *field = *v;
  }
  // An absent "command" is passed on as undefined and refused by decodeCommand, so an action never
  // decodes without one.
  auto command = decodeCommand(o.value(QLatin1String("command")));
  if (!command) return std::nullopt;
  action.command = std::move(*command);
  return action;
}

QJsonObject encodeLauncherItem(const LauncherItem& item) {
  QJsonArray actions;
  for (const LauncherAction& action : item.actions) actions.append(encodeLauncherAction(action));
  QJsonObject o{{QLatin1String("id"), item.id},
                {QLatin1String("shortcut"), item.shortcut},
                {QLatin1String("title"), item.title},
                {QLatin1String("systemImage"), item.systemImage},
                {QLatin1String("actions"), actions}};
  // An absent optional is left out rather than written as null, while an empty string is written.
  // The two therefore stay different after decoding.
  if (item.iconBundleIdentifier) o.insert(QLatin1String("iconBundleIdentifier"), *item.iconBundleIdentifier);
  if (item.appKitImageName) o.insert(QLatin1String("appKitImageName"), *item.appKitImageName);
  return o;
}

std::optional<LauncherItem> decodeLauncherItem(const QJsonValue& json) {
  if (!json.isObject()) return std::nullopt;
  const QJsonObject o = json.toObject();
  LauncherItem item;
  for (const auto& [key, field] : {std::pair{"id", &item.id},
                                   {"shortcut", &item.shortcut},
                                   {"title", &item.title},
                                   {"systemImage", &item.systemImage}}) {
    const auto v = requiredString(o, QLatin1String(key));
    if (!v) return std::nullopt;
    *field = *v;
  }
  // v has two levels: an empty v means the value had the wrong type, while a v that holds an empty
  // optional means the key was missing or null, which leaves the field unset.
  for (const auto& [key, field] : {std::pair{"iconBundleIdentifier", &item.iconBundleIdentifier},
                                   {"appKitImageName", &item.appKitImageName}}) {
    const auto v = optionalString(o, QLatin1String(key));
    if (!v) return std::nullopt;
    *field = *v;
  }
  // The array itself is required but may be empty; a missing "actions" key is a failure, not an
  // item without actions.
  const QJsonValue actions = o.value(QLatin1String("actions"));
  if (!actions.isArray()) return std::nullopt;
  for (const QJsonValue& element : actions.toArray()) {
    auto action = decodeLauncherAction(element);
    if (!action) return std::nullopt;
    // Appending in array order matters because an action's position decides its letter.
    item.actions.append(std::move(*action));
  }
  return item;
}

QByteArray encodeLauncherItems(const QList<LauncherItem>& items) {
  QJsonArray array;
  for (const LauncherItem& item : items) array.append(encodeLauncherItem(item));
  // Compact output has no line breaks or indentation, and an empty list becomes "[]", which
  // decodeLauncherItems reads back as an empty list.
  return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// Writes a bare array of actions with no item around it. It is the counterpart of
// decodeLauncherActions; decodeLauncherItems would refuse its elements for lacking "actions".
QByteArray encodeLauncherActions(const QList<LauncherAction>& actions) {
  QJsonArray array;
  for (const LauncherAction& action : actions) array.append(encodeLauncherAction(action));
  return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// A fault in one nested action fails its item, and so the entire list.
std::optional<QList<LauncherItem>> decodeLauncherItems(const QByteArray& json) {
  return decodeArray<LauncherItem>(json, decodeLauncherItem);
}

// Uses the same action decoder as the items do, so an action is held to the same rules on its own
// or inside an item.
std::optional<QList<LauncherAction>> decodeLauncherActions(const QByteArray& json) {
  return decodeArray<LauncherAction>(json, decodeLauncherAction);
}

}  // namespace quorvix
