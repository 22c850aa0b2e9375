// The settings window's content: header, section bar and the section's pane inside the content panel,
// the review alert and the write-error notice; it hosts the settings view and binds to it.
#pragma once

#include "settings_ui/pro_settings_view.h"

#include <QWidget>

#include <memory>

class QLabel;
class QMessageBox;
class QStackedWidget;

namespace quorvix {

class ActionLibraryPane;
class GeneralPane;
class LauncherPane;
class NewActionWizardDialog;
class SectionButton;
class SettingsLabel;

class ProSettingsWidget : public QWidget {
 public:
  explicit ProSettingsWidget(std::unique_ptr<ProSettingsView> view, QWidget* parent = nullptr);
  ~ProSettingsWidget() override;

  ProSettingsView& view() const { return *view_; }
  // Shows the view's current state.
  void refresh();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QWidget* buildHeader();
  QWidget* buildContentPanel();
  void presentReviewAlert();
  void presentNewActionWizard();

  std::unique_ptr<ProSettingsView> view_;
  Subscription changes_;
  std::vector<SectionButton*> sectionButtons_;
  QStackedWidget* sections_ = nullptr;
  GeneralPane* generalPane_ = nullptr;
  LauncherPane* launcherPane_ = nullptr;
  ActionLibraryPane* actionLibraryPane_ = nullptr;
  NewActionWizardDialog* wizard_ = nullptr;
  SettingsLabel* errorLabel_ = nullptr;
  QWidget* errorNotice_ = nullptr;
  QMessageBox* reviewAlert_ = nullptr;
};

}  // namespace quorvix
