// Launch configuration: the environment rules in order, what is remembered, the developer modes.
#include "app/launch_configuration.h"
#include "platform/defaults/in_memory_user_defaults.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace quorvix::test {
namespace {

// Builds launch modes from made-up arguments, environments and an in-memory settings store, then
// checks both what was chosen and what was left in the store. The app environment is settled by
// the first rule that applies: command-line flag, environment variable, remembered value, then
// production. A choice made by flag or variable is written to the store, which is how it reaches a
// later launch. Two parameterized tables cover these rules and the developer flags, and the
// remaining tests cover the feed addresses and the raw names.
const QString kKey = QString::fromLatin1(kAppEnvironmentOverrideKey);

// One launch with its inputs and outcome. The optionals keep "not given" apart from an empty or
// odd value: an unset variable and an empty one are different inputs, even though both end in
// production here.
struct EnvironmentCase {
  const char* name;
  QStringList arguments;                  // after the program path
  std::optional<QString> variable;        // QUORVIX_APP_ENVIRONMENT
  std::optional<QVariant> remembered;     // before the launch
  AppEnvironment expected;
  std::optional<QString> rememberedAfter;  // none: absent
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const EnvironmentCase& c, std::ostream* out) { *out << c.name; }

class EnvironmentResolution : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(EnvironmentResolution, FollowsTheFirstRuleThatApplies) {
  const EnvironmentCase& c = GetParam();
  InMemoryUserDefaults defaults;
  // Written only when the case asks for it, so that an absent key stays different from a stored
  // empty value.
  if (c.remembered) defaults.setValue(kKey, *c.remembered);
  QProcessEnvironment environment;
  // A default-constructed environment has no variables, so a setting on the test machine cannot
  // leak into the case.
  if (c.variable) environment.insert(QString::fromLatin1(kAppEnvironmentVariable), *c.variable);

  const AppLaunchMode mode = AppLaunchMode::make(QStringList{QStringLiteral("/usr/bin/quorvix")} + c.arguments,
                                                 environment, defaults, QStringLiteral("/work"));

  EXPECT_EQ(mode.appEnvironment, c.expected);
  EXPECT_EQ(mode.edition, AppEdition::pro);
  // Read after the launch mode was made, because resolving the environment may have replaced the
  // stored value.
  const auto stored = defaults.value(kKey);
  if (c.rememberedAfter) {
    ASSERT_TRUE(stored.has_value());
    // Compared as text, so the stored boolean true, which the launch ignores and leaves in place,
    // reads as "true".
    EXPECT_EQ(stored->toString(), *c.rememberedAfter);
  } else {
    EXPECT_FALSE(stored.has_value());
  }
}

// The variable is trimmed and lower-cased before it is matched, so " DeV \n" gives dev and "dev"
// is stored. A remembered value gets no such treatment: "DEV" means production and stays "DEV" in
// the store. An unknown word such as "staging" counts as not given, and the remembered dev
// applies. With both flags dev wins, although the prod flag comes first. When nothing was chosen,
// nothing is stored, so production by default leaves no trace.
INSTANTIATE_TEST_SUITE_P(
    Rules, EnvironmentResolution,
    ::testing::Values(
        EnvironmentCase{"NothingGivenIsProduction", {}, {}, {}, AppEnvironment::prod, {}},
        EnvironmentCase{"BothFlagsGiveDev", {"--env-prod", "--env-dev"}, {}, {}, AppEnvironment::dev, "dev"},
        EnvironmentCase{"ProdFlagWinsOverVariableAndMemory", {"--env-prod"}, "dev", QVariant("dev"),
                        AppEnvironment::prod, "prod"},
        EnvironmentCase{"FlagsAreWholeAndCaseSensitive", {"--env-dev=1", "--ENV-DEV"}, {}, {}, AppEnvironment::prod, {}},
        EnvironmentCase{"VariableTrimmedAndLowerCased", {}, " DeV \n", {}, AppEnvironment::dev, "dev"},
        EnvironmentCase{"VariableProdOverridesMemory", {}, "prod", QVariant("dev"), AppEnvironment::prod, "prod"},
        EnvironmentCase{"OtherWordIsIgnoredForMemory", {}, "staging", QVariant("dev"), AppEnvironment::dev, "dev"},
        EnvironmentCase{"EmptyVariableIsIgnored", {}, "", {}, AppEnvironment::prod, {}},
        EnvironmentCase{"RememberedDevApplies", {}, {}, QVariant("dev"), AppEnvironment::dev, "dev"},
        EnvironmentCase{"RememberedUpperCaseIsProduction", {}, {}, QVariant("DEV"), AppEnvironment::prod, "DEV"},
        EnvironmentCase{"RememberedWithBlanksIsProduction", {}, {}, QVariant(" dev"), AppEnvironment::prod, " dev"},
        EnvironmentCase{"RememberedNonStringIsIgnored", {}, {}, QVariant(true), AppEnvironment::prod, "true"}),
    [](const ::testing::TestParamInfo<EnvironmentCase>& info) { return std::string(info.param.name); });

TEST(EnvironmentResolutionTest, AChoiceOnTheCommandLineStaysForLaterLaunches) {
  InMemoryUserDefaults defaults;
  const QProcessEnvironment none;
  // The result is dropped because only the effect on the store matters; the next call has neither
  // flag nor variable and must find dev in the same defaults.
  resolveAppEnvironment({QStringLiteral("quorvix"), QStringLiteral("--env-dev")}, none, defaults);
  EXPECT_EQ(resolveAppEnvironment({QStringLiteral("quorvix")}, none, defaults), AppEnvironment::dev);
}

// An empty exportDirectory means that no export was asked for, which differs from an export to the
// default folder.
struct ModeCase {
  const char* name;
  QStringList arguments;
  bool mockLab;
  std::optional<QString> exportDirectory;
};

void PrintTo(const ModeCase& c, std::ostream* out) { *out << c.name; }

class LaunchModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(LaunchModes, ReadTheDeveloperFlags) {
  const ModeCase& c = GetParam();
  InMemoryUserDefaults defaults;
  // The last argument is the base directory: relative export paths are resolved against it, and
  // the default export folder lies below it.
  const AppLaunchMode mode = AppLaunchMode::make(QStringList{QStringLiteral("quorvix")} + c.arguments,
                                                 QProcessEnvironment(), defaults, QStringLiteral("/home/u/work"));
  EXPECT_EQ(mode.isMockScenarioLabEnabled, c.mockLab);
  EXPECT_EQ(mode.themeScreenshotExportDirectory, c.exportDirectory);
}

// The path "out/../shots/./x" is joined to /home/u/work and cleaned to /home/u/work/shots/x, while
// an absolute path is only cleaned. An argument that is itself a flag is not taken as the
// directory: the export falls back to its default folder and the mock lab flag still takes effect.
// When the export flag is repeated, the first one decides.
INSTANTIATE_TEST_SUITE_P(
    Flags, LaunchModes,
    ::testing::Values(
        ModeCase{"None", {}, false, {}},
        ModeCase{"MockLab", {"--mock-scenario-lab"}, true, {}},
        ModeCase{"MockLabWithValueIsNotTheFlag", {"--mock-scenario-lab=1"}, false, {}},
        ModeCase{"ExportLastArgumentTakesTheDefault", {"--export-theme-screenshots"}, false,
                 "/home/u/work/build/theme-screenshots"},
        ModeCase{"ExportFollowedByAFlagTakesTheDefault", {"--export-theme-screenshots", "--mock-scenario-lab"}, true,
                 "/home/u/work/build/theme-screenshots"},
        ModeCase{"ExportRelativePathIsStandardized", {"--export-theme-screenshots", "out/../shots/./x"}, false,
                 "/home/u/work/shots/x"},
        ModeCase{"ExportAbsolutePathStays", {"--export-theme-screenshots", "/tmp/a/../b"}, false, "/tmp/b"},
        ModeCase{"FirstExportFlagCounts", {"--export-theme-screenshots", "one", "--export-theme-screenshots", "two"},
                 false, "/home/u/work/one"}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

TEST(LaunchConfigurationTest, ProgramPathIsOneOfTheArguments) {
  // Arguments are compared whole, the program path included: a program named like a flag sets it.
  InMemoryUserDefaults defaults;
  EXPECT_TRUE(AppLaunchMode::make({QStringLiteral("--mock-scenario-lab")}, {}, defaults, QStringLiteral("/"))
                  .isMockScenarioLabEnabled);
  // An empty argument list, without even a program path, must give no directory.
  EXPECT_FALSE(AppLaunchMode::exportDirectory({}, QStringLiteral("/")).has_value());
}

TEST(LaunchConfigurationTest, FeedsAreHttpsInProductionAndLoopbackHttpInDevelopment) {
  const QUrl prod = updateFeedURL(AppEnvironment::prod);
  EXPECT_EQ(prod.scheme(), QStringLiteral("https"));
  EXPECT_EQ(prod.path(), QStringLiteral("/releases/appcast.xml"));
  const QUrl dev = updateFeedURL(AppEnvironment::dev);
  EXPECT_EQ(dev.scheme(), QStringLiteral("http"));
  EXPECT_EQ(dev.path(), QStringLiteral("/releases/dev/appcast.xml"));
  // QUrl::port() returns -1 when the address names no port, so this demands an explicit one.
  EXPECT_GT(dev.port(), 0);
  // The built-in feeds have to pass the same rule that is applied to other addresses, or a launch
  // would refuse its own feed.
  EXPECT_TRUE(isPermittedFeedURL(prod));
  EXPECT_TRUE(isPermittedFeedURL(dev));
}

TEST(LaunchConfigurationTest, PlainHttpFeedsOnlyFromLoopback) {
  const struct {
    const char* url;
    bool permitted;
  } cases[] = {
      {"https://updates.example.com/releases/appcast.xml", true},
      {"http://127.0.0.1:8000/releases/dev/appcast.xml", true},
      {"http://[::1]:8000/a.xml", true},
      {"http://localhost/a.xml", true},
      {"http://example.com/a.xml", false},
      {"http://192.168.1.2/a.xml", false},
      {"ftp://127.0.0.1/a.xml", false},
      {"file:///tmp/a.xml", false},
      {"https:///no-host.xml", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isPermittedFeedURL(QUrl(QString::fromLatin1(c.url))), c.permitted) << c.url;
}

// Raw names match exactly, and an unknown one gives an empty optional instead of a default. "Dev"
// fails here although the environment variable accepts it, since only the variable is lower-cased
// first.
TEST(LaunchConfigurationTest, RawValues) {
  EXPECT_EQ(appEnvironmentFromRawValue(QStringLiteral("dev")), AppEnvironment::dev);
  EXPECT_EQ(appEnvironmentFromRawValue(QStringLiteral("prod")), AppEnvironment::prod);
  EXPECT_FALSE(appEnvironmentFromRawValue(QStringLiteral("Dev")).has_value());
  EXPECT_EQ(appEditionFromRawValue(QStringLiteral("pro")), AppEdition::pro);
  EXPECT_FALSE(appEditionFromRawValue(QStringLiteral("free")).has_value());
  EXPECT_EQ(appEditionRawValue(AppEdition::pro), QStringLiteral("pro"));
}

}  // namespace
}  // namespace quorvix::test
