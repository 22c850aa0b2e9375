// The General section: the Permissions, Theme, Switching, Default Apps and Reserved Shortcuts cards,
// bound to the settings view; they keep no state of their own.
#pragma once

#include "settings_ui/settings_card.h"

#include <functional>
#include <vector>

class QComboBox;
class QPushButton;
class QVBoxLayout;

namespace quorvix {

class ProSettingsView;
class SegmentedControl;
class SettingsLabel;
class PermissionStatusRow;
class ProminentButton;

class GeneralPane : public PanelShadowHost {
 public:
  GeneralPane(ProSettingsView& view, QWidget* parent = nullptr);
  // Shows the view's and the store's current values.
  void refresh();
  // The scroll area sizes the pane by its hint: the height its cards need at the current width.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 public:

 private:
  QWidget* buildPermissionsContent();
  QWidget* buildThemeContent();
  QWidget* buildSwitchingContent();
  QWidget* buildDefaultAppsContent();
  QWidget* buildReservedShortcutsContent();
  void refreshReservedRows();

  ProSettingsView& view_;
  PermissionStatusRow* accessibilityRow_ = nullptr;
  PermissionStatusRow* screenRecordingRow_ = nullptr;
  QComboBox* themePicker_ = nullptr;
  SegmentedControl* colorModePicker_ = nullptr;
  SegmentedControl* orderingPicker_ = nullptr;
  QComboBox* browserPicker_ = nullptr;
  QComboBox* terminalPicker_ = nullptr;
  QComboBox* shortcutPicker_ = nullptr;
  QComboBox* shortcutAppPicker_ = nullptr;
  ProminentButton* assignButton_ = nullptr;
  SettingsLabel* noAssignmentsLabel_ = nullptr;
  QWidget* reservedList_ = nullptr;
  QVBoxLayout* reservedListLayout_ = nullptr;
  QStringList shownRows_;  // what the list holds: letter, name and identifier of each row
};

}  // namespace quorvix
