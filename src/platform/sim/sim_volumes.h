// The mounted-volume listing of the simulated desktop.
#pragma once

#include "platform/volumes.h"

namespace quorvix::sim {

class SimDesktop;

// Answers from the desktop's volumes at the time of each call. The desktop must outlive it.
class SimVolumes final : public Volumes {
 public:
  explicit SimVolumes(const SimDesktop& desktop) : desktop_(desktop) {}
  std::optional<std::vector<MountedVolume>> mountedVolumes() const override;

 private:
  const SimDesktop& desktop_;
};

}  // namespace quorvix::sim
