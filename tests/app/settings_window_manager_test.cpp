// The settings window: one reused, fixed-size floating window that hosts a new view on every opening.
#include "app/settings_window_manager.h"
#include "app/shell_test_support.h"
#include "platform/application_object.h"
#include "settings_ui/settings_test_support.h"

#include <QCoreApplication>
#include <QStackedWidget>

#include <gtest/gtest.h>

namespace quorvix {
namespace {

// Exercises the settings window at two levels. The first tests call SettingsWindowManager
// directly, with services from a settings harness and an application object that records each
// activation policy; there show() only prepares the window, and the test itself makes it visible.
// The last test goes through a launched delegate, whose openSettingsWindow() shows and restores
// the window too. In both, the window stays the same object while the hosted view is replaced on
// each opening.
class RecordingApplicationObject final : public ApplicationObject {
 public:
  void setActivationPolicy(ActivationPolicy policy) override { policies.push_back(policy); }
  // Until a policy has been set this answers regular, and afterwards the latest one.
  ActivationPolicy activationPolicy() const override {
    return policies.empty() ? ActivationPolicy::regular : policies.back();
  }
  void setAllowsAutomaticWindowTabbing(bool) override {}
  std::vector<std::shared_ptr<PanelWindow>> windows() const override { return {}; }
  void terminate() override {}

  std::vector<ActivationPolicy> policies;
};

class SettingsWindowManagerTest : public ::testing::Test {
 protected:
  // Each opening gets a fresh set of services, but they all point into the same harness, so what
  // one view stores is there for the next.
  ProSettingsViewServices services() {
    return {h.store(), h.permissions, h.telemetry, h.desktop, h.executor, QUrl(), {}, QImage()};
  }
  QString shownPane() const {
    // Reads the object name of the page on top of the view's stack, so a view must be hosted
    // already.
    return manager.hostedView()->findChild<QStackedWidget*>()->currentWidget()->objectName();
  }

  test::SettingsHarness h;
  RecordingApplicationObject application;
  // Declared last and so destroyed first, while the application object it was given still exists.
  SettingsWindowManager manager{application};
};

TEST_F(SettingsWindowManagerTest, TheWindowIsMadeOnceAndGetsANewViewForEachOpening) {
  EXPECT_EQ(manager.window(), nullptr);
  QWidget* window = manager.show(services(), SettingsSection::general);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->windowTitle(), "Quorvix");
  // Equal minimum and maximum sizes are what pin the window at 1160 by 790.
  EXPECT_EQ(window->minimumSize(), QSize(1160, 790));
  EXPECT_EQ(window->maximumSize(), QSize(1160, 790)) << "not resizable";
  EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
  window->show();
  QCoreApplication::processEvents();
  EXPECT_EQ(shownPane(), "generalScroll");

  // Edit a slot in this showing, then open again at another section while it is shown.
  ProSettingsView& first = manager.hostedView()->view();
  QList<LauncherItem> drafts = first.draftLaunchers();
  drafts[0].title = QStringLiteral("Edited");
  first.setDraftLaunchers(drafts);
  // A QPointer turns null when its widget is destroyed, which lets the test see that the old view
  // is really gone and not just hidden.
  const QPointer<ProSettingsWidget> old = manager.hostedView();

  EXPECT_EQ(manager.show(services(), SettingsSection::actionLibrary), window);
  QCoreApplication::processEvents();
  EXPECT_TRUE(old.isNull());
  EXPECT_EQ(shownPane(), "pane-actionLibrary");
  EXPECT_EQ(manager.hostedView()->view().draftLaunchers()[0].title, "Edited") << "the new view loads the store";
  // Two openings give two signals, although the window was made only once.
  EXPECT_EQ(h.telemetry.sent(), (QStringList{"settings.opened", "settings.opened"}));
}

TEST_F(SettingsWindowManagerTest, ClosingReturnsToTheAccessoryPolicyAndKeepsTheWindow) {
  QWidget* window = manager.show(services(), SettingsSection::general);
  window->show();
  QCoreApplication::processEvents();
  ASSERT_TRUE(window->close());
  // The whole list is compared, so this also shows that show() set no policy itself; the single
  // entry comes from closing.
  EXPECT_EQ(application.policies, std::vector<ActivationPolicy>{ActivationPolicy::accessory});
  EXPECT_EQ(manager.window(), window);
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(manager.hostedView()->view().isShown()) << "the view saw its window go";

  // Opening after a close must bring back the same window with a view that notices being shown
  // again.
  EXPECT_EQ(manager.show(services(), SettingsSection::launcher), window);
  window->show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(manager.hostedView()->view().isShown());
  EXPECT_EQ(shownPane(), "pane-launcher");
}

class OpenSettingsWindowTest : public test::ShellTest {};

TEST_F(OpenSettingsWindowTest, EachOpeningRestoresResizesAndShowsTheRequestedSection) {
  launch();
  settle();
  delegate->openSettingsWindow(SettingsSection::launcher);
  QWidget* window = delegate->settingsWindowManager().window();
  ASSERT_TRUE(window);
  QCoreApplication::processEvents();
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->size(), QSize(1160, 790));
  EXPECT_EQ(delegate->settingsWindowManager().hostedView()->view().selectedSection(), SettingsSection::launcher);

  // Minimising first gives the second opening something to undo.
  window->showMinimized();
  QCoreApplication::processEvents();
  delegate->openSettingsWindow(SettingsSection::general);
  QCoreApplication::processEvents();
  EXPECT_EQ(delegate->settingsWindowManager().window(), window) << "the same window is reused";
  EXPECT_FALSE(window->isMinimized());
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(delegate->settingsWindowManager().hostedView()->view().selectedSection(), SettingsSection::general);
  // The first eight characters are exactly "Version "; the number after them is left open.
  EXPECT_EQ(delegate->settingsWindowManager().hostedView()->view().versionDescription().left(8), "Version ");
  window->close();
}

}  // namespace
}  // namespace quorvix
