// The Launcher pane's and the Action Library's state without widgets: search, copies into slots, removal,
// drag reordering with its private payload, duplicate, save and delete.
#include "launcher/launcher_slot_loading.h"
#include "settings_ui/settings_test_support.h"
#include "settings_ui/slot_action_drag.h"

#include <QMimeData>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace quorvix {
namespace {

using test::SettingsHarness;
using test::openApplicationAction;

// Drives a ProSettingsView built by SettingsHarness through its public calls, then checks the
// draft the view holds and, where saving matters, what the harness's store returns. The small list
// helpers reduce actions to titles, ids or letters, so one comparison covers both content and
// order. Both fixtures build the view first; the store is filled, if at all, before handleAppear,
// and drafts and selection are read after it. Filtering and the drag payload are checked as free
// functions, without a view.
LauncherAction titled(const QString& id, const QString& title, const QString& subtitle) {
  LauncherAction a = openApplicationAction(id, "", "com.apple.Notes", title);
  a.subtitle = subtitle;
  return a;
}

QStringList titles(const QList<LauncherAction>& actions) {
  QStringList out;
  for (const LauncherAction& a : actions) out.push_back(a.title);
  return out;
}

QStringList ids(const QList<LauncherAction>& actions) {
  QStringList out;
  for (const LauncherAction& a : actions) out.push_back(a.id);
  return out;
}

// A slot letters its actions by position, so this list shows whether a change was followed by
// relettering.
QStringList letters(const QList<LauncherAction>& actions) {
  QStringList out;
  for (const LauncherAction& a : actions) out.push_back(a.shortcut);
  return out;
}

TEST(LibrarySearchTest, TitleOrSubtitleContainsTheTrimmedQueryIgnoringCase) {
  const QList<LauncherAction> actions = {titled("1", "Safari", "Open Safari"), titled("2", "Downloads", "Open ~/Downloads"),
                                         titled("3", "Notes", "Write things down"), titled("4", "Café", "Coffee")};
  struct Case {
    const char* query;
    QStringList expected;
  };
  // A query that is empty or all whitespace trims to nothing and keeps the whole list in order.
  // "open" finds Safari and Downloads through their subtitles alone, while "com.apple" finds
  // nothing although every action here carries com.apple.Notes.
  const Case cases[] = {
      {"", {"Safari", "Downloads", "Notes", "Café"}},
      {" \n\t ", {"Safari", "Downloads", "Notes", "Café"}},
      {"SAFARI", {"Safari"}},
      {"  things ", {"Notes"}},  // only the subtitle matches
      {"open", {"Safari", "Downloads"}},
      {"CAFÉ", {"Café"}},
      {"cafe", {}},  // accents count
      {"zzz", {}},
      {"com.apple", {}},  // the command is not searched
  };
  for (const Case& c : cases) EXPECT_EQ(titles(filterLibraryActions(actions, c.query)), c.expected) << c.query;
}

class SlotActionsTest : public ::testing::Test {
 protected:
  // The view member already exists when this runs, so the slots go into the store first and
  // handleAppear follows. The seeded letters a to d already match the positions, so a later
  // difference comes from the step under test.
  void SetUp() override {
    ASSERT_TRUE(h.store().setLauncherItems({{"3", "3", "Work", "briefcase", std::nullopt, std::nullopt,
                                             {openApplicationAction("A", "a", "com.apple.Notes", "A"),
                                              openApplicationAction("B", "b", "com.apple.Notes", "B"),
                                              openApplicationAction("C", "c", "com.apple.Notes", "C"),
                                              openApplicationAction("D", "d", "com.apple.Notes", "D")}},
                                            {"4", "4", "Other", "app", std::nullopt, std::nullopt, {}}}));
    view->handleAppear();
    // Fatal, because the tests of this fixture edit whichever slot is selected and would otherwise
    // fail for the wrong reason.
    ASSERT_EQ(view->selectedSlotID(), "3");
  }
  // Index 0 is slot "3". Call this again after each edit instead of keeping the reference, which a
  // changed list can leave dangling.
  const QList<LauncherAction>& slotActions() const { return view->draftLaunchers()[0].actions; }

  // Declared before the view, whose initializer calls h.makeView; members are destroyed in
  // reverse, so the harness also outlives the view.
  SettingsHarness h;
  std::unique_ptr<ProSettingsView> view = h.makeView(SettingsSection::launcher);
};

TEST_F(SlotActionsTest, ACopyFromTheLibraryGetsTheSlotsIdAndTheNextLetterAndClosesThePopover) {
  const LauncherAction source = actionLibraryItems().first();
  view->setShowingAddActionPopover(true);
  view->setAddActionSearchText("safari");
  view->addLibraryActionToSelectedSlot(source);
  // The same source goes in twice to show that each copy gets an id of its own and that a repeated
  // action is not turned away.
  view->addLibraryActionToSelectedSlot(source);

  ASSERT_EQ(slotActions().size(), 6);
  // The slot's id "3", a hyphen, then a UUID in upper case without braces. QUuid's default text is
  // lower case with braces and would not match.
  const QRegularExpression idForm("^3-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$");
  EXPECT_TRUE(idForm.match(slotActions()[4].id).hasMatch()) << slotActions()[4].id.toStdString();
  EXPECT_NE(slotActions()[4].id, slotActions()[5].id);
  EXPECT_EQ(slotActions()[4].title, source.title);
  EXPECT_EQ(slotActions()[4].command, source.command);
  EXPECT_EQ(letters(slotActions()), (QStringList{"a", "b", "c", "d", "e", "f"}));
  EXPECT_FALSE(view->isShowingAddActionPopover());
  EXPECT_EQ(view->addActionSearchText(), "");
  EXPECT_EQ(ids(h.store().launcherItems()[0].actions), ids(slotActions())) << "stored at once";
}

TEST_F(SlotActionsTest, RemovingReletters) {
  // C and D move up one place: their ids stay, while their letters change from c and d to b and c.
  view->removeSlotAction("B");
  EXPECT_EQ(ids(slotActions()), (QStringList{"A", "C", "D"}));
  EXPECT_EQ(letters(slotActions()), (QStringList{"a", "b", "c"}));
  // No slot has this id, so the removal and the addition below must both leave the three remaining
  // actions of slot "3" alone.
  view->setSelectedSlotID("missing");
  view->removeSlotAction("A");
  view->addLibraryActionToSelectedSlot(actionLibraryItems().first());
  EXPECT_EQ(view->draftLaunchers()[0].actions.size(), 3) << "no selected slot: nothing changes";
}

TEST_F(SlotActionsTest, PositionsPastTheTwentyFifthAllTakeZ) {
  // 4 seeded actions plus 23 copies make 27. Index 25 is the last with a letter of its own; index
  // 26 has run past the alphabet and shares "z".
  for (int i = 0; i < 23; ++i) view->addLibraryActionToSelectedSlot(actionLibraryItems().first());
  ASSERT_EQ(slotActions().size(), 27);
  EXPECT_EQ(slotActions()[24].shortcut, "y");
  EXPECT_EQ(slotActions()[25].shortcut, "z");
  EXPECT_EQ(slotActions()[26].shortcut, "z");
}

TEST_F(SlotActionsTest, ADraggedActionTakesEachEnteredRowsPlace) {
  struct Step {
    const char* dragged;  // nullptr: keep the current drag
    const char* entered;
    QStringList order;
  };
  // Each row starts from the order the row before it left. A dragged from index 0 onto C at index
  // 2 ends at index 2, so it lands after C when moving down; D dragged from index 2 onto B at
  // index 0 ends at index 0, before B.
  const Step steps[] = {
      {"A", "C", {"B", "C", "A", "D"}},
      {nullptr, "D", {"B", "C", "D", "A"}},
      {nullptr, "A", {"B", "C", "D", "A"}},  // onto itself
      {"D", "B", {"D", "B", "C", "A"}},
      {"gone", "B", {"D", "B", "C", "A"}},  // an id no longer in the list
  };
  for (const Step& step : steps) {
    if (step.dragged) view->beginSlotActionDrag(step.dragged);
    view->slotActionDropEntered(step.entered);
    EXPECT_EQ(ids(slotActions()), step.order) << step.entered;
    EXPECT_EQ(letters(slotActions()), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(ids(h.store().launcherItems()[0].actions), step.order) << "each move is stored";
  }
  // The entered rows have already changed and stored the order, so the drop only has to end the
  // drag. Until then the dragged id is still "gone" from the last step.
  view->slotActionPerformDrop();
  EXPECT_FALSE(view->draggedSlotActionID());
  view->slotActionDropEntered("A");
  EXPECT_EQ(ids(slotActions()), (QStringList{"D", "B", "C", "A"})) << "no drag: nothing moves";

  view->beginSlotActionDrag("C");
  // Without a drop there is no slotActionPerformDrop, so this call must clear the id by itself, or
  // the next entered row would move C.
  view->endSlotActionDrag();  // ended outside the rows
  EXPECT_FALSE(view->draggedSlotActionID());
}

TEST(SlotActionDragTest, OnlyThisWindowsPrivatePayloadNamesAnAction) {
  // makeSlotActionMimeData returns an object the caller owns, hence the unique_ptr; the other
  // payloads live on the stack.
  std::unique_ptr<QMimeData> own(makeSlotActionMimeData("window-1", "3-ABC"));
  EXPECT_EQ(slotActionIDFromMimeData(own.get(), "window-1"), "3-ABC");
  EXPECT_EQ(slotActionIDFromMimeData(own.get(), "window-2"), std::nullopt) << "another window's drag";

  QMimeData text;
  text.setText("3-ABC");
  EXPECT_EQ(slotActionIDFromMimeData(&text, "window-1"), std::nullopt) << "plain text from outside";
  QMimeData broken;
  // The MIME type is right but the body does not parse, so the type alone must not be enough to
  // yield an id.
  broken.setData(kSlotActionMimeType, "not json");
  EXPECT_EQ(slotActionIDFromMimeData(&broken, "window-1"), std::nullopt);
  EXPECT_EQ(slotActionIDFromMimeData(nullptr, "window-1"), std::nullopt);
}

TEST(SlotEditorTest, RenamingChangesOnlyTheSelectedSlotsTitle) {
  SettingsHarness h;
  auto view = h.makeView(SettingsSection::launcher);
  view->handleAppear();
  // A copy taken before the rename, so the comparisons below have the old actions and the other
  // slots to check against.
  const QList<LauncherItem> before = view->draftLaunchers();
  // An empty title is kept and stored as it is, with no default put in its place.
  view->renameSelectedSlot("");
  EXPECT_EQ(view->draftLaunchers()[0].title, "");
  EXPECT_EQ(view->draftLaunchers()[0].actions, before[0].actions);
  EXPECT_EQ(view->draftLaunchers().mid(1), before.mid(1));
  EXPECT_EQ(h.store().launcherItems()[0].title, "");
}

// handleAppear is left to each test, so that one of them can fill the store before the view loads
// it.
class LibraryDetailTest : public ::testing::Test {
 protected:
  SettingsHarness h;
  std::unique_ptr<ProSettingsView> view = h.makeView(SettingsSection::actionLibrary);
};

TEST_F(LibraryDetailTest, DuplicateMakesASelectedCustomCopyAndDeleteFallsBackToTheFirstTemplate) {
  view->handleAppear();
  ASSERT_EQ(view->libraryDetail(), LibraryDetail::templatePreview);
  const LauncherAction first = *view->selectedTemplate();
  view->duplicateTemplateToMyActions();
  // Duplicating moved the selection to the new copy, so the template has to be selected again
  // before it can be duplicated a second time.
  view->setSelectedLibrarySelection(LibrarySelection::makeTemplate(first.id));
  view->duplicateTemplateToMyActions();

  const QList<LauncherAction>& custom = view->draftCustomLibraryActions();
  ASSERT_EQ(custom.size(), 2);
  EXPECT_TRUE(custom[0].id.startsWith("library-"));
  // 8 characters for "library-" and 36 for a UUID with its hyphens but no braces.
  EXPECT_EQ(custom[0].id.size(), 8 + 36);
  EXPECT_NE(custom[0].id, custom[1].id);
  EXPECT_EQ(custom[1].title, first.title);
  EXPECT_EQ(custom[1].shortcut, first.shortcut) << "the draft keeps the template's letter";
  EXPECT_EQ(h.store().customActionLibraryItems()[1].shortcut, "b") << "the stored copy is lettered by position";
  EXPECT_EQ(*view->selectedLibrarySelection(), LibrarySelection::makeCustom(custom[1].id));
  EXPECT_EQ(view->libraryDetail(), LibraryDetail::customEditor);
  EXPECT_TRUE(view->showsActionLibrarySavedStatus());

  view->deleteSelectedCustomLibraryAction();
  // While a custom action remains, deletion selects that one; the selection returns to the first
  // template only when the last is gone.
  EXPECT_EQ(*view->selectedLibrarySelection(), LibrarySelection::makeCustom(custom[0].id));
  view->deleteSelectedCustomLibraryAction();
  EXPECT_TRUE(view->draftCustomLibraryActions().isEmpty());
  EXPECT_EQ(*view->selectedLibrarySelection(), LibrarySelection::makeTemplate(first.id));
  EXPECT_TRUE(h.store().customActionLibraryItems().isEmpty());

  // A selection may name an action that does not exist; the detail side then shows the placeholder
  // instead of an editor.
  view->setSelectedLibrarySelection(LibrarySelection::makeCustom("library-gone"));
  EXPECT_EQ(view->libraryDetail(), LibraryDetail::placeholder);
  view->setSelectedLibrarySelection(LibrarySelection::makeTemplate(first.id));
  view->deleteSelectedCustomLibraryAction();  // a template is never deleted
  EXPECT_EQ(*view->selectedLibrarySelection(), LibrarySelection::makeTemplate(first.id));
}

TEST_F(LibraryDetailTest, SaveShowsSavedOnlyWhenTheStoreTookTheWrite) {
  using namespace std::chrono_literals;
  ASSERT_TRUE(h.store().setCustomActionLibraryItems({openApplicationAction("library-1", "a", "com.apple.Notes")}));
  view->handleAppear();
  h.executor.advanceBy(2s);
  // A refused write must leave an error message and no saved status. Once writes work again, the
  // same call has to clear that message and show the status.
  h.defaults.failWrites = true;
  view->saveCustomLibraryActions();
  EXPECT_FALSE(view->showsActionLibrarySavedStatus());
  EXPECT_FALSE(view->storeErrorMessage().isEmpty());
  h.defaults.failWrites = false;
  view->saveCustomLibraryActions();
  EXPECT_TRUE(view->showsActionLibrarySavedStatus());
  EXPECT_TRUE(view->storeErrorMessage().isEmpty());
}

}  // namespace
}  // namespace quorvix
