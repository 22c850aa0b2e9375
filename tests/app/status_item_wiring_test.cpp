// The delegate's status item: made in the normal mode only, titled by the environment, and its three
// entries reaching the settings window, the update service and the normal termination.
#include "shell_test_support.h"

#include "app/recording_status_item.h"

#include <QAction>
#include <QMenu>

namespace quorvix::test {
namespace {

// Replaces the status item factory with one that logs the requested length and returns the shared
// recording item, so a test can read both when the item was made and what was put on it. A length
// of -1 is logged as "status item -1".
class StatusItemWiringTest : public ShellTest {
 protected:
  StatusItemWiringTest() {
    makeStatusItem = [this](double length) -> std::shared_ptr<StatusItem> {
      log.append(QStringLiteral("status item %1").arg(length));
      return item;
    };
  }

  // Finds an entry by its exact text, ellipsis included. It reads the item's menu, so it needs a
  // launch that has made the status item; an unknown title adds a failure and returns null.
  QAction* entry(const QString& title) const {
    for (QAction* action : item->menu->actions())
      if (action->text() == title) return action;
    ADD_FAILURE() << "no entry " << title.toStdString();
    return nullptr;
  }

  std::shared_ptr<RecordingStatusItem> item = std::make_shared<RecordingStatusItem>();
};

struct ModeCase {
  const char* name;
  QStringList arguments;
  std::optional<QString> toolTip;  // none: no status item
};

class StatusItemPerMode : public StatusItemWiringTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(StatusItemPerMode, OnlyTheNormalModeHasTheItemAndStartsTheUpdater) {
  const ModeCase& c = GetParam();
  launch(c.arguments);
  settle();
  // Compares two optionals, so the mode without an item also proves that the recording item was
  // never given a tooltip.
  EXPECT_EQ(item->toolTip, c.toolTip);
  EXPECT_EQ(delegate->statusBarController() != nullptr, c.toolTip.has_value());
  if (c.toolTip) {
    // Made with variable length after the usage period starts and before the panel; the updater starts once.
    EXPECT_EQ(log.count("status item -1"), 1);
    EXPECT_LT(log.indexOf("signal app.launch"), log.indexOf("status item -1"));
    EXPECT_LT(log.indexOf("status item -1"), log.indexOf("panel 1160x600"));
    EXPECT_EQ(log.count("updater start"), 1);
    EXPECT_EQ(item->image->accessibilityDescription, *c.toolTip);
    // The test bundle has no build number.
    EXPECT_EQ(item->menu->actions().front()->text(), "Quorvix 1.0.0 (Unknown)");
  } else {
    EXPECT_FALSE(log.contains("status item -1"));
    EXPECT_FALSE(log.contains("updater start"));
    // In this mode the service doesn't exist at all, which is more than an updater that was not
    // started.
    EXPECT_FALSE(delegate->hasUpdateService());
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, StatusItemPerMode,
                         ::testing::Values(ModeCase{"Production", {"--env-prod"}, QStringLiteral("Quorvix")},
                                           ModeCase{"Development", {"--env-dev"}, QStringLiteral("Quorvix Dev")},
                                           ModeCase{"MockLab", {"--env-prod", "--mock-scenario-lab"}, std::nullopt}),
                         [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

TEST_F(StatusItemWiringTest, EntriesOpenSettingsCheckForUpdatesAndQuit) {
  launch({"--env-dev"});
  settle();
  // Drops the lines of the launch, the updater start among them, so the exact comparison below
  // sees just what the entries cause.
  log.clear();

  entry("Check for Updates\u2026")->trigger();
  entry("Check for Updates\u2026")->trigger();
  EXPECT_EQ(log, (QStringList{"updater check", "updater check"}));  // started at launch, not again
  EXPECT_EQ(delegate->updateService()->feedURLStringForUpdater(), updateFeedURL(AppEnvironment::dev).toString());

  entry("Configuration\u2026")->trigger();
  settle();
  ASSERT_NE(delegate->settingsWindowManager().window(), nullptr);
  EXPECT_TRUE(delegate->settingsWindowManager().window()->isVisible());

  // Opening the settings may have logged lines of its own; clearing them lets the quit entry be
  // compared with a list of one line.
  log.clear();
  entry("Quit Quorvix")->trigger();
  EXPECT_EQ(log, QStringList{"terminate"});
}

TEST_F(StatusItemWiringTest, TheMenuDoesNothingOnceTheDelegateIsGone) {
  launch();
  settle();
  // A share of the menu of its own, so the actions can still be triggered after the delegate is
  // destroyed.
  const std::shared_ptr<QMenu> menu = item->menu;
  hosting.root.reset();
  delegate.reset();
  // Cleared after both resets, so lines written during the teardown don't count against the menu.
  // The loop then triggers each action, separators and version line included.
  log.clear();
  for (QAction* action : menu->actions()) action->trigger();
  EXPECT_TRUE(log.isEmpty()) << log.join(", ").toStdString();
}

}  // namespace
}  // namespace quorvix::test
