// The mock scenario lab's views: a toolbar with the appearance and scenario pickers over the real switcher
// surface fed from a MockScenarioController, and the controller's toast over the top edge.
//
// Tags: "mock-lab", "lab-toolbar", "lab-title", "lab-subtitle", "lab-appearance-picker",
// "lab-appearance-<raw value>", "lab-scenario-picker", "lab-scenario-menu", "lab-scenario-option" (one per
// scenario), "lab-scenario-menu-dismiss", "lab-toast".
#pragma once

#include "devtools/mock_scenario_controller.h"
#include "switcher_ui/switcher_surface_view.h"
#include "switcher_ui/switcher_view_environment.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace quorvix {

inline constexpr qreal kMockScenarioLabWidth = 1192;
inline constexpr qreal kMockScenarioLabHeight = 752;

enum class MockScenarioAppearance { system, original, lean, light };

inline constexpr std::array<MockScenarioAppearance, 4> allMockScenarioAppearances = {
    MockScenarioAppearance::system, MockScenarioAppearance::original, MockScenarioAppearance::lean,
    MockScenarioAppearance::light};

QString rawValue(MockScenarioAppearance appearance);
QString title(MockScenarioAppearance appearance);

// The palette the lab draws with, from its appearance and the system's colour scheme.
const SwitcherTheme& resolvedLabTheme(MockScenarioAppearance appearance, ColorScheme systemScheme);
// The scheme the lab asks for; none follows the system.
std::optional<ColorScheme> preferredColorScheme(MockScenarioAppearance appearance);

struct MockScenarioToolbar {
  QString selectedScenarioID;
  QList<MockScenarioOption> scenarioOptions;
  MockScenarioAppearance appearance = MockScenarioAppearance::system;
  std::function<void(MockScenarioAppearance)> onAppearanceChange;
  std::function<void()> onScenarioPickerTap;

  View body(const SwitcherViewEnvironment& env) const;
};

// The scenario pop-up's list, drawn in the panel under its button: a menu in a window of its own would
// count as another window becoming key, and the lab's monitor takes the keys a menu would need.
struct MockScenarioMenu {
  QString selectedScenarioID;
  QList<MockScenarioOption> scenarioOptions;
  std::function<void(const QString&)> onChoose;

  View body(const SwitcherViewEnvironment& env) const;
};

struct MockScenarioToast {
  QString message;
  View body(const SwitcherViewEnvironment& env) const;
};

// The lab's root, rebuilt from the controller on every change.
struct MockScenarioLabView {
  std::shared_ptr<MockScenarioController> controller;
  MockScenarioAppearance appearance = MockScenarioAppearance::system;
  ColorScheme systemColorScheme = ColorScheme::dark;
  std::function<void(MockScenarioAppearance)> onAppearanceChange;
  std::function<void()> onScenarioPickerTap;
  bool isScenarioMenuOpen = false;
  std::function<void(const QString&)> onScenarioChoose;
  std::function<void()> onScenarioMenuDismiss;  // a click anywhere off the open list
  // The toast as the host animates it: the text stays while it leaves; `toastKey` names one showing.
  std::optional<QString> toastText;
  QString toastKey;
  bool isToastShown = false;

  // The environment's own palette and scheme are replaced by the lab's; icons and animations are kept.
  SwitcherViewEnvironment labEnvironment(const SwitcherViewEnvironment& env) const;
  SwitcherSurfaceView surface() const;
  View body(const SwitcherViewEnvironment& env) const;
};

}  // namespace quorvix
