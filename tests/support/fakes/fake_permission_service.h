// A permission service for tests: the test publishes states; refreshes and requests are only recorded.
#pragma once

#include "switcher/permission_service.h"

#include <utility>
#include <vector>

namespace quorvix::test {

class FakePermissionService final : public PermissionService {
 public:
  struct RefreshCall {
    bool promptForAccessibility;
    bool requestScreenRecording;
    bool operator==(const RefreshCall&) const = default;
  };

  explicit FakePermissionService(PermissionState initial = {}) : state_(initial) {}

  const PermissionState& state() const override { return state_.get(); }
  Subscription subscribeState(std::function<void(const PermissionState&)> handler) override {
    return state_.subscribe(std::move(handler));
  }
  void refresh(bool promptForAccessibility, bool requestScreenRecording) override {
    refreshCalls.push_back({promptForAccessibility, requestScreenRecording});
  }
  void requestScreenRecordingPermission() override {
    ++screenRecordingRequests;
    if (hook) hook();
  }
  void openSystemSettings(const QStringList& urls) override {
    openedSettings.push_back(urls);
    if (hook) hook();
  }
  void setPrepareToOpenExternalSettings(std::function<void()> h) override { hook = std::move(h); }

  // What a finished refresh does: publish both fields.
  void publish(PermissionState state) { state_.set(state); }

  std::vector<RefreshCall> refreshCalls;
  int screenRecordingRequests = 0;
  std::vector<QStringList> openedSettings;  // one entry per openSystemSettings call
  std::function<void()> hook;

 private:
  Published<PermissionState> state_;
};

}  // namespace quorvix::test
