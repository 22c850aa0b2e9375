/*
 * Builds the made-up applications and windows that fill the mock scenarios. A scenario id is
 * turned into plain rows of name, bundle identifier and window titles, and each row then becomes
 * an application with an icon, a shortcut code and windows whose display, space and full-screen
 * state follow from their index. Nothing is random, so the same id gives the same titles, codes
 * and layout each time. Row order matters, as shortcut codes are given out by position.
 */
#include "devtools/mock_scenario_fixtures.h"

#include "view/layout_tree.h"
#include "windows/shortcut_code.h"

#include <QHash>

namespace quorvix {
namespace {

// Window texts of these two applications get special treatment in mockWindowTitle and
// mockWindowSubtitle; the strings must match the bundle identifiers in the rows exactly.
const QString kCodeEditorBundleID = QStringLiteral("com.microsoft.VSCode");
const QString kFileManagerBundleID = QStringLiteral("com.apple.finder");

// Leaving out the titles gives an application without windows. The text is decoded as UTF-8
// because titles contain dashes and dots outside ASCII.
MockApplicationRow row(const char* name, const char* bundleIdentifier, QStringList titles = {}) {
  return {QString::fromUtf8(name), QString::fromUtf8(bundleIdentifier), std::move(titles)};
}

QStringList titles(std::initializer_list<const char*> texts) {
  QStringList list;
  for (const char* text : texts) list.append(QString::fromUtf8(text));
  return list;
}

// Takes titles from the front of a fixed list of 25, so the 15-window scenario ends with the infra
// entries and the 25-window one uses them all. A larger count would still give 25, because mid()
// stops at the end of the list.
QStringList editorProjectTitles(int count) {
  static const QStringList all = titles({
      "checkout-service — api/handlers", "checkout-service — db/migrations", "checkout-service — tests/integration",
      "design-system — components/button", "design-system — tokens", "design-system — docs",
      "mobile-app — screens/onboarding", "mobile-app — navigation", "mobile-app — store",
      "data-pipeline — jobs/ingest", "data-pipeline — schemas", "data-pipeline — notebooks",
      "infra — terraform/network", "infra — helm/charts", "infra — ci/workflows",
      "search-indexer — workers", "search-indexer — config", "auth-gateway — middleware",
      "auth-gateway — policies", "billing-ui — invoices", "billing-ui — settings",
      "analytics-sdk — src/core", "analytics-sdk — examples", "docs-site — guides", "docs-site — blog",
  });
  return all.mid(0, count);
}

}  // namespace

// Hashes both fields, so options that compare equal must agree in both, or hashed containers would
// treat them as different.
size_t qHash(const MockScenarioOption& option, size_t seed) {
  return qHashMulti(seed, option.id, option.title);
}

// The ids must match the comparisons in mockScenarioRows: an entry added here without a branch
// there loads the crowded engineer rows under its own title. The list is built once, so the
// returned reference stays valid between calls.
const QList<MockScenarioOption>& mockScenarioOptions() {
  static const QList<MockScenarioOption> options = {
      {QStringLiteral("crowded-engineer"), QStringLiteral("Crowded Engineer Workspace")},
      {QStringLiteral("forty-apps"), QStringLiteral("Forty Open Applications")},
      {QStringLiteral("fifteen-windows"), QStringLiteral("Fifteen Windows in One App")},
      {QStringLiteral("twenty-five-windows"), QStringLiteral("Twenty-Five Windows in One App")},
      {QStringLiteral("mixed-density"), QStringLiteral("Mixed Single, Empty, and Busy Apps")},
      {QStringLiteral("browser-chaos"), QStringLiteral("Browser Research Chaos")},
      {QStringLiteral("long-names"), QStringLiteral("Long Titles and Edge Cases")},
  };
  return options;
}

// Editor texts are cut at the first separator: pieces A, B and C give the title A, and
// mockWindowSubtitle takes B and C. Without a separator the split yields the whole text as its one
// piece, so first() always has an element. A missing bundle identifier equals neither constant,
// and the text is kept whole.
QString mockWindowTitle(const QString& text, const std::optional<QString>& bundleIdentifier) {
  if (bundleIdentifier == kCodeEditorBundleID) return text.split(kMockTitleSeparator).first();
  return text;
}

// The pieces after the first are joined again with the separator, so further separators survive in
// the subtitle. An editor text without one falls through to the display name.
QString mockWindowSubtitle(const QString& text, const std::optional<QString>& bundleIdentifier,
                           const QString& displayName) {
  if (bundleIdentifier == kCodeEditorBundleID) {
    const QStringList pieces = text.split(kMockTitleSeparator);
    if (pieces.size() >= 2) return pieces.mid(1).join(kMockTitleSeparator);
  }
  if (bundleIdentifier == kFileManagerBundleID) return QStringLiteral("Finder");
  return displayName;
}

// Drawn on the first call and kept. QImage shares its pixel data between copies, so returning it
// by value does not draw or copy the picture again.
QImage fallbackApplicationIcon() {
  static const QImage image = renderToImage(SymbolImage(QStringLiteral("app.fill"))
                                                .font(ViewFont::system(48))
                                                .foreground(ViewColor::rgb255(142, 142, 147)),
                                            QSizeF(64, 64), 2);
  return image;
}

// The fallback covers all three gaps: no bundle identifier, no icon provider, or a provider that
// has no icon for this application.
QImage mockApplicationIcon(const std::optional<QString>& bundleIdentifier, const IconProviding* icons) {
  if (bundleIdentifier && icons) {
    if (std::optional<QImage> icon = icons->applicationIcon(*bundleIdentifier)) return *icon;
  }
  return fallbackApplicationIcon();
}

// The position is read for the shortcut code and then advanced for the caller, so the next
// application made with the same counter gets the next code.
SwitcherApplicationRef makeMockApplication(const MockApplicationRow& row, int& position, const IconProviding* icons) {
  auto application = std::make_shared<SwitcherApplication>(
      row.displayName, row.bundleIdentifier, mockApplicationIcon(row.bundleIdentifier, icons),
      shortcutCodeForIndex(position));
  ++position;

  std::vector<SwitcherWindow> windows;
  windows.reserve(static_cast<size_t>(row.windowTitles.size()));
  for (int i = 0; i < row.windowTitles.size(); ++i) {
    const QString& text = row.windowTitles.at(i);
    SwitcherWindow window;
    // The index spreads windows over two displays and three spaces. Window 0 is full screen on
    // display 1 and has no space index set; window 1 is on display 2, space 2; window 2 on display
    // 1, space 3; window 3 on display 2, space 1; window 5 is full screen again. Only the first
    // two count as being on the current space.
    window.displayIndex = i % 2 == 0 ? 1 : 2;
    window.isFullScreen = i % 5 == 0;
    if (!window.isFullScreen) window.spaceIndex = i % 3 + 1;
    window.isCurrentSpace = i < 2;
    window.title = mockWindowTitle(text, row.bundleIdentifier);
    window.subtitle = mockWindowSubtitle(text, row.bundleIdentifier, row.displayName);
    window.shortcutCode = shortcutCodeForIndex(i);
    // Codes here run through the whole window list; the controller makes its own per page when it
    // lists rows.
    window.fullShortcutCode = application->shortcutCode + window.shortcutCode;
    window.appIcon = application->storedIcon;
    window.isMock = true;
    // Needs the title set above. The controller's focusWindow shows this message instead of its
    // own, which would lack the application name.
    window.activationMessage = QStringLiteral("Focused ") + row.displayName + QStringLiteral(" \u2192 ") + window.title;
    windows.push_back(std::move(window));
  }
  // Set in one go once the list is complete, so the windows are not published half built.
  application->windows.set(std::move(windows));
  return application;
}

// One counter runs through all the rows, so moving or inserting a row changes the code of each
// application after it.
std::vector<SwitcherApplicationRef> makeMockApplications(const std::vector<MockApplicationRow>& rows,
                                                         const IconProviding* icons) {
  std::vector<SwitcherApplicationRef> applications;
  applications.reserve(rows.size());
  int position = 0;
  for (const MockApplicationRow& r : rows) applications.push_back(makeMockApplication(r, position, icons));
  return applications;
}

// Also the fallback for ids without a branch of their own. Most applications have two or three
// windows, and three have just one, so taps lead both to the window list and to direct activation.
std::vector<MockApplicationRow> crowdedEngineerScenarioRows() {
  return {
      row("Visual Studio Code", "com.microsoft.VSCode",
          titles({"checkout.ts — storefront-api", "docker-compose.yml — storefront-api", "Button.tsx — design-system"})),
      row("Safari", "com.apple.Safari",
          titles({"Pull Request #482 · storefront-api", "Grafana — Checkout Latency", "MDN: Intl.DateTimeFormat"})),
      row("Terminal", "com.apple.Terminal", titles({"zsh — ~/src/storefront-api", "ssh deploy@staging-02 — ~/releases"})),
      row("Finder", "com.apple.finder", titles({"Downloads", "storefront-api"})),
      row("Xcode", "com.apple.dt.Xcode", titles({"StorefrontKit — CartView.swift", "StorefrontKitTests"})),
      row("Calendar", "com.apple.iCal", titles({"Week of March 9", "Sprint Planning"})),
      row("Slack", "com.tinyspeck.slackmacgap", titles({"#checkout-team", "Huddle with Priya"})),
      row("Spotify", "com.spotify.client", titles({"Deep Focus"})),
      row("Google Chrome", "com.google.Chrome",
          titles({"Sentry — Issues", "Staging Storefront", "Stack Overflow — useEffect cleanup"})),
      row("TablePlus", "com.tinyapp.TablePlus", titles({"orders_production", "analytics_staging"})),
      row("Linear", "com.linear", titles({"CHK-219 Retry failed captures"})),
      row("Figma", "com.figma.Desktop", titles({"Checkout Redesign — Flows"})),
  };
}

// Only the editor list differs between the two scenarios that use this; both pass two browser
// titles and one terminal title, which keeps one crowded application beside two small ones.
std::vector<MockApplicationRow> manyWindowsScenarioRows(const QStringList& editorTitles, const QStringList& browserTitles,
                                                        const QStringList& terminalTitles) {
  return {
      row("Visual Studio Code", "com.microsoft.VSCode", editorTitles),
      row("Safari", "com.apple.Safari", browserTitles),
      row("Terminal", "com.apple.Terminal", terminalTitles),
  };
}

// The three rows without titles become applications with no windows, which reach the branch of
// activateApplication that reports the application itself rather than a window.
std::vector<MockApplicationRow> mixedDensityScenarioRows() {
  return {
      row("Finder", "com.apple.finder", titles({"Documents", "Screenshots", "Projects"})),
      row("Visual Studio Code", "com.microsoft.VSCode",
          titles({"index.ts — landing-page", "styles.css — landing-page", "notes.md", "main.py — scripts — tools"})),
      row("Music", "com.apple.Music"),
      row("Calendar", "com.apple.iCal", titles({"Today"})),
      row("Slack", "com.tinyspeck.slackmacgap",
          titles({"#general", "#engineering", "#design-review", "#incidents", "#random", "#launch-room"})),
      row("System Settings", "com.apple.systempreferences"),
      row("Terminal", "com.apple.Terminal", titles({"zsh — ~"})),
      row("Xcode", "com.apple.dt.Xcode", titles({"Weather — ForecastView.swift"})),
      row("Discord", "com.hnc.Discord"),
      row("Safari", "com.apple.Safari", titles({"Apple Developer Documentation", "Hacker News", "Swift Forums"})),
  };
}

// The three browsers have 6, 5 and 4 windows. No row has the editor's bundle identifier, so titles
// containing dashes are kept whole.
std::vector<MockApplicationRow> browserChaosScenarioRows() {
  return {
      row("Google Chrome", "com.google.Chrome",
          titles({"Attention Is All You Need — arXiv", "Vector Databases Compared", "Benchmarks Spreadsheet",
                  "Reading List — Papers", "Embedding Models Leaderboard", "Retrieval Evaluation Notes"})),
      row("Safari", "com.apple.Safari",
          titles({"Wikipedia — Information retrieval", "BM25 Explained", "Cosine Similarity — Khan Academy",
                  "Search Relevance Blog", "Inverted Index Internals"})),
      row("Firefox", "org.mozilla.firefox",
          titles({"GitHub — faiss", "Approximate Nearest Neighbors", "HNSW Paper PDF", "Query Latency Dashboard"})),
      row("Notion", "notion.id", titles({"Research Log", "Search Roadmap Q3"})),
      row("Slack", "com.tinyspeck.slackmacgap", titles({"#search-quality", "Thread with Marco"})),
      row("Finder", "com.apple.finder", titles({"Papers"})),
      row("Figma", "com.figma.Desktop", titles({"Results Page Concepts"})),
      row("Terminal", "com.apple.Terminal", titles({"python — eval_recall.py"})),
  };
}

// Neighbouring string literals join into one title, so the editor and the first browser row have
// two titles each, not four or more. Titles are separated by commas alone, and dropping one would
// merge two windows into one.
std::vector<MockApplicationRow> longNamesScenarioRows() {
  return {
      row("Visual Studio Code", "com.microsoft.VSCode",
          titles({"src/features/checkout/components/PaymentMethodSelectorWithSavedCardsAndWallet.tsx — "
                  "storefront-web-monorepo (shared packages, v2)",
                  "services/ledgers/internal/reconciliation/nightly_settlement_reconciliations_worker_unit_test.go"
                  " — payments-platform (release 4.12)"})),
      row("Safari", "com.apple.Safari",
          titles({"How to Debug Intermittent Timeouts in Distributed Systems: A Practical Guide to Tracing, Retries, "
                  "and Idempotent Design",
                  "Release Notes for Version 24.3 of the Cloud Console: New Billing Dashboards, Audit Log Exports and "
                  "Regional Failover"})),
      row("Finder", "com.apple.finder",
          titles({"Quarterly Planning Archive for the Platform Infrastructure Teams Including Drafts and Notes"})),
      row("Notion", "notion.id",
          titles({"Engineering Onboarding Handbook: Environments, Access Requests, Code Review Norms, On-Call Rotas"})),
      row("TablePlus", "com.tinyapp.TablePlus",
          titles({"analytics_events_daily_rollup_by_customer_segment_and_acquisition_channels_partition_v2"})),
  };
}

// Gives 40 applications and 90 windows: 22 for each of two busy ones, two for each of the eight at
// multiples of 5, and one for each of the other 30.
std::vector<MockApplicationRow> fortyAppsScenarioRows() {
  struct Entry {
    const char* name;
    const char* bundleIdentifier;
  };
  static const Entry entries[] = {
      {"Visual Studio Code", "com.microsoft.VSCode"},
      {"Safari", "com.apple.Safari"},
      {"Google Chrome", "com.google.Chrome"},
      {"Firefox", "org.mozilla.firefox"},
      {"Terminal", "com.apple.Terminal"},
      {"iTerm2", "com.googlecode.iterm2"},
      {"Finder", "com.apple.finder"},
      {"Xcode", "com.apple.dt.Xcode"},
      {"Slack", "com.tinyspeck.slackmacgap"},
      {"Discord", "com.hnc.Discord"},
      {"Notion", "notion.id"},
      {"Fantastical", "com.flexibits.fantastical2.mac"},
      {"Figma", "com.figma.Desktop"},
      {"Spotify", "com.spotify.client"},
      {"Mail", "com.apple.mail"},
      {"Messages", "com.apple.MobileSMS"},
      {"Calendar", "com.apple.iCal"},
      {"Reminders", "com.apple.reminders"},
      {"Notes", "com.apple.Notes"},
      {"Preview", "com.apple.Preview"},
      {"TablePlus", "com.tinyapp.TablePlus"},
      {"Postman", "com.postmanlabs.mac"},
      {"Warp", "dev.warp.Warp-Stable"},
      {"Docker Desktop", "com.docker.docker"},
      {"Obsidian", "md.obsidian"},
      {"Linear", "com.linear"},
      {"GitHub Desktop", "com.github.GitHubClient"},
      {"Raycast", "com.raycast.macos"},
      {"System Settings", "com.apple.systempreferences"},
      {"Activity Monitor", "com.apple.ActivityMonitor"},
      {"Music", "com.apple.Music"},
      {"Calculator", "com.apple.calculator"},
      {"FaceTime", "com.apple.FaceTime"},
      {"zoom.us", "us.zoom.xos"},
      {"WhatsApp", "net.whatsapp.WhatsApp"},
      {"1Password", "com.1password.1password"},
      {"CleanShot X", "pl.maketheweb.cleanshotx"},
      {"Shottr", "cc.ffitch.shottr"},
      {"BetterDisplay", "pro.betterdisplay.BetterDisplay"},
      {"Bear", "net.shinyfrog.bear"},
  };
  static const char* const meetings[] = {
      "Daily Standup", "Sprint Planning", "Design Review", "Architecture Sync", "1:1 with Dana", "Customer Call — Acme",
      "Incident Retro", "Hiring Debrief", "All Hands", "Roadmap Review", "Security Office Hours", "Demo Day",
      "Pairing Session", "Vendor Check-in", "Budget Review", "Mobile Guild", "Data Council", "Onboarding Buddy Chat",
      "QA Triage", "Release Go/No-Go", "Marketing Sync", "Coffee Chat"};
  static const char* const projects[] = {
      "storefront-api", "design-system", "mobile-app", "data-pipeline", "infra", "search-indexer", "auth-gateway",
      "billing-ui", "analytics-sdk", "docs-site", "ledger", "notifications", "feature-flags", "media-service",
      "recommendations", "support-portal", "admin-console", "partner-api", "growth-experiments", "status-page",
      "edge-cache", "dotfiles"};

  std::vector<MockApplicationRow> rows;
  const int count = static_cast<int>(std::size(entries));
  for (int p = 0; p < count; ++p) {
    const QString name = QString::fromUtf8(entries[p].name);
    QStringList windowTitles;
    // Busy applications are picked by place in the table: 33 gets the meetings and 4 the projects.
    // Inserting or moving an entry before them hands those titles to another application, so the
    // numbers have to change with the table.
    if (p == 33) {
      for (const char* meeting : meetings) windowTitles.append(QString::fromUtf8(meeting));
    } else if (p == 4) {
      for (const char* project : projects) windowTitles.append(QString::fromUtf8(project) + kMockTitleSeparator + name);
    } else if (p % 5 != 0) {
      // Neither 33 nor 4 is a multiple of 5, so the special cases take nothing from the two-window
      // group at 0, 5, 10 and so on up to 35.
      windowTitles.append(name);
    } else {
      windowTitles = {name + QStringLiteral(" Main Window"), name + QStringLiteral(" Secondary Workspace")};
    }
    rows.push_back({name, QString::fromUtf8(entries[p].bundleIdentifier), windowTitles});
  }
  return rows;
}

// The crowded engineer id has no comparison of its own: it arrives at the last line like any
// unknown id, so the result is never empty.
std::vector<MockApplicationRow> mockScenarioRows(const QString& scenarioID) {
  static const QStringList browserTitles = titles({"Project Board", "Release Checklist"});
  static const QStringList terminalTitles = titles({"zsh — ~/src"});
  if (scenarioID == QLatin1String("forty-apps")) return fortyAppsScenarioRows();
  if (scenarioID == QLatin1String("fifteen-windows"))
    return manyWindowsScenarioRows(editorProjectTitles(15), browserTitles, terminalTitles);
  if (scenarioID == QLatin1String("twenty-five-windows"))
    return manyWindowsScenarioRows(editorProjectTitles(25), browserTitles, terminalTitles);
  if (scenarioID == QLatin1String("mixed-density")) return mixedDensityScenarioRows();
  if (scenarioID == QLatin1String("browser-chaos")) return browserChaosScenarioRows();
  if (scenarioID == QLatin1String("long-names")) return longNamesScenarioRows();
  return crowdedEngineerScenarioRows();
}

// Makes new application objects on each call, even for the same id. A pointer kept from an earlier
// load therefore matches none of the new ones, which matters where the controller compares
// applications by pointer.
std::vector<SwitcherApplicationRef> mockScenarioApplications(const QString& scenarioID, const IconProviding* icons) {
  return makeMockApplications(mockScenarioRows(scenarioID), icons);
}

}  // namespace quorvix
