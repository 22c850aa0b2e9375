// The mounted volumes as the file manager lists them, with the resource values read of each.
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace quorvix {

// The resource values of one mounted volume; a value the system does not give is absent.
struct VolumeResourceValues {
  std::optional<bool> isVolume;
  std::optional<bool> isInternal;
  std::optional<bool> isEjectable;
  std::optional<QString> localizedName;

  bool operator==(const VolumeResourceValues&) const = default;
};

struct MountedVolume {
  QString path;  // the mount path, a model path ("/Volumes/Backup")
  // Absent when the values could not be read.
  std::optional<VolumeResourceValues> resourceValues;

  bool operator==(const MountedVolume&) const = default;
};

// Thread-safe; answers a snapshot.
class Volumes {
 public:
  virtual ~Volumes() = default;
  // The mounted volumes in the system's order, hidden ones left out; nothing when the system gives no
  // answer.
  virtual std::optional<std::vector<MountedVolume>> mountedVolumes() const = 0;
};

}  // namespace quorvix
