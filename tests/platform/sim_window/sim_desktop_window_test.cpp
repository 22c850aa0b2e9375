// The visible simulated desktop: clicks change the model as on a Mac, every change shows at once, the
// System Settings pane grants and revokes, and each workspace action gets its line.
#include "platform/dispatch/manual_executor.h"
#include "platform/sim/sim_event_poster.h"
#include "platform/sim_window/privacy_pane.h"
#include "platform/sim_window/sim_desktop_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include <gtest/gtest.h>

namespace quorvix::sim {
namespace {

// Two displays; Mail in front on Space 1; Notes behind it; Browser on display 2; a full-screen editor.
const char* const kDesktop = R"({
  "permissions": { "accessibility": false, "screenRecording": false },
  "displays": [
    { "id": 1, "main": true, "frame": { "x": 0, "y": 0, "width": 1600, "height": 1000 },
      "spaces": [ { "id": 1, "current": true }, { "id": 2 }, { "id": 3, "type": 4 } ] },
    { "id": 2, "frame": { "x": 1600, "y": 0, "width": 1600, "height": 1000 },
      "spaces": [ { "id": 5, "current": true } ] } ],
  "applications": [
    { "pid": 10, "bundleIdentifier": "com.example.mail", "name": "Mail", "active": true, "focusedWindow": 100,
      "iconColor": "#3478F6" },
    { "pid": 11, "bundleIdentifier": "com.example.notes", "name": "Notes", "iconColor": "#FFD60A" },
    { "pid": 12, "bundleIdentifier": "com.example.browser", "name": "Browser", "iconColor": "#34C759" },
    { "pid": 13, "bundleIdentifier": "com.example.editor", "name": "Editor" },
    { "pid": 14, "name": "Hidden", "hidden": true } ],
  "windows": [
    { "number": 100, "pid": 10, "title": "Inbox", "spaces": [1], "bounds": { "x": 100, "y": 100, "width": 800, "height": 600 } },
    { "number": 110, "pid": 11, "title": "<b>Groceries</b>", "spaces": [1], "bounds": { "x": 700, "y": 300, "width": 600, "height": 500 } },
    { "number": 111, "pid": 11, "title": "Ideas", "spaces": [2], "bounds": { "x": 200, "y": 200, "width": 600, "height": 500 } },
    { "number": 120, "pid": 12, "title": "Start Page", "spaces": [5], "bounds": { "x": 1700, "y": 100, "width": 1200, "height": 800 } },
    { "number": 130, "pid": 13, "title": "main.cpp", "spaces": [3], "bounds": { "x": 0, "y": 0, "width": 1600, "height": 1000 } },
    { "number": 140, "pid": 14, "title": "Secret", "spaces": [1], "bounds": { "x": 50, "y": 50, "width": 300, "height": 300 } },
    { "number": 150, "pid": 10, "title": "Drafts", "spaces": [1], "minimized": true, "bounds": { "x": 50, "y": 50, "width": 300, "height": 300 } },
    { "number": 160, "pid": 12, "title": "Palette", "layer": 3, "spaces": [1], "bounds": { "x": 1400, "y": 850, "width": 150, "height": 100 } } ],
  "installedApplications": [
    { "folder": "/System/Applications", "name": "System Settings.app",
      "info": { "CFBundleIdentifier": "com.apple.systempreferences", "CFBundleName": "System Settings" } },
    { "folder": "/Applications", "name": "Mail.app", "info": { "CFBundleIdentifier": "com.example.mail" } } ],
  "volumes": [ { "mountPath": "/Volumes/Stick", "internal": false, "ejectable": true },
               { "mountPath": "/Volumes/Busy", "internal": false, "ejectable": true } ],
  "files": [ { "path": "~/Documents" } ],
  "urlHandlers": { "https": "com.example.browser" }
})";

// Sends a left press and release straight to the widget, so both are handled before the function
// returns. The position is local to the widget. The release carries no pressed buttons, because Qt
// leaves the released button out of that state.
void click(QWidget* widget, QPointF at) {
  QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
}

// Connects a desktop, a key event poster and the visible window through one manual executor. A
// change reaches the window and the activated list only when the main queue runs, so the tests
// choose the moment and can check the state before and after it.
class SimDesktopWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    desktop.setMainExecutor(&executor);
    ASSERT_FALSE(desktop.loadScenarioData(kDesktop, "window.json"));
    desktop.withState([](DesktopState& s) {
      // Marks the volume as in use through the model, which is what makes ejecting it fail later.
      for (VolumeState& v : s.volumes) v.inUse = v.mountPath == QLatin1String("/Volumes/Busy");
    });
    desktop.addObserver(WorkspaceNotificationName::didActivateApplication, [this](const WorkspaceNotification& n) {
      activated.push_back(n.application->processIdentifier());
    });
    window.show();
    // Delivers the changes of the setup, so each test starts with a finished scene and an empty
    // queue.
    executor.runUntilIdle();
  }
  void TearDown() override { desktop.setMainExecutor(nullptr); }

  // The rectangle is in the coordinates of the desktop view. No value means that the window is not
  // drawn, as with a hidden, minimized or off-Space one.
  std::optional<QRectF> windowRect(WindowNumber number) const {
    for (const auto& display : window.sceneLayout().displays)
      for (const auto& [shown, rect] : display.windows)
        if (shown == number) return rect;
    return std::nullopt;
  }
  // A missing chip is recorded as a failure, and the empty rectangle lets the test go on without a
  // crash.
  QRectF chipRect(SpaceID space) const {
    for (const auto& display : window.sceneLayout().displays)
      for (const auto& [id, rect] : display.spaceChips)
        if (id == space) return rect;
    ADD_FAILURE() << "no chip for Space " << space;
    return {};
  }
  // Runs the queue after the click, so the scene and the activated list are up to date when it
  // returns.
  void clickDesktop(QPointF at) {
    click(window.desktopView(), at);
    executor.runUntilIdle();
  }
  // Gathers what a click can change into one comparable value: the frontmost pid, its focused
  // window, the first window of the model's list and the current Space of the first display.
  struct Focus {
    ProcessID frontmost = 0;
    std::optional<WindowNumber> focused;
    WindowNumber frontWindow = 0;
    std::optional<SpaceID> currentSpaceOfMain;
    bool operator==(const Focus&) const = default;
  };
  Focus focus() const {
    // Reads through a const state, so asking for the focus never causes a repaint.
    return desktop.withState([](const DesktopState& s) {
      const ApplicationState* front = s.frontmostApplication();
      // Without a frontmost application the pid is 0 and no window is focused. The lists of
      // windows and displays must not be empty.
      return Focus{front ? front->pid : 0, front ? front->focusedWindow : std::nullopt, s.windows.front().number,
                   s.displays.front().currentSpace};
    });
  }

  // The order of these members matters: the poster refers to the executor and the window to both
  // the desktop and the poster, so each is declared after what it uses and destroyed before it.
  ManualExecutor executor;
  SimDesktop desktop;
  SimEventPoster poster{executor};
  SimDesktopWindow window{desktop, &poster};
  std::vector<ProcessID> activated;
};

// The model lists windows from front to back and the scene from back to front, so Mail's window
// 100, first in the model, is drawn after window 110.
TEST_F(SimDesktopWindowTest, ShowsTheCurrentSpacesVisibleWindowsBackToFrontWithTheFocusMarked) {
  const DesktopScene& scene = window.scene();
  ASSERT_EQ(scene.displays.size(), 2u);
  std::vector<WindowNumber> shown;
  for (const SceneWindow& w : scene.displays[0].windows) shown.push_back(w.number);
  // Not the hidden owner's, not the minimized one; the floating one above the others though listed last.
  EXPECT_EQ(shown, (std::vector<WindowNumber>{110, 100, 160}));
  // Index 1 is window 100, the focused window of the active application. Index 0 is window 110 of
  // Notes.
  EXPECT_TRUE(scene.displays[0].windows[1].focused);
  EXPECT_TRUE(scene.displays[0].windows[1].ownerIsFrontmost);
  EXPECT_FALSE(scene.displays[0].windows[0].focused);
  EXPECT_EQ(scene.displays[0].windows[0].title, "<b>Groceries</b>");  // drawn as it is
  EXPECT_EQ(scene.displays[1].windows.front().number, 120u);
  EXPECT_EQ(scene.frontmostName, "Mail");
  EXPECT_EQ(scene.focusedTitle, "Inbox");
  std::vector<QString> labels;
  for (const SceneSpace& space : scene.displays[0].spaces) labels.push_back(space.label);
  // Ordinary Spaces are numbered, while Space 3 takes the name of the application whose window
  // fills it.
  EXPECT_EQ(labels, (std::vector<QString>{"Desktop 1", "Desktop 2", "Editor"}));

  // Each window lies inside its display's screen, where the model puts it.
  const SceneLayout layout = window.sceneLayout();
  const SceneLayout::Display& main = layout.displays[0];
  EXPECT_TRUE(main.screen.contains(*windowRect(100)));
  // map turns a position of the model into one in the view, so the drawn corner must match the
  // window's bounds exactly.
  EXPECT_EQ(windowRect(100)->topLeft(), main.map(QPointF(100, 100)));
  EXPECT_TRUE(layout.displays[1].screen.contains(*windowRect(120)));
  // The second display begins at 1600, where the first one ends, and is therefore drawn to its
  // right.
  EXPECT_LT(main.screen.right(), layout.displays[1].screen.left());
}

TEST_F(SimDesktopWindowTest, AClickOnAWindowActivatesItLikeAClickOnAMac) {
  // Notes' window, partly behind nothing: its owner comes forward with it focused.
  const QRectF notes = *windowRect(110);
  // Window 110 reaches to 1300, 800 in the model, while window 100 ends at 900, 700, so this
  // corner belongs to Notes alone.
  clickDesktop(notes.bottomRight() - QPointF(5, 5));
  // Process 11 is in front with window 110 focused, that window now leads the model's list, and
  // Space 1 is still current.
  EXPECT_EQ(focus(), (Focus{11, 110, 110, 1}));
  EXPECT_EQ(activated, (std::vector<ProcessID>{11}));
  const std::vector<SceneWindow>& shown = window.scene().displays[0].windows;
  // The last entry is the floating window 160, which stays above all the ordinary ones, so the
  // front ordinary window is the one before it.
  EXPECT_EQ(shown[shown.size() - 2].number, 110u);  // drawn in front of the ordinary windows, marked
  EXPECT_TRUE(shown[shown.size() - 2].focused);

  // Where the two overlap, the one in front takes the click: now Notes' window again, nothing changes.
  const QRectF overlap = windowRect(100)->intersected(*windowRect(110));
  // In the model the two windows share the area from 700, 300 to 900, 700. An empty overlap would
  // make the next click meaningless.
  ASSERT_FALSE(overlap.isEmpty());
  clickDesktop(overlap.center());
  EXPECT_EQ(focus(), (Focus{11, 110, 110, 1}));
  // Clicking the window that already has the focus sends no second notification.
  EXPECT_EQ(activated.size(), 1u);

  // A window on the other display.
  clickDesktop(windowRect(120)->center());
  EXPECT_EQ(focus().frontmost, 12);
  EXPECT_EQ(focus().focused, 120u);
  EXPECT_EQ(activated, (std::vector<ProcessID>{11, 12}));

  // The menu bar and the empty wallpaper take no window click.
  clickDesktop(window.sceneLayout().displays[0].menuBar.center());
  // Four pixels inside the lower left corner, where no window of this Space reaches.
  clickDesktop(window.sceneLayout().displays[0].screen.bottomLeft() + QPointF(4, -4));
  EXPECT_EQ(activated.size(), 2u);
}

// The cases build on each other: each click starts from the Space that the previous one left
// current.
TEST_F(SimDesktopWindowTest, AClickInTheSpaceStripSwitchesSpacesAndTheFrontWindowThereTakesTheFocus) {
  const struct {
    SpaceID space;
    // For Space 2 this means that Notes (11) is in front with window 111 focused, while window 100
    // still leads the model's list and Space 2 is current.
    Focus expected;
  } cases[] = {
      {2, {11, 111, 100, 2}},  // Notes' only window there; the window list keeps its order
      {3, {13, 130, 100, 3}},  // the full-screen Space
      {1, {10, 100, 100, 1}},  // back: Mail's window is the front one there
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.space);
    clickDesktop(chipRect(c.space).center());
    EXPECT_EQ(focus(), c.expected);
    // Exactly the clicked Space is marked, so the mark of the previous one has to go.
    for (const SceneSpace& space : window.scene().displays[0].spaces) EXPECT_EQ(space.current, space.id == c.space);
  }
  // Each switch brought another application forward and was reported once.
  EXPECT_EQ(activated, (std::vector<ProcessID>{11, 13, 10}));
  EXPECT_TRUE(windowRect(100));  // shown again
}

TEST_F(SimDesktopWindowTest, ABurstOfChangesIsShownOnceAndAtOnce) {
  // The counter tells one repaint from several, which the final picture alone could not show.
  const int before = window.sceneUpdates();
  const QRectF was = *windowRect(100);
  for (int i = 0; i < 3; ++i)
    desktop.withState([](DesktopState& s) { s.findWindow(100)->bounds.translate(100, 0); });
  desktop.withState([](DesktopState& s) { s.findWindow(100)->title = QStringLiteral("Inbox (3)"); });
  EXPECT_EQ(window.sceneUpdates(), before);  // delivered on the main queue, not inside the change
  executor.runUntilIdle();
  // Three moves and a new title are four edits, but the scene is rebuilt once.
  EXPECT_EQ(window.sceneUpdates(), before + 1);
  // Three moves of 100 make 300 units in the model, which the scale of the display turns into view
  // pixels.
  EXPECT_EQ(windowRect(100)->left(), was.left() + 300 * window.sceneLayout().displays[0].scale);
  EXPECT_EQ(window.scene().focusedTitle, "Inbox (3)");
  // Reading the model, as the switcher does all the time, repaints nothing.
  (void)desktop.runningApplications();
  // The const state keeps this a read, so no update is queued.
  desktop.withState([](const DesktopState& s) { return s.windows.size(); });
  executor.runUntilIdle();
  EXPECT_EQ(window.sceneUpdates(), before + 1);
}

TEST_F(SimDesktopWindowTest, ASystemSettingsLinkShowsThePaneWhoseTogglesGrantAndRevoke) {
  PrivacyPane* pane = window.privacyPane();
  EXPECT_FALSE(pane->isVisible());
  // The word after the question mark chooses the section, and both address forms are understood. A
  // link without it still opens the pane, but marks nothing.
  const struct {
    const char* link;
    PrivacyPane::Section section;
  } links[] = {
      {"x-apple.systempreferences:com.apple.settings.PrivacySecurity.extension?Privacy_Accessibility",
       PrivacyPane::Section::accessibility},
      {"x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture",
       PrivacyPane::Section::screenRecording},
      {"x-apple.systempreferences:com.apple.preference.security", PrivacyPane::Section::none},
  };
  for (const auto& c : links) {
    SCOPED_TRACE(c.link);
    // Hidden before each link, so that being visible afterwards is the work of this link and not
    // of the one before.
    pane->hide();
    desktop.openURL(QUrl(QString::fromLatin1(c.link)));
    executor.runUntilIdle();
    EXPECT_TRUE(pane->isVisible());
    EXPECT_EQ(pane->markedSection(), c.section);
  }
  EXPECT_TRUE(window.sceneLayout().displays[0].screen.contains(QRectF(pane->geometry()).topLeft()));

  // The toggles follow the model, and change it.
  EXPECT_FALSE(pane->accessibilityToggle()->isChecked());
  // Goes through real mouse events, to show that the toggle can be reached where it is drawn. The
  // later clicks call the button directly.
  click(pane->accessibilityToggle(), QPointF(pane->accessibilityToggle()->rect().center()));
  executor.runUntilIdle();
  EXPECT_EQ(desktop.withState([](const DesktopState& s) { return s.permissions.accessibilityTrusted; }), true);
  // The scene follows as well, not just the model.
  EXPECT_TRUE(window.scene().permissions.accessibilityTrusted);
  // Both toggles are clicked before the queue runs. One grants screen recording and the other
  // revokes the accessibility just granted, and neither may undo the other.
  pane->screenRecordingToggle()->click();
  pane->accessibilityToggle()->click();
  executor.runUntilIdle();
  EXPECT_EQ(desktop.withState([](const DesktopState& s) { return s.permissions; }).screenRecordingGranted, true);
  EXPECT_EQ(desktop.withState([](const DesktopState& s) { return s.permissions; }).accessibilityTrusted, false);
  // The opposite direction: an edit of the model moves the toggle once the change is delivered.
  desktop.withState([](DesktopState& s) { s.permissions.screenRecordingGranted = false; });
  executor.runUntilIdle();
  EXPECT_FALSE(pane->screenRecordingToggle()->isChecked());

  // Closed by its button; the System Settings application opened directly shows it again.
  pane->findChild<QToolButton*>("closeButton")->click();
  EXPECT_FALSE(pane->isVisible());
  // Opening the application carries no link, so the pane appears with no section marked.
  desktop.openApplication(QUrl::fromLocalFile("/System/Applications/System Settings.app"), {});
  executor.runUntilIdle();
  EXPECT_TRUE(pane->isVisible());
  EXPECT_EQ(pane->markedSection(), PrivacyPane::Section::none);
  // Other applications and links do not.
  pane->hide();
  desktop.openApplication(QUrl::fromLocalFile("/Applications/Mail.app"), {});
  // The query names a privacy section, but the scheme is https, so the word alone must not open
  // the pane.
  desktop.openURL(QUrl("https://example.com/?Privacy_Accessibility"));
  executor.runUntilIdle();
  EXPECT_FALSE(pane->isVisible());
}

// Failed actions get a line too, and the lines keep the order of the calls although several are
// delivered together.
TEST_F(SimDesktopWindowTest, EachWorkspaceActionGetsOneLine) {
  // The space in the address is shown as it is and not as %20.
  desktop.openURL(QUrl("https://example.com/a b"));
  desktop.openURL(QUrl::fromLocalFile("/Users/demo/Documents"));
  // The line names the application without its folder and its .app ending.
  desktop.openURLs({QUrl::fromLocalFile("/Users/demo/Documents")}, QUrl::fromLocalFile("/Applications/Mail.app"), {});
  EXPECT_TRUE(desktop.unmountAndEjectDevice("/Volumes/Stick"));
  // The volume was marked as in use in SetUp, so the call fails and its line says so.
  EXPECT_FALSE(desktop.unmountAndEjectDevice("/Volumes/Busy"));
  executor.runUntilIdle();
  ApplicationState launched;
  // The pid is given here, so the expected line can name it and the termination below can find the
  // process.
  launched.pid = 42;
  launched.localizedName = QStringLiteral("Clock");
  desktop.launchApplication(launched);
  desktop.terminateApplication(42);
  executor.runUntilIdle();
  // Control is held while Up Arrow is pressed and released, as for a shortcut. All four events are
  // posted before the queue runs and share one line.
  for (const auto& [key, down] : {std::pair{59, true}, {126, true}, {126, false}, {59, false}})
    poster.post(EventTapLocation::hidEventTap, KeyboardEvent{VirtualKeyCode(key), down, 0});
  executor.runUntilIdle();
  // In the last line a downward arrow after a key's name stands for its press and an upward arrow
  // for its release.
  EXPECT_EQ(window.actionLines(), (QStringList{
                                      "Opened URL https://example.com/a b",
                                      "Opened file /Users/demo/Documents",
                                      "Opened /Users/demo/Documents with Mail",
                                      "Ejected volume /Volumes/Stick",
                                      "Could not eject /Volumes/Busy",
                                      "Launched Clock (pid 42)",
                                      "Terminated Clock (pid 42)",
                                      "Posted keys Control\u2193 Up Arrow\u2193 Up Arrow\u2191 Control\u2191",
                                  }));
}

TEST_F(SimDesktopWindowTest, StatusItemsSitAtTheRightOfEveryMenuBarAndReportWhereTheirMenuOpens) {
  // Collects the points handed to the handler, so both the number of calls and the position can be
  // checked.
  std::vector<QPoint> clicks;
  QImage glyph(16, 16, QImage::Format_ARGB32_Premultiplied);
  glyph.fill(Qt::black);
  const auto first = window.addStatusItem({glyph, "Quorvix", [&](QPoint p) { clicks.push_back(p); }});
  // This item has an empty handler, which must not be called when the item is clicked.
  const auto second = window.addStatusItem({glyph, "Other", {}});
  // The displays have the ids 1 and 2 and stand in the layout in that order, so the index is the
  // id less one.
  for (DisplayID display : {1u, 2u}) {
    const auto& bar = window.sceneLayout().displays[display - 1].menuBar;
    const QRectF a = *window.statusItemRect(first, display);
    const QRectF b = *window.statusItemRect(second, display);
    EXPECT_TRUE(bar.contains(a));
    // The half pixel allows the two items to touch.
    EXPECT_LT(b.right(), a.left() + 0.5);  // added later: further left
    // The first item ends less than 16 pixels from the right end of the menu bar.
    EXPECT_GT(a.right(), bar.right() - 16);
  }
  // Kept from before the removal, to compare the second item's new place with it.
  const QRectF firstOnMain = *window.statusItemRect(first, 1);
  const QRectF item = *window.statusItemRect(first, 2);
  // Sent without running the queue afterwards, since the handler is called during the click
  // itself.
  click(window.desktopView(), item.center());
  ASSERT_EQ(clicks.size(), 1u);
  // The menu opens at the lower left corner of the item that was clicked, here the one on display
  // 2, given in global coordinates.
  EXPECT_EQ(clicks[0], window.desktopView()->mapToGlobal(item.bottomLeft().toPoint()));
  click(window.desktopView(), window.statusItemRect(second, 1)->center());  // no handler: nothing
  // Clicks on status items must not activate any application.
  EXPECT_EQ(activated.size(), 0u);
  window.removeStatusItem(first);
  EXPECT_FALSE(window.statusItemRect(first, 1));
  EXPECT_EQ(window.statusItemRect(second, 1)->right(), firstOnMain.right());  // moved into the free place
}

// Writes two pictures for a person to look at. The test itself checks only that they can be made
// and saved and that the first has the right size.
TEST_F(SimDesktopWindowTest, RendersTidilyForALook) {
  // Replaces the fixture's scenario with the default one, so the picture shows that desktop.
  ASSERT_FALSE(desktop.loadDefaultScenario());
  QImage glyph(32, 32, QImage::Format_ARGB32_Premultiplied);
  // Starts transparent, so only the rounded shape drawn below is visible in the menu bar.
  glyph.fill(Qt::transparent);
  {
    // The painter has its own block, because it must be finished before the image is used.
    QPainter painter(&glyph);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::black);
    painter.drawRoundedRect(QRectF(4, 6, 24, 20), 4, 4);
  }
  window.addStatusItem({glyph, "Quorvix", {}});
  poster.post(EventTapLocation::hidEventTap, KeyboardEvent{103, true, 0});
  poster.post(EventTapLocation::hidEventTap, KeyboardEvent{103, false, 0});
  desktop.openURL(QUrl::fromLocalFile("/Users/demo/Documents"));
  // Delivers the key events and the opened file first, so that the picture contains their lines.
  executor.runUntilIdle();
  window.resize(1280, 820);
  // Applies the new size to the child widgets now, since a layout otherwise waits for the event
  // loop.
  window.layout()->activate();
  const QString dir = QStringLiteral(QUORVIX_TEST_OUTPUT_DIR "/sim_window");
  // The folder may not exist yet, and saving an image does not create it.
  ASSERT_TRUE(QDir().mkpath(dir));
  const QImage image = window.grab().toImage();
  EXPECT_TRUE(image.save(dir + QStringLiteral("/desktop.png")));
  desktop.openURL(QUrl("x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture"));
  executor.runUntilIdle();
  EXPECT_TRUE(window.grab().toImage().save(dir + QStringLiteral("/desktop-privacy-pane.png")));
  // A grabbed picture is measured in device pixels: at a ratio of 2, a window of 1280 by 820 gives
  // 2560 by 1640.
  EXPECT_EQ(image.size(), window.size() * image.devicePixelRatio());
}

}  // namespace
}  // namespace quorvix::sim
