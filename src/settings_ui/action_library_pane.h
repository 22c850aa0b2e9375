// The Action Library section: the searchable list of templates and own actions, and the detail column
// with the template preview or the custom action editor, bound to the settings view.
#pragma once

#include "settings_ui/settings_card.h"

class QLineEdit;
class QVBoxLayout;

namespace quorvix {

class LauncherActionEditorWidget;
class ProSettingsView;
class SettingsLabel;

class ActionLibraryPane : public PanelShadowHost {
 public:
  explicit ActionLibraryPane(ProSettingsView& view, QWidget* parent = nullptr);
  void refresh();

 private:
  void refreshLists();
  void refreshDetail();

  ProSettingsView& view_;
  QLineEdit* search_ = nullptr;
  QVBoxLayout* lists_ = nullptr;
  QStringList shownRows_;
  QWidget* editor_ = nullptr;
  QWidget* savedStatus_ = nullptr;
  bool savedShown_ = false;
  LauncherActionEditorWidget* form_ = nullptr;
  QString formActionID_;
  QWidget* preview_ = nullptr;
  class LibraryActionPreview* previewCard_ = nullptr;
  SettingsLabel* placeholder_ = nullptr;
};

}  // namespace quorvix
