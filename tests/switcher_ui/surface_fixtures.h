// Fixture records and a fake icon source for the switcher view tests.
#pragma once

#include "launcher/default_launcher_items.h"
#include "switcher_ui/icon_providing.h"
#include "switcher_ui/switcher_surface_view.h"
#include "view/layout_tree.h"
#include "windows/shortcut_code.h"

#include <QPainter>

#include <functional>
#include <map>
#include <memory>

namespace quorvix::test {

// Answers from its maps; records every lookup in order as "kind:key".
class FakeIconProvider final : public IconProviding {
 public:
  std::optional<QImage> applicationIcon(const QString& id) const override { return look("app", id, applications); }
  std::optional<QImage> namedImage(const QString& name) const override { return look("named", name, named); }
  std::optional<QImage> fileIcon(const QString& path) const override { return look("file", path, files); }
  std::optional<QImage> bundleImage(const QString& name) const override { return look("bundle", name, bundle); }

  std::map<QString, QImage> applications, named, files, bundle;
  mutable std::vector<QString> lookups;

 private:
  std::optional<QImage> look(const char* kind, const QString& key, const std::map<QString, QImage>& from) const {
    // Logged before the search, so a miss is recorded too, for example "file:/path" with no such
    // key in the map. Tests read the order of attempts from this.
    lookups.push_back(QLatin1String(kind) + QLatin1Char(':') + key);
    const auto it = from.find(key);
    if (it == from.end()) return std::nullopt;
    return it->second;
  }
};

// A square of one colour, `size` pixels.
inline QImage solidImage(QColor color, int size = 64) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(color);
  return image;
}

// A wide image (its aspect ratio is not square), standing for the bundle's artwork.
inline QImage artworkImage() {
  QImage image(320, 160, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised pixels, so it is cleared before translucent shapes are
  // painted over it.
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(128, 128, 140, 120));
  p.setPen(Qt::NoPen);
  // Four 64 pixel squares start at 20, 92, 164 and 236, the last ending at 300, so 20 pixels stay
  // clear at each side.
  for (int k = 0; k < 4; ++k) p.drawRoundedRect(QRectF(20 + k * 72, 50, 64, 64), 10, 10);
  return image;
}

inline SwitcherWindow fixtureWindow(const QString& title, std::optional<int> display = {}, std::optional<int> space = {},
                                    bool fullScreen = false) {
  SwitcherWindow w;
  w.title = title;
  w.subtitle = QStringLiteral("~/Projects");
  w.displayIndex = display;
  w.spaceIndex = space;
  w.isFullScreen = fullScreen;
  return w;
}

inline SwitcherApplicationRef fixtureApplication(const QString& name, int windowCount, std::optional<QImage> icon = {},
                                                 const QString& code = QStringLiteral("a")) {
  auto app = std::make_shared<SwitcherApplication>(name, QStringLiteral("com.example.") + name.toLower().remove(' '),
                                                   std::move(icon), code);
  std::vector<SwitcherWindow> windows;
  for (int k = 1; k <= windowCount; ++k)
    windows.push_back(fixtureWindow(name + QStringLiteral(" window ") + QString::number(k), 1, 1 + k % 2));
  app->windows.set(std::move(windows));
  return app;
}

inline std::vector<DisplayedApplication> fixtureRows(int count, int windowsEach = 2) {
  static const char* const names[] = {"Browser", "Mail", "Terminal", "Notes", "Calendar", "Music", "Editor",
                                      "Finder", "Photos", "Messages"};
  std::vector<DisplayedApplication> rows;
  for (int k = 0; k < count; ++k) {
    // Ten names are reused with a number: row 10 is "Browser 2" and row 20 "Browser 3", which
    // keeps names, and the identifiers made from them, distinct.
    const QString name = QString::fromLatin1(names[k % 10]) + (k >= 10 ? QStringLiteral(" ") + QString::number(k / 10 + 1) : QString());
    // Window counts vary with the row: at two each, (k * 2) % 7 gives 0, 2, 4, 6, 1, 3, 5 and then
    // 0 again, so some rows have no windows. The same shortcut code goes into the record and the
    // row.
    rows.push_back({fixtureApplication(name, (k * windowsEach) % 7, std::nullopt, shortcutCodeForIndex(k)), shortcutCodeForIndex(k), k == 2});
  }
  return rows;
}

inline std::vector<DisplayedWindow> fixtureWindowRows(const SwitcherApplication& app, int page = 0) {
  std::vector<DisplayedWindow> rows;
  const auto& all = app.windows.get();
  // Pages are zero-based and hold ten: page 1 of 14 windows gives indexes 10 to 13, whose letters
  // start at a again. A page past the end gives no rows.
  for (size_t k = size_t(page) * 10; k < all.size() && k < size_t(page + 1) * 10; ++k)
    rows.push_back({all[k], QString(QChar('a' + int(k % 10))), app.shortcutCode + QChar('a' + int(k % 10))});
  return rows;
}

// A surface over `count` application rows and the default launcher slots, nothing selected.
inline SwitcherSurfaceView fixtureSurface(int count = 12) {
  SwitcherSurfaceView s;
  s.launchers = defaultLauncherItems();
  // At most one page of 30 rows is filled in, while the total keeps the full count: 45 gives 30
  // rows and (45 + 29) / 30 = 2 pages, 30 gives one page.
  s.applications = fixtureRows(std::min(count, 30));
  s.totalApplications = count;
  s.applicationPageCount = (count + 29) / 30;
  s.windowPageCount = 0;
  return s;
}

// Selects row `index` with `windowCount` windows on it (the record is replaced by one with that many).
inline void selectApplication(SwitcherSurfaceView& s, size_t index, int windowCount) {
  auto& row = s.applications.at(index);
  // Reusing the stored name gives the new record the same identifier as the old one. It starts
  // without windows, as they are built below with varied display, space and full-screen values.
  auto app = fixtureApplication(row.application->storedDisplayName, 0, std::nullopt, row.shortcutCode);
  std::vector<SwitcherWindow> windows;
  for (int k = 0; k < windowCount; ++k) {
    // Displays alternate 1, 2; spaces run 1, 2, unset; each fifth window is full screen. The fifth
    // one (k = 4) thus gets display 1, space 2 and full screen.
    SwitcherWindow w = fixtureWindow(QStringLiteral("Document %1 — %2").arg(k + 1).arg(app->storedDisplayName),
                                     1 + k % 2, k % 3 == 2 ? std::optional<int>() : std::optional<int>(1 + k % 3), k % 5 == 4);
    windows.push_back(w);
  }
  app->windows.set(std::move(windows));
  // The row and the selection must point to the same record, and the window rows and page count
  // must come from it: 14 windows give ten rows and (14 + 9) / 10 = 2 pages.
  row.application = app;
  s.selectedApplicationID = app->id;
  s.selectedApplication = app;
  s.windows = fixtureWindowRows(*app);
  s.windowPage = 0;
  s.windowPageCount = (windowCount + 9) / 10;
}

inline LayoutTree layOut(const View& view, QSizeF size = QSizeF(kSwitcherSurfaceWidth, kSwitcherSurfaceHeight)) {
  return LayoutTree(view, size);
}

// The states of the surface the render tests draw, and the two themes they draw them in.
struct SurfaceState {
  const char* name;
  // Runs after the surface has been built for the given number of applications, and changes it in
  // place.
  std::function<void(SwitcherSurfaceView&)> setUp;
  int applications;
};

// The order matters to the retained renderer test, which draws each state over the one before.
inline std::vector<SurfaceState> reviewedSurfaceStates() {
  return {
      {"nothing-selected", [](SwitcherSurfaceView&) {}, 12},
      {"application-selected", [](SwitcherSurfaceView& s) { selectApplication(s, 1, 14); }, 12},
      {"launcher-selected", [](SwitcherSurfaceView& s) { s.selectedLauncherID = s.launchers.at(2).id; }, 12},
      {"screen-recording-notice",
       [](SwitcherSurfaceView& s) {
         selectApplication(s, 0, 9);
         s.showsWindowTitlePermissionNotice = true;
       },
       12},
      {"thirty-applications", [](SwitcherSurfaceView& s) { s.applicationPage = 0; }, 45},
  };
}

inline constexpr std::pair<SwitcherThemeChoice, SwitcherColorMode> kReviewedThemes[] = {
    {SwitcherThemeChoice::original, SwitcherColorMode::dark},
    {SwitcherThemeChoice::github, SwitcherColorMode::light},
};

}  // namespace quorvix::test
