/*
 * Turns the state of an update check into texts and shows them in one reusable window. The model
 * functions build plain values without touching widgets, and present() copies such a value into
 * labels the constructor has made. Both address rows exist from the start, so present() only fills
 * them and shows or hides them.
 */
#include "app/update_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quorvix {
namespace {

QString unknownIfNone(const std::optional<QString>& value) { return value.value_or(QStringLiteral("Unknown")); }

QString describe(const QString& shortVersion, const QString& build) {
  // The two-argument arg() substitutes in one pass, so a "%2" inside a version text from the feed
  // stays as it is.
  return QStringLiteral("Quorvix %1 (%2)").arg(shortVersion, build);
}

QString failureMessage(const UpdateCheckResult& result) {
  // There is no default case, so compilers that check enum switches can point out a new failure
  // without a message. The empty return below covers values outside the enum.
  switch (result.failure) {
    case UpdateCheckFailure::refusedAddress:
      return QStringLiteral("The update feed address \u201c%1\u201d is not allowed: updates are checked only over "
                            "HTTPS, or over HTTP on this computer.")
          .arg(result.detail);
    case UpdateCheckFailure::refusedRedirect:
      return QStringLiteral("The update server redirected to \u201c%1\u201d, which is not allowed: updates are "
                            "checked only over HTTPS, or over HTTP on this computer.")
          .arg(result.detail);
    case UpdateCheckFailure::unreachable:
      return QStringLiteral("The update server could not be reached: %1").arg(result.detail);
    case UpdateCheckFailure::httpStatus:
      // The one message that takes its value from httpStatus; the others with a placeholder use
      // detail.
      return QStringLiteral("The update server answered with HTTP status %1.").arg(result.httpStatus);
    case UpdateCheckFailure::timedOut:
      // The checker's timer puts whole seconds into detail, so a limit of 15 seconds arrives as
      // "15".
      return QStringLiteral("The update server did not answer within %1 seconds.").arg(result.detail);
    case UpdateCheckFailure::tooLarge:
      return QStringLiteral("The update feed is larger than 1 MiB, so it was not read.");
    case UpdateCheckFailure::malformedFeed:
      return QStringLiteral("The update feed could not be read: %1.").arg(result.detail);
    case UpdateCheckFailure::noVersions:
      return QStringLiteral("The update feed lists no version.");
    case UpdateCheckFailure::unknownRunningVersion:
      return QStringLiteral("The version of this copy of Quorvix is unknown, so it cannot be compared with the "
                            "update feed.");
  }
  return {};
}

QLabel* plainLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  // QLabel otherwise guesses the format and could render markup found in feed text or server
  // errors. Keep this for every label that shows outside text.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

}  // namespace

UpdateDialogModel UpdateDialogModel::checking() {
  return {Kind::checking, QStringLiteral("Checking for Updates\u2026"),
          QStringLiteral("Looking for a newer version of Quorvix."), {}, {}};
}

UpdateDialogModel UpdateDialogModel::forResult(const UpdateCheckResult& result, const RunningVersion& running) {
  const QString current = describe(unknownIfNone(running.shortVersion), unknownIfNone(running.bundleVersion));
  const QString listed = describe(result.item.shortVersionString, result.item.version);
  switch (result.outcome) {
    case UpdateCheckResult::Outcome::upToDate:
      // The newest listed version can be older than the running one, so both are named. The
      // arguments are swapped in the update case below, where the listed version comes first.
      return {Kind::upToDate, QStringLiteral("Quorvix is up to date"),
              QStringLiteral("You have %1. The newest version available is %2.").arg(current, listed), {}, {}};
    case UpdateCheckResult::Outcome::updateAvailable:
      return {Kind::updateAvailable, QStringLiteral("A new version of Quorvix is available"),
              QStringLiteral("%1 is available. You have %2.").arg(listed, current), result.item.releaseNotesURL,
              result.item.downloadURL};
    // Leaves the switch so that failures share the return below, which carries no addresses.
    case UpdateCheckResult::Outcome::failed:
      break;
  }
  return {Kind::failed, QStringLiteral("Update check failed"), failureMessage(result), {}, {}};
}

UpdateDialog::UpdateDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Software Update"));
  setMinimumWidth(420);

  auto* layout = new QVBoxLayout(this);
  title_ = plainLabel(this);
  QFont bold = title_->font();
  bold.setBold(true);
  title_->setFont(bold);
  message_ = plainLabel(this);
  layout->addWidget(title_);
  layout->addWidget(message_);

  // Addresses are read whole: neither they nor their captions wrap.
  auto* form = new QFormLayout;
  form->setContentsMargins(0, 0, 0, 0);
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  // The label pointer is taken by reference so that the call sets the member itself; present()
  // later uses that label to find its row.
  auto addRow = [this, form](const QString& caption, QLabel*& value) {
    auto* captionLabel = plainLabel(this);
    captionLabel->setWordWrap(false);
    captionLabel->setText(caption);
    value = plainLabel(this);
    value->setWordWrap(false);
    form->addRow(captionLabel, value);
  };
  addRow(QStringLiteral("Release notes:"), releaseNotes_);
  addRow(QStringLiteral("Download:"), download_);
  form_ = form;
  layout->addLayout(form);

  // Ok only hides the window through accept(); nothing deletes it, so the next present() can show
  // it again.
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
}

void UpdateDialog::present(const UpdateDialogModel& model) {
  model_ = model;
  title_->setText(model.title);
  message_->setText(model.message);
  releaseNotes_->setText(model.releaseNotesURL);
  // Hides caption and address together. Models without addresses, such as the checking one,
  // thereby remove the rows an earlier result left visible.
  form_->setRowVisible(releaseNotes_, !model.releaseNotesURL.isEmpty());
  download_->setText(model.downloadURL);
  form_->setRowVisible(download_, !model.downloadURL.isEmpty());
  // Resized after the texts and row visibility are set, so the window fits the new content. show()
  // does not block, and the two calls after it bring forward a window that is already open.
  adjustSize();
  show();
  raise();
  activateWindow();
}

}  // namespace quorvix
