// The lab's scenarios: their table, window counts, the records' codes and badges, and the title rule.
#include "devtools/mock_scenario_fixtures.h"

#include <QSet>

#include <gtest/gtest.h>

namespace quorvix {
namespace {

// Gives one count per application in list order, so the result can be compared with the table
// element by element and indexed beside the applications. An application without windows adds a 0
// instead of being skipped, so positions stay aligned.
std::vector<int> windowCounts(const std::vector<SwitcherApplicationRef>& applications) {
  std::vector<int> counts;
  for (const SwitcherApplicationRef& application : applications)
    counts.push_back(static_cast<int>(application->windows.get().size()));
  return counts;
}

TEST(MockScenarioFixturesTest, EveryScenarioHasItsRowsAndWindowCounts) {
  struct Case {
    const char* id;
    std::vector<int> counts;  // empty: only the totals are checked
    int rows;
    int windows;
  };
  // The window totals are the sums of the lists: crowded-engineer has 3+3+2+2+2+2+2+1+3+2+1+1 =
  // 24, mixed-density 3+4+0+1+6+0+1+1+0+3 = 19. The last row spells the first id with capitals and
  // expects the same twelve rows.
  const Case cases[] = {
      {"crowded-engineer", {3, 3, 2, 2, 2, 2, 2, 1, 3, 2, 1, 1}, 12, 24},
      {"forty-apps", {}, 40, 90},
      {"fifteen-windows", {15, 2, 1}, 3, 18},
      {"twenty-five-windows", {25, 2, 1}, 3, 28},
      {"mixed-density", {3, 4, 0, 1, 6, 0, 1, 1, 0, 3}, 10, 19},
      {"browser-chaos", {6, 5, 4, 2, 2, 1, 1, 1}, 8, 22},
      {"long-names", {2, 2, 1, 1, 1}, 5, 7},
      {"", {3, 3, 2, 2, 2, 2, 2, 1, 3, 2, 1, 1}, 12, 24},
      {"Crowded-Engineer", {3, 3, 2, 2, 2, 2, 2, 1, 3, 2, 1, 1}, 12, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const auto applications = mockScenarioApplications(QString::fromUtf8(c.id), nullptr);
    const std::vector<int> counts = windowCounts(applications);
    EXPECT_EQ(static_cast<int>(applications.size()), c.rows);
    if (!c.counts.empty()) {
      EXPECT_EQ(counts, c.counts);
    }
    int total = 0;
    QSet<QString> bundleIdentifiers;
    for (size_t k = 0; k < applications.size(); ++k) {
      total += counts[k];
      // The identifier is dereferenced on the next line, so a missing one has to end the test
      // here.
      ASSERT_TRUE(applications[k]->storedBundleIdentifier);
      bundleIdentifiers.insert(*applications[k]->storedBundleIdentifier);
      // A mock row has no live process behind it.
      EXPECT_FALSE(applications[k]->runningApplication);
    }
    EXPECT_EQ(total, c.windows);
    // The set drops duplicates, so its size matches the row count only if no two rows share an
    // identifier.
    EXPECT_EQ(bundleIdentifiers.size(), static_cast<qsizetype>(applications.size())) << "one row per application";
  }
}

TEST(MockScenarioFixturesTest, TheOptionsTableIsInPickerOrder) {
  QStringList ids;
  for (const MockScenarioOption& option : mockScenarioOptions()) ids << option.id;
  // The lists are compared in order, so moving an option fails here; index 4 below relies on that
  // order.
  EXPECT_EQ(ids, (QStringList{"crowded-engineer", "forty-apps", "fifteen-windows", "twenty-five-windows", "mixed-density",
                              "browser-chaos", "long-names"}));
  EXPECT_EQ(mockScenarioOptions().at(4).title, QStringLiteral("Mixed Single, Empty, and Busy Apps"));
  // The ids are equal and the titles differ, which shows that the comparison includes the title.
  EXPECT_NE((MockScenarioOption{"a", "A"}), (MockScenarioOption{"a", "B"}));
}

TEST(MockScenarioFixturesTest, FortyAppsCodesRunPastTheAlphabetAndTwoRowsSpanThreeWindowPages) {
  const auto applications = mockScenarioApplications(QStringLiteral("forty-apps"), nullptr);
  ASSERT_EQ(applications.size(), 40u);
  EXPECT_EQ(applications[0]->shortcutCode, QStringLiteral("a"));
  // Rows 0 to 24 take the single letters a to y. The letter z is kept as a prefix, so row 25 is
  // za, and row 39 is z plus the letter at 39 - 25 = 14, which is o.
  EXPECT_EQ(applications[24]->shortcutCode, QStringLiteral("y"));
  EXPECT_EQ(applications[25]->shortcutCode, QStringLiteral("za"));
  EXPECT_EQ(applications[39]->shortcutCode, QStringLiteral("zo"));
  // These two rows explain the total of 90: the eight multiples of five give 16 windows, rows 4
  // and 33 give 44, and the other thirty give one each.
  EXPECT_EQ(applications[4]->windows.get().size(), 22u);
  EXPECT_EQ(applications[33]->windows.get().size(), 22u);
  // A multiple of five has a main and a secondary window; the others one window named after the application.
  const auto& tenth = applications[10]->windows.get();
  ASSERT_EQ(tenth.size(), 2u);
  EXPECT_EQ(tenth[0].title, applications[10]->storedDisplayName + QStringLiteral(" Main Window"));
  EXPECT_EQ(tenth[1].title, applications[10]->storedDisplayName + QStringLiteral(" Secondary Workspace"));
  EXPECT_EQ(applications[11]->windows.get().front().title, applications[11]->storedDisplayName);
  // The terminal's project titles carry the separator but are not split.
  EXPECT_TRUE(applications[4]->windows.get().front().title.contains(kMockTitleSeparator));
  // A full code is the application's code followed by the window's, here zo plus a.
  const SwitcherWindow& last = applications[39]->windows.get().front();
  EXPECT_EQ(last.fullShortcutCode, QStringLiteral("zoa"));
}

TEST(MockScenarioFixturesTest, WindowRecordsFollowTheirIndex) {
  const auto applications = mockScenarioApplications(QStringLiteral("fifteen-windows"), nullptr);
  const SwitcherApplication& editor = *applications.front();
  const auto& windows = editor.windows.get();
  ASSERT_EQ(windows.size(), 15u);
  struct Expected {
    int index;
    int display;
    bool fullScreen;
    std::optional<int> space;
    bool current;
  };
  // The chosen rows follow the index: the display is index % 2 + 1, every fifth window from 0 is
  // full screen, and only windows 0 and 1 are in the current space. The space is index % 3 + 1, so
  // window 14 gets 14 % 3 + 1 = 3, but a full-screen window has none: window 5 has no value
  // although the formula would give 3.
  const Expected cases[] = {
      {0, 1, true, std::nullopt, true}, {1, 2, false, 2, true}, {2, 1, false, 3, false}, {3, 2, false, 1, false},
      {4, 1, false, 2, false},          {5, 2, true, std::nullopt, false},                 {6, 1, false, 1, false},
      {10, 1, true, std::nullopt, false}, {14, 1, false, 3, false},
  };
  for (const Expected& e : cases) {
    SCOPED_TRACE(e.index);
    const SwitcherWindow& w = windows[size_t(e.index)];
    EXPECT_EQ(w.displayIndex, e.display);
    EXPECT_EQ(w.isFullScreen, e.fullScreen);
    EXPECT_EQ(w.spaceIndex, e.space);
    EXPECT_EQ(w.isCurrentSpace, e.current);
    EXPECT_TRUE(w.isMock);
    EXPECT_FALSE(w.isTitleUnavailable);
    EXPECT_FALSE(w.accessibilityElement);
    // The four values are optional and all have to be empty; a single one that is set makes the
    // whole expression true.
    EXPECT_FALSE(w.processIdentifier || w.windowServerID || w.spaceID || w.bounds);
  }
  // Letters count from a at 0, so index 14 is o; with the application's own a in front the full
  // code is ao.
  EXPECT_EQ(windows[14].shortcutCode, QStringLiteral("o"));
  EXPECT_EQ(windows[14].fullShortcutCode, QStringLiteral("ao"));
  EXPECT_EQ(windows[1].activationMessage, QStringLiteral("Focused Visual Studio Code \u2192 ") + windows[1].title);
  EXPECT_EQ(applications[1]->windows.get().front().fullShortcutCode, QStringLiteral("ba"));
}

TEST(MockScenarioFixturesTest, TitlesSplitOnlyForTheCodeEditor) {
  const QString editor = QStringLiteral("com.microsoft.VSCode");
  const QString finder = QStringLiteral("com.apple.finder");
  const QString terminal = QStringLiteral("com.apple.Terminal");
  struct Case {
    QString text;
    std::optional<QString> bundle;
    QString title;
    QString subtitle;
  };
  // The first separator splits the text and later ones stay in the subtitle, as in "engine —
  // tools". Without a split the subtitle is the name passed in, except for Finder, whose row
  // expects "Finder" although "Name" is passed.
  const Case cases[] = {
      {"main.rs — engine", editor, "main.rs", "engine"},
      {"main.rs — engine — tools", editor, "main.rs", "engine — tools"},
      {"notes.md", editor, "notes.md", "Name"},
      {"main.rs—engine", editor, "main.rs—engine", "Name"},  // an em dash without blanks is no separator
      {"Downloads — old", finder, "Downloads — old", "Finder"},
      {"zsh — ~/src", terminal, "zsh — ~/src", "Name"},
      {"Untitled", std::nullopt, "Untitled", "Name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(mockWindowTitle(c.text, c.bundle), c.title);
    EXPECT_EQ(mockWindowSubtitle(c.text, c.bundle, QStringLiteral("Name")), c.subtitle);
  }
}

TEST(MockScenarioFixturesTest, LongNamesKeepTheirLengths) {
  const auto applications = mockScenarioApplications(QStringLiteral("long-names"), nullptr);
  const auto& editor = applications[0]->windows.get();
  // QString counts UTF-16 units, and title and subtitle are measured separately. Editing a long
  // fixture text means updating its number here.
  EXPECT_EQ(editor[0].title.size(), 81);
  EXPECT_EQ(editor[0].subtitle.size(), 45);
  EXPECT_EQ(editor[1].title.size(), 95);
  EXPECT_EQ(editor[1].subtitle.size(), 32);
  EXPECT_EQ(applications[1]->windows.get()[0].title.size(), 119);
  EXPECT_EQ(applications[1]->windows.get()[1].title.size(), 116);
  EXPECT_EQ(applications[2]->windows.get()[0].title.size(), 91);
  EXPECT_EQ(applications[3]->windows.get()[0].title.size(), 96);
  EXPECT_EQ(applications[4]->windows.get()[0].title.size(), 87);
  // Without a blank this title offers no word boundary to wrap at, unlike ordinary long text.
  EXPECT_FALSE(applications[4]->windows.get()[0].title.contains(QLatin1Char(' ')));
}

TEST(MockScenarioFixturesTest, EachLoadMakesNewRecordsWithTheSameContents) {
  const auto first = mockScenarioApplications(QStringLiteral("mixed-density"), nullptr);
  const auto second = mockScenarioApplications(QStringLiteral("mixed-density"), nullptr);
  // Both lists are indexed with the same k below, so unequal sizes have to stop the test.
  ASSERT_EQ(first.size(), second.size());
  for (size_t k = 0; k < first.size(); ++k) {
    // Ids are new on each load while names, codes and titles repeat, so an id kept from an earlier
    // load finds nothing in a later one.
    EXPECT_NE(first[k]->id, second[k]->id);
    EXPECT_EQ(first[k]->storedDisplayName, second[k]->storedDisplayName);
    EXPECT_EQ(first[k]->shortcutCode, second[k]->shortcutCode);
    for (size_t w = 0; w < first[k]->windows.get().size(); ++w) {
      EXPECT_NE(first[k]->windows.get()[w].id, second[k]->windows.get()[w].id);
      EXPECT_EQ(first[k]->windows.get()[w].title, second[k]->windows.get()[w].title);
    }
  }
}

TEST(MockScenarioFixturesTest, IconsComeFromTheProviderElseTheFallbackSymbol) {
  class Provider final : public IconProviding {
   public:
    std::optional<QImage> applicationIcon(const QString& id) const override {
      // One known identifier lets the same scenario exercise both paths: row 0 gets the provider's
      // icon and row 1 the fallback.
      if (id != QLatin1String("com.apple.finder")) return std::nullopt;
      QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::red);
      return image;
    }
    std::optional<QImage> namedImage(const QString&) const override { return std::nullopt; }
    std::optional<QImage> fileIcon(const QString&) const override { return std::nullopt; }
    std::optional<QImage> bundleImage(const QString&) const override { return std::nullopt; }
  } provider;
  const auto applications = mockScenarioApplications(QStringLiteral("mixed-density"), &provider);
  ASSERT_TRUE(applications[0]->storedIcon);
  EXPECT_EQ(applications[0]->storedIcon->pixelColor(16, 16), QColor(Qt::red));
  // Copies of a QImage share their pixels and cache key until one is changed. Equal keys therefore
  // show that the windows reuse the application's icon and that no second image was made for them.
  for (const SwitcherWindow& w : applications[0]->windows.get()) EXPECT_EQ(w.appIcon->cacheKey(), applications[0]->storedIcon->cacheKey());

  const QImage fallback = fallbackApplicationIcon();
  EXPECT_EQ(fallback.size(), QSize(128, 128));
  // The keys match only if the fallback is drawn once and handed out again; an equal picture drawn
  // anew would have another key.
  EXPECT_EQ(applications[1]->storedIcon->cacheKey(), fallback.cacheKey());
  EXPECT_GT(fallback.pixelColor(64, 64).alpha(), 200) << "the symbol is drawn";
  // With no identifier there is nothing to look up, so the fallback is returned even though a
  // provider is given.
  EXPECT_EQ(mockApplicationIcon(std::nullopt, &provider).cacheKey(), fallback.cacheKey());
}

}  // namespace
}  // namespace quorvix
