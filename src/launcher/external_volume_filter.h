// Which mounted volumes count as external: the ones offered to eject actions and the only ones ejected.
#pragma once

#include "launcher/external_volume_choice.h"
#include "platform/volumes.h"

#include <QList>
#include <QString>

#include <optional>

namespace quorvix {

// Readable values, a volume, not internal (false or not given) and ejectable.
bool isExternalVolume(const MountedVolume& volume);

// The choice a kept volume gives: its localized name, or the mount path's last component.
ExternalVolumeChoice externalVolumeChoice(const MountedVolume& volume);

// The external volumes, sorted by name (localized, case-insensitive, stable). Empty without an answer.
QList<ExternalVolumeChoice> loadExternalVolumes(const Volumes& volumes);

// The mounted external volume whose mount path is `path` (compared after cleaning both, so a trailing
// "/" does not matter), or nothing. `path` must already be absolute; "~" is not expanded here.
std::optional<ExternalVolumeChoice> mountedExternalVolume(const Volumes& volumes, const QString& path);

}  // namespace quorvix
