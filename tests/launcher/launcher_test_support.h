// Readable failure output and small builders shared by the launcher tests.
#pragma once

#include "launcher/launcher_item.h"
#include "launcher/launcher_item_codec.h"

#include <QJsonDocument>

#include <ostream>

namespace quorvix {

// Lets a failed gtest comparison show launcher values as compact JSON from the launcher codec, and
// builds actions with filler texts for tests that care only about the id and command. gtest finds
// PrintTo by argument-dependent lookup, so the overloads must stay in the namespace of the types
// they print.
inline void PrintTo(const LauncherAction& action, std::ostream* os) {
  *os << QJsonDocument(encodeLauncherAction(action)).toJson(QJsonDocument::Compact).toStdString();
}

inline void PrintTo(const LauncherItem& item, std::ostream* os) {
  *os << QJsonDocument(encodeLauncherItem(item)).toJson(QJsonDocument::Compact).toStdString();
}

inline void PrintTo(const LauncherAction::Command& command, std::ostream* os) {
  // The command is encoded inside an otherwise default action, and only that action's command
  // object is printed.
  LauncherAction action;
  action.command = command;
  *os << QJsonDocument(encodeLauncherAction(action)["command"].toObject()).toJson(QJsonDocument::Compact).toStdString();
}

inline LauncherAction makeAction(const QString& id, const LauncherAction::Command& command,
                                 const QString& title = QStringLiteral("T"),
                                 const QString& systemImage = QStringLiteral("star")) {
  return LauncherAction{id, QStringLiteral("q"), title, QStringLiteral("S"), systemImage, command};
}

}  // namespace quorvix
