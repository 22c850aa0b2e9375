// The settings window's widgets on the offscreen platform: sections, pickers, reserved letters, the
// permission card, the write-error notice, and renders of every card in light and dark.
#include "settings_ui/general_pane.h"
#include "settings_ui/launcher_pane.h"
#include "settings_ui/library_widgets.h"
#include "settings_ui/slot_action_drag.h"
#include "settings_ui/pro_settings_widget.h"
#include "settings_ui/settings_card.h"
#include "settings_ui/settings_test_support.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace quorvix {
namespace {

using test::SettingsHarness;

// Drives the real ProSettingsWidget with mouse clicks, keys and drag events, then checks both what
// it shows and what reached the store, the permission service or the workspace.
// SettingsWidgetTest::open publishes the permissions, builds the view and shows the widget, so
// anything to be seen at opening must be stored before it. Widgets are found by object name, which
// makes those names part of what the tests rely on. The render tests also save images in a light
// and a dark palette, but check just their size and that they could be saved, not their pixels.
QPalette settingsPalette(ColorScheme scheme) {
  QPalette p;
  const bool dark = scheme == ColorScheme::dark;
  // Sets a role for all colour groups at once, so active, inactive and disabled widgets start from
  // the same colour.
  auto set = [&](QPalette::ColorRole role, QColor c) {
    p.setColor(QPalette::All, role, c);
  };
  set(QPalette::Window, dark ? QColor(30, 30, 32) : QColor(236, 236, 236));
  set(QPalette::Base, dark ? QColor(44, 44, 46) : QColor(255, 255, 255));
  set(QPalette::AlternateBase, dark ? QColor(50, 50, 52) : QColor(244, 244, 244));
  set(QPalette::Text, dark ? QColor(235, 235, 240) : QColor(29, 29, 31));
  set(QPalette::WindowText, dark ? QColor(235, 235, 240) : QColor(29, 29, 31));
  set(QPalette::ButtonText, dark ? QColor(235, 235, 240) : QColor(29, 29, 31));
  set(QPalette::Button, dark ? QColor(58, 58, 60) : QColor(250, 250, 250));
  set(QPalette::PlaceholderText, dark ? QColor(235, 235, 245, 150) : QColor(60, 60, 67, 150));
  set(QPalette::Mid, dark ? QColor(72, 72, 74) : QColor(200, 200, 204));
  set(QPalette::Highlight, dark ? QColor(10, 132, 255) : QColor(0, 122, 255));
  set(QPalette::HighlightedText, Qt::white);
  set(QPalette::Light, dark ? QColor(80, 80, 82) : Qt::white);
  set(QPalette::Dark, dark ? QColor(20, 20, 20) : QColor(160, 160, 160));
  // Has to follow the calls above, because setting a role for all groups would overwrite these
  // paler disabled texts.
  for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, dark ? QColor(235, 235, 240, 90) : QColor(29, 29, 31, 90));
  return p;
}

class SettingsWidgetTest : public ::testing::Test {
 protected:
  // Publishes the permissions before the widget exists, so the first display already shows them.
  // The events are processed at the end so that layouts and queued shows are done when the test
  // goes on.
  void open(SettingsSection section = SettingsSection::general, PermissionState permissions = {}) {
    h.permissions.publish(permissions);
    widget = std::make_unique<ProSettingsWidget>(
        h.makeView(section, {{"CFBundleShortVersionString", "1.4.0"}, {"CFBundleVersion", "82"}}));
    widget->show();
    QCoreApplication::processEvents();
  }
  // Searches the whole tree below the window. GoogleTest's ASSERT macros cannot be used in a
  // function that returns a value, so a missing widget is reported by name and null goes back to
  // the caller.
  template <class T = QWidget>
  T* child(const QString& name) const {
    T* found = widget->findChild<T*>(name);
    EXPECT_TRUE(found) << name.toStdString();
    return found;
  }
  // Looks the target up by the identifier stored with the item, not by its label, then steps to it
  // with the arrow keys. Options passed on the way are selected as well, so more than one value
  // may be written.
  void choose(QComboBox* box, const QString& identifier) {
    box->setFocus();
    const int target = box->findData(identifier);
    // Also keeps the loops finite: with a target of -1 the second would press Up forever. A
    // failure here leaves choose but not the calling test.
    ASSERT_GE(target, 0) << identifier.toStdString();
    // Keys move the selection the way a user does, and report it as a user's choice.
    while (box->currentIndex() < target) QTest::keyClick(box, Qt::Key_Down);
    while (box->currentIndex() > target) QTest::keyClick(box, Qt::Key_Up);
  }
  // Rows appear through the layout's queued show and go through deferred deletion.
  QList<QWidget*> reservedRows() const {
    QCoreApplication::processEvents();
    // Processing events does not by itself carry out deleteLater, so the deletions are sent
    // explicitly. Otherwise rows already removed would still be found by name.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return widget->findChildren<QWidget*>("reservedShortcutRow");
  }

  SettingsHarness h;
  // Declared after h so that the window and its view are destroyed before the store and the fakes
  // they use.
  std::unique_ptr<ProSettingsWidget> widget;
};

TEST_F(SettingsWidgetTest, OpensAtTheRequestedSectionAndTheBarSwitchesSections) {
  open(SettingsSection::launcher);
  auto* sections = widget->findChild<QStackedWidget*>();
  ASSERT_TRUE(sections);
  EXPECT_EQ(sections->currentWidget()->objectName(), "pane-launcher");
  EXPECT_TRUE(child("slotList")->isVisible());
  EXPECT_EQ(h.telemetry.sent(), QStringList{"settings.opened"});
  EXPECT_EQ(child<QLabel>("versionLabel")->text(), "Version 1.4.0 (82)");

  // The section is checked twice after the click, in the view's state and in the page on display,
  // since either could change without the other.
  QTest::mouseClick(child("section-general"), Qt::LeftButton);
  EXPECT_EQ(widget->view().selectedSection(), SettingsSection::general);
  EXPECT_EQ(sections->currentWidget()->objectName(), "generalScroll");
  EXPECT_EQ(h.telemetry.sent().size(), 1) << "switching sections sends nothing";

  // Hiding ends a showing and showing starts a new one, so a second signal is due without building
  // a new window.
  widget->hide();
  widget->show();
  EXPECT_EQ(h.telemetry.sent().size(), 2) << "each showing sends one";
}

TEST_F(SettingsWidgetTest, PickersWriteTheStoreAtOnce) {
  open();
  std::vector<SwitcherThemeChoice> seen;
  auto watch = h.store().subscribeSwitcherThemeChoice([&](const SwitcherThemeChoice& c) { seen.push_back(c); });
  choose(child<QComboBox>("Theme"), "tokyoNight");
  EXPECT_EQ(h.storedString(kSwitcherThemeChoiceKey), "tokyoNight");
  // Looks at the last notification only, because the arrow keys may have chosen other themes on
  // the way.
  EXPECT_EQ(seen.back(), SwitcherThemeChoice::tokyoNight);

  auto* mode = child<SegmentedControl>("Color Mode");
  // Segment 0 is dark and segment 1 is light, so this click changes the mode away from the
  // default.
  QTest::mouseClick(mode, Qt::LeftButton, {}, mode->segmentCenter(1));
  EXPECT_EQ(h.storedString(kSwitcherColorModeKey), "light");

  auto* ordering = child<SegmentedControl>("Application Ordering");
  // Here segment 0 is alphabetical and segment 1 recent.
  QTest::mouseClick(ordering, Qt::LeftButton, {}, ordering->segmentCenter(1));
  EXPECT_EQ(h.storedString(kApplicationSortModeKey), "recent");
  EXPECT_EQ(h.telemetry.sent().back(), "ordering.changed recent");

  choose(child<QComboBox>("Default Browser"), "org.mozilla.firefox");
  EXPECT_EQ(h.storedString(kPreferredBrowserBundleIdentifierKey), "org.mozilla.firefox");

  // Reset shows the defaults in every picker.
  QTest::mouseClick(child("resetButton"), Qt::LeftButton);
  EXPECT_EQ(child<QComboBox>("Theme")->currentText(), "Original");
  // Checks the same widgets that were clicked, so the reset must bring existing controls up to
  // date, not just the store.
  EXPECT_EQ(mode->currentIndex(), 0);
  EXPECT_EQ(ordering->currentIndex(), 0);
  EXPECT_EQ(child<QComboBox>("Default Browser")->currentText(), "System Default");
}

// A combo box left to itself could settle on its first entry. The picker must show none, and
// opening the window must not overwrite the stored identifier.
TEST_F(SettingsWidgetTest, AStoredBrowserThatIsNotOfferedShowsNoOption) {
  h.defaults.inner.setString(kPreferredBrowserBundleIdentifierKey, "com.brave.Browser");
  open();
  EXPECT_EQ(child<QComboBox>("Default Browser")->currentIndex(), -1);
  EXPECT_EQ(h.storedString(kPreferredBrowserBundleIdentifierKey), "com.brave.Browser");
}

TEST_F(SettingsWidgetTest, AReservedLetterIsAddedAndRemovedInTheCard) {
  open();
  auto* assign = child<QAbstractButton>("assignButton");
  EXPECT_FALSE(assign->isEnabled());
  EXPECT_TRUE(child("noAssignmentsLabel")->isVisible());

  choose(child<QComboBox>("Shortcut"), "n");
  // One choice is not enough: the button stays disabled until the application is chosen too.
  EXPECT_FALSE(assign->isEnabled());
  choose(child<QComboBox>("Application"), "com.apple.Notes");
  ASSERT_TRUE(assign->isEnabled());
  QTest::mouseClick(assign, Qt::LeftButton);

  // Rows are fetched anew for each check, because they come and go with the assignments and an old
  // pointer could refer to a deleted one.
  ASSERT_EQ(reservedRows().size(), 1);
  EXPECT_EQ(reservedRows()[0]->findChild<QLabel*>("shortcutBadge")->text(), "n");
  EXPECT_FALSE(child("noAssignmentsLabel")->isVisible());
  // The reserved letter has left the picker, and both pickers are back at their empty choice,
  // which disables the button again.
  EXPECT_EQ(child<QComboBox>("Shortcut")->findData("n"), -1);
  EXPECT_EQ(child<QComboBox>("Shortcut")->currentText(), "Select Letter");
  EXPECT_EQ(child<QComboBox>("Application")->currentText(), "Select Application");
  EXPECT_FALSE(assign->isEnabled());

  // The button is looked up inside the row, so the click removes the letter of that row.
  QTest::mouseClick(reservedRows()[0]->findChild<QPushButton*>("removeButton"), Qt::LeftButton);
  EXPECT_TRUE(reservedRows().isEmpty());
  EXPECT_TRUE(child("noAssignmentsLabel")->isVisible());
  EXPECT_GE(child<QComboBox>("Shortcut")->findData("n"), 0);
  EXPECT_TRUE(h.store().customApplicationShortcuts().isEmpty());
}

TEST_F(SettingsWidgetTest, PermissionRowsFollowTheStateAndTheirButtonsReachTheService) {
  // The first value stands for Accessibility and the second for Screen Recording.
  open(SettingsSection::general, {false, false});
  auto* accessibility = child("accessibilityRow");
  auto* screen = child("screenRecordingRow");
  // Searches inside one row, since both rows use the same button names.
  auto button = [](QWidget* row, const char* name) { return row->findChild<QPushButton*>(name); };
  EXPECT_EQ(button(accessibility, "primaryButton")->text(), "Open Settings");
  EXPECT_TRUE(button(accessibility, "primaryButton")->isEnabled());
  EXPECT_EQ(button(screen, "primaryButton")->text(), "Request Access");
  EXPECT_FALSE(button(screen, "secondaryButton")->isVisible());
  QTest::mouseClick(button(accessibility, "primaryButton"), Qt::LeftButton);
  QTest::mouseClick(button(screen, "primaryButton"), Qt::LeftButton);
  EXPECT_EQ(h.permissions.openedSettings, std::vector<QStringList>{accessibilitySettingsURLs()});
  EXPECT_EQ(h.permissions.screenRecordingRequests, 1);

  // Published while the window is open, so the rows must follow the service without being
  // reopened.
  h.permissions.publish({true, true});
  EXPECT_EQ(button(accessibility, "primaryButton")->text(), "Granted");
  // The rows differ once granted: Accessibility has nothing left to do and is disabled, while
  // Screen Recording keeps a button to its settings and gains a second one for revoking.
  EXPECT_FALSE(button(accessibility, "primaryButton")->isEnabled());
  EXPECT_EQ(button(screen, "primaryButton")->text(), "Open Settings");
  EXPECT_TRUE(button(screen, "primaryButton")->isEnabled());
  ASSERT_TRUE(button(screen, "secondaryButton")->isVisible());
  EXPECT_EQ(button(screen, "secondaryButton")->text(), "Revoke Access");

  QTest::mouseClick(button(screen, "secondaryButton"), Qt::LeftButton);
  // The click has already returned while the alert is open, so the alert does not block and can be
  // found as a child of the window.
  auto* alert = widget->findChild<QMessageBox*>("reviewScreenRecordingAlert");
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->windowTitle(), "Review Screen Recording Access");
  alert->findChild<QPushButton*>("openScreenRecordingSettings")->click();
  // Choosing the button must lower the view's flag as well as open the pane, or the view would
  // still count the alert as open.
  EXPECT_FALSE(widget->view().isShowingScreenRecordingRevokeAlert());
  EXPECT_EQ(h.permissions.openedSettings.back(), screenRecordingSettingsURLs());

  h.desktop.clearWorkspaceCalls();
  QTest::mouseClick(screen->findChild<QWidget*>("privacyPolicyLink"), Qt::LeftButton);
  ASSERT_EQ(h.desktop.workspaceCalls().size(), 1u);
  EXPECT_EQ(h.desktop.workspaceCalls()[0].urls, QList<QUrl>{QUrl("https://quorvix.example/privacy")});
}

TEST_F(SettingsWidgetTest, AFailedWriteIsShownInTheWindow) {
  open();
  EXPECT_FALSE(child("storeErrorNotice")->isVisible());
  h.defaults.failWrites = true;
  // The new theme applies in memory even though it cannot be saved, and the notice names the
  // setting concerned.
  choose(child<QComboBox>("Theme"), "nord");
  ASSERT_TRUE(child("storeErrorNotice")->isVisible());
  EXPECT_EQ(child<QLabel>("storeErrorLabel")->text(), "Could not save the theme. Changes apply until Quorvix quits.");
  h.defaults.failWrites = false;
  // A later successful write of the same setting is enough to hide the notice; no separate
  // dismissal is needed.
  choose(child<QComboBox>("Theme"), "lean");
  EXPECT_FALSE(child("storeErrorNotice")->isVisible());
}

TEST_F(SettingsWidgetTest, CardsRenderInLightAndDark) {
  // Two reservations and a chosen theme are stored before opening, so the rendered cards contain
  // rows with colours.
  ASSERT_TRUE(h.store().setCustomApplicationShortcut("m", "com.apple.mail"));
  ASSERT_TRUE(h.store().setCustomApplicationShortcut("n", "com.apple.Notes"));
  ASSERT_TRUE(h.store().setSwitcherThemeChoice(SwitcherThemeChoice::dracula));
  open(SettingsSection::general, {true, false});
  const QString dir = QStringLiteral(QUORVIX_TEST_OUTPUT_DIR "/settings_ui");
  // mkpath also succeeds when the directory exists, so repeated runs pass. Without the directory
  // the saves below would fail.
  ASSERT_TRUE(QDir().mkpath(dir));
  for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    const QString suffix = scheme == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
    // Palette, size and refresh come before the grab, and the events are processed in between, so
    // the image shows the finished layout in the new colours.
    widget->setPalette(settingsPalette(scheme));
    widget->resize(ProSettingsView::proSettingsMinWidth, ProSettingsView::settingsMinHeight);
    widget->refresh();
    QCoreApplication::processEvents();
    const QImage window = widget->grab().toImage();
    // Ties the two minimum constants to real numbers: the window must be able to shrink to 1160 by
    // 790. The image size is in device pixels, so this holds at a scale factor of 1.
    EXPECT_EQ(window.size(), QSize(1160, 790));
    EXPECT_TRUE(window.save(dir + "/window-" + suffix + ".png"));
    const auto cards = widget->findChildren<SettingsCard*>("settingsCard");
    ASSERT_EQ(cards.size(), 5);
    for (SettingsCard* card : cards) {
      EXPECT_EQ(card->findChild<QWidget*>()->parentWidget(), card);
      const QImage image = card->grab().toImage();
      EXPECT_FALSE(image.isNull());
      // Makes the title fit for a file name: "Color Mode", for example, would become "color-mode".
      const QString name = card->title().toLower().replace(' ', '-');
      EXPECT_TRUE(image.save(dir + "/card-" + name + "-" + suffix + ".png"));
    }
  }
}

// Follows one action through the whole window: created in the wizard, copied from the popover into
// the third slot, then dragged to the top. Each stage uses the id or count kept from the one
// before, so the order of the steps matters.
TEST_F(SettingsWidgetTest, AnActionMadeInTheWizardIsCopiedIntoASlotAndReordered) {
  open(SettingsSection::actionLibrary);
  QTest::mouseClick(child("newActionButton"), Qt::LeftButton);
  auto* wizard = widget->findChild<QDialog*>("newActionWizard");
  ASSERT_TRUE(wizard);
  // Nothing has been typed yet, so this is the title the wizard offers by itself; creating at once
  // must give an action that opens Safari.
  EXPECT_EQ(wizard->findChild<QLineEdit*>("Action Title")->text(), "Safari");
  const QString dir = QStringLiteral(QUORVIX_TEST_OUTPUT_DIR "/settings_ui");
  ASSERT_TRUE(QDir().mkpath(dir));
  EXPECT_TRUE(wizard->grab().toImage().save(dir + "/new-action-wizard-light.png"));
  wizard->findChild<QAbstractButton*>("createButton")->click();
  QCoreApplication::processEvents();
  ASSERT_EQ(h.store().customActionLibraryItems().size(), 1);
  // Keeps a copy, whose id is needed later to find the action's row in the popover.
  const LauncherAction created = h.store().customActionLibraryItems()[0];
  EXPECT_EQ(created.command, LauncherAction::Command::openApplication("com.apple.Safari"));
  EXPECT_EQ(*widget->view().selectedLibrarySelection(), LibrarySelection::makeCustom(created.id));
  EXPECT_FALSE(widget->view().isShowingNewActionWizard());

  QTest::mouseClick(child("section-launcher"), Qt::LeftButton);
  QCoreApplication::processEvents();
  const auto slotRows = widget->findChildren<QAbstractButton*>("slotRow");
  ASSERT_GE(slotRows.size(), 3);
  // Index 2 is the slot with id "3", and the same index is used for the drafts and the stored
  // slots below.
  QTest::mouseClick(slotRows[2], Qt::LeftButton);
  EXPECT_EQ(widget->view().selectedSlotID(), "3");
  // Counted before adding, so the test does not depend on how many actions the default slot has.
  const qsizetype before = widget->view().draftLaunchers()[2].actions.size();

  QTest::mouseClick(child("addActionButton"), Qt::LeftButton);
  QCoreApplication::processEvents();
  auto* popover = widget->findChild<QWidget*>("addActionPopover");
  ASSERT_TRUE(popover && popover->isVisible());
  EXPECT_TRUE(popover->grab().toImage().save(dir + "/add-action-popover-light.png"));
  LibraryActionRow* mine = nullptr;
  for (QWidget* w : popover->findChildren<QWidget*>("libraryActionRow")) {
    auto* row = static_cast<LibraryActionRow*>(w);
    // Matches by id and not by title, since another row could carry the same title.
    if (row->actionID() == created.id) mine = row;
  }
  ASSERT_TRUE(mine);
  QTest::mouseClick(mine, Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_FALSE(popover->isVisible());
  const QList<LauncherAction> stored = h.store().launcherItems()[2].actions;
  // The action is appended, and the popover closes by itself after the choice.
  ASSERT_EQ(stored.size(), before + 1);
  const QString copyID = stored.last().id;
  // The copy receives an id of its own that starts with the slot's id, here "3-", so later steps
  // follow this copy and not the library's action.
  EXPECT_TRUE(copyID.startsWith("3-"));
  EXPECT_EQ(stored.last().title, "Safari");

  // Drag the copy onto the first row: what a drag start records, then the rows' own drag events.
  auto* pane = static_cast<LauncherPane*>(child("pane-launcher"));
  // Records the dragged action directly in the view. No real drag is started; the enter and drop
  // events are built and sent by hand.
  widget->view().beginSlotActionDrag(copyID);
  // Takes the first row from the layout, because the layout gives the order on display.
  QWidget* firstRow = widget->findChild<QWidget*>("slotActionList")->layout()->itemAt(0)->widget();
  QMimeData outside;
  // Carries the very id that is being dragged, so matching text alone must not be enough to be
  // accepted.
  outside.setText(copyID);
  QDragEnterEvent foreign(QPoint(5, 5), Qt::MoveAction, &outside, Qt::LeftButton, {});
  QCoreApplication::sendEvent(firstRow, &foreign);
  EXPECT_FALSE(foreign.isAccepted()) << "plain text from elsewhere is ignored";
  EXPECT_EQ(h.store().launcherItems()[2].actions.last().id, copyID);

  // Names the pane's own drag source, which is what sets this data apart from the plain text
  // above. The events only borrow it, so it has to live until the drop has been handled.
  std::unique_ptr<QMimeData> own(makeSlotActionMimeData(pane->dragSource(), copyID));
  QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, own.get(), Qt::LeftButton, {});
  QCoreApplication::sendEvent(firstRow, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(5, 5), Qt::MoveAction, own.get(), Qt::LeftButton, {});
  QCoreApplication::sendEvent(firstRow, &drop);
  // The drop ends the drag, so the recorded id must be gone afterwards.
  EXPECT_FALSE(widget->view().draggedSlotActionID());
  const QList<LauncherAction> reordered = h.store().launcherItems()[2].actions;
  EXPECT_EQ(reordered.first().id, copyID);
  // Letters follow positions after the move too: the copy is now first and holds "a".
  EXPECT_EQ(reordered.first().shortcut, "a");
  // The last index equals the old count, and 97 is the code of "a". With 4 actions before, the
  // last index is 4 and the letter is "e"; from index 25 on it stays "z".
  EXPECT_EQ(reordered.last().shortcut, QString(QChar(char16_t(97 + std::min<qsizetype>(before, 25)))));
}

TEST_F(SettingsWidgetTest, LauncherAndActionLibraryRenderInLightAndDark) {
  // Stored before opening, so the library has a custom action that can be selected by this id.
  ASSERT_TRUE(h.store().setCustomActionLibraryItems(
      {test::openApplicationAction("library-1", "a", "com.apple.Notes", "Notes")}));
  open(SettingsSection::launcher);
  const QString dir = QStringLiteral(QUORVIX_TEST_OUTPUT_DIR "/settings_ui");
  ASSERT_TRUE(QDir().mkpath(dir));
  for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    const QString suffix = scheme == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
    widget->setPalette(settingsPalette(scheme));
    // Each palette gives one image per section and one more of the editor, six in all.
    for (SettingsSection section : {SettingsSection::launcher, SettingsSection::actionLibrary}) {
      widget->view().selectSection(section);
      QCoreApplication::processEvents();
      const QImage image = widget->grab().toImage();
      EXPECT_EQ(image.size(), QSize(1160, 790));
      EXPECT_TRUE(image.save(dir + "/section-" + rawValue(section) + "-" + suffix + ".png"));
    }
    // Selects the stored action before the library is shown, so that this extra image has it open
    // for editing.
    widget->view().setSelectedLibrarySelection(LibrarySelection::makeCustom("library-1"));
    widget->view().selectSection(SettingsSection::actionLibrary);
    QCoreApplication::processEvents();
    EXPECT_TRUE(widget->grab().toImage().save(dir + "/section-actionLibrary-editor-" + suffix + ".png"));
    // Drops the selection at the end of the pass, before the next palette is rendered.
    widget->view().setSelectedLibrarySelection(std::nullopt);
  }
}

}  // namespace
}  // namespace quorvix
