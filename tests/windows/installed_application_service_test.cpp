// The installed-application scan over a simulated disk.
#include "platform/sim/sim_desktop.h"
#include "windows/installed_application_service.h"
#include "support/special_files.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <filesystem>

namespace quorvix {
namespace {

using Rows = std::vector<InstalledApplicationChoice>;

// Each test gets its own simulated desktop filled from installed-scan.json. scan() builds a new
// service every time, so files or links a test adds after SetUp are seen and nothing is carried
// over from an earlier scan.
class InstalledApplicationServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The macro must expand to a string literal, since it is joined to the path at compile time. A
    // failed load is fatal, and GoogleTest then skips the test body.
    const auto error = desktop.loadScenarioFile(QUORVIX_TEST_FIXTURES_DIR "/sim/installed-scan.json");
    ASSERT_FALSE(error) << error->message().toStdString();
  }
  Rows scan() const { return InstalledApplicationService(desktop.fileRoots()).installedApplications(); }
  sim::SimDesktop desktop;
};

// The order ignores case: "alpha" comes before "Beta", although plain character codes would put
// the capital first. The empty name sorts ahead of all others. Comparing whole rows checks order,
// identifiers and names together.
TEST_F(InstalledApplicationServiceTest, ListsOneRowPerIdentifierSortedByName) {
  // "/System/Applications/Utilities" and "/System/Library/CoreServices" do not exist and are passed over;
  // "/Applications/Utilities" is walked twice and still gives one row. Nothing inside a package is listed:
  // not inside an application, a framework, nor a folder that has "Contents/Info.plist".
  const Rows expected = {
      {"com.example.blank", ""},  // an empty text is a name too
      {"com.example.alpha", "alpha"},
      {"com.example.beta", "Beta"},
      {"com.example.chess", "Chess"},
      {"com.example.dup", "Dup (home copy)"},
      {"com.example.foo", "Foo"},
      {"com.example.numbername", "Named By Bundle Name"},
      {"com.example.outer", "Outer"},
      {"com.example.display", "Shown Name"},
      {"com.example.util", "Util"},
  };
  EXPECT_EQ(scan(), expected);
}

TEST_F(InstalledApplicationServiceTest, NeverFollowsDirectoryLinks) {
  // A link back to the folder itself would loop; a link to a folder outside must not be scanned.
  const FileRoots roots = desktop.fileRoots();
  namespace fs = std::filesystem;
  // The overload with an error code does not throw, so a host that refuses links fails at the
  // assertion with a readable message.
  std::error_code ec;
  fs::create_directory_symlink(roots.hostPath("/Applications").toStdString(),
                               roots.hostPath("/Applications/Loop").toStdString(), ec);
  ASSERT_FALSE(ec) << ec.message();
  fs::create_directory_symlink(roots.hostPath("/Users/Shared/Elsewhere").toStdString(),
                               roots.hostPath("/Applications/Elsewhere").toStdString(), ec);
  ASSERT_FALSE(ec) << ec.message();

  const Rows rows = scan();
  // Ten is the number of rows in the full listing above, so the links neither added nor removed an
  // application.
  EXPECT_EQ(rows.size(), 10u);
  EXPECT_TRUE(std::none_of(rows.begin(), rows.end(), [](auto& r) { return r.bundleIdentifier == "com.example.outside"; }));
}

TEST_F(InstalledApplicationServiceTest, BundlesWithAnOddInfoPlistArePassedOver) {
  const FileRoots roots = desktop.fileRoots();
  for (testing::OddFile kind : testing::everyOddFile()) {
    // The kind's number goes into the folder name, which gives each odd file a bundle of its own.
    const QString plist = roots.hostPath(QStringLiteral("/Applications/Odd%1.app/Contents/Info.plist").arg(static_cast<int>(kind)));
    // Only the parent folders are created here; the Info.plist itself is left to makeOddFile().
    ASSERT_TRUE(QDir().mkpath(QFileInfo(plist).path()));
    ASSERT_TRUE(testing::makeOddFile(kind, plist, 1024 * 1024)) << testing::describe(kind);
  }
  // The guard is a named object, so it is still alive while the scan in the next statement runs.
  testing::HangGuard guard("the installed scan over odd Info.plists");
  EXPECT_EQ(scan().size(), 10u);
}

// An empty scenario loads without error but provides none of the scanned folders. Their absence
// must give an empty list and not a failure.
TEST(InstalledApplicationServiceMissingTest, NoFoldersGiveAnEmptyList) {
  sim::SimDesktop desktop;
  ASSERT_FALSE(desktop.loadScenarioData("{}", "empty.json"));
  EXPECT_TRUE(InstalledApplicationService(desktop.fileRoots()).installedApplications().empty());
}

// Needs no simulated disk, because the folder list follows from the roots alone. The second root
// is the home folder and yields the last entry, "/Users/me/Applications". The comparison also
// fixes the order.
TEST(InstalledApplicationServiceFoldersTest, ScansTheSixFoldersWithTildeExpanded) {
  const InstalledApplicationService service(FileRoots{"/", "/Users/me"});
  EXPECT_EQ(service.scannedFolders(),
            QStringList({"/Applications", "/Applications/Utilities", "/System/Applications",
                         "/System/Applications/Utilities", "/System/Library/CoreServices", "/Users/me/Applications"}));
}

// Checks only that these identifiers are present, so the default scenario can gain applications
// without breaking the test.
TEST(InstalledApplicationServiceDefaultTest, DefaultScenarioOffersBrowsersAndTerminals) {
  sim::SimDesktop desktop;
  ASSERT_FALSE(desktop.loadDefaultScenario());
  const Rows rows = InstalledApplicationService(desktop.fileRoots()).installedApplications();
  for (const char* id : {"com.apple.Safari", "com.google.Chrome", "com.apple.Terminal", "net.kovidgoyal.kitty",
                         "com.apple.finder", "com.example.sketchpad"})
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](auto& r) { return r.bundleIdentifier == id; })) << id;
}

}  // namespace
}  // namespace quorvix
