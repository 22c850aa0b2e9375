/*
 * Builds the window list anew on each call from Qt's top-level widgets, keeping those that
 * `panels_` maps to a panel window and leaving out the desktop widget.
 */
#include "platform/qt/qt_application_object.h"

#include "platform/qt/qt_panel_window.h"

#include <QApplication>
#include <QWidget>

namespace quorvix {

std::vector<std::shared_ptr<PanelWindow>> QtApplicationObject::windows() const {
  std::vector<std::shared_ptr<PanelWindow>> result;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (!widget->isWindow() || widget->windowType() == Qt::Desktop) continue;
    if (auto window = panels_.windowFor(widget)) result.push_back(std::move(window));
  }
  return result;
}

void QtApplicationObject::terminate() { QCoreApplication::quit(); }

}  // namespace quorvix
