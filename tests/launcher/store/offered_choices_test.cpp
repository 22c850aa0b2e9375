// What the settings are offered: applications (scanned and located), browsers, terminals, external volumes.
#include "launcher/external_volume_filter.h"
#include "launcher/pro_settings_store.h"
#include "launcher/store/store_test_support.h"
#include "platform/dispatch/manual_executor.h"
#include "platform/sim/sim_volumes.h"

#include <gtest/gtest.h>

namespace quorvix {
namespace {

using Choices = QList<InstalledApplicationChoice>;

// Checks which applications, browsers, terminals and external volumes a store offers, using a
// simulated desktop. The fixture tests load a state and then create a store, with the desktop
// behind its file roots, bundle locator and volumes. The state must be loaded before makeStore,
// because volumes are read at creation and the scan is run to its end there. The filter test needs
// no desktop and calls isExternalVolume directly.
class OfferedChoicesTest : public ::testing::Test {
 protected:
  // loadState gives a false value on success. ASSERT_FALSE returns from the enclosing function, so
  // it needs a void one, and a failure here ends load but not the test that called it.
  void load(sim::DesktopState state) { ASSERT_FALSE(desktop.loadState(std::move(state), "test")); }

  // The real scan over the simulated file system, the workspace look-up and the volumes.
  std::unique_ptr<ProSettingsStore> makeStore() {
    auto store = std::make_unique<ProSettingsStore>(
        defaults, nullptr, executor,
        ProSettingsStoreEnvironment{.locateApplication = workspaceApplicationLocator(desktop),
                                    .volumes = &volumes,
                                    .fileRoots = desktop.fileRoots()});
    executor.runAllJobs();
    executor.runUntilIdle();
    return store;
  }

  sim::SimDesktop desktop;
  // Built from desktop, so desktop must stay declared above it: members are initialised in
  // declaration order and destroyed in reverse.
  sim::SimVolumes volumes{desktop};
  RecordingUserDefaults defaults;
  ManualExecutor executor;
};

TEST_F(OfferedChoicesTest, ScannedAndLocatedApplicationsAreOfferedInNameOrder) {
  sim::DesktopState state;
  // Bundles in scanned folders are offered as found; those elsewhere appear only if the store asks
  // the locator for their identifier. Firefox, Hyper and Warp come in that second way, while
  // nothing asks for com.example.unreferenced, so it is missing from the result.
  state.installedBundles = {
      bundleAt("/Applications/Zed.app", "dev.zed.Zed", "Zed"),
      bundleAt("/Applications/Google Chrome.app", "com.google.Chrome", "Google Chrome"),
      bundleAt("/Applications/alpha.app", "com.example.alpha", "alpha"),
      bundleAt("/Applications/Utilities/Terminal.app", "com.apple.Terminal", "Terminal"),
      // Known to the workspace but outside every scanned folder.
      bundleAt("/Opt/Browsers/Firefox.app", "org.mozilla.firefox", "Firefox"),
      bundleAt("/Opt/Hyper.app", "co.zeit.hyper"),  // no name in its info: the file name
      bundleAt("/Opt/Unreferenced.app", "com.example.unreferenced", "Unreferenced"),
  };
  sim::InstalledBundleState warp = bundleAt("/Opt/Warp.app", "dev.warp.Warp-Stable", "Warp");
  warp.info.insert("CFBundleDisplayName", 7);  // not a text: the bundle name counts
  state.installedBundles.push_back(warp);
  load(state);

  auto store = makeStore();
  // The order ignores case: "alpha" comes first, although a plain comparison would put it after
  // the capitalised names.
  EXPECT_EQ(store->availableApplications(), (Choices{
                                                {"com.example.alpha", "alpha"},
                                                {"org.mozilla.firefox", "Firefox"},
                                                {"com.google.Chrome", "Google Chrome"},
                                                {"co.zeit.hyper", "Hyper"},
                                                {"com.apple.Terminal", "Terminal"},
                                                {"dev.warp.Warp-Stable", "Warp"},
                                                {"dev.zed.Zed", "Zed"},
                                            }));
  EXPECT_EQ(store->availableBrowserApplications(),
            (Choices{{"org.mozilla.firefox", "Firefox"}, {"com.google.Chrome", "Google Chrome"}}));
  EXPECT_EQ(
      store->availableTerminalApplications(),
      (Choices{{"co.zeit.hyper", "Hyper"}, {"com.apple.Terminal", "Terminal"}, {"dev.warp.Warp-Stable", "Warp"}}));
}

TEST_F(OfferedChoicesTest, ApplicationsTheLauncherOpensAreLookedUpToo) {
  sim::DesktopState state;
  // The scan finds none of these three, so only a reference can bring them in. A launcher item
  // opens Editor and a library action names Viewer as the destination for a file; nothing refers
  // to Other, so it is not offered.
  state.installedBundles = {bundleAt("/Opt/Editor.app", "com.example.editor", "Editor"),
                            bundleAt("/Opt/Viewer.app", "com.example.viewer", "Viewer"),
                            bundleAt("/Opt/Other.app", "com.example.other", "Other")};
  load(state);
  using Command = LauncherAction::Command;
  const LauncherAction openEditor{"5-a", "a", "Editor", "", "app", Command::openApplication("com.example.editor")};
  const LauncherAction openWithViewer{
      "x",
      "a",
      "View",
      "",
      "app",
      Command::openTarget(LauncherAction::OpenTarget::file("/tmp/a.png"),
                          LauncherAction::OpenTargetDestination::specificApplication("com.example.viewer"))};
  {
    // A separate store writes the items so that the seed has the real stored form, and its keys
    // are then copied into the fixture's defaults. The writer's scan is still queued on the shared
    // executor when this block ends, so it runs inside makeStore, after the writer is gone.
    RecordingUserDefaults seed;
    ProSettingsStore writer(
        seed, std::make_shared<FixedInstalledApplications>(std::vector<InstalledApplicationChoice>{}), executor);
    writer.setLauncherItems({LauncherItem{"5", "5", "Mine", "star", std::nullopt, std::nullopt, {openEditor}}});
    writer.setCustomActionLibraryItems({openWithViewer});
    for (const QString& key : seed.inner.keys()) ASSERT_TRUE(defaults.inner.setValue(key, *seed.inner.value(key)));
  }
  auto store = makeStore();
  EXPECT_EQ(store->availableApplications(),
            (Choices{{"com.example.editor", "Editor"}, {"com.example.viewer", "Viewer"}}));
}

TEST(ExternalVolumeFilter, KeepsReadableEjectableNonInternalVolumes) {
  struct Case {
    std::optional<VolumeResourceValues> values;
    bool external;
  };
  using V = VolumeResourceValues;
  // Missing values do not all count alike. The internal flag refuses a volume only when it is
  // true, so an absent one passes, while the first flag and the ejectable flag must be present and
  // true.
  const Case cases[] = {
      {V{true, false, true, "Disk Image"}, true},
      {V{true, std::nullopt, true, std::nullopt}, true},  // internal not given
      {V{true, true, true, "Internal"}, false},
      {V{true, false, false, "Fixed"}, false},
      {V{true, false, std::nullopt, "Unknown"}, false},  // ejectable not given
      {V{false, false, true, "Folder"}, false},
      {V{std::nullopt, false, true, "Folder"}, false},
      {std::nullopt, false},  // values could not be read
  };
  for (const Case& c : cases) {
    const MountedVolume volume{"/Volumes/X", c.values};
    // The label also reads "unreadable" when only the name is missing, as in the second case.
    EXPECT_EQ(isExternalVolume(volume), c.external)
        << (c.values && c.values->localizedName ? c.values->localizedName->toStdString() : "unreadable");
  }
}

TEST_F(OfferedChoicesTest, ExternalVolumesAreReadOnceAtCreationAndSortedByName) {
  sim::DesktopState state;
  auto volume = [](const char* path, std::optional<QString> name, std::optional<bool> internal,
                   std::optional<bool> ejectable) {
    sim::VolumeState v;
    v.mountPath = path;
    v.name = name;
    v.internal = internal;
    v.ejectable = ejectable;
    return v;
  };
  state.volumes = {volume("/", "Macintosh HD", true, false), volume("/Volumes/zeta", "zeta", false, true),
                   volume("/Volumes/Backup", std::nullopt, std::nullopt, true),  // named by its path
                   volume("/Volumes/Alpha", "Alpha", false, true)};
  // Apart from path and name, Hidden and Broken match Alpha except for one setting each, so their
  // absence below shows that this one setting is enough to refuse a volume.
  sim::VolumeState hidden = volume("/Volumes/Hidden", "Hidden", false, true);
  hidden.hidden = true;
  sim::VolumeState unreadable = volume("/Volumes/Broken", "Broken", false, true);
  unreadable.valuesReadable = false;
  state.volumes.push_back(hidden);
  state.volumes.push_back(unreadable);
  load(state);

  auto store = makeStore();
  const QList<ExternalVolumeChoice> expected = {
      {"/Volumes/Alpha", "Alpha"}, {"/Volumes/Backup", "Backup"}, {"/Volumes/zeta", "zeta"}};
  EXPECT_EQ(store->externalVolumes(), expected);

  // The store keeps the snapshot from its creation, so emptying the desktop does not change its
  // list.
  desktop.withState([](sim::DesktopState& s) { s.volumes.clear(); });
  EXPECT_EQ(store->externalVolumes(), expected);

  // The eject check uses the same filter on the volumes mounted at that moment.
  load(state);
  // A trailing slash in the request is ignored, so "/Volumes/Backup/" finds the volume mounted at
  // "/Volumes/Backup". A parent folder, a relative path or an empty text matches nothing, and an
  // exact path does not help an internal, hidden or unreadable volume.
  EXPECT_EQ(mountedExternalVolume(volumes, "/Volumes/Backup/"), (ExternalVolumeChoice{"/Volumes/Backup", "Backup"}));
  for (const char* refused : {"/", "/Volumes", "/Volumes/Hidden", "/Volumes/Broken", "Volumes/Backup", ""})
    EXPECT_EQ(mountedExternalVolume(volumes, refused), std::nullopt) << refused;
}

}  // namespace
}  // namespace quorvix
