// One installed application as the catalog reports it; identified by its bundle identifier.
#pragma once

#include <QHash>
#include <QString>

#include <cstddef>
#include <functional>

namespace quorvix {

struct InstalledApplicationChoice {
  QString bundleIdentifier;
  QString displayName;

  const QString& id() const { return bundleIdentifier; }
  bool operator==(const InstalledApplicationChoice&) const = default;
};

inline size_t qHash(const InstalledApplicationChoice& choice, size_t seed = 0) {
  return qHashMulti(seed, choice.bundleIdentifier, choice.displayName);
}

}  // namespace quorvix

template <>
struct std::hash<quorvix::InstalledApplicationChoice> {
  std::size_t operator()(const quorvix::InstalledApplicationChoice& choice) const noexcept {
    return quorvix::qHash(choice);
  }
};
