// The mock scenario lab's seven fixed scenarios and the records built from them; the title and subtitle
// rule is shared with the theme screenshot fixture.
#pragma once

#include "switcher/displayed_rows.h"
#include "switcher_ui/icon_providing.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quorvix {

struct MockScenarioOption {
  QString id;
  QString title;

  bool operator==(const MockScenarioOption&) const = default;
};

size_t qHash(const MockScenarioOption& option, size_t seed = 0);

inline const QString kDefaultMockScenarioID = QStringLiteral("crowded-engineer");

// The scenario picker's entries, in picker order; the first is the default.
const QList<MockScenarioOption>& mockScenarioOptions();

struct MockApplicationRow {
  QString displayName;
  std::optional<QString> bundleIdentifier;
  QStringList windowTitles;  // in display order; may be empty
};

// Between a code editor's file or project and its workspace in fixture titles: blank, em dash, blank.
inline const QString kMockTitleSeparator = QStringLiteral(" \u2014 ");

// A fresh list for the scenario id (any unknown id gives the default scenario); new identities every call.
// The icons come from `icons` (none: every application gets the "app.fill" symbol).
std::vector<SwitcherApplicationRef> mockScenarioApplications(const QString& scenarioID, const IconProviding* icons);

// One application per row with codes from one position counter over the whole list.
std::vector<SwitcherApplicationRef> makeMockApplications(const std::vector<MockApplicationRow>& rows,
                                                         const IconProviding* icons);
// Reads `position` as the application's position, then advances it.
SwitcherApplicationRef makeMockApplication(const MockApplicationRow& row, int& position, const IconProviding* icons);

// The installed application's icon, else the "app.fill" symbol.
QImage mockApplicationIcon(const std::optional<QString>& bundleIdentifier, const IconProviding* icons);
// The "app.fill" symbol drawn in a neutral grey that reads on light and dark surfaces, 64 points at 2x.
QImage fallbackApplicationIcon();

QString mockWindowTitle(const QString& text, const std::optional<QString>& bundleIdentifier);
QString mockWindowSubtitle(const QString& text, const std::optional<QString>& bundleIdentifier,
                           const QString& displayName);

// The scenario builders, for the dispatch and for tests.
std::vector<MockApplicationRow> crowdedEngineerScenarioRows();
std::vector<MockApplicationRow> fortyAppsScenarioRows();
std::vector<MockApplicationRow> manyWindowsScenarioRows(const QStringList& editorTitles, const QStringList& browserTitles,
                                                        const QStringList& terminalTitles);
std::vector<MockApplicationRow> mixedDensityScenarioRows();
std::vector<MockApplicationRow> browserChaosScenarioRows();
std::vector<MockApplicationRow> longNamesScenarioRows();
// The rows a scenario id builds.
std::vector<MockApplicationRow> mockScenarioRows(const QString& scenarioID);

}  // namespace quorvix
