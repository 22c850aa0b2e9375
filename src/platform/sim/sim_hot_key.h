// Simulated hot keys: records handlers and registrations, fails on request, delivers presses.
#pragma once

#include "platform/hot_key.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace quorvix::sim {

class SimHotKeySystem final : public HotKeyEventSystem {
 public:
  struct Handler {
    EventHandlerRef ref;
    EventHandlerProcPtr proc = nullptr;
    std::vector<EventTypeSpec> types;
    void* userData = nullptr;
  };
  struct Registration {
    EventHotKeyRef ref;
    std::uint32_t keyCode = 0;
    std::uint32_t modifiers = 0;
    EventHotKeyID id;
    std::uint32_t options = 0;
  };

  OSStatus installEventHandler(EventHandlerProcPtr handler, std::span<const EventTypeSpec> types, void* userData,
                               EventHandlerRef* outRef) override;
  OSStatus registerEventHotKey(std::uint32_t keyCode, std::uint32_t modifiers, EventHotKeyID id,
                               std::uint32_t options, EventHotKeyRef* outRef) override;
  OSStatus unregisterEventHotKey(EventHotKeyRef ref) override;
  OSStatus removeEventHandler(EventHandlerRef ref) override;

  // The next install or registration answers this status and changes nothing.
  void failNextInstall(OSStatus status) { installFailure_ = status; }
  void failNextRegistration(OSStatus status) { registrationFailure_ = status; }

  // The user presses keyCode with modifiers: when a registered hot key matches, every installed handler
  // for hot-key presses may receive the event, as the handler chain passes it on. Answers how many ran.
  int press(std::uint32_t keyCode, std::uint32_t modifiers);

  const std::vector<Handler>& handlers() const { return handlers_; }
  const std::vector<Registration>& registrations() const { return registrations_; }
  // "install", "register", "unregister", "remove" with the reference value, in call order.
  const std::vector<QString>& callLog() const { return callLog_; }

 private:
  std::vector<Handler> handlers_;
  std::vector<Registration> registrations_;
  std::vector<QString> callLog_;
  std::optional<OSStatus> installFailure_;
  std::optional<OSStatus> registrationFailure_;
  std::uint64_t nextRef_ = 1;
};

}  // namespace quorvix::sim
