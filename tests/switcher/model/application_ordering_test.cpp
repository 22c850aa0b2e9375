// Ordering of running applications, generated and reserved letter codes, and recorded activations.
#include "switcher/application_ordering.h"

#include "support/fakes/fake_running_application.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace quorvix {
namespace {

// Only the identifier and name matter to the ordering.
testing::FakeApplication stub(std::optional<QString> identifier, std::optional<QString> name) {
  // The order changes here: callers pass the identifier first, the fake takes the name before it.
  // Every stub has process 1, so no test in this file can tell applications apart by process.
  return testing::FakeApplication(1, std::move(name), std::move(identifier));
}

RunningApplicationRef app(const char* name, std::optional<QString> identifier = std::nullopt) {
  // app("Mail") gets "com.example.mail", the key under which the tables of letters and dates below
  // look it up.
  if (!identifier) identifier = QStringLiteral("com.example.") + QString::fromUtf8(name).toLower();
  return std::make_shared<testing::FakeApplication>(stub(identifier, QString::fromUtf8(name)));
}

std::vector<RunningApplicationRef> numbered(int count) {
  std::vector<RunningApplicationRef> list;
  for (int i = 0; i < count; ++i) {
    // Padding to three digits makes the order by name equal the order by number: "App 002" comes
    // before "App 010". Numbers start at 000, so a position in the list is also the number in the
    // name.
    const QString name = QStringLiteral("App %1").arg(i, 3, 10, QLatin1Char('0'));
    list.push_back(std::make_shared<testing::FakeApplication>(stub(QStringLiteral("id.") + name, name)));
  }
  return list;
}

std::vector<QString> names(const std::vector<RunningApplicationRef>& list) {
  std::vector<QString> out;
  // A missing name gets a visible marker, so a failed comparison shows it apart from an empty
  // name.
  for (const auto& a : list) out.push_back(a->localizedName().value_or(QStringLiteral("<none>")));
  return out;
}

// A fixed instant in UTC keeps the dates independent of the clock and the local time zone.
const QDateTime kNoon(QDate(2024, 1, 15), QTime(12, 0), Qt::UTC);

// One call's input followed by its expected result. The last two lists run in parallel: codes[i]
// belongs to the application named in order[i].
struct OrderCase {
  const char* label;
  std::vector<RunningApplicationRef> running;
  ApplicationSortMode mode;
  RecentActivationDates dates;
  CustomApplicationShortcuts letters;
  std::vector<QString> order;
  std::vector<QString> codes;
};

TEST(ApplicationOrdering, OrdersAndCodesTable) {
  const auto mail = app("Mail"), safari = app("Safari"), finder = app("Finder"), notes = app("Notes"),
             terminal = app("Terminal");
  // Built from the stub directly, because app() always supplies a name.
  const auto unnamed = std::make_shared<testing::FakeApplication>(stub(QStringLiteral("com.example.unnamed"), std::nullopt));
  // The identifiers are given explicitly, since the default would lower-case both names into the
  // same "com.example.preview".
  const auto upper = app("Preview", QStringLiteral("one")), lower = app("preview", QStringLiteral("two"));
  const CustomApplicationShortcuts mailAndSafari{{QStringLiteral("com.example.mail"), QStringLiteral("m")},
                                                 {QStringLiteral("com.example.safari"), QStringLiteral("s")}};
  // Newest first this gives Mail (+20 s), Notes (+10 s), Terminal (+0 s). Finder and Safari have
  // no entry, so they test the case of an application never recorded.
  const RecentActivationDates recent{{QStringLiteral("com.example.notes"), kNoon.addSecs(10)},
                                     {QStringLiteral("com.example.terminal"), kNoon},
                                     {QStringLiteral("com.example.mail"), kNoon.addSecs(20)}};
  // Generated letters count only the applications without a reserved one. In the first row Mail
  // and Safari hold "m" and "s", so Finder, the third in the list, still starts at "a".
  const OrderCase cases[] = {
      {"reserved first in letter order, then the rest by name",
       {finder, mail, notes, safari, terminal},
       ApplicationSortMode::alphabetical,
       {},
       mailAndSafari,
       {"Mail", "Safari", "Finder", "Notes", "Terminal"},
       {"m", "s", "a", "b", "c"}},
      {"nothing running", {}, ApplicationSortMode::recent, recent, mailAndSafari, {}, {}},
      {"recent without any recorded activation is by name",
       {terminal, notes, finder},
       ApplicationSortMode::recent,
       {},
       {},
       {"Finder", "Notes", "Terminal"},
       {"a", "b", "c"}},
      {"recent: newest first, never recorded after by name, reserved still first",
       {finder, safari, terminal, notes, mail},
       ApplicationSortMode::recent,
       recent,
       {{QStringLiteral("com.example.safari"), QStringLiteral("s")}},
       {"Safari", "Mail", "Notes", "Terminal", "Finder"},
       {"s", "a", "b", "c", "d"}},
      {"an application without a name comes first",
       {notes, unnamed, finder},
       ApplicationSortMode::alphabetical,
       {},
       {},
       {"<none>", "Finder", "Notes"},
       {"a", "b", "c"}},
      {"names differing only in case keep the listing order",
       {lower, upper},
       ApplicationSortMode::alphabetical,
       {},
       {},
       {"preview", "Preview"},
       {"a", "b"}},
      {"one letter for two applications: both get it, in name order",
       {safari, mail, notes},
       ApplicationSortMode::alphabetical,
       {},
       {{QStringLiteral("com.example.mail"), QStringLiteral("x")}, {QStringLiteral("com.example.safari"), QStringLiteral("x")}},
       {"Mail", "Safari", "Notes"},
       {"x", "x", "a"}},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.label);
    const auto ordered = orderRunningApplications(c.running, c.mode, c.dates, c.letters);
    EXPECT_EQ(names(ordered), c.order);
    // Codes follow positions, so they are assigned from the ordered list and not from c.running.
    const QStringList codes = assignShortcutCodes(ordered, c.letters);
    EXPECT_EQ(std::vector<QString>(codes.begin(), codes.end()), c.codes);
  }
}

TEST(ApplicationOrdering, GeneratedCodesSkipLettersOfRunningApplicationsOnly) {
  // Thirteen is the smallest count that reaches "m", the thirteenth letter, which is the one
  // reserved for Mail.
  auto running = numbered(13);
  const auto mail = app("Mail");
  const CustomApplicationShortcuts letters{{QStringLiteral("com.example.mail"), QStringLiteral("m")}};

  auto withMail = running;
  // Mail takes position 0 and moves the others to 1 through 13. The twelfth of them, at 12, gets
  // "l", and the next must step over "m".
  withMail.insert(withMail.begin(), mail);
  const QStringList codes = assignShortcutCodes(withMail, letters);
  EXPECT_EQ(codes.front(), "m");
  EXPECT_EQ(codes.at(12), "l");
  EXPECT_EQ(codes.at(13), "n");  // the thirteenth without a letter

  // Mail not running: its letter is free for the generator.
  EXPECT_EQ(assignShortcutCodes(running, letters).at(12), "m");
}

TEST(ApplicationOrdering, LongCodesAndTheReservedZ) {
  // Positions 0 to 24 use "a" to "y", 25 to 49 use "za" to "zy", and position 50 is the first to
  // need three letters.
  const auto running = numbered(51);
  const QStringList codes = assignShortcutCodes(running, {});
  EXPECT_EQ(codes.at(24), "y");
  EXPECT_EQ(codes.at(25), "za");
  EXPECT_EQ(codes.at(49), "zy");
  EXPECT_EQ(codes.at(50), "zza");
  // A lone "z" would be a complete code and also the beginning of the longer ones, so the
  // generator leaves it out.
  EXPECT_FALSE(codes.contains("z"));

  auto withZ = running;
  // One more application in front shifts the generated codes by one: "a" to "y" now fill positions
  // 1 to 25, and "za" moves from 25 to 26. A reserved "z" is handed out even though longer codes
  // begin with it.
  withZ.insert(withZ.begin(), app("Zed"));
  const QStringList reserved = assignShortcutCodes(withZ, {{QStringLiteral("com.example.zed"), QStringLiteral("z")}});
  EXPECT_EQ(reserved.front(), "z");
  EXPECT_EQ(reserved.count("z"), 1);
  EXPECT_EQ(reserved.at(26), "za");
}

TEST(ApplicationOrdering, RecordActivationSkipsOwnAndUnidentifiedApplications) {
  RecentActivationDates dates;
  const std::optional<QString> own = QStringLiteral("com.quorvix.Quorvix");
  // Without an identifier there is no key to store a date under; the next call has one, but it
  // equals the application's own. The map must still be empty after both.
  recordActivation(dates, stub(std::nullopt, QStringLiteral("Nameless")), own, kNoon);
  recordActivation(dates, stub(own, QStringLiteral("Quorvix")), own, kNoon);
  EXPECT_TRUE(dates.isEmpty());

  // Two activations of the same identifier: the later date replaces the earlier, so the map holds
  // kNoon plus five seconds.
  recordActivation(dates, stub(QStringLiteral("com.example.notes"), QStringLiteral("Notes")), own, kNoon);
  recordActivation(dates, stub(QStringLiteral("com.example.notes"), QStringLiteral("Notes")), own,
                   kNoon.addSecs(5));
  EXPECT_EQ(dates.value(QStringLiteral("com.example.notes")), kNoon.addSecs(5));
}

}  // namespace
}  // namespace quorvix
