// The new-action wizard as a modal sheet over the settings window, bound to the wizard's own state.
#pragma once

#include "settings_ui/new_launcher_action_wizard.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace quorvix {

class SegmentedControl;

class NewActionWizardDialog : public QDialog {
 public:
  // Create hands the action to `onCreate` and closes; Cancel closes.
  NewActionWizardDialog(QList<InstalledApplicationChoice> availableApplications,
                        NewLauncherActionWizard::OnCreate onCreate, FileRoots roots, QWidget* parent);
  NewLauncherActionWizard& wizard() { return wizard_; }
  void refresh();

 private:
  NewLauncherActionWizard wizard_;
  SegmentedControl* kind_;
  QLineEdit* title_;
  QWidget* appRow_;
  QComboBox* application_;
  QWidget* targetRows_;
  QComboBox* targetType_;
  QLineEdit* targetValue_;
  QComboBox* destination_;
  QComboBox* specificApplication_;
};

}  // namespace quorvix
