/*
 * Keeps handlers and hot-key registrations in two lists in the order they were added, and logs the
 * calls that get past the argument checks. Both kinds of reference come from one counter, so a
 * handler and a hot key never share a number: an install followed by a registration gives 1 and 2.
 * A press looks up the registration first and then walks the handlers, which receive the id given
 * at registration.
 */
#include "platform/sim/sim_hot_key.h"

#include <algorithm>
#include <utility>

namespace quorvix::sim {
namespace {

QString entry(const char* call, std::uint64_t ref) {
  return QString::fromLatin1(call) + u' ' + QString::number(ref);
}

}  // namespace

OSStatus SimHotKeySystem::installEventHandler(EventHandlerProcPtr handler, std::span<const EventTypeSpec> types,
                                              void* userData, EventHandlerRef* outRef) {
  // Bad arguments are turned away before the planned failure is looked at, so they neither use it
  // up nor reach the log.
  if (!handler || !outRef) return paramErr;
  if (installFailure_) {
    callLog_.push_back(QStringLiteral("install failed"));
    // Taking the status out resets the optional, so just one call fails and the next one goes
    // through.
    return *std::exchange(installFailure_, std::nullopt);
  }
  const EventHandlerRef ref{nextRef_++};
  handlers_.push_back(Handler{ref, handler, {types.begin(), types.end()}, userData});
  callLog_.push_back(entry("install", ref.value));
  *outRef = ref;
  return noErr;
}

OSStatus SimHotKeySystem::registerEventHotKey(std::uint32_t keyCode, std::uint32_t modifiers, EventHotKeyID id,
                                              std::uint32_t options, EventHotKeyRef* outRef) {
  if (!outRef) return paramErr;
  if (registrationFailure_) {
    callLog_.push_back(QStringLiteral("register failed"));
    return *std::exchange(registrationFailure_, std::nullopt);
  }
  // Key code and modifiers together must be unique. The id and options play no part, so the same
  // combination under another id is still refused.
  const bool taken = std::any_of(registrations_.begin(), registrations_.end(), [&](const Registration& r) {
    return r.keyCode == keyCode && r.modifiers == modifiers;
  });
  if (taken) {
    callLog_.push_back(QStringLiteral("register failed"));
    return eventHotKeyExistsErr;
  }
  const EventHotKeyRef ref{nextRef_++};
  registrations_.push_back(Registration{ref, keyCode, modifiers, id, options});
  callLog_.push_back(entry("register", ref.value));
  *outRef = ref;
  return noErr;
}

OSStatus SimHotKeySystem::unregisterEventHotKey(EventHotKeyRef ref) {
  callLog_.push_back(entry("unregister", ref.value));
  const auto removed = std::erase_if(registrations_, [&](const Registration& r) { return r.ref == ref; });
  return removed ? noErr : eventHotKeyInvalidErr;
}

OSStatus SimHotKeySystem::removeEventHandler(EventHandlerRef ref) {
  callLog_.push_back(entry("remove", ref.value));
  const auto removed = std::erase_if(handlers_, [&](const Handler& h) { return h.ref == ref; });
  return removed ? noErr : paramErr;
}

int SimHotKeySystem::press(std::uint32_t keyCode, std::uint32_t modifiers) {
  const auto hit = std::find_if(registrations_.begin(), registrations_.end(), [&](const Registration& r) {
    return r.keyCode == keyCode && r.modifiers == modifiers;
  });
  if (hit == registrations_.end()) return 0;
  // The id is copied into the event before any handler runs, so a handler may unregister this hot
  // key without upsetting the walk.
  const HotKeyEvent event{kEventClassKeyboard, kEventHotKeyPressed, hit->id};
  // Newest handler first; one that answers anything but "not handled" ends the chain. A handler may remove
  // handlers while running, so walk a copy and skip the ones gone.
  const auto snapshot = handlers_;
  int ran = 0;
  for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
    const bool wantsPresses = std::any_of(it->types.begin(), it->types.end(), [](const EventTypeSpec& t) {
      return t.eventClass == kEventClassKeyboard && t.eventKind == kEventHotKeyPressed;
    });
    // Checked against the live list on each step, since an earlier handler in this same press may
    // have removed this one.
    const bool stillInstalled = std::any_of(handlers_.begin(), handlers_.end(),
                                            [&](const Handler& h) { return h.ref == it->ref; });
    if (!wantsPresses || !stillInstalled) continue;
    // The handler that ends the chain counts too: with two handlers, the newest answering noErr
    // gives 1, and eventNotHandledErr gives 2.
    ++ran;
    if (it->proc(nullptr, &event, it->userData) != eventNotHandledErr) break;
  }
  return ran;
}

}  // namespace quorvix::sim
