// A running application with a fixed identity that accepts every request; for tests that need only
// its name, bundle identifier and process identifier.
#pragma once

#include "platform/workspace.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace quorvix::testing {

class FakeApplication final : public RunningApplication {
 public:
  FakeApplication(std::int32_t pid, std::optional<QString> name, std::optional<QString> bundle = std::nullopt)
      : pid_(pid), name_(std::move(name)), bundle_(std::move(bundle)) {}
  std::int32_t processIdentifier() const override { return pid_; }
  std::optional<QString> bundleIdentifier() const override { return bundle_; }
  std::optional<QString> localizedName() const override { return name_; }
  std::optional<QImage> icon() const override { return std::nullopt; }
  ActivationPolicy activationPolicy() const override { return ActivationPolicy::regular; }
  bool isHidden() const override { return false; }
  bool isActive() const override { return false; }
  bool isTerminated() const override { return false; }
  bool unhide() override { return true; }
  bool activate(ApplicationActivationOptions) override { return true; }

 private:
  std::int32_t pid_;
  std::optional<QString> name_;
  std::optional<QString> bundle_;
};

}  // namespace quorvix::testing
