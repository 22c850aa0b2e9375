/*
 * Makes panels from one shared window class and recognises them later by that class's qualified
 * name, so a null window or one of another class answers false.
 */
#include "switcher/switcher_panel.h"

namespace quorvix {

const WindowClass& SwitcherPanel::windowClass() {
  static const WindowClass panelClass{QStringLiteral("Quorvix.SwitcherPanel"), true, true};
  return panelClass;
}

std::shared_ptr<PanelWindow> SwitcherPanel::create(PanelApplication& app, const PanelInit& init) {
  return app.makePanel(windowClass(), init);
}

bool SwitcherPanel::isSwitcherPanel(const PanelWindow* window) {
  return window && window->windowClass().qualifiedName == windowClass().qualifiedName;
}

}  // namespace quorvix
