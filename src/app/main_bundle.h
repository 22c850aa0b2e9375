// The application's own bundle: its information property list, generated at build time.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace quorvix {

struct MainBundle {
  QVariantMap info;

  // The value under `key` when it is a string (an empty one too).
  std::optional<QString> infoString(const QString& key) const;
  std::optional<QString> bundleIdentifier() const { return infoString(QStringLiteral("CFBundleIdentifier")); }

  // A property list that does not read, or is not a dictionary, gives an empty info dictionary.
  static MainBundle fromPropertyList(const QByteArray& xml);
  // The one built into this program from the project's version.
  static const MainBundle& application();
};

}  // namespace quorvix
