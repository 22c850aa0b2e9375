// The Launcher section: the slot list and the slot editor with its actions, the add-from-library
// popover and drag reordering, bound to the settings view.
#pragma once

#include "settings_ui/settings_card.h"

#include <QMap>
#include <QPointer>

class QLineEdit;
class QVBoxLayout;

namespace quorvix {

class ProSettingsView;
class ProminentButton;
class SettingsLabel;
class SlotActionRow;
class AddActionPopover;

class LauncherPane : public PanelShadowHost {
 public:
  explicit LauncherPane(ProSettingsView& view, QWidget* parent = nullptr);
  ~LauncherPane() override;
  void refresh();
  // Names this pane's drags, so only its own rows take them.
  const QString& dragSource() const { return dragSource_; }
  AddActionPopover* popover() const { return popover_; }

 private:
  void refreshSlotList();
  void refreshActions();

  ProSettingsView& view_;
  QString dragSource_;
  QVBoxLayout* slotList_ = nullptr;
  QStringList shownSlots_;
  SettingsLabel* editorPlaceholder_ = nullptr;
  QWidget* editor_ = nullptr;
  QLineEdit* slotName_ = nullptr;
  ProminentButton* addButton_ = nullptr;
  QVBoxLayout* actionList_ = nullptr;
  QMap<QString, SlotActionRow*> actionRows_;
  AddActionPopover* popover_ = nullptr;
};

}  // namespace quorvix
