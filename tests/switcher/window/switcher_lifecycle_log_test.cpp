// The lifecycle log's filter, where passing texts are written, and the window and switcher descriptions.
#include "windows/switcher_lifecycle_log.h"

#include "platform/dispatch/manual_executor.h"
#include "support/fakes/capture_log_sink.h"
#include "support/fakes/fake_panel_window.h"
#include "support/qt_message_capture.h"
#include "switcher/switcher_panel.h"
#include "switcher/switcher_window_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <thread>

namespace quorvix {
namespace {

using test::CaptureLogSink;

// Checks which lifecycle texts are written, where they go, and how windows and the switcher are
// described in them. The log keeps its sink in process-wide state, so the fixture installs a
// capturing sink before a test and removes it afterwards. A text passes through the filter first,
// then to the installed sink, or to Qt's own log when there is none. The description test stands
// outside the fixture because it builds strings and writes nothing.
class SwitcherLifecycleLogTest : public ::testing::Test {
 protected:
  void SetUp() override { setSwitcherLifecycleLogSink(sink); }
  // Without this, the next test in the process would still be logging into this one's sink.
  void TearDown() override { setSwitcherLifecycleLogSink(nullptr); }

  std::shared_ptr<CaptureLogSink> sink = std::make_shared<CaptureLogSink>();
};

TEST_F(SwitcherLifecycleLogTest, OnlyActivationFailuresAreWritten) {
  struct Case {
    const char* text;
    bool written;
  };
  // A text passes when it starts with exactly "activation " and either contains " failed" or
  // reports verified=false. Matching is case-sensitive and the space before "failed" matters:
  // "activation step unfailed" contains the letters but not the separate word. A leading space or
  // a capital A is enough to reject a text.
  const Case cases[] = {
      {"activation space switch failed targetSpaceID=7 windowID=0", true},
      {"activation result verified=true path=exact-id targetWindowID=5 matchedWindowID=5 focusedWindowID=5", false},
      {"activation result verified=false path=exact-id targetWindowID=5 matchedWindowID=5 focusedWindowID=5", true},
      {"activation failed", true},
      {"Activation space switch failed targetSpaceID=7", false},
      {"activationspace switch failed", false},
      {" activation space switch failed", false},
      {"activation step unfailed", false},
      {"activation result Verified=false", false},
      {"activation result verified=False", false},
      {"hotkey ignored because of debounce", false},
      {"windowManager.hide appActive=false switcherVisible=false keyWindow=nil mainWindow=nil", false},
      {"", false},
  };
  // Filled from the same table in call order, so the comparison after the loop catches a lost,
  // extra or reordered message.
  std::vector<QString> expected;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(passesSwitcherLifecycleFilter(text), c.written);
    logSwitcherLifecycle(text);
    if (c.written) expected.push_back(text);
  }
  EXPECT_EQ(sink->messages(), expected);
  for (const auto& record : sink->records()) {
    EXPECT_EQ(record.level, LogLevel::error);
    EXPECT_EQ(record.category, "SwitcherLifecycle");
    EXPECT_EQ(record.subsystem, "Quorvix") << "no main bundle identifier";
  }
}

TEST_F(SwitcherLifecycleLogTest, WritesUnderTheBundleIdentifierOnlyWhenErrorLevelIsOn) {
  // Replaces the sink set by the fixture, which was installed without an identifier and so logs
  // under the fallback name.
  setSwitcherLifecycleLogSink(sink, QStringLiteral("org.example.quorvix"));
  // The percent sequences must come out unchanged: the text is data and must never be used as a
  // format string, where %s and %n would read or write through missing arguments.
  logSwitcherLifecycle(QStringLiteral("activation space switch failed targetSpaceID=%s%n"));
  ASSERT_EQ(sink->records().size(), 1u);
  EXPECT_EQ(sink->records()[0].subsystem, "org.example.quorvix");
  EXPECT_EQ(sink->records()[0].message, "activation space switch failed targetSpaceID=%s%n");

  sink->disable(LogLevel::error);
  // This text would pass the filter, so the disabled level is the sole reason that the count stays
  // at one.
  logSwitcherLifecycle(QStringLiteral("activation space switch failed targetSpaceID=8"));
  EXPECT_EQ(sink->records().size(), 1u);
}

TEST_F(SwitcherLifecycleLogTest, CallableFromAnyThread) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // The thread number is captured by value because the loop variable changes while the threads
    // run.
    threads.emplace_back([t] {
      for (int i = 0; i < 50; ++i)
        logSwitcherLifecycle(QStringLiteral("activation result verified=false thread=%1").arg(t));
    });
  }
  for (auto& thread : threads) thread.join();
  // 4 threads times 50 messages, all of which pass the filter, make 200. The count shows that no
  // write was lost; the order between threads is left open.
  EXPECT_EQ(sink->records().size(), 200u);
}

TEST_F(SwitcherLifecycleLogTest, WithNoSinkInstalledFailuresGoToTheQtLogUnderQuorvix) {
  // Declared outside the block so that the messages outlive the capture object.
  std::vector<test::CapturedQtMessage> captured;
  {
    test::QtMessageCapture capture;
    setSwitcherLifecycleLogSink(nullptr);
    logSwitcherLifecycle(QStringLiteral("activation space switch failed targetSpaceID=7 windowID=0"));
    logSwitcherLifecycle(QStringLiteral("hotkey ignored because of debounce"));
    setSwitcherLifecycleLogSink(sink);  // from now on only the installed sink
    logSwitcherLifecycle(QStringLiteral("activation result verified=false path=exact-id"));
    captured = capture.messages;
  }

  // Of the three texts, one was captured: the debounce text failed the filter, and the last went
  // to the sink installed just before it.
  ASSERT_EQ(captured.size(), 1u);
  EXPECT_EQ(captured[0].type, QtCriticalMsg);
  // The Qt category joins subsystem and category with a dot.
  EXPECT_EQ(captured[0].category, "Quorvix.SwitcherLifecycle");
  EXPECT_EQ(captured[0].message, "activation space switch failed targetSpaceID=7 windowID=0");
  EXPECT_EQ(sink->messages(), std::vector<QString>{"activation result verified=false path=exact-id"});
}

TEST(SwitcherStateDescriptionTest, DescribesWindowsAndTheSwitcher) {
  ManualExecutor executor;
  test::FakePanelApplication app;
  auto manager = SwitcherWindowManager::create(executor, app);
  // A null manager is allowed and reads the same as a manager that has no window yet.
  EXPECT_EQ(describeSwitcherState(app, nullptr), "appActive=false switcherVisible=false keyWindow=nil mainWindow=nil");
  EXPECT_EQ(describeSwitcherState(app, manager.get()),
            "appActive=false switcherVisible=false keyWindow=nil mainWindow=nil");

  auto panel = app.makeFakePanel(SwitcherPanel::windowClass());
  manager->attach(panel);
  // Fractions are cut towards zero, not rounded down: -10.7 becomes -10 where a floor would give
  // -11, and 599.99 becomes 599.
  panel->setFrame(QRectF(-10.7, 20.9, 1160.5, 599.99));
  manager->show();

  const QString window = describeWindowState(*panel);
  // The hexadecimal identity differs between windows and runs, so it is matched by shape rather
  // than by value.
  const QRegularExpression format(QStringLiteral(
      "^Quorvix\\.SwitcherPanel#0x[0-9a-f]+ visible=true key=true main=true frame=-10,20,1160,599$"));
  EXPECT_TRUE(format.match(window).hasMatch()) << window.toStdString();
  // Compares the first space-separated field, the class name with its identity. The second panel
  // lives until the end of the statement, alongside the first, so the two cannot share an address.
  EXPECT_NE(describeWindowState(*app.makeFakePanel(SwitcherPanel::windowClass())).section(u' ', 0, 0),
            window.section(u' ', 0, 0))
      << "the identity tells windows apart";

  EXPECT_EQ(describeSwitcherState(app, manager.get()),
            "appActive=true switcherVisible=true keyWindow=" + window + " mainWindow=" + window);
}

}  // namespace
}  // namespace quorvix
