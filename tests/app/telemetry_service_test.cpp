// Telemetry: which sink a launch gets, the signals' properties, the log line, the info values.
#include "app/telemetry_service.h"
#include "platform/property_list.h"
#include "platform/sim/sim_usage_analytics.h"
#include "support/fakes/capture_log_sink.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace quorvix::test {
namespace {

MainBundle bundleWith(QVariantMap info) { return MainBundle{std::move(info)}; }

// The blanks and the newline around the analytics identifier are deliberate input: the sink test
// expects the client to be configured with "APP-ID". The services take this bundle by pointer, and
// as a namespace-scope constant it outlives them.
const MainBundle kBundle = bundleWith({{QStringLiteral("CFBundleIdentifier"), QStringLiteral("com.quorvix.Quorvix")},
                                       {QStringLiteral("CFBundleShortVersionString"), QStringLiteral("2.1")},
                                       {QStringLiteral("CFBundleVersion"), QStringLiteral("77")},
                                       {QStringLiteral("ANALYTICS_APP_ID"), QStringLiteral("  APP-ID \n")}});

// Where a tracked signal ends up: at the analytics client, in the log, or nowhere.
enum class SinkKind { analytics, logger, none };

struct SinkCase {
  const char* name;
  AppEnvironment environment;
  // Empty leaves the variable out of the environment altogether.
  std::optional<QString> verbose;  // QUORVIX_VERBOSE_TELEMETRY
  SinkKind expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const SinkCase& c, std::ostream* out) { *out << c.name; }

class SinkChoice : public ::testing::TestWithParam<SinkCase> {};

// Tracks one signal and counts where it lands. Both the client and the log are supplied in each
// case, so the choice can rest on nothing but the environment and the switch, and a signal sent to
// both would fail.
TEST_P(SinkChoice, FollowsEnvironmentAndSwitch) {
  const SinkCase& c = GetParam();
  sim::SimUsageAnalyticsClient client;
  auto log = std::make_shared<CaptureLogSink>();
  QProcessEnvironment environment;
  if (c.verbose) environment.insert(QStringLiteral("QUORVIX_VERBOSE_TELEMETRY"), *c.verbose);
  TelemetryService service(c.environment, TelemetryContext{&kBundle, &client, log, environment});

  service.trackOrderingChanged(ApplicationSortMode::recent);

  const bool toClient = c.expected == SinkKind::analytics;
  // Also guards the access to the first element below: without an initialization there would be
  // nothing to index.
  ASSERT_EQ(client.initializations.size(), toClient ? 1u : 0u) << "configured only for the analytics sink";
  EXPECT_EQ(client.sent.size(), toClient ? 1u : 0u);
  EXPECT_EQ(log->records().size(), c.expected == SinkKind::logger ? 1u : 0u);
  if (toClient) {
    EXPECT_EQ(client.initializations[0],
              (UsageAnalyticsConfiguration{QStringLiteral("APP-ID"), std::nullopt, std::nullopt, QStringLiteral("com.vantorel")}));
  }
}

// Production goes to the client whatever the switch says. In development the value must be exactly
// "1" for the log to be used; "true", "01" and " 1" all drop the signals, since the value is
// compared as text and neither parsed nor trimmed.
INSTANTIATE_TEST_SUITE_P(
    Environments, SinkChoice,
    ::testing::Values(SinkCase{"ProductionSendsToTheClient", AppEnvironment::prod, {}, SinkKind::analytics},
                      SinkCase{"ProductionIgnoresTheSwitch", AppEnvironment::prod, "1", SinkKind::analytics},
                      SinkCase{"DevelopmentWithoutSwitchDropsAll", AppEnvironment::dev, {}, SinkKind::none},
                      SinkCase{"DevelopmentVerboseLogs", AppEnvironment::dev, "1", SinkKind::logger},
                      SinkCase{"SwitchTrueIsNotOne", AppEnvironment::dev, "true", SinkKind::none},
                      SinkCase{"SwitchZeroOneIsNotOne", AppEnvironment::dev, "01", SinkKind::none},
                      SinkCase{"SwitchIsNotTrimmed", AppEnvironment::dev, " 1", SinkKind::none}),
    [](const ::testing::TestParamInfo<SinkCase>& info) { return std::string(info.param.name); });

TEST(TelemetryServiceTest, EverySignalCarriesItsPropertiesAndTheEdition) {
  sim::SimUsageAnalyticsClient client;
  // No log sink is needed, since a production service sends to the client.
  TelemetryService service(AppEnvironment::prod, TelemetryContext{&kBundle, &client, nullptr, {}});
  // The service runs in production but is told dev here, and the signal says "dev": the property
  // comes from the argument, not from the service's own environment.
  service.trackAppLaunch(AppEnvironment::dev);
  service.trackSettingsOpened();
  service.trackOrderingChanged(ApplicationSortMode::alphabetical);
  // Five different numbers, so two swapped arguments would show up in the properties. The zero
  // must be sent as "0" and not left out.
  service.trackUsageSummary(3, 4, 0, 6, 7);

  using P = TelemetryProperties;
  const std::vector<sim::SimUsageAnalyticsClient::Signal> expected{
      {QStringLiteral("app.launch"), P{{"edition", "pro"}, {"environment", "dev"}, {"app_version", "2.1"}}},
      {QStringLiteral("settings.opened"), P{{"edition", "pro"}, {"source", "menu_bar"}}},
      {QStringLiteral("ordering.changed"), P{{"edition", "pro"}, {"mode", "alphabetical"}}},
      {QStringLiteral("usage.summary"), P{{"edition", "pro"}, {"session_minutes", "3"}, {"switcher_opens", "4"},
                                          {"app_switches", "0"}, {"window_switches", "6"}, {"launcher_actions", "7"}}},
  };
  // Compares the whole list, so the order of the signals counts, and an extra signal or property
  // fails as well.
  EXPECT_EQ(client.sent, expected);
}

TEST(TelemetryServiceTest, LoggerLineListsPropertiesSortedByKey) {
  auto log = std::make_shared<CaptureLogSink>();
  QProcessEnvironment environment;
  environment.insert(QStringLiteral("QUORVIX_VERBOSE_TELEMETRY"), QStringLiteral("1"));
  TelemetryService service(AppEnvironment::dev, TelemetryContext{&kBundle, nullptr, log, environment});
  service.trackOrderingChanged(ApplicationSortMode::recent);
  // The numbers follow the parameter order, but the line is sorted by key: app_switches comes
  // first with 3, then edition, then launcher_actions with 5, and session_minutes with 1 only
  // after those.
  service.trackUsageSummary(1, 2, 3, 4, 5);

  const std::vector<LogRecord> records = log->records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].message, QStringLiteral("event=ordering.changed properties=edition=pro, mode=recent"));
  EXPECT_EQ(records[1].message, QStringLiteral("event=usage.summary properties=app_switches=3, edition=pro, "
                                               "launcher_actions=5, session_minutes=1, switcher_opens=2, window_switches=4"));
  EXPECT_EQ(records[0].level, LogLevel::info);
  // The subsystem is the bundle identifier from kBundle.
  EXPECT_EQ(records[0].subsystem, QStringLiteral("com.quorvix.Quorvix"));
  EXPECT_EQ(records[0].category, QStringLiteral("Telemetry"));
}

TEST(TelemetryServiceTest, LoggerLineKeepsTextAsDataAndAnEmptyMapEndsAtTheEqualsSign) {
  EXPECT_EQ(LoggerTelemetrySink::line(QStringLiteral("x"), {}), QStringLiteral("event=x properties="));
  // Text that looks like a format specifier passes through unchanged, in the event name as well as
  // in a value. Values aren't quoted either, so "1, 2" keeps its comma and looks like the
  // separator between properties. The pairs are given as b, a and come out as a, b.
  EXPECT_EQ(LoggerTelemetrySink::line(QStringLiteral("%s"), {{QStringLiteral("b"), QStringLiteral("%{public}s")},
                                                             {QStringLiteral("a"), QStringLiteral("1, 2")}}),
            QStringLiteral("event=%s properties=a=1, 2, b=%{public}s"));
}

TEST(TelemetryServiceTest, LoggerSubsystemFallsBackToTheProductName) {
  auto log = std::make_shared<CaptureLogSink>();
  QProcessEnvironment environment;
  environment.insert(QStringLiteral("QUORVIX_VERBOSE_TELEMETRY"), QStringLiteral("1"));
  // A named local and not a temporary, because the context keeps a pointer to it; it is declared
  // before the service and so is destroyed after it.
  const MainBundle noIdentifier = bundleWith({});
  TelemetryService service(AppEnvironment::dev, TelemetryContext{&noIdentifier, nullptr, log, environment});
  service.trackSettingsOpened();
  ASSERT_EQ(log->records().size(), 1u);
  EXPECT_EQ(log->records()[0].subsystem, QStringLiteral("Quorvix"));
}

TEST(TelemetryServiceTest, AnalyticsIdentifierFallsBackToTheConfiguredDefault) {
  const QString fallback = configuredDefaultAnalyticsAppID();
  // Checked first, because with an empty default the fallback cases below could pass without
  // showing anything.
  ASSERT_EQ(fallback.size(), 36);
  // The fallback applies when no usable text is left: a missing key, a number (42 isn't
  // converted), text that is empty once trimmed, or a build setting still in its "$(...)" form.
  // Other text is used with the blanks around it removed, so "\n  ABC-123 \t" becomes "ABC-123".
  const struct {
    const char* name;
    QVariant value;  // invalid: the key is missing
    QString expected;
  } cases[] = {
      {"missing", QVariant(), fallback},
      {"not a string", QVariant(42), fallback},
      {"spaces only", QVariant(QStringLiteral("   ")), fallback},
      {"unexpanded build setting", QVariant(QStringLiteral("$(ANALYTICS_APP_ID)")), fallback},
      {"surrounded by blanks", QVariant(QStringLiteral("\n  ABC-123 \t")), QStringLiteral("ABC-123")},
  };
  for (const auto& c : cases) {
    QVariantMap info;
    // An invalid variant stands for a missing key, so nothing is inserted; inserting it would test
    // a key that is present without a value.
    if (c.value.isValid()) info.insert(QStringLiteral("ANALYTICS_APP_ID"), c.value);
    EXPECT_EQ(readAnalyticsAppID(bundleWith(info)), c.expected) << c.name;
  }
}

TEST(TelemetryServiceTest, VersionIsTheShortVersionElseTheBuildElseZero) {
  // The type decides, not the content: an empty short version is a string and wins over build 9,
  // while the number 3 is passed over and gives "9". Unlike the analytics identifier, the result
  // keeps its blanks.
  const struct {
    const char* name;
    QVariantMap info;
    QString expected;
  } cases[] = {
      {"both", {{"CFBundleShortVersionString", "1.2"}, {"CFBundleVersion", "9"}}, "1.2"},
      {"build only", {{"CFBundleVersion", "9"}}, "9"},
      {"short version not a string", {{"CFBundleShortVersionString", 3}, {"CFBundleVersion", "9"}}, "9"},
      {"empty short version counts", {{"CFBundleShortVersionString", ""}, {"CFBundleVersion", "9"}}, ""},
      {"untrimmed", {{"CFBundleShortVersionString", " 1.2 "}}, " 1.2 "},
      {"neither", {}, "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(bundleVersionString(bundleWith(c.info)), c.expected) << c.name;
}

TEST(MainBundleTest, TheBuiltInPropertyListCarriesTheProjectVersion) {
  const MainBundle& bundle = MainBundle::application();
  EXPECT_EQ(bundle.bundleIdentifier(), QStringLiteral("com.quorvix.Quorvix"));
  const auto version = bundle.infoString(QStringLiteral("CFBundleShortVersionString"));
  // The match below dereferences the version, so a missing one has to end the test here.
  ASSERT_TRUE(version.has_value());
  // Asks for exactly three numeric parts, as in 1.0.0; two parts such as 2.1 would fail. The
  // number itself isn't fixed, so a new project version needs no change here.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$")).match(*version).hasMatch()) << version->toStdString();
  EXPECT_TRUE(bundle.infoString(QStringLiteral("ANALYTICS_APP_ID")).has_value());
}

TEST(MainBundleTest, AnUnreadableOrNonDictionaryListGivesNoValues) {
  // A key without a value makes the list unreadable, and the result is an empty map, not an error
  // for the caller.
  EXPECT_TRUE(MainBundle::fromPropertyList("<plist><dict><key>a</key></dict></plist>").info.isEmpty());
  // This list is well formed, but its root is an array, which has no keys to look up.
  EXPECT_TRUE(MainBundle::fromPropertyList(writePropertyList(QVariantList{1, 2}).xml).info.isEmpty());
  // The counterpart to the line above: the same writer with a dictionary at the root gives its
  // value back, so the empty result there comes from the array and not from the writer.
  EXPECT_EQ(MainBundle::fromPropertyList(writePropertyList(QVariantMap{{"CFBundleVersion", "5"}}).xml).infoString("CFBundleVersion"),
            QStringLiteral("5"));
}

}  // namespace
}  // namespace quorvix::test
