// The simulated desktop's RunningApplication: fixed identity, dynamic state read from the model.
#pragma once

#include "platform/workspace.h"

#include <memory>

namespace quorvix::sim {

struct SimDesktopCore;
struct ApplicationState;

class SimRunningApplication final : public RunningApplication {
 public:
  SimRunningApplication(std::weak_ptr<SimDesktopCore> core, const ApplicationState& app);

  std::int32_t processIdentifier() const override { return pid_; }
  std::optional<QString> bundleIdentifier() const override { return bundleIdentifier_; }
  std::optional<QString> localizedName() const override { return localizedName_; }
  std::optional<QImage> icon() const override;
  ActivationPolicy activationPolicy() const override;
  bool isHidden() const override;
  bool isActive() const override;
  bool isTerminated() const override;
  bool unhide() override;
  // Unhides the process and brings its windows' Space forward, as `activateOrdinarily` describes; posts
  // didActivateApplication when this makes another process frontmost.
  bool activate(ApplicationActivationOptions options) override;

  std::uint64_t serial() const { return serial_; }

 private:
  // Runs fn on the live ApplicationState of this process under the desktop's lock; false when it ended.
  template <class Fn>
  bool withLive(Fn&& fn) const;

  std::weak_ptr<SimDesktopCore> core_;
  std::int32_t pid_;
  std::uint64_t serial_;
  std::optional<QString> bundleIdentifier_;
  std::optional<QString> localizedName_;
  std::optional<QImage> icon_;  // at launch; the model's while the process runs
  ActivationPolicy policyAtLaunch_;
};

}  // namespace quorvix::sim
