/*
 * Collects the details of a new launcher action in a modal dialog and creates it when the user
 * confirms. The choices live in wizard_: handlers write a control's value into it, and refresh()
 * copies its state back and shows the rows that fit the chosen kind. Create finishes the wizard's
 * work before accepting the dialog, while Cancel rejects it without calling create(). The
 * constructor selects default applications and refreshes last, once all controls exist.
 */
#include "settings_ui/new_action_wizard_dialog.h"

#include "settings_ui/picker_option.h"
#include "settings_ui/settings_style.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvix {

NewActionWizardDialog::NewActionWizardDialog(QList<InstalledApplicationChoice> availableApplications,
                                             NewLauncherActionWizard::OnCreate onCreate, FileRoots roots,
                                             QWidget* parent)
    : QDialog(parent), wizard_(std::move(availableApplications), std::move(onCreate), std::move(roots)) {
  setObjectName(QStringLiteral("newActionWizard"));
  setWindowTitle(QStringLiteral("New Action"));
  setModal(true);
  // The width is fixed, so switching between action types can only affect the height.
  setFixedWidth(520);
  setMinimumHeight(360);
  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(24, 24, 24, 24);
  stack->setSpacing(18);
  auto* header = new QVBoxLayout;
  header->setSpacing(6);
  header->addWidget(new SettingsLabel(QStringLiteral("New Action"), settingsFont(17, FontWeight::semibold),
                                      SemanticColor::primary, 1.0, false, this));
  header->addWidget(new SettingsLabel(
      QStringLiteral("Create a reusable action, then add it to any slot from Action Library."), bodyFont(),
      SemanticColor::secondary, 1.0, true, this));
  stack->addLayout(header);

  auto* form = new QVBoxLayout;
  form->setSpacing(12);
  // The order matters: index 0 means openApp and index 1 means openTarget, both in the activated
  // handler and in refresh(). Reordering the segments means changing both places.
  kind_ = new SegmentedControl({QStringLiteral("Open App"), QStringLiteral("Open With")}, this);
  kind_->setObjectName(QStringLiteral("Action Type"));
  form->addWidget(kind_);
  title_ = new QLineEdit(this);
  title_->setObjectName(QStringLiteral("Action Title"));
  title_->setPlaceholderText(QStringLiteral("Action Title"));
  title_->setFont(bodyFont());
  form->addWidget(title_);
  appRow_ = new QWidget(this);
  auto* appLayout = new QFormLayout(appRow_);
  appLayout->setContentsMargins(0, 0, 0, 0);
  application_ = makeNamedPicker(QStringLiteral("Application"), appRow_);
  application_->setObjectName(QStringLiteral("wizardApplication"));
  appLayout->addRow(QStringLiteral("Application"), application_);
  form->addWidget(appRow_);
  targetRows_ = new QWidget(this);
  auto* targetLayout = new QFormLayout(targetRows_);
  targetLayout->setContentsMargins(0, 0, 0, 0);
  targetType_ = makeNamedPicker(QStringLiteral("Target Type"), targetRows_);
  // The raw value kept as item data is what the handler parses and refresh() searches for, so each
  // entry added here needs one that editorTargetTypeFromRawValue() accepts.
  for (EditorTargetType t : {EditorTargetType::folder, EditorTargetType::file, EditorTargetType::url})
    targetType_->addItem(label(t), rawValue(t));
  targetLayout->addRow(QStringLiteral("Target Type"), targetType_);
  targetValue_ = new QLineEdit(targetRows_);
  targetValue_->setObjectName(QStringLiteral("Target"));
  targetValue_->setFont(bodyFont());
  targetLayout->addRow(targetValue_);
  destination_ = makeNamedPicker(QStringLiteral("Open With"), targetRows_);
  targetLayout->addRow(QStringLiteral("Open With"), destination_);
  specificApplication_ = makeNamedPicker(QStringLiteral("Specific Application"), targetRows_);
  targetLayout->addRow(QStringLiteral("Application"), specificApplication_);
  form->addWidget(targetRows_);
  stack->addLayout(form);
  // Takes up the spare height when few rows are visible, keeping the buttons at the bottom.
  stack->addStretch();

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("cancelButton"));
  auto* create = new ProminentButton(QStringLiteral("Create"), this);
  create->setObjectName(QStringLiteral("createButton"));
  buttons->addWidget(cancel);
  buttons->addWidget(create);
  stack->addLayout(buttons);

  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // create() runs before accept(), so whoever reacts to the accepted dialog finds that call
  // already finished.
  connect(create, &QAbstractButton::clicked, this, [this] {
    wizard_.create();
    accept();
  });
  connect(kind_, &SegmentedControl::activated, this, [this](int i) {
    wizard_.setActionKind(i == 0 ? LauncherActionKind::openApp : LauncherActionKind::openTarget);
    refresh();
  });
  // No refresh here: the title is shown in this field alone, and no row or picker in refresh() is
  // derived from it.
  connect(title_, &QLineEdit::textEdited, this, [this](const QString& t) { wizard_.setTitle(t); });
  // The refresh also reads the title and target back, so whatever a setter changes besides its own
  // value becomes visible.
  connect(application_, &QComboBox::activated, this, [this](int i) {
    wizard_.setSelectedApplicationBundleIdentifier(application_->itemData(i).toString());
    refresh();
  });
  connect(targetType_, &QComboBox::activated, this, [this](int i) {
    wizard_.setTargetType(*editorTargetTypeFromRawValue(targetType_->itemData(i).toString()));
    refresh();
  });
  connect(targetValue_, &QLineEdit::textEdited, this, [this](const QString& t) {
    wizard_.setTargetValue(t);
    refresh();
  });
  connect(destination_, &QComboBox::activated, this, [this](int i) {
    wizard_.setDestination(*editorDestinationOptionFromRawValue(destination_->itemData(i).toString()));
    refresh();
  });
  // Stored apart from the Open App choice. Unlike the action editor, which shares one identifier
  // between its two pickers, each picker here has its own setter and getter, so switching the kind
  // does not mix the selections.
  connect(specificApplication_, &QComboBox::activated, this, [this](int i) {
    wizard_.setSelectedSpecificApplicationBundleIdentifier(specificApplication_->itemData(i).toString());
    refresh();
  });

  // Must come before the first refresh, which would otherwise show the pickers without these
  // defaults.
  wizard_.selectDefaultApplications();
  refresh();
}

void NewActionWizardDialog::refresh() {
  // Any kind other than openApp is shown as the second segment with the target rows, so exactly
  // one of the two groups is displayed.
  const bool openApp = wizard_.actionKind() == LauncherActionKind::openApp;
  kind_->setCurrentIndex(openApp ? 0 : 1);
  // Setting the text moves the cursor to the end, so it is done only when the wizard's title
  // differs from the field. The target field below follows the same rule, which matters because
  // each keystroke there triggers a refresh.
  if (title_->text() != wizard_.title()) {
    const QSignalBlocker block(title_);
    title_->setText(wizard_.title());
  }
  appRow_->setVisible(openApp);
  targetRows_->setVisible(!openApp);
  const QList<PickerOption> apps = applicationPickerOptions(wizard_.availableApplications());
  setPickerOptions(application_, apps, wizard_.selectedApplicationBundleIdentifier());
  setPickerOptions(specificApplication_, apps, wizard_.selectedSpecificApplicationBundleIdentifier());
  {
    const QSignalBlocker block(targetType_);
    // The index is looked up by raw value, so the selection does not depend on the order in which
    // the types were added.
    targetType_->setCurrentIndex(targetType_->findData(rawValue(wizard_.targetType())));
  }
  const EditorTargetType type = wizard_.targetType();
  targetValue_->setPlaceholderText(type == EditorTargetType::file    ? QStringLiteral("File Path")
                                   : type == EditorTargetType::folder ? QStringLiteral("Folder Path")
                                                                      : QStringLiteral("URL"));
  if (targetValue_->text() != wizard_.targetValue()) {
    const QSignalBlocker block(targetValue_);
    targetValue_->setText(wizard_.targetValue());
  }
  QList<PickerOption> destinations;
  // The choices are rebuilt on each refresh because the wizard decides which destinations it
  // offers at that moment.
  for (EditorDestinationOption o : wizard_.destinationOptions()) destinations.push_back({rawValue(o), label(o)});
  setPickerOptions(destination_, destinations, rawValue(wizard_.destination()));
  const bool specific = wizard_.destination() == EditorDestinationOption::specificApp;
  specificApplication_->setVisible(specific);
  // The "Application" label belongs to the form row and not to the picker, so hiding the picker
  // alone would leave the label behind. Hiding the row also removes its space.
  if (auto* form = qobject_cast<QFormLayout*>(targetRows_->layout())) form->setRowVisible(specificApplication_, specific);
}

}  // namespace quorvix
