// The global hot key: registration through the event system, failures, release, and the debounce.
#include "switcher/global_hotkey_manager.h"

#include "platform/dispatch/manual_executor.h"
#include "platform/sim/sim_hot_key.h"
#include "support/fakes/capture_log_sink.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

namespace quorvix {
namespace {

using namespace std::chrono_literals;
using sim::SimHotKeySystem;
using test::CaptureLogSink;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Drives GlobalHotkeyManager against a simulated hot key system and a hand-advanced clock, so
// presses, failures and time are all under the test's control. A press enters through the
// simulated system, reaches the manager's event handler, and is queued on the executor; the
// callback then records how long after the start it ran. Nothing is registered until
// registerHotKey is called. The manager sits in an optional declared last: a test can destroy it
// early to watch the release, and otherwise it goes before the executor and hot key system it
// uses.
struct Harness {
  ManualExecutor executor;
  SimHotKeySystem hotKeys;
  std::shared_ptr<CaptureLogSink> errors = std::make_shared<CaptureLogSink>();
  std::vector<std::chrono::milliseconds> pressesHandled;  // since start
  MonotonicTime start = executor.now();
  std::optional<GlobalHotkeyManager> manager;

  // The callback holds this harness by address, so a Harness must stay where it was built and must
  // not be copied or moved.
  Harness() {
    manager.emplace(executor, hotKeys, Logger(errors, QStringLiteral("Quorvix"), QStringLiteral("GlobalHotkey")),
                    [this] {
                      pressesHandled.push_back(
                          std::chrono::duration_cast<std::chrono::milliseconds>(executor.now() - start));
                    });
  }

  void pressAt(std::chrono::milliseconds offset) {
    // The offset counts from the start, not from the previous press: after a press at 400 ms,
    // pressAt(500ms) advances the clock by 100 ms.
    executor.advanceBy(start + offset - executor.now());
    hotKeys.press(kVK_Tab, optionKey);
    executor.runUntilIdle();
  }
};

TEST(GlobalHotkeyManagerTest, FourCharCodePacksTheFirstFourUtf8BytesBigEndian) {
  struct Case {
    const char* text;
    std::uint32_t code;
  };
  // Short text is padded with zero bytes on the right, and bytes after the fourth are dropped. The
  // accented letter takes two UTF-8 bytes, C3 A9, so with "a" (61) the code is C3A96100. Its
  // literal is split because "\xA9a" would be read as one longer hex escape.
  const Case cases[] = {
      {"QRVX", 0x51525658u}, {"QR", 0x51520000u}, {"", 0u}, {"QRVXYZ", 0x51525658u}, {"\xC3\xA9" "a", 0xC3A96100u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(GlobalHotkeyManager::fourCharCode(c.text), c.code);
  }
}

TEST(GlobalHotkeyManagerTest, RegistersOptionTabOnTheApplicationTarget) {
  Harness h;
  EXPECT_TRUE(h.hotKeys.callLog().empty()) << "creation registers nothing";

  h.manager->registerHotKey();
  ASSERT_EQ(h.hotKeys.handlers().size(), 1u);
  const auto& handler = h.hotKeys.handlers()[0];
  ASSERT_EQ(handler.types.size(), 1u);
  EXPECT_EQ(handler.types[0].eventClass, GlobalHotkeyManager::fourCharCode("keyb"));
  EXPECT_EQ(handler.types[0].eventKind, 5u);
  // The handler is a static function, so the address registered with it is its way back to the
  // manager. The manager must therefore not move while the handler is installed.
  EXPECT_EQ(handler.userData, &*h.manager);

  ASSERT_EQ(h.hotKeys.registrations().size(), 1u);
  const auto& registration = h.hotKeys.registrations()[0];
  // 48 and 2048 are kVK_Tab and optionKey, the pair that pressAt sends.
  EXPECT_EQ(registration.keyCode, 48u);
  EXPECT_EQ(registration.modifiers, 2048u);
  EXPECT_EQ(registration.id, (EventHotKeyID{GlobalHotkeyManager::fourCharCode("QRVX"), 1}));
  EXPECT_EQ(registration.options, 0u);
  EXPECT_EQ(h.manager->hotKeyRef(), registration.ref);
  EXPECT_EQ(h.manager->eventHandler(), handler.ref);
  EXPECT_TRUE(h.errors->records().empty());

  // A first press is accepted even at the very start of the clock: the debounce needs an earlier
  // accepted press to measure from.
  h.pressAt(0ms);
  EXPECT_THAT(h.pressesHandled, ElementsAre(0ms));
}

TEST(GlobalHotkeyManagerTest, FailuresAreLoggedAsErrorsAndReleaseUndoesOnlyWhatSucceeded) {
  struct Case {
    const char* name;
    std::function<void(SimHotKeySystem&)> arrange;
    bool handlerInstalled;
    QString error;
    std::vector<QString> releaseCalls;
  };
  // The numbers in the release calls are references handed out in order. Normally the handler gets
  // 1 and the hot key 2, and they are released in reverse. When another owner registers first it
  // takes 1, the manager's handler gets 2, and the failed registration leaves nothing to
  // unregister.
  const std::vector<Case> cases = {
      {"registered", [](SimHotKeySystem&) {}, true, QString(), {"unregister 2", "remove 1"}},
      {"key taken by another handler",
       [](SimHotKeySystem& s) {
         EventHotKeyRef other;
         s.registerEventHotKey(kVK_Tab, optionKey, EventHotKeyID{1, 1}, 0, &other);
       },
       true,
       QStringLiteral("hotkey registration failed status=-9878"),
       {"remove 2"}},
      {"handler refused",
       [](SimHotKeySystem& s) { s.failNextInstall(paramErr); },
       false,
       QStringLiteral("hotkey handler installation failed status=-50"),
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    c.arrange(h.hotKeys);
    h.manager->registerHotKey();

    EXPECT_EQ(h.manager->eventHandler().has_value(), c.handlerInstalled);
    const auto records = h.errors->records();
    // An empty error marks the row that expects success.
    if (c.error.isEmpty()) {
      EXPECT_TRUE(h.manager->hotKeyRef());
      EXPECT_TRUE(records.empty());
    } else {
      EXPECT_FALSE(h.manager->hotKeyRef());
      ASSERT_EQ(records.size(), 1u);
      EXPECT_EQ(records[0].level, LogLevel::error);
      EXPECT_EQ(records[0].message, c.error);
      EXPECT_EQ(records[0].category, "GlobalHotkey");
    }

    // The log already holds the calls made by the arrangement and the registration, so the
    // comparison starts after them.
    const auto before = h.hotKeys.callLog().size();
    // Destroying the manager is what triggers the release.
    h.manager.reset();
    const std::vector<QString> release(h.hotKeys.callLog().begin() + before, h.hotKeys.callLog().end());
    EXPECT_EQ(release, c.releaseCalls);
  }
}

TEST(GlobalHotkeyManagerTest, DebounceCountsFromTheLastAcceptedPress) {
  struct Case {
    std::vector<std::chrono::milliseconds> presses;
    std::vector<std::chrono::milliseconds> handled;
  };
  // The limit is 500 ms, inclusive: 499 ms is ignored and 500 ms accepted. In 0, 499, 998 the last
  // press is 499 ms after the ignored one but 998 ms after the accepted one, so it counts. Ignored
  // presses never extend the wait.
  const Case cases[] = {
      {{0ms, 300ms}, {0ms}},
      {{0ms, 400ms, 600ms}, {0ms, 600ms}},
      {{0ms, 500ms}, {0ms, 500ms}},
      {{0ms, 499ms, 998ms}, {0ms, 998ms}},
      {{0ms, 400ms, 800ms}, {0ms, 800ms}},
      {{0ms, 200ms, 400ms, 1000ms, 1499ms, 1500ms}, {0ms, 1000ms, 1500ms}},
  };
  for (const auto& c : cases) {
    Harness h;
    h.manager->registerHotKey();
    for (const auto press : c.presses) h.pressAt(press);
    EXPECT_THAT(h.pressesHandled, ElementsAreArray(c.handled)) << "presses: " << ::testing::PrintToString(c.presses);
  }
}

TEST(GlobalHotkeyManagerTest, AcceptedPressRunsOnTheMainQueueNotInTheEventHandler) {
  Harness h;
  h.manager->registerHotKey();
  // Pressed directly because pressAt would also drain the executor and hide the moment between the
  // event and its handling.
  h.hotKeys.press(kVK_Tab, optionKey);
  EXPECT_TRUE(h.pressesHandled.empty());
  h.executor.runUntilIdle();
  EXPECT_EQ(h.pressesHandled.size(), 1u);
  // With no user data there is no manager to reach; the handler still has to return noErr without
  // touching the null pointer.
  EXPECT_EQ(GlobalHotkeyManager::hotKeyEventHandler(nullptr, nullptr, nullptr), noErr);
}

}  // namespace
}  // namespace quorvix
