// What every switcher view reads besides its own fields: the palette, the appearance system colours
// resolve against, the icon source and the animation driver.
#pragma once

#include "platform/file_roots.h"
#include "switcher_ui/icon_providing.h"
#include "themes/switcher_theme.h"
#include "view/animation_driver.h"
#include "view/theme_view_color.h"

namespace quorvix {

struct SwitcherViewEnvironment {
  const SwitcherTheme* theme = &SwitcherThemeKey::defaultValue();
  ThemeAppearance appearance;
  const IconProviding* icons = nullptr;  // none: every lookup finds nothing
  AnimationDriver* animations = nullptr;  // none: transitions show their end state
  // Where "~" of a launcher action's path leads: the platform's, as the action service has it.
  FileRoots fileRoots = FileRoots::system();

  const SwitcherTheme& palette() const { return *theme; }
  ViewColor color(const ThemeColor& c) const { return viewColor(c, appearance); }
  // Progress of the transition keyed by `key` towards `on`: 0 off, 1 on.
  double transition(const QString& key, bool on) const {
    return animations ? animations->progress(key, on) : (on ? 1.0 : 0.0);
  }

  // The palette of a choice in a mode, with the matching appearance.
  static SwitcherViewEnvironment forTheme(SwitcherThemeChoice choice, SwitcherColorMode mode) {
    SwitcherViewEnvironment env;
    env.theme = &quorvix::theme(choice, mode);
    env.appearance.scheme = mode == SwitcherColorMode::light ? ColorScheme::light : ColorScheme::dark;
    return env;
  }
};

}  // namespace quorvix
