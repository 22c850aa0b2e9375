// What an update check shows the user, and the small window that shows it.
#pragma once

#include "app/update_checker.h"

#include <QDialog>
#include <QString>

class QFormLayout;
class QLabel;
class QWidget;

namespace quorvix {

struct UpdateDialogModel {
  enum class Kind { checking, upToDate, updateAvailable, failed };
  Kind kind = Kind::checking;
  QString title;
  QString message;
  QString releaseNotesURL;  // update available, when the feed names one
  QString downloadURL;      // update available: for the user to fetch; never downloaded here
  friend bool operator==(const UpdateDialogModel&, const UpdateDialogModel&) = default;

  static UpdateDialogModel checking();
  static UpdateDialogModel forResult(const UpdateCheckResult& result, const RunningVersion& running);
};

class UpdateResultPresenting {
 public:
  virtual ~UpdateResultPresenting() = default;
  virtual void present(const UpdateDialogModel& model) = 0;
};

// One window, reused: a check in progress and its result replace each other's texts. All plain text.
class UpdateDialog final : public QDialog, public UpdateResultPresenting {
 public:
  explicit UpdateDialog(QWidget* parent = nullptr);

  void present(const UpdateDialogModel& model) override;
  const UpdateDialogModel& model() const { return model_; }

 private:
  UpdateDialogModel model_;
  QLabel* title_;
  QLabel* message_;
  QFormLayout* form_;
  QLabel* releaseNotes_;
  QLabel* download_;
};

}  // namespace quorvix
