// One mounted external volume that an eject action can name; identified by its mount path.
#pragma once

#include <QHash>
#include <QString>

#include <cstddef>
#include <functional>

namespace quorvix {

struct ExternalVolumeChoice {
  QString path;  // mount path
  QString displayName;

  const QString& id() const { return path; }
  bool operator==(const ExternalVolumeChoice&) const = default;
};

inline size_t qHash(const ExternalVolumeChoice& choice, size_t seed = 0) {
  return qHashMulti(seed, choice.path, choice.displayName);
}

}  // namespace quorvix

template <>
struct std::hash<quorvix::ExternalVolumeChoice> {
  std::size_t operator()(const quorvix::ExternalVolumeChoice& choice) const noexcept { return quorvix::qHash(choice); }
};
