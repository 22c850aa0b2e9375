// Loading scenarios: the built-in default, and malformed documents that must leave the desktop unchanged.
#include "platform/bundle.h"
#include "platform/sim/sim_desktop.h"
#include "support/special_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

namespace quorvix::sim {
namespace {

// Loads scenario documents into a simulated desktop and compares snapshots of it with what the
// documents say. A load returns an error value or nothing; on success the desktop holds the
// displays, applications, windows and volumes, and its simulated disk holds the bundles and files,
// reached through fileRoots. A failed load names the file, the place in the document and the
// problem, and leaves the earlier desktop and disk in place. The tests cover the built-in
// scenario, faulty documents, unreadable files and the values used when keys are left out.
TEST(DefaultScenarioTest, DescribesAConsistentDesktop) {
  SimDesktop desktop;
  const auto error = desktop.loadDefaultScenario();
  ASSERT_FALSE(error) << error->message().toStdString();
  const DesktopState s = desktop.snapshot();

  ASSERT_EQ(s.displays.size(), 2u);
  // Exactly one display is the main one; none or two would both fail.
  EXPECT_EQ(std::count_if(s.displays.begin(), s.displays.end(), [](auto& d) { return d.isMain; }), 1);
  int ordinary = 0, fullScreen = 0;
  for (const auto& d : s.displays) {
    EXPECT_TRUE(d.currentSpace);
    // The conditional picks which counter to raise. A Space of a type other than full screen
    // counts as ordinary.
    for (const auto& space : d.spaces) (space.type == kFullScreenSpaceType ? fullScreen : ordinary)++;
  }
  EXPECT_GE(ordinary, 3);
  EXPECT_EQ(fullScreen, 1);

  EXPECT_GE(s.applications.size(), 10u);
  auto count = [&](auto pred) { return std::count_if(s.applications.begin(), s.applications.end(), pred); };
  EXPECT_EQ(count([](auto& a) { return a.active; }), 1);
  EXPECT_GE(count([](auto& a) { return a.hidden; }), 1);
  EXPECT_GE(count([](auto& a) { return a.activationPolicy == ActivationPolicy::accessory; }), 1);
  // Some regular application has to lack a bundle identifier, so that code run on this desktop
  // meets that case.
  EXPECT_GE(count([](auto& a) { return !a.bundleIdentifier && a.activationPolicy == ActivationPolicy::regular; }), 1);
  EXPECT_GE(count([](auto& a) { return !a.icon.isNull(); }), 10);

  auto isCurrent = [&](SpaceID id) {
    // currentSpace may be unset, and an unset optional never equals an id, so such a display makes
    // no Space current.
    return std::any_of(s.displays.begin(), s.displays.end(), [id](auto& d) { return d.currentSpace == id; });
  };
  EXPECT_TRUE(std::any_of(s.windows.begin(), s.windows.end(), [](auto& w) { return !w.title; }));
  EXPECT_TRUE(std::any_of(s.windows.begin(), s.windows.end(), [&](auto& w) {
    // Looks for an ordinary-layer window on a Space that is not showing. The empty check must
    // stand before front(), which is undefined on an empty list.
    return w.layer == 0 && !w.spaces.empty() && !isCurrent(w.spaces.front());
  }));
  EXPECT_EQ(s.permissions.accessibilityTrusted, true);
  EXPECT_EQ(s.permissions.screenRecordingGranted, false);

  // Bundles and volumes exist on the simulated disk.
  const FileRoots roots = desktop.fileRoots();
  // Scenario paths are model paths; hostPath turns them into real ones under the simulated root
  // before anything touches the disk.
  const auto terminal = Bundle::open(roots.hostPath("/System/Applications/Utilities/Terminal.app"));
  ASSERT_TRUE(terminal);
  EXPECT_EQ(terminal->bundleIdentifier(), QStringLiteral("com.apple.Terminal"));
  // The tilde has to be expanded first, because hostPath gives an empty string for a path that
  // starts with one.
  EXPECT_TRUE(Bundle::open(roots.hostPath(roots.expandTilde("~/Applications/Sketchpad.app"))));
  const auto external = std::find_if(s.volumes.begin(), s.volumes.end(), [](auto& v) {
    // Both flags may be unset. Unset ejectable does not match, while unset internal does: only a
    // volume stated to be internal is ruled out.
    return v.ejectable == true && v.internal != true;
  });
  // The iterator is dereferenced below, so finding nothing has to end the test here.
  ASSERT_NE(external, s.volumes.end());
  EXPECT_TRUE(QFileInfo(roots.hostPath(external->mountPath)).isDir());
  EXPECT_TRUE(QFileInfo(roots.hostPath(roots.expandTilde("~/Documents/notes.txt"))).isFile());
}

// A small valid document the malformed cases start from.
const char* const kBase = R"({
  "displays": [ { "id": 1, "frame": { "x": 0, "y": 0, "width": 800, "height": 600 },
                  "spaces": [ { "id": 1, "current": true }, { "id": 2 } ] } ],
  "applications": [ { "pid": 10, "bundleIdentifier": "com.example.base", "name": "Base" } ],
  "windows": [ { "number": 5, "pid": 10, "title": "Base", "spaces": [1],
                 "bounds": { "x": 0, "y": 0, "width": 10, "height": 10 } } ]
})";

// One faulty document and the error it must give. A row is checked on its own against the desktop
// loaded from kBase, so it needs only the parts that lead to its fault.
struct MalformedCase {
  const char* json;
  // The path to the faulty value, with array positions counted from 0. It is empty when the
  // document as a whole is at fault, as with invalid JSON.
  const char* location;
  const char* problem;  // a part of the problem text
};

const MalformedCase kMalformed[] = {
    {"{ \"applications\": [", "", "invalid JSON"},
    {"[1, 2]", "", "must be a JSON object"},
    {R"({"format": 2})", "format", "out of range"},
    {R"({"colour": "red"})", "colour", "unknown key"},
    {R"({"applications": {}})", "applications", "must be an array"},
    {R"({"applications": [{}]})", "applications[0].pid", "is required"},
    {R"({"applications": [{"pid": "10"}]})", "applications[0].pid", "must be an integer"},
    {R"({"applications": [{"pid": 1.5}]})", "applications[0].pid", "must be an integer"},
    {R"({"applications": [{"pid": 2147483648}]})", "applications[0].pid", "out of range"},
    {R"({"applications": [{"pid": 3}, {"pid": 4}, {"pid": 3}]})", "applications[2].pid", "duplicate pid 3"},
    {R"({"applications": [{"pid": 3, "name": 7}]})", "applications[0].name", "must be a text"},
    {R"({"applications": [{"pid": 3, "activationPolicy": "background"}]})", "applications[0].activationPolicy", "must be"},
    {R"({"applications": [{"pid": 3, "activationPolicy": 3}]})", "applications[0].activationPolicy", "out of range"},
    {R"({"applications": [{"pid": 3, "active": true}, {"pid": 4, "active": true}]})", "applications[1].active", "only one"},
    {R"({"applications": [{"pid": 3, "iconColor": "not-a-colour"}]})", "applications[0].iconColor", "not a colour"},
    {R"({"applications": [{"pid": 3, "iconImage": "missing.png"}]})", "applications[0].iconImage", "cannot read"},
    {R"({"applications": [{"pid": 3, "hidden": "yes"}]})", "applications[0].hidden", "true or false"},
    {R"({"applications": [{"pid": 3, "focusedWindow": 9}]})", "applications[0].focusedWindow", "not a window of pid 3"},
    {R"({"applications": [{"pid": 3}], "windows": [{"number": 1, "pid": 4, "bounds": {"x":0,"y":0,"width":1,"height":1}}]})",
     "windows[0].pid", "no application has pid 4"},
    {R"({"applications": [{"pid": 3}], "windows": [{"number": 1, "pid": 3, "bounds": {"x":0,"y":0,"width":1,"height":1}},
                                                   {"number": 1, "pid": 3, "bounds": {"x":0,"y":0,"width":1,"height":1}}]})",
     "windows[1].number", "duplicate window number 1"},
    {R"({"applications": [{"pid": 3}], "windows": [{"number": 1, "pid": 3}]})", "windows[0].bounds", "is required"},
    {R"({"applications": [{"pid": 3}], "windows": [{"number": 1, "pid": 3, "bounds": {"x":0,"y":0,"width":"1","height":1}}]})",
     "windows[0].bounds.width", "must be a number"},
    {R"({"displays": [{"id": 1, "frame": {"x":0,"y":0,"width":1,"height":1}, "spaces": [{"id": 1}]}],
         "applications": [{"pid": 3}],
         "windows": [{"number": 1, "pid": 3, "spaces": [1, 12], "bounds": {"x":0,"y":0,"width":1,"height":1}}]})",
     "windows[0].spaces[1]", "Space 12 is not declared"},
    {R"({"applications": [{"pid": 3}], "windows": [{"number": 1, "pid": 3, "tittle": "x", "bounds": {"x":0,"y":0,"width":1,"height":1}}]})",
     "windows[0].tittle", "unknown key"},
    {R"({"applications": [{"pid": 3}], "windows": [{"number": 1, "pid": 3, "bounds": {"x":0,"y":0,"width":1,"height":1},
                                                   "accessibility": {"frame": {"x": 0}}}]})",
     "windows[0].accessibility.frame.y", "is required"},
    {R"({"displays": [{"id": 1}]})", "displays[0].frame", "is required"},
    {R"({"displays": [{"id": 1, "frame": {"x":0,"y":0,"width":1,"height":1}},
                      {"id": 1, "frame": {"x":0,"y":0,"width":1,"height":1}}]})", "displays[1].id", "duplicate display id 1"},
    {R"({"displays": [{"id": 1, "main": true, "frame": {"x":0,"y":0,"width":1,"height":1}},
                      {"id": 2, "main": true, "frame": {"x":0,"y":0,"width":1,"height":1}}]})", "displays[1].main", "only one"},
    {R"({"displays": [{"id": 1, "frame": {"x":0,"y":0,"width":1,"height":1},
                       "spaces": [{"id": 1, "current": true}, {"id": 2, "current": true}]}]})",
     "displays[0].spaces[1].current", "only one current Space"},
    {R"({"displays": [{"id": 1, "frame": {"x":0,"y":0,"width":1,"height":1}, "spaces": [{"id": 5}]},
                      {"id": 2, "frame": {"x":0,"y":0,"width":1,"height":1}, "spaces": [{"id": 5}]}]})",
     "displays[1].spaces[0].id", "duplicate Space id 5"},
    {R"({"installedApplications": [{"folder": "Applications", "name": "A.app"}]})",
     "installedApplications[0].folder", "absolute path"},
    {R"({"installedApplications": [{"folder": "/Applications", "name": "../../escape.app"}]})",
     "installedApplications[0].name", "relative path inside the folder"},
    {R"({"installedApplications": [{"folder": "/Applications", "name": "A.app"}, {"folder": "/Applications/", "name": "A.app"}]})",
     "installedApplications[1].name", "duplicate bundle"},
    {R"({"installedApplications": [{"folder": "/Applications", "name": "A.app", "info": []}]})",
     "installedApplications[0].info", "must be an object"},
    {R"({"installedApplications": [{"folder": "/Applications", "name": "A.app", "info": {"CFBundleName": "bell\u0007"}}]})",
     "installedApplications[0].info", "CFBundleName: the text holds U+0007"},
    {R"({"installedApplications": [{"folder": "/Applications", "name": "A.app", "info": {"L": ["\ud800"]}}]})",
     "installedApplications[0].info", "L[0]: the text holds a lone surrogate"},
    {R"({"volumes": [{"name": "Backup"}]})", "volumes[0].mountPath", "is required"},
    {R"({"volumes": [{"mountPath": "/Volumes/B", "ejectable": "yes"}]})", "volumes[0].ejectable", "true or false"},
    {R"({"files": [{"path": "~/x", "kind": "folder", "contents": "a"}]})", "files[0].contents", "only a file"},
    {R"({"urlHandlers": {"https": 3}})", "urlHandlers.https", "bundle identifier"},
    {R"({"permissions": {"accessibility": 1}})", "permissions.accessibility", "true or false"},
};

TEST(ScenarioLoaderTest, MalformedScenariosNameThePlaceAndChangeNothing) {
  // One desktop serves all the cases, so a change left behind by a failed load would also show in
  // the cases after it.
  SimDesktop desktop;
  ASSERT_FALSE(desktop.loadScenarioData(kBase, "base.json"));
  // Taken once after the good load. The marker is later looked up under these same roots, so a
  // failed load must neither replace nor clear that directory.
  const FileRoots roots = desktop.fileRoots();
  QFile marker(roots.hostPath("/marker.txt"));
  // The file system stays too: a marker written after the good load survives every failed one.
  ASSERT_TRUE(QDir().mkpath(roots.hostPath("/")));
  // Opening for writing is enough to create the file; the test looks only at whether it exists.
  ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
  marker.close();

  for (const auto& c : kMalformed) {
    SCOPED_TRACE(c.json);
    const auto error = desktop.loadScenarioData(c.json, "case.json");
    // The error is dereferenced below, so a load that wrongly succeeds has to end the test here.
    ASSERT_TRUE(error);
    EXPECT_EQ(error->file, "case.json");
    EXPECT_EQ(error->location, QString(c.location));
    // The location must match in full, but the problem only in part, so wording around the key
    // phrase can change without touching the table.
    EXPECT_TRUE(error->problem.contains(QLatin1String(c.problem))) << error->problem.toStdString();
    EXPECT_TRUE(error->message().startsWith("case.json: ")) << error->message().toStdString();

    const DesktopState s = desktop.snapshot();
    // These are the counts and the pid from kBase. Many faulty documents hold applications with
    // other pids, so a partly applied load would show here.
    ASSERT_EQ(s.applications.size(), 1u);
    EXPECT_EQ(s.applications[0].pid, 10);
    ASSERT_EQ(s.windows.size(), 1u);
    EXPECT_EQ(s.displays.size(), 1u);
    EXPECT_TRUE(QFileInfo::exists(roots.hostPath("/marker.txt")));
  }
  // The live query must agree with the snapshots once all the failed loads are over.
  EXPECT_EQ(desktop.runningApplications().size(), 1u);
}

TEST(ScenarioLoaderTest, FileErrorsNameTheFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("broken.json");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(R"({"applications": [{"pid": 1}, {"pid": 1}]})");
  // Closing flushes the text; the loader opens the same path by itself and could otherwise find
  // the file empty.
  file.close();

  SimDesktop desktop;
  const auto error = desktop.loadScenarioFile(path);
  ASSERT_TRUE(error);
  // The full message is the file, the location and the problem, joined by colons. For a duplicate
  // the problem also names the first holder, here applications[0].
  EXPECT_EQ(error->message(), path + ": applications[1].pid: duplicate pid 1 (also applications[0])");

  const auto missing = desktop.loadScenarioFile(dir.filePath("absent.json"));
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->file, dir.filePath("absent.json"));
  // The file itself is at fault, so there is no place in a document to name.
  EXPECT_TRUE(missing->location.isEmpty());
}

// A scenario or an image that is not a plain file within the limit fails the load at once, naming it.
TEST(ScenarioLoaderTest, OddFilesFailTheLoadWithFileAndReason) {
  // 67,108,864 bytes, the size handed to makeOddFile for both the scenario and the image.
  constexpr qint64 kLimit = 64 * 1024 * 1024;
  for (testing::OddFile kind : testing::everyOddFile()) {
    SCOPED_TRACE(testing::describe(kind));
    // A new directory for each kind lets the fixed names odd.json and icon.png be used again.
    QTemporaryDir dir;
    SimDesktop desktop;
    // Stays in place for both loads below, as either could block on a fifo.
    testing::HangGuard guard(testing::describe(kind));

    const QString scenario = dir.filePath("odd.json");
    ASSERT_TRUE(testing::makeOddFile(kind, scenario, kLimit));
    const auto error = desktop.loadScenarioFile(scenario);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->file, scenario);
    EXPECT_TRUE(error->problem.startsWith("cannot read the file: it ")) << error->problem.toStdString();

    // The same kind of odd file now stands in for the image, while the scenario that names it is a
    // plain, valid file. Only the image can make this load fail.
    ASSERT_TRUE(testing::makeOddFile(kind, dir.filePath("icon.png"), kLimit));
    QFile file(dir.filePath("icon.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"applications": [{"pid": 1, "iconImage": "icon.png"}]})");
    file.close();
    const auto image = desktop.loadScenarioFile(dir.filePath("icon.json"));
    ASSERT_TRUE(image);
    // The location points at the key in the scenario that named the image, so the error leads to
    // the line to edit.
    EXPECT_EQ(image->location, "applications[0].iconImage");
    EXPECT_TRUE(image->problem.contains("cannot read the image")) << image->problem.toStdString();
  }
}

TEST(ScenarioLoaderTest, DefaultsAndOptionalValues) {
  QTemporaryDir dir;
  // The unusual size of 8 by 8 lets the test tell later that the icon came from this file.
  QImage image(8, 8, QImage::Format_ARGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(dir.filePath("icon.png")));
  QFile file(dir.filePath("s.json"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Mixes values that are given, null and left out. The first application's focusedWindow is left
  // out, and the second's names window 8, which is declared further down, so references have to be
  // checked against the whole document and not in reading order.
  file.write(R"({
    "home": "/Users/tester",
    "displays": [ { "id": 4, "frame": { "x": 0, "y": 0, "width": 10, "height": 10 },
                    "spaces": [ { "id": 3, "type": 2 } ] } ],
    "applications": [
      { "pid": 1, "iconImage": "icon.png", "activationPolicy": 1, "bundleIdentifier": null },
      { "pid": 2, "bundleIdentifier": "com.example.two", "name": "Two", "focusedWindow": 8, "bundlePath": "~/Apps/Two.app" } ],
    "windows": [ { "number": 8, "pid": 2, "title": null, "bounds": { "x": 1, "y": 2, "width": 3, "height": 4 },
                   "accessibility": { "title": "From AX", "frame": null } } ],
    "installedApplications": [ { "folder": "~/Applications", "name": "Odd.app",
                                 "info": { "CFBundleIdentifier": "com.example.odd", "CFBundleDisplayName": 7, "Ratio": 0.5 } } ],
    "volumes": [ { "mountPath": "/Volumes/Disk" } ]
  })");
  file.close();

  SimDesktop desktop;
  const auto error = desktop.loadScenarioFile(dir.filePath("s.json"));
  ASSERT_FALSE(error) << error->message().toStdString();
  const DesktopState s = desktop.snapshot();
  EXPECT_EQ(s.homeDirectory, "/Users/tester");
  EXPECT_TRUE(s.displays[0].isMain);  // the only display is the main one
  // The display has a Space, but none is marked current, and the loader does not choose one.
  EXPECT_EQ(s.displays[0].currentSpace, std::nullopt);
  EXPECT_EQ(s.displays[0].spaces[0].type, 2);
  // The document gives no uuid, so the loader has to supply one.
  EXPECT_FALSE(s.displays[0].uuid.isEmpty());
  // The policy can be given as a number as well as a name; 1 is accessory.
  EXPECT_EQ(s.applications[0].activationPolicy, ActivationPolicy::accessory);
  // An explicit null counts as no value, and so does the name left out below.
  EXPECT_EQ(s.applications[0].bundleIdentifier, std::nullopt);
  EXPECT_EQ(s.applications[0].localizedName, std::nullopt);
  // The relative image name was found beside s.json, not in the working directory.
  EXPECT_EQ(s.applications[0].icon.size(), QSize(8, 8));
  EXPECT_TRUE(s.applications[1].icon.isNull());
  // The tilde in a bundle path expands to the home given in this document, not to the home of the
  // user running the test.
  EXPECT_EQ(s.applications[1].bundlePath, QStringLiteral("/Users/tester/Apps/Two.app"));
  EXPECT_EQ(s.windows[0].title, std::nullopt);
  // The accessibility title is held apart from the window title, which stays unset in the same
  // window.
  EXPECT_EQ(s.windows[0].accessibilityTitle, QStringLiteral("From AX"));
  EXPECT_EQ(s.windows[0].accessibilityFrame, std::nullopt);
  // Giving accessibility details without saying whether the window is listed leaves it listed.
  EXPECT_TRUE(s.windows[0].accessibilityListed);
  EXPECT_EQ(s.windows[0].layer, 0);
  // Flags left out stay unknown instead of becoming false, so a reader can tell the two apart.
  EXPECT_EQ(s.volumes[0].internal, std::nullopt);
  EXPECT_EQ(s.volumes[0].ejectable, std::nullopt);

  const auto bundle = Bundle::open(desktop.fileRoots().hostPath("/Users/tester/Applications/Odd.app"));
  ASSERT_TRUE(bundle);
  // The numbers went from JSON to a property list on disk and back: 7 has to come out as an
  // integer and 0.5 as a double, though JSON has one number type for both.
  EXPECT_EQ(bundle->infoValue("CFBundleDisplayName").typeId(), QMetaType::LongLong);
  EXPECT_EQ(bundle->infoValue("Ratio").typeId(), QMetaType::Double);
}

}  // namespace
}  // namespace quorvix::sim
