// The model's lists, pages, selection, notice rule, taps, activations and launcher actions.
#include "model_test_support.h"

namespace quorvix::test {
namespace {

using SwitcherModel = ModelTest;

// Puts processes and window counts on the fakes, builds the model, runs a full refresh and
// compares the lists, codes, pages and selection it exposes. Taps and launcher actions then go
// through the model, and the activation, launcher and telemetry fakes record what reached them, so
// their call lists and counters are the evidence. The desktop and the counts must be set before
// refresh(), which takes its picture from them. Each refresh makes new records with new
// identifiers, so tests look an application up again by bundle identifier afterwards.
TEST_F(SwitcherModel, ListsOtherApplicationsInOrderWithCodesAndLeavesItselfOut) {
  runApplications({{201, QStringLiteral("com.example.notes"), QStringLiteral("Notes")},
                   {202, QStringLiteral("com.example.finder"), QStringLiteral("Finder")},
                   {203, QStringLiteral("com.example.mail"), QStringLiteral("Mail")}});
  // A reserved code moves its application to the front. The rest follow by name and take letters
  // counted without the reserved row, so Finder at row 1 gets "a", not "b".
  store->setCustomApplicationShortcuts({{QStringLiteral("com.example.notes"), QStringLiteral("n")}});
  windowQuery->windowCounts = {{202, 2}, {203, 1}};
  makeModel();
  refresh();

  EXPECT_EQ(listedNames(), (std::vector<QString>{"Notes", "Finder", "Mail"}));
  EXPECT_EQ(listedCodes(), (std::vector<QString>{"n", "a", "b"}));
  EXPECT_EQ(record(QStringLiteral("com.example.finder"))->windows->size(), 2u);
  EXPECT_TRUE(record(QStringLiteral("com.example.notes"))->windows->empty());

  const auto rows = model->displayedApplications();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_TRUE(rows[0].isAssignedShortcut);
  EXPECT_FALSE(rows[1].isAssignedShortcut);

  // Every request carries the application's code and the Screen Recording permission of the moment.
  ASSERT_FALSE(windowQuery->queries.empty());
  // Requests come in list order, so index 0 is Notes and must carry its reserved code.
  const auto& requests = windowQuery->queries.back();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].appShortcutCode, "n");
  EXPECT_FALSE(requests[0].allowsScreenCaptureMetadata);
}

TEST_F(SwitcherModel, NothingElseRunning) {
  runApplications({});
  makeModel();
  refresh();
  EXPECT_TRUE(model->applications().empty());
  EXPECT_TRUE(model->displayedApplications().empty());
  // With no rows the page count is still 1, so page 0 stays a valid page for an empty list.
  EXPECT_EQ(model->applicationPageCount(), 1);
  EXPECT_EQ(model->windowPageCount(), 1);
  EXPECT_EQ(windowQuery->queries.size(), 1u);  // asked also with no request
}

// A page holds 30 applications or 10 windows, and the counts round up: 31 applications need 2
// pages, 61 need 3, 11 windows need 2, and 20 still fit in 2.
TEST_F(SwitcherModel, PageCounts) {
  struct Case {
    int applications;
    int windows;  // of the first application, which gets selected
    int applicationPages;
    int windowPages;
  } cases[] = {{30, 10, 1, 1}, {31, 11, 2, 2}, {61, 20, 3, 2}, {1, 0, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.applications);
    runApplications(numberedApplications(c.applications));
    // Counts are keyed by process identifier; numberedApplications() starts at 101, so this gives
    // the windows to App 001, the first row.
    windowQuery->windowCounts = {{101, c.windows}};
    // A new model for each row starts without a selection, which the window page check before the
    // tap depends on.
    makeModel();
    refresh();
    EXPECT_EQ(model->applicationPageCount(), c.applicationPages);
    EXPECT_EQ(model->windowPageCount(), 1);  // nothing selected
    model->handleApplicationTap(*model->applications().front());
    // A tap selects an application only if it has two or more windows. With fewer it activates
    // right away and nothing is selected, so there are no window pages to count.
    if (c.windows >= 2) {
      EXPECT_EQ(model->windowPageCount(), c.windowPages);
    }
  }
}

// The selection is carried over by bundle identifier because the record's own identifier changes
// with each refresh. The refresh also turns to the application page that holds the record and goes
// back to the first window page.
TEST_F(SwitcherModel, SelectionFollowsTheBundleIdentifierAcrossRefreshes) {
  runApplications(numberedApplications(40));
  windowQuery->windowCounts = {{135, 12}};
  makeModel();
  refresh();
  // Taken before the refresh so that the old and the new identifier can be compared.
  const auto before = record(QStringLiteral("com.example.app035"));
  model->handleApplicationTap(*before);
  // Twelve windows fill two pages, so page 1 exists; leaving it at 0 would hide the reset checked
  // after the refresh.
  model->changeWindowPage(1);
  ASSERT_EQ(model->windowPage(), 1);
  ASSERT_EQ(model->applicationPage(), 0);

  refresh();
  const auto after = record(QStringLiteral("com.example.app035"));
  ASSERT_TRUE(after);
  EXPECT_NE(after->id, before->id);
  EXPECT_EQ(model->selectedApplicationID(), after->id);
  // App 035 sits at zero-based position 34, and 34 / 30 gives page 1, although page 0 was showing
  // when it was tapped.
  EXPECT_EQ(model->applicationPage(), 1);  // the page that holds position 34
  EXPECT_EQ(model->windowPage(), 0);
  EXPECT_EQ(model->selectedApplication()->windows->size(), 12u);
}

// With 31 applications the last one is alone on page 1. Once it quits, 30 remain and fill one
// page, so a kept page number of 1 would point past the end and show an empty page.
TEST_F(SwitcherModel, SelectedApplicationQuittingClearsSelectionAndClampsThePage) {
  runApplications(numberedApplications(31));
  windowQuery->windowCounts = {{131, 3}};
  makeModel();
  refresh();
  model->changeApplicationPage(1);
  model->handleApplicationTap(*record(QStringLiteral("com.example.app031")));
  ASSERT_TRUE(model->selectedApplicationID());

  ASSERT_TRUE(desktop.terminateApplication(131));
  refresh();
  EXPECT_EQ(model->applications().size(), 30u);
  EXPECT_FALSE(model->selectedApplicationID());
  EXPECT_EQ(model->applicationPage(), 0);
}

// The nameless process has no bundle identifier, and neither has an empty selection. If the two
// absent values were matched as equal, the second refresh would select the nameless application
// without any tap.
TEST_F(SwitcherModel, RefreshWithNothingSelectedSelectsNothing) {
  runApplications({{201, std::nullopt, QStringLiteral("Nameless")},
                   {202, QStringLiteral("com.example.notes"), QStringLiteral("Notes")}});
  makeModel();
  refresh();
  refresh();
  EXPECT_FALSE(model->selectedApplicationID());
}

// Names decide the order, so Term A (202) is listed before Term B (201). The tap picks Term B, but
// both share one identifier and the refresh settles on the first match, which is Term A. Two
// windows each make the tap select instead of activate.
TEST_F(SwitcherModel, TwoInstancesOfOneIdentifierSelectTheFirstListed) {
  runApplications({{201, QStringLiteral("com.example.term"), QStringLiteral("Term B")},
                   {202, QStringLiteral("com.example.term"), QStringLiteral("Term A")}});
  windowQuery->windowCounts = {{201, 2}, {202, 2}};
  makeModel();
  refresh();
  model->handleApplicationTap(*model->applications().back());
  refresh();
  EXPECT_EQ(model->selectedApplicationID(), model->applications().front()->id);
  EXPECT_EQ(model->selectedApplication()->storedDisplayName, "Term A");
}

// Application codes run on over the whole list, while window codes start again at "a" on each
// window page. Position 30 is 25 + 5, so it gets "z" and the sixth letter, "zf".
TEST_F(SwitcherModel, CodesOnLaterPages) {
  runApplications(numberedApplications(35));
  windowQuery->windowCounts = {{132, 13}, {101, 2}};
  makeModel();
  refresh();

  model->changeApplicationPage(1);
  const auto rows = model->displayedApplications();
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows.front().shortcutCode, "zf");  // position 30
  EXPECT_EQ(rows.front().application->storedDisplayName, "App 031");

  model->handleApplicationTap(*record(QStringLiteral("com.example.app032")));
  model->showNextWindowPage();
  // App 032 is at position 31, code "zg". Its 13 windows leave three for the second page, and the
  // full code joins the application code to the window's code on that page.
  EXPECT_EQ(displayedWindowCodes(), (std::vector<QString>{"zga", "zgb", "zgc"}));
  const auto windows = model->displayedWindows();
  EXPECT_EQ(windows.front().shortcutCode, "a");
  // The first row of the second page is the eleventh window, although its code is "a" again.
  EXPECT_EQ(windows.front().window.title, "132/11");
}

// The prefix of a full window code is taken from the rows on show. App 031 would give "zf" on page
// 1, but page 0 is showing, so the prefix falls back to "a". A tap leaves the application page
// where it is.
TEST_F(SwitcherModel, FullCodesUseAWhenTheSelectedRecordIsOffThePage) {
  runApplications(numberedApplications(31));
  windowQuery->windowCounts = {{131, 2}};
  makeModel();
  refresh();
  // Page 0 is shown; the record at position 30 is not among its rows.
  model->handleApplicationTap(*record(QStringLiteral("com.example.app031")));
  EXPECT_EQ(model->applicationPage(), 0);
  EXPECT_EQ(displayedWindowCodes(), (std::vector<QString>{"aa", "ab"}));
}

// The notice needs two things at once: Screen Recording not granted, and a row on the current
// window page whose title is unavailable or reads as an untitled workspace. Letter case,
// surrounding white space, brackets and text after the words do not prevent the match.
TEST_F(SwitcherModel, WindowTitlePermissionNotice) {
  struct Case {
    const char* label;
    bool screenRecording;
    std::vector<QString> titles;
    int windowPage;
    bool shows;
  } cases[] = {
      {"plain titles", false, {"Inbox", "Draft"}, 0, false},
      {"untitled workspace in capitals with spaces", false, {"Inbox", "  UNTITLED WORKSPACE \n"}, 0, true},
      {"untitled (workspace)", false, {"Untitled (Workspace) - Editor", "x"}, 0, true},
      {"granted never shows", true, {"Untitled Workspace", "x"}, 0, false},
      {"only the current window page counts", false,
       {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "Untitled Workspace"}, 0, false},
      {"on the current window page", false,
       {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "Untitled Workspace"}, 1, true},
      {"a window the query could not title", false, {"Inbox", kWindowTitleUnavailable}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    runApplications({{201, QStringLiteral("com.example.code"), QStringLiteral("Code")}});
    // The first value is the Accessibility permission, the second Screen Recording. It is
    // published before the model is made, so the model starts with it.
    permissions->publish({true, c.screenRecording});
    // Each case lists at least two titles, so the tap below selects the application and its
    // windows become rows.
    windowQuery->titles = {{201, c.titles}};
    makeModel();
    refresh();
    model->handleApplicationTap(*model->applications().front());
    // The two long cases differ in this page alone: the eleventh title is off page 0 and on page
    // 1.
    model->changeWindowPage(c.windowPage);
    EXPECT_EQ(model->showsWindowTitlePermissionNotice(), c.shows);
  }

  // Nothing selected: no rows, no notice.
  model->resetSelection();
  // The last table row left the notice showing, so this result comes from clearing the selection.
  EXPECT_FALSE(model->showsWindowTitlePermissionNotice());
}

// The window count decides what a tap does: none activates the application, one activates that
// window directly, two or more select the application so that the user can choose.
TEST_F(SwitcherModel, TapsByWindowCount) {
  runApplications({{201, QStringLiteral("com.example.none"), QStringLiteral("A None")},
                   {202, QStringLiteral("com.example.one"), QStringLiteral("B One")},
                   {203, QStringLiteral("com.example.two"), QStringLiteral("C Two")}});
  windowQuery->windowCounts = {{202, 1}, {203, 2}};
  makeModel();
  refresh();

  model->handleApplicationTap(*record(QStringLiteral("com.example.none")));
  model->handleApplicationTap(*record(QStringLiteral("com.example.one")));
  EXPECT_EQ(activation->calls, (std::vector<QString>{"application 201", "window 202/1"}));
  // Both direct activations add to the first counter, also the one that went to a window.
  // Selecting adds nothing; choosing a window from the selected application's rows adds to the
  // second.
  EXPECT_EQ(telemetry->counts, (UsageCounts{2, 0, 0}));

  model->handleApplicationTap(*record(QStringLiteral("com.example.two")));
  EXPECT_EQ(model->selectedApplicationID(), record(QStringLiteral("com.example.two"))->id);
  EXPECT_EQ(activation->calls.size(), 2u);
  EXPECT_EQ(telemetry->counts, (UsageCounts{2, 0, 0}));

  model->activateWindow(model->displayedWindows().at(1).window);
  EXPECT_EQ(activation->calls.back(), "window 203/2");
  EXPECT_EQ(telemetry->counts, (UsageCounts{2, 1, 0}));
  // Activating a window ends the selection.
  EXPECT_FALSE(model->selectedApplicationID());
}

TEST_F(SwitcherModel, ActivateApplicationWithAStaleIdentifierOnlyClearsTheInput) {
  runApplications({{201, QStringLiteral("com.example.notes"), QStringLiteral("Notes")}});
  makeModel();
  // start() registers the key monitor; without it the typed letter would not reach the input.
  model->start();
  settle();
  showPanel();
  // Notes is the one listed application and has code "a", so "q" matches nothing and stays in the
  // buffer.
  type(QStringLiteral("q"));
  ASSERT_EQ(model->inputBuffer(), "q");
  // A new random identifier belongs to no record. The buffer is cleared all the same, and no
  // activation is made.
  model->activateApplication(QUuid::createUuid());
  EXPECT_EQ(model->inputBuffer(), "");
  EXPECT_TRUE(activation->calls.empty());
}

TEST_F(SwitcherModel, PagingLimits) {
  runApplications(numberedApplications(31));
  makeModel();
  refresh();
  model->changeApplicationPage(-1);
  // With 31 applications the valid pages are 0 and 1. Page 2 is ignored, not clamped: clamping
  // would move the model to page 1.
  model->changeApplicationPage(2);
  EXPECT_EQ(model->applicationPage(), 0);
  model->showPreviousApplicationPage();
  EXPECT_EQ(model->applicationPage(), 0);
  model->showNextApplicationPage();
  // The second step would pass the last page and changes nothing.
  model->showNextApplicationPage();
  EXPECT_EQ(model->applicationPage(), 1);
  EXPECT_EQ(model->displayedApplications().size(), 1u);
  model->changeWindowPage(0);  // nothing selected: ignored
  EXPECT_EQ(model->windowPage(), 0);
}

// Three slots with zero, one and two actions, one for each way a slot can react to being selected.
// Notes has two windows so that a tap can select it and compete with a slot.
class SwitcherModelLaunchers : public ModelTest {
 protected:
  static LauncherAction action(const char* title, const char* letter) {
    LauncherAction a;
    // The title doubles as the identifier, so the launcher's record of performed actions can be
    // compared with plain names.
    a.id = QString::fromUtf8(title);
    a.title = QString::fromUtf8(title);
    a.shortcut = QString::fromUtf8(letter);
    return a;
  }
  void SetUp() override {
    // Stored before the model is made, so the slots are in place when a test asks for them.
    store->setLauncherItems({{QStringLiteral("empty"), QStringLiteral("1"), QStringLiteral("Empty"), {}, {}, {}, {}},
                             {QStringLiteral("single"), QStringLiteral("2"), QStringLiteral("Single"), {}, {}, {},
                              {action("Only", "a")}},
                             {QStringLiteral("pair"), QStringLiteral("3"), QStringLiteral("Pair"), {}, {}, {},
                              {action("First", "a"), action("Second", "b")}}});
    runApplications({{201, QStringLiteral("com.example.notes"), QStringLiteral("Notes")}});
    windowQuery->windowCounts = {{201, 2}};
    makeModel();
    refresh();
  }
  // The index follows the stored order: 0 is "empty", 1 is "single", 2 is "pair".
  const LauncherItem& slot(int i) const { return model->launchers().at(i); }
};

TEST_F(SwitcherModelLaunchers, SlotSelectionRules) {
  model->handleApplicationTap(*model->applications().front());
  model->selectLauncher(slot(0));  // no action: selected, shows none
  EXPECT_EQ(model->selectedLauncherID(), "empty");
  // An application and a slot are not selected together; choosing the slot drops the application
  // tapped above.
  EXPECT_FALSE(model->selectedApplicationID());

  model->selectLauncher(slot(2));
  EXPECT_EQ(model->selectedLauncherID(), "pair");
  EXPECT_TRUE(launcher->performed.empty());

  model->selectLauncher(slot(1));  // one action: runs at once, never becomes the selected slot
  EXPECT_EQ(launcher->performed, (std::vector<QString>{"Only"}));
  // "pair" was selected a moment ago, so the successful action also ends an earlier selection.
  EXPECT_FALSE(model->selectedLauncherID());
  EXPECT_EQ(telemetry->counts, (UsageCounts{0, 0, 1}));
}

// Success decides the aftermath of an action: a failed one is not counted and keeps the selection,
// so the user can try again, while a successful one adds to the third counter and clears it.
TEST_F(SwitcherModelLaunchers, FailedActionLeavesTheSelection) {
  launcher->succeeds = false;
  model->selectLauncher(slot(2));
  model->performLauncherAction(slot(2).actions.at(1));
  EXPECT_EQ(model->selectedLauncherID(), "pair");
  EXPECT_EQ(telemetry->counts, (UsageCounts{}));

  model->selectLauncher(slot(1));  // its only action fails: the earlier slot stays selected
  EXPECT_EQ(model->selectedLauncherID(), "pair");

  launcher->succeeds = true;
  model->performLauncherAction(slot(2).actions.at(0));
  EXPECT_FALSE(model->selectedLauncherID());
  EXPECT_EQ(telemetry->counts, (UsageCounts{0, 0, 1}));
}

TEST_F(SwitcherModel, PrepareForPresentation) {
  runApplications({{201, QStringLiteral("com.example.notes"), QStringLiteral("Notes")}});
  windowQuery->windowCounts = {{201, 2}};
  makeModel();
  refresh();
  model->handleApplicationTap(*model->applications().front());
  // Copied now, since the refresh replaces the record it comes from.
  const QUuid oldID = model->applications().front()->id;

  model->prepareForPresentation();
  // The earlier tap only selected, so cancelling outstanding activation work is the single call
  // here.
  EXPECT_EQ(activation->calls, (std::vector<QString>{"cancel"}));
  EXPECT_EQ(permissions->refreshCalls, (std::vector<FakePermissionService::RefreshCall>{{false, false}}));
  // Checked before settle(): the selection goes at once, not when the new list arrives.
  EXPECT_FALSE(model->selectedApplicationID());
  settle();
  // A new identifier proves that the applications were listed again, not just their windows
  // queried.
  EXPECT_NE(model->applications().front()->id, oldID);
  EXPECT_EQ(model->applications().front()->windows->size(), 2u);
}

}  // namespace
}  // namespace quorvix::test
