// The window query over the simulated desktop: one scenario gives the window server's and the
// Accessibility view of the same windows.
#include "platform/sim/sim_accessibility.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_window_server.h"
#include "windows/accessibility_window_service.h"

#include <gtest/gtest.h>

#include <functional>

namespace quorvix {
namespace {

using sim::SimAccessibility;

// Runs the application window query on a simulated desktop and checks the records it returns. The
// simulated window server and Accessibility answer from one desktop state, and the parts write to
// one call log, so a test can compare both views and count the platform calls behind a query. A
// test loads a scenario, changes faults or permissions if it needs to, and then queries. The
// members depend on one another in declaration order, and the service comes last because it takes
// pointers to the others.
struct SimInventory {
  sim::SimCallLog log;
  sim::SimDesktop desktop;
  sim::SimSymbolResolver symbols{&log};
  sim::SimWindowServer windowServer{desktop, symbols, &log};
  sim::SimAccessibility accessibility{desktop, symbols, &log};
  AccessibilityWindowService service{{&windowServer, &accessibility, &symbols}};

  // A failed ASSERT returns from this helper, not from the calling test, which then goes on with
  // the desktop as it stands.
  void load(const QString& fixture) {
    const auto error = desktop.loadScenarioFile(QStringLiteral(QUORVIX_TEST_FIXTURES_DIR "/") + fixture);
    ASSERT_FALSE(error) << error->message().toStdString();
  }
  void loadDefault() {
    const auto error = desktop.loadDefaultScenario();
    ASSERT_FALSE(error) << error->message().toStdString();
  }
  // Makes one request per running application, with the letters a, b, c and so on in desktop
  // order. The scheme has letters for 26 applications.
  std::vector<WindowQueryRequest> requests(bool screenRecording) const {
    std::vector<WindowQueryRequest> list;
    int code = 0;
    for (const RunningApplicationRef& app : desktop.runningApplications())
      list.push_back({app, QString(QChar(u'a' + code++)), screenRecording});
    return list;
  }
  WindowsByProcess query(bool screenRecording) { return service.windows(requests(screenRecording)); }
};

// A record without a window server number appears as 0 instead of being left out, so positions
// stay in step with the records.
std::vector<std::uint32_t> serverIDsOf(const std::vector<SwitcherWindow>& records) {
  std::vector<std::uint32_t> ids;
  for (const SwitcherWindow& record : records) ids.push_back(record.windowServerID.value_or(0));
  return ids;
}

TEST(WindowInventoryScenario, TwoDisplaysWithOrdinaryFullScreenOrdinarySpaces) {
  SimInventory inventory;
  inventory.load("inventory/two-displays.json");
  const WindowsByProcess result = inventory.query(true);
  // Applications whose windows drop out of the window server's list keep their entries, so the
  // at() calls below find their keys.
  ASSERT_EQ(result.size(), 5u);

  // Mail: the window on Spaces 20 and 12 is kept once, under 12 (first display first).
  const auto& mail = result.at(100);
  // Stops the test on a wrong length, since the lines below index up to mail[2].
  ASSERT_EQ(serverIDsOf(mail), (std::vector<std::uint32_t>{1001, 1002, 1004}));
  EXPECT_EQ(mail[0].spaceIndex, 1);
  EXPECT_TRUE(mail[0].isCurrentSpace);
  EXPECT_EQ(mail[1].spaceIndex, 2);  // the full-screen Space between them is not counted
  EXPECT_EQ(mail[2].spaceID, std::uint64_t(12));
  EXPECT_EQ(mail[2].spaceIndex, 2);
  EXPECT_EQ(mail[2].displayIndex, 1);
  EXPECT_FALSE(mail[2].isCurrentSpace);
  EXPECT_EQ(SimAccessibility::windowNumberOf(mail[2].accessibilityElement), 1004u);
  // The a belongs to the application and the c to its third record.
  EXPECT_EQ(mail[2].fullShortcutCode, "ac");

  // Editor: one window on its full-screen Space, the titled one; its title split by the editor's rule.
  const auto& editor = result.at(200);
  ASSERT_EQ(serverIDsOf(editor), std::vector<std::uint32_t>{2001});
  EXPECT_TRUE(editor[0].isFullScreen);
  // The index counts ordinary Spaces, so a window on a full-screen Space has none, while its
  // display is still known.
  EXPECT_EQ(editor[0].spaceIndex, std::nullopt);
  EXPECT_EQ(editor[0].displayIndex, 1);
  EXPECT_EQ(editor[0].title, "main.cpp");
  EXPECT_EQ(editor[0].subtitle, "quorvix");

  // Palette: only a layer-3 window, so its list comes from Accessibility alone.
  const auto& palette = result.at(300);
  ASSERT_EQ(palette.size(), 1u);
  EXPECT_EQ(palette[0].windowServerID, std::nullopt);
  EXPECT_EQ(palette[0].title, "Tools");
  // No Space is known for this record, so the display follows from the Accessibility frame. The
  // case with a bad AXPosition below loses both.
  EXPECT_EQ(palette[0].displayIndex, 2);

  // Notes: the window without a Space is dropped; the one with zero bounds stays, with zero bounds.
  const auto& notes = result.at(400);
  ASSERT_EQ(serverIDsOf(notes), std::vector<std::uint32_t>{4002});
  // Bounds are optional: an empty rectangle is a present value, unlike the nullopt expected for an
  // unreadable Accessibility position.
  EXPECT_EQ(notes[0].bounds, QRectF());
  EXPECT_EQ(notes[0].displayIndex, 2);

  // Finder: its window is on a Space of type 2, which contributes nothing.
  const auto& finder = result.at(500);
  ASSERT_EQ(finder.size(), 1u);
  EXPECT_EQ(finder[0].windowServerID, std::nullopt);
  EXPECT_EQ(finder[0].title, "Window title unavailable");
  EXPECT_EQ(finder[0].subtitle, "Finder");
}

TEST(WindowInventoryScenario, CallsMadeByOneQuery) {
  SimInventory inventory;
  inventory.load("inventory/two-displays.json");
  inventory.query(true);
  const sim::SimCallLog& log = inventory.log;
  // One reading of the list serves the five applications.
  EXPECT_EQ(log.count("CGWindowListCopyWindowInfo(0, 0)"), 1);
  EXPECT_EQ(log.count("SLSCopyManagedDisplaySpaces"), 1);
  // The search text stops before the window number, so it matches the calls for different windows.
  EXPECT_EQ(log.count("SLSCopySpacesForWindows(23043, 7, ["), 8);  // every layer-0 window once
  EXPECT_EQ(log.count("AXUIElementCopyAttributeValue(app 100, AXWindows)"), 2);  // match, then attach
  EXPECT_EQ(log.count("AXIsProcessTrustedWithOptions(prompt: true)"), 0);
  // One for SkyLight and one for HIServices, the libraries behind the two bridges.
  EXPECT_EQ(log.count("dlopen("), 2);

  // Without this the first query's calls would be counted again below.
  inventory.log.clear();
  inventory.query(true);
  EXPECT_EQ(inventory.log.count("dlopen("), 0);  // the bridges are kept
  EXPECT_EQ(inventory.log.count("CGWindowListCopyWindowInfo"), 1);  // the list is read afresh
}

TEST(WindowInventoryScenario, DefaultScenarioViewsAgree) {
  SimInventory inventory;
  inventory.loadDefault();
  const WindowsByProcess withServer = inventory.query(true);
  const WindowsByProcess accessibilityOnly = inventory.query(false);
  // Both results have one entry per request, whichever source answers.
  ASSERT_EQ(withServer.size(), accessibilityOnly.size());
  ASSERT_FALSE(withServer.empty());

  std::size_t fromServer = 0;
  for (const auto& [pid, records] : withServer) {
    for (const SwitcherWindow& record : records) {
      EXPECT_EQ(record.processIdentifier, pid);
      if (!record.windowServerID) continue;
      ++fromServer;
      // An attached element is the same window the window server listed.
      if (record.accessibilityElement) {
        EXPECT_EQ(SimAccessibility::windowNumberOf(record.accessibilityElement), record.windowServerID);
      }
    }
  }
  // Fails if no record carried a number, in which case the comparison above would have passed
  // without running.
  EXPECT_GT(fromServer, 0u);
  for (const auto& [pid, records] : accessibilityOnly) {
    for (const SwitcherWindow& record : records) {
      EXPECT_EQ(record.windowServerID, std::nullopt);
      // Stops before the lambda below dereferences the number.
      ASSERT_TRUE(SimAccessibility::windowNumberOf(record.accessibilityElement));
      // Looks the window up in the desktop state itself: it has to exist, belong to this process
      // and be marked as listed by Accessibility.
      EXPECT_TRUE(inventory.desktop.withState([&](const sim::DesktopState& state) {
        const sim::WindowState* window = state.findWindow(*SimAccessibility::windowNumberOf(record.accessibilityElement));
        return window && window->ownerPID == pid && window->accessibilityListed;
      }));
    }
  }
}

TEST(WindowInventoryScenario, InjectedFaultsReachTheQuery) {
  struct Case {
    const char* name;
    std::function<void(SimInventory&)> inject;
    std::function<void(const WindowsByProcess&)> check;
  };
  // Mail has three windows in either view, so the count alone would not show the fallback; the
  // missing numbers do.
  const auto mailIsAccessibilityOnly = [](const WindowsByProcess& result) {
    ASSERT_EQ(result.at(100).size(), 3u);
    for (const SwitcherWindow& record : result.at(100)) EXPECT_EQ(record.windowServerID, std::nullopt);
  };
  const Case cases[] = {
      {"SkyLight missing", [](SimInventory& s) { s.symbols.removeLibrary(kSkyLightLibraryPath); }, mailIsAccessibilityOnly},
      {"SLSCopySpacesForWindows missing",
       [](SimInventory& s) { s.symbols.removeSymbol(kSkyLightLibraryPath, "SLSCopySpacesForWindows"); },
       mailIsAccessibilityOnly},
      {"connection 0", [](SimInventory& s) { s.windowServer.setFaults({.mainConnectionID = 0}); }, mailIsAccessibilityOnly},
      {"null window list",
       [](SimInventory& s) { s.windowServer.setFaults({.editWindowList = [](const QVariant&) { return QVariant(); }}); },
       mailIsAccessibilityOnly},
      {"displays garbage",
       [](SimInventory& s) {
         s.windowServer.setFaults({.editManagedDisplaySpaces = [](const QVariant&) { return QVariant("displays"); }});
       },
       mailIsAccessibilityOnly},
      {"current Space as a list of texts",
       [](SimInventory& s) {
         s.windowServer.setFaults({.editManagedDisplaySpaces = [](const QVariant& answer) {
           QVariantList displays = answer.toList();
           QVariantMap first = displays[0].toMap();
           // The first id is not a number, and the second stands as text under another key. The
           // check expects the search to go on to that 12, so Draft becomes current and Inbox does
           // not.
           first["Current Space"] = QVariantList{QVariantMap{{"id64", "x"}}, QVariantMap{{"ManagedSpaceID", "12"}}};
           // toList and toMap return copies, so the changed map has to be put back before the list
           // is returned.
           displays[0] = first;
           return QVariant(displays);
         }});
       },
       [](const WindowsByProcess& result) {
         EXPECT_FALSE(result.at(100)[0].isCurrentSpace);  // Inbox on 10
         EXPECT_TRUE(result.at(100)[1].isCurrentSpace);   // Draft on 12
       }},
      {"owner name of the wrong kind",
       [](SimInventory& s) {
         s.windowServer.setFaults({.editWindowList = [](const QVariant& answer) {
           QVariantList entries = answer.toList();
           for (QVariant& entry : entries) {
             QVariantMap map = entry.toMap();
             // A number in place of the owner name makes the entry unusable, and application 200
             // is then answered from Accessibility.
             if (map[kCGWindowOwnerPID].toInt() == 200) map[kCGWindowOwnerName] = 200;
             entry = map;
           }
           return QVariant(entries);
         }});
       },
       [](const WindowsByProcess& result) {
         ASSERT_EQ(result.at(200).size(), 1u);
         EXPECT_EQ(result.at(200)[0].windowServerID, std::nullopt);
       }},
      {"AXTitle fails",
       [](SimInventory& s) { s.accessibility.failWindowAttribute(3001, kAXTitleAttribute, AXError::cannotComplete); },
       [](const WindowsByProcess& result) { EXPECT_TRUE(result.at(300)[0].isTitleUnavailable); }},
      {"AXPosition of the wrong type",
       [](SimInventory& s) { s.accessibility.overrideWindowAttribute(3001, kAXPositionAttribute, AXValue::size({1, 1})); },
       [](const WindowsByProcess& result) {
         EXPECT_EQ(result.at(300)[0].bounds, std::nullopt);
         EXPECT_EQ(result.at(300)[0].displayIndex, std::nullopt);
       }},
      {"window number unavailable",
       [](SimInventory& s) { s.accessibility.failWindowNumber(1004); },
       [](const WindowsByProcess& result) {
         // Still claimed by title and frame, but records attach elements by number only.
         ASSERT_EQ(serverIDsOf(result.at(100)), (std::vector<std::uint32_t>{1001, 1002, 1004}));
         EXPECT_FALSE(result.at(100)[2].accessibilityElement);
       }},
      {"AXWindows unsupported",
       [](SimInventory& s) { s.accessibility.failApplicationAttribute(500, kAXWindowsAttribute, AXError::attributeUnsupported); },
       [](const WindowsByProcess& result) { EXPECT_TRUE(result.at(500).empty()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new desktop per case keeps one fault from reaching the next.
    SimInventory inventory;
    inventory.load("inventory/two-displays.json");
    // The fault has to be in place before the first query: the bridges are kept from then on, so a
    // library removed later would go unnoticed.
    c.inject(inventory);
    c.check(inventory.query(true));
  }
}

TEST(WindowInventoryScenario, UntrustedAccessibilityAnswersApiDisabled) {
  SimInventory inventory;
  inventory.load("inventory/two-displays.json");
  inventory.desktop.withState([](sim::DesktopState& state) { state.permissions.accessibilityTrusted = false; });
  AXAttributeValue value;
  EXPECT_EQ(inventory.accessibility.copyAttributeValue(SimAccessibility::applicationElement(100), kAXWindowsAttribute, value),
            AXError::apiDisabled);
  EXPECT_FALSE(inventory.accessibility.isProcessTrustedWithOptions(true));
  // The one prompt is the one requested just above; the refused attribute read adds none.
  EXPECT_EQ(inventory.accessibility.trustPromptsShown(), 1);

  // With neither Screen Recording nor trust, no source can answer, yet the applications keep their
  // entries.
  const WindowsByProcess result = inventory.query(false);
  for (const auto& [pid, records] : result) EXPECT_TRUE(records.empty()) << pid;
}

}  // namespace
}  // namespace quorvix
