// One row of the reserved-letter list: an application and the letter it holds; identified by the application.
#pragma once

#include <QHash>
#include <QString>

#include <cstddef>
#include <functional>

namespace quorvix {

struct AssignedApplicationShortcut {
  QString bundleIdentifier;
  QString displayName;
  QString shortcut;

  const QString& id() const { return bundleIdentifier; }
  bool operator==(const AssignedApplicationShortcut&) const = default;
};

inline size_t qHash(const AssignedApplicationShortcut& row, size_t seed = 0) {
  return qHashMulti(seed, row.bundleIdentifier, row.displayName, row.shortcut);
}

}  // namespace quorvix

template <>
struct std::hash<quorvix::AssignedApplicationShortcut> {
  std::size_t operator()(const quorvix::AssignedApplicationShortcut& row) const noexcept { return quorvix::qHash(row); }
};
