// The stored JSON form of launcher slots and actions. Decoding is strict: one bad element fails the list.
#pragma once

#include "launcher/launcher_item.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>

#include <optional>

namespace quorvix {

QJsonObject encodeLauncherAction(const LauncherAction& action);
QJsonObject encodeLauncherItem(const LauncherItem& item);
// Unknown keys are ignored; a missing required key, null or a value of the wrong kind, or a "type" that
// names no case gives nothing.
std::optional<LauncherAction> decodeLauncherAction(const QJsonValue& json);
std::optional<LauncherItem> decodeLauncherItem(const QJsonValue& json);

// UTF-8 JSON arrays, as the settings store keeps them.
QByteArray encodeLauncherItems(const QList<LauncherItem>& items);
QByteArray encodeLauncherActions(const QList<LauncherAction>& actions);
std::optional<QList<LauncherItem>> decodeLauncherItems(const QByteArray& json);
std::optional<QList<LauncherAction>> decodeLauncherActions(const QByteArray& json);

}  // namespace quorvix
