/*
 * Filters the system's mounted volumes down to external ones and turns them into choices. Listing
 * and single look-up share isExternalVolume, so a path is accepted only if its volume would also
 * be listed. Each call asks for the mounted volumes afresh.
 */
#include "launcher/external_volume_filter.h"

#include "launcher/localized_name_order.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace quorvix {

bool isExternalVolume(const MountedVolume& volume) {
  if (!volume.resourceValues) return false;
  const VolumeResourceValues& values = *volume.resourceValues;
  // Missing flags are not treated alike: an unknown isInternal passes, but an unknown isVolume or
  // isEjectable rejects the volume.
  return values.isVolume.value_or(false) && !values.isInternal.value_or(false) && values.isEjectable.value_or(false);
}

ExternalVolumeChoice externalVolumeChoice(const MountedVolume& volume) {
  std::optional<QString> name;
  if (volume.resourceValues) name = volume.resourceValues->localizedName;
  // Cleaning first makes "/Volumes/Disk/" give "Disk" and not an empty name.
  if (!name) name = QFileInfo(QDir::cleanPath(volume.path)).fileName();
  return {volume.path, *name};
}

QList<ExternalVolumeChoice> loadExternalVolumes(const Volumes& volumes) {
  QList<ExternalVolumeChoice> result;
  const auto mounted = volumes.mountedVolumes();
  if (!mounted) return result;
  for (const MountedVolume& volume : *mounted) {
    if (isExternalVolume(volume)) result.push_back(externalVolumeChoice(volume));
  }
  std::stable_sort(result.begin(), result.end(), [](const auto& a, const auto& b) {
    return localizedCaseInsensitiveLess(a.displayName, b.displayName);
  });
  return result;
}

std::optional<ExternalVolumeChoice> mountedExternalVolume(const Volumes& volumes, const QString& path) {
  if (path.isEmpty() || QDir::isRelativePath(path)) return std::nullopt;
  const QString wanted = QDir::cleanPath(path);
  const auto mounted = volumes.mountedVolumes();
  if (!mounted) return std::nullopt;
  for (const MountedVolume& volume : *mounted) {
    // The result carries the path as the system reports it, not the caller's spelling.
    if (QDir::cleanPath(volume.path) == wanted && isExternalVolume(volume)) return externalVolumeChoice(volume);
  }
  return std::nullopt;
}

}  // namespace quorvix
