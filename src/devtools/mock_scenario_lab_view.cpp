/*
 * Builds the lab's view tree from plain value structs that keep no state of their own: what is
 * drawn comes from their fields and the controller, and taps go out through the callbacks.
 * MockScenarioLabView::body first derives the lab's own environment, then draws the toolbar and
 * the switcher surface with it, and stacks the open scenario list and the toast above them.
 * Colours are taken from that derived environment, so a change of appearance recolours the
 * toolbar, surface, list and toast together.
 */
#include "devtools/mock_scenario_lab_view.h"

namespace quorvix {

// Completes the segment tags, as in "lab-appearance-lean", so changing a string here changes a
// tag. A value outside the enum gives an empty string.
QString rawValue(MockScenarioAppearance appearance) {
  switch (appearance) {
    case MockScenarioAppearance::system: return QStringLiteral("system");
    case MockScenarioAppearance::original: return QStringLiteral("original");
    case MockScenarioAppearance::lean: return QStringLiteral("lean");
    case MockScenarioAppearance::light: return QStringLiteral("light");
  }
  return {};
}

QString title(MockScenarioAppearance appearance) {
  switch (appearance) {
    case MockScenarioAppearance::system: return QStringLiteral("System");
    case MockScenarioAppearance::original: return QStringLiteral("Original");
    case MockScenarioAppearance::lean: return QStringLiteral("Lean");
    case MockScenarioAppearance::light: return QStringLiteral("Light");
  }
  return {};
}

// `system` has no palette of its own: a dark system gets leanDark, the same as `lean`, and a light
// one gets originalLight, the same as `light`. `original` and `lean` stay dark whatever the system
// shows. labEnvironment keeps the address of the result, so the reference has to stay valid as
// long as that environment is used.
const SwitcherTheme& resolvedLabTheme(MockScenarioAppearance appearance, ColorScheme systemScheme) {
  const SwitcherTheme& originalDark = theme(SwitcherThemeChoice::original, SwitcherColorMode::dark);
  const SwitcherTheme& originalLight = theme(SwitcherThemeChoice::original, SwitcherColorMode::light);
  const SwitcherTheme& leanDark = theme(SwitcherThemeChoice::lean, SwitcherColorMode::dark);
  switch (appearance) {
    case MockScenarioAppearance::system: return systemScheme == ColorScheme::dark ? leanDark : originalLight;
    case MockScenarioAppearance::original: return originalDark;
    case MockScenarioAppearance::lean: return leanDark;
    case MockScenarioAppearance::light: return originalLight;
  }
  return originalDark;
}

// Has to agree with resolvedLabTheme on light and dark, since labEnvironment sets both side by
// side. With `lean` on a light system, for instance, both give dark. The empty result for `system`
// is filled in there with the system's scheme.
std::optional<ColorScheme> preferredColorScheme(MockScenarioAppearance appearance) {
  switch (appearance) {
    case MockScenarioAppearance::system: return std::nullopt;
    case MockScenarioAppearance::original:
    case MockScenarioAppearance::lean: return ColorScheme::dark;
    case MockScenarioAppearance::light: return ColorScheme::light;
  }
  return std::nullopt;
}

namespace {

View appearancePicker(const SwitcherViewEnvironment& env, MockScenarioAppearance selected,
                      const std::function<void(MockScenarioAppearance)>& onChange) {
  const SwitcherTheme& t = env.palette();
  std::vector<View> segments;
  for (MockScenarioAppearance appearance : allMockScenarioAppearances) {
    const bool isSelected = appearance == selected;
    // Each segment may grow without limit, so the four fill the width the toolbar gives the
    // picker. Of its 240 points, 4 go to the outer padding and 6 to the three gaps, which leaves
    // 230 for the segments.
    View segment = Text(title(appearance))
                       .font(ViewFont::system(11, isSelected ? FontWeight::semibold : FontWeight::medium))
                       .foreground(env.color(isSelected ? t.primaryText : t.secondaryText))
                       .lineLimit(1)
                       .frame({.maxWidth = kInfinity, .minHeight = 24});
    if (isSelected) segment = segment.background(RoundedRectangle(6).fill(env.color(t.primaryText.opacity(0.16))));
    // The callback and the value are captured by copy, because the tap comes after this function
    // has returned and its references may be gone. An empty callback makes the tap do nothing.
    segments.push_back(segment.onTap([onChange, appearance] {
                                if (onChange) onChange(appearance);
                              })
                           .tag(QStringLiteral("lab-appearance-") + rawValue(appearance)));
  }
  return HStack(VerticalAlignment::center, 2, std::move(segments))
      .padding(2)
      .background(RoundedRectangle(8).fill(env.color(t.primaryText.opacity(0.06))))
      .overlay(RoundedRectangle(8).stroke(env.color(t.toolbarBorder), 1))
      .help(QStringLiteral("Appearance"))
      .tag(QStringLiteral("lab-appearance-picker"));
}

View scenarioPicker(const SwitcherViewEnvironment& env, const QString& selectedID,
                    const QList<MockScenarioOption>& options, const std::function<void()>& onTap) {
  const SwitcherTheme& t = env.palette();
  // Starts as the id, so a selection that matches no option still shows some text. If two options
  // had the same id, the later title would win.
  QString shown = selectedID;
  for (const MockScenarioOption& option : options) {
    if (option.id == selectedID) shown = option.title;
  }
  return HStack(VerticalAlignment::center, 8,
                {Text(shown).font(ViewFont::system(12, FontWeight::medium)).foreground(env.color(t.primaryText)).lineLimit(1),
                 Spacer(),
                 Text(QStringLiteral("\u25BE")).font(ViewFont::system(12).monospaced()).foreground(env.color(t.secondaryText))})
      .padding(Edges::horizontal, 10)
      .frame({.maxWidth = kInfinity, .minHeight = 28})
      .background(RoundedRectangle(8).fill(env.color(t.primaryText.opacity(0.06))))
      .overlay(RoundedRectangle(8).stroke(env.color(t.toolbarBorder), 1))
      .onTap([onTap] {
        if (onTap) onTap();
      })
      .help(QStringLiteral("Scenario"))
      .tag(QStringLiteral("lab-scenario-picker"));
}

}  // namespace

View MockScenarioToolbar::body(const SwitcherViewEnvironment& env) const {
  const SwitcherTheme& t = env.palette();
  const View heading =
      VStack(HorizontalAlignment::leading, 3,
             {Text(QStringLiteral("Scenario Lab"))
                  .font(ViewFont::title3().weight(FontWeight::semibold))
                  .foreground(env.color(t.primaryText))
                  .tag(QStringLiteral("lab-title")),
              Text(QStringLiteral("Interactive mock data for crowded switcher states"))
                  .font(ViewFont::caption())
                  .foreground(env.color(t.secondaryText))
                  .tag(QStringLiteral("lab-subtitle"))});
  // The two pickers have fixed widths and the spacer takes up the rest, which keeps them at the
  // trailing edge. MockScenarioLabView::body relies on the 320 width and the 14 point side inset
  // to line the list up with the scenario picker.
  return HStack(VerticalAlignment::center, 12,
                {heading, Spacer(), appearancePicker(env, appearance, onAppearanceChange).frame({.width = 240}),
                 scenarioPicker(env, selectedScenarioID, scenarioOptions, onScenarioPickerTap).frame({.width = 320})})
      .padding(EdgeInsets{12, 14, 12, 14})
      .background(RoundedRectangle(12).fill(env.color(t.toolbarBackground)))
      .overlay(RoundedRectangle(12).stroke(env.color(t.toolbarBorder), 1))
      .tag(QStringLiteral("lab-toolbar"));
}

View MockScenarioMenu::body(const SwitcherViewEnvironment& env) const {
  const SwitcherTheme& t = env.palette();
  std::vector<View> rows;
  for (const MockScenarioOption& option : scenarioOptions) {
    // The same mark as in the appearance picker: heavier text and a rounded fill behind the row.
    // If the selected id is not among the options, no row is marked.
    const bool isSelected = option.id == selectedScenarioID;
    View row = HStack(VerticalAlignment::center, 8,
                      {Text(option.title)
                           .font(ViewFont::system(12, isSelected ? FontWeight::semibold : FontWeight::regular))
                           .foreground(env.color(t.primaryText))
                           .lineLimit(1),
                       Spacer()})
                   .padding(Edges::horizontal, 10)
                   .frame({.maxWidth = kInfinity, .minHeight = 26});
    if (isSelected) row = row.background(RoundedRectangle(6).fill(env.color(t.primaryText.opacity(0.14))));
    const QString id = option.id;
    // The init capture copies the member instead of capturing `this`: body() of the lab view makes
    // the menu as a local, which is gone by the time a row is tapped. The rows share one tag, so a
    // lookup has to tell them apart by position or text.
    rows.push_back(row.onTap([onChoose = onChoose, id] {
                        if (onChoose) onChoose(id);
                      })
                       .tag(QStringLiteral("lab-scenario-option")));
  }
  // Two fills lie behind the rows, the gradient's bottom colour under the toolbar's. If the
  // toolbar colour is translucent, it blends with the gradient tone and not with the surface that
  // the list covers.
  return VStack(HorizontalAlignment::leading, 0, std::move(rows))
      .padding(4)
      .background(ZStack({RoundedRectangle(8).fill(env.color(t.labGradientBottom)),
                          RoundedRectangle(8).fill(env.color(t.toolbarBackground))}))
      .overlay(RoundedRectangle(8).stroke(env.color(t.toolbarBorder), 1))
      .shadow(ViewColor::black().opacity(0.2), 12, 0, 4)
      .tag(QStringLiteral("lab-scenario-menu"));
}

// The text is white in light and dark palettes alike, so a theme's toastBackground has to be dark
// enough to carry it.
View MockScenarioToast::body(const SwitcherViewEnvironment& env) const {
  const SwitcherTheme& t = env.palette();
  return Text(message)
      .font(ViewFont::system(12, FontWeight::medium))
      .foreground(ViewColor::white())
      .padding(EdgeInsets{10, 14, 10, 14})
      .background(Capsule().fill(env.color(t.toastBackground)))
      .overlay(Capsule().stroke(env.color(t.toastBorder), 1))
      .shadow(ViewColor::black().opacity(0.2), 14, 0, 4)
      .tag(QStringLiteral("lab-toast"));
}

SwitcherViewEnvironment MockScenarioLabView::labEnvironment(const SwitcherViewEnvironment& env) const {
  // Works on a copy, so the host's environment keeps its own palette and scheme. On a light
  // system, `system` gives originalLight with light, while `original` gives originalDark with
  // dark.
  SwitcherViewEnvironment lab = env;
  lab.theme = &resolvedLabTheme(appearance, systemColorScheme);
  lab.appearance.scheme = preferredColorScheme(appearance).value_or(systemColorScheme);
  return lab;
}

// Translates the controller's current state into the surface's fields; `controller` must be set.
// The values are a snapshot, so a page change or a new selection shows only once the view has been
// built again.
SwitcherSurfaceView MockScenarioLabView::surface() const {
  const std::shared_ptr<MockScenarioController>& c = controller;
  SwitcherSurfaceView s;
  s.surfaceCornerRadius = 10;
  s.launchers = c->launchers();
  s.selectedLauncherID = c->selectedLauncherID();
  s.applications = c->displayedApplications();
  // Counts the full list, while `applications` above holds just the displayed ones, so the two can
  // differ.
  s.totalApplications = static_cast<int>(c->applications().size());
  s.selectedApplicationID = c->selectedApplicationID();
  s.selectedApplication = c->selectedApplication();
  s.windows = c->displayedWindows();
  s.showsWindowTitlePermissionNotice = false;
  s.applicationPage = c->applicationPage();
  s.applicationPageCount = c->applicationPageCount();
  s.windowPage = c->windowPage();
  s.windowPageCount = c->windowPageCount();
  // `c` is a reference, but capturing it by value copies the shared pointer. The handlers thus
  // keep the controller alive even after this view struct is gone.
  s.onLauncherTap = [c](const LauncherItem& item) { c->selectLauncher(item); };
  s.onLauncherActionTap = [c](const LauncherAction& action) { c->runLauncherAction(action); };
  s.onApplicationTap = [c](const SwitcherApplication& application) { c->handleApplicationTap(application); };
  s.onWindowTap = [c](const SwitcherWindow& window) { c->focusWindow(window); };
  // The notice is switched off above, so its handler has nothing to do.
  s.onEnableWindowTitlePermission = [] {};
  s.onApplicationPageChange = [c](int page) { c->changeApplicationPage(page); };
  s.onWindowPageChange = [c](int page) { c->changeWindowPage(page); };
  return s;
}

// Later layers lie on top: the content, then the dismiss area and the list while the list is open,
// then the toast. The toolbar is kept in a variable because the list's layer lays it out a second
// time.
View MockScenarioLabView::body(const SwitcherViewEnvironment& outer) const {
  const SwitcherViewEnvironment env = labEnvironment(outer);
  const SwitcherTheme& t = env.palette();
  const MockScenarioToolbar toolbar{controller->selectedScenarioID(), controller->scenarioOptions(), appearance,
                                    onAppearanceChange, onScenarioPickerTap};
  const View content = VStack(HorizontalAlignment::center, 14, {toolbar.body(env), surface().body(env)})
                           .padding(16)
                           .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::top})
                           .background(LinearGradient({env.color(t.labGradientTop), env.color(t.labGradientBottom)},
                                                      UnitPoint::topLeading, UnitPoint::bottomTrailing));
  std::vector<View> layers{content};
  if (isScenarioMenuOpen) {
    // Under the pop-up button: the toolbar's own layout, invisible, places the list.
    const MockScenarioMenu menu{controller->selectedScenarioID(), controller->scenarioOptions(), onScenarioChoose};
    // Comes before the list's layer, so a tap on a row reaches the row and a tap elsewhere closes
    // the list. It also covers the scenario picker, where a tap while the list is open therefore
    // dismisses it and does not toggle it.
    layers.push_back(Rectangle()
                         .fill(ViewColor::clear())
                         .onTap([dismiss = onScenarioMenuDismiss] {
                           if (dismiss) dismiss();
                         })
                         .tag(QStringLiteral("lab-scenario-menu-dismiss")));
    // The padding of 16 repeats the content's, so the invisible toolbar falls exactly on the real
    // one and the list starts 4 points below it. Without hit testing, the copy lets taps through
    // to the dismiss area. A change to the content's padding has to be made here too.
    layers.push_back(VStack(HorizontalAlignment::trailing, 4,
                            {toolbar.body(env).opacity(0).allowsHitTesting(false),
                             menu.body(env).frame({.width = 320}).padding(Edges::trailing, 14), Spacer()})
                         .padding(16));
  }
  if (toastText) {
    // Leaves upwards past the top edge while it fades.
    const double shown = env.transition(toastKey, isToastShown);
    // toastText outlives the showing, so this test is what removes the toast once it has left. At
    // 1 it is opaque and in place; at 0.25 it has a quarter of its opacity and sits 48 points
    // higher, from 0.75 times 64.
    if (shown > 0) {
      layers.push_back(MockScenarioToast{*toastText}
                           .body(env)
                           .padding(Edges::top, 18)
                           .opacity(shown)
                           .offset(0, -(1 - shown) * 64)
                           .allowsHitTesting(false));
    }
  }
  // The same constants give the panel its fixed size in MockScenarioLab, so the root fills the
  // panel exactly.
  return ZStack(Alignment::top, std::move(layers))
      .frame({.width = kMockScenarioLabWidth, .height = kMockScenarioLabHeight})
      .tag(QStringLiteral("mock-lab"));
}

}  // namespace quorvix
