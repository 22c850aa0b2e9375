/*
 * Builds a fresh list from the desktop's volumes on each call, leaving out the hidden ones and
 * keeping their order.
 */
#include "platform/sim/sim_volumes.h"

#include "platform/sim/sim_desktop.h"

namespace quorvix::sim {

std::optional<std::vector<MountedVolume>> SimVolumes::mountedVolumes() const {
  return desktop_.withState([](const DesktopState& state) {
    std::vector<MountedVolume> result;
    result.reserve(state.volumes.size());
    for (const VolumeState& volume : state.volumes) {
      if (volume.hidden) continue;
      // A volume whose values cannot be read is still listed, just without resource values.
      MountedVolume mounted{volume.mountPath, std::nullopt};
      if (volume.valuesReadable)
        mounted.resourceValues = VolumeResourceValues{volume.isVolume, volume.internal, volume.ejectable, volume.name};
      result.push_back(std::move(mounted));
    }
    return std::optional<std::vector<MountedVolume>>(std::move(result));
  });
}

}  // namespace quorvix::sim
