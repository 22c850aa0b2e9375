/*
 * Builds a column of five cards covering permissions, theme, application ordering, default apps
 * and reserved letters. Each card's content comes from a builder method that stores its controls
 * in members and connects them to the ProSettingsView. User input goes to the view, and refresh()
 * copies the state of the view and its store back into the controls, so it needs all the builders
 * to have run first. The reserved-letter rows are rebuilt only when their data changes, but they
 * are recoloured on each refresh because the theme can change independently.
 */
#include "settings_ui/general_pane.h"

#include "launcher/pro_settings_store.h"
#include "settings_ui/pro_settings_view.h"
#include "settings_ui/settings_card.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace quorvix {

namespace {

// Stacks the label over the control; the control moves into the new box, whatever parent it was
// made with. With the default empty alignment the control fills the width of the box, as the
// segmented control does, while Qt::AlignLeft keeps a picker at its own width.
QWidget* labelledControl(const QString& label, QWidget* control, QWidget* parent, Qt::Alignment controlAlignment = {}) {
  auto* box = new QWidget(parent);
  QVBoxLayout* stack = flushColumn(box, 6);
  stack->addWidget(new SettingsLabel(label, subheadlineFont(FontWeight::semibold), SemanticColor::primary, 1.0, false, box));
  stack->addWidget(control, 0, controlAlignment);
  return box;
}

SettingsLabel* explanation(const QString& text, QWidget* parent) {
  return new SettingsLabel(text, captionFont(), SemanticColor::secondary, 1.0, true, parent);
}

QComboBox* picker(const QString& name, QWidget* parent) {
  QComboBox* box = makeNamedPicker(name, parent);
  // The pickers are created before their options are known or while these can still change. This
  // policy lets their width follow the current items, where the Qt default measures them at first
  // show.
  box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  return box;
}

QFrame* verticalDivider(int height, QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::VLine);
  line->setFixedHeight(height);
  // A plain frame draws its line in the widget's foreground role, so this sets the colour of the
  // divider.
  line->setForegroundRole(QPalette::Mid);
  return line;
}

}  // namespace

// One permission: its status line, description and optional privacy link, its buttons, over a green or
// red tint.
class PermissionStatusRow : public QWidget {
 public:
  // The row wires none of its own buttons: they are public members, and the pane connects them.
  // privacyLink stays null unless hasPrivacyLink is set, so a caller may use it only for a row
  // created with the link.
  PermissionStatusRow(const QString& title, const QString& description, bool hasPrivacyLink, QWidget* parent)
      : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    status = new PermissionStatusLabel(title, this);
    texts->addWidget(status);
    texts->addWidget(new SettingsLabel(description, captionFont(), SemanticColor::secondary, 1.0, true, this));
    if (hasPrivacyLink) {
      privacyLink = new LinkButton(QStringLiteral("See our Privacy Policy"), captionFont(), this);
      privacyLink->setObjectName(QStringLiteral("privacyPolicyLink"));
      texts->addWidget(privacyLink);
    }
    row->addLayout(texts, 1);
    secondary = new QPushButton(this);
    secondary->setObjectName(QStringLiteral("secondaryButton"));
    secondary->setFlat(true);
    secondary->setFont(bodyFont());
    secondary->setForegroundRole(QPalette::PlaceholderText);
    primary = new QPushButton(this);
    primary->setObjectName(QStringLiteral("primaryButton"));
    primary->setFont(bodyFont());
    row->addWidget(secondary, 0, Qt::AlignVCenter);
    row->addWidget(primary, 0, Qt::AlignVCenter);
  }

  // The primary button is disabled exactly when granted with no secondary button.
  void show(bool granted, const QString& primaryTitle, const QString& secondaryTitle) {
    // The status label holds the granted flag for the whole row; paintEvent() reads it back to
    // choose the tint.
    status->setGranted(granted);
    primary->setText(primaryTitle);
    secondary->setText(secondaryTitle);
    // An empty title means there is no second action, so the button is hidden instead of being
    // left blank.
    secondary->setVisible(!secondaryTitle.isEmpty());
    // Granted with an empty secondary title gives a disabled button, which then serves as a plain
    // "Granted" mark. Granted with "Revoke Access" keeps it enabled, and so does not granted,
    // whatever the titles.
    primary->setEnabled(!(granted && secondaryTitle.isEmpty()));
    // The tint is painted by hand, so the row asks for its own repaint when the state may have
    // changed.
    update();
  }

  PermissionStatusLabel* status = nullptr;
  QPushButton* primary = nullptr;
  QPushButton* secondary = nullptr;
  LinkButton* privacyLink = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool granted = status->isGranted();
    const QPalette& pal = palette();
    p.setBrush(granted ? systemGreen(pal, 0.1) : systemRed(pal, 0.08));
    p.setPen(QPen(granted ? systemGreen(pal, 0.18) : systemRed(pal, 0.18), 1));
    // The half-pixel inset keeps the one-pixel border inside the widget: at 300 wide the path runs
    // from 0.5 to 299.5 and the stroke from 0 to 300.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
  }
};

namespace {

// One reserved letter: its badge, the application's name and Remove, in the chosen palette's colours.
class ReservedShortcutRow : public QWidget {
 public:
  // The texts are taken from the assignment once, here. A changed assignment gets a new row from
  // refreshReservedRows() instead of an update to this one.
  ReservedShortcutRow(ProSettingsView& view, const AssignedApplicationShortcut& row, QWidget* parent)
      : QWidget(parent), view_(view) {
    setObjectName(QStringLiteral("reservedShortcutRow"));
    setProperty("bundleIdentifier", row.bundleIdentifier);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    badge_ = new QLabel(row.shortcut, this);
    badge_->setObjectName(QStringLiteral("shortcutBadge"));
    // Without this QLabel guesses the format and could read the shortcut as markup.
    badge_->setTextFormat(Qt::PlainText);
    badge_->setFont(fonts::resolve(ViewFont::custom(QStringLiteral("Menlo"), 12)).font);
    // The box around the letter is painted by the row over the label's geometry. These margins
    // enlarge the label beyond its text, which gives that box its padding of 8 at the sides and 4
    // above and below.
    badge_->setContentsMargins(8, 4, 8, 4);
    badge_->setAlignment(Qt::AlignCenter);
    layout->addWidget(badge_, 0, Qt::AlignVCenter);
    layout->addWidget(new SettingsLabel(row.displayName, subheadlineFont(FontWeight::medium), SemanticColor::primary,
                                        1.0, false, this), 0, Qt::AlignVCenter);
    layout->addStretch();
    auto* remove = new QPushButton(QStringLiteral("Remove"), this);
    remove->setObjectName(QStringLiteral("removeButton"));
    remove->setFlat(true);
    remove->setFont(bodyFont());
    // Copied because the row argument belongs to the caller's list, which is gone by the time the
    // button is clicked.
    const QString id = row.bundleIdentifier;
    connect(remove, &QPushButton::clicked, this, [&view, id] { view.removeReservedShortcut(id); });
    layout->addWidget(remove, 0, Qt::AlignVCenter);
    applyBadgeColour();
  }

  // The letter takes its colour from the label's palette, while the backgrounds look up the theme
  // at paint time. A theme change therefore needs both steps here: a new palette for the label and
  // a repaint of the row.
  void applyBadgeColour() {
    QPalette p = badge_->palette();
    p.setColor(QPalette::WindowText, colour(view_.reservedShortcutPalette().assignedShortcutText));
    badge_->setPalette(p);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const SwitcherTheme& theme = view_.reservedShortcutPalette();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The row and the badge share the same two theme colours. The row passes them through
    // opacity() with 0.26 and 0.52, and the badge uses them as they are, so the badge stands out
    // from the row.
    p.setBrush(colour(theme.assignedShortcutBackground.opacity(0.26)));
    p.setPen(QPen(colour(theme.assignedShortcutBorder.opacity(0.52)), 1));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    p.setBrush(colour(theme.assignedShortcutBackground));
    p.setPen(QPen(colour(theme.assignedShortcutBorder), 1));
    // The label is a direct child, so its geometry is already in the row's coordinates. Children
    // paint after their parent, which puts the letter on top of this box.
    p.drawRoundedRect(QRectF(badge_->geometry()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
  }

 private:
  // The scheme follows the switcher's colour mode from the store, not the look of the settings
  // window: with the mode set to dark, the colours resolve as dark even in a light window.
  QColor colour(const ThemeColor& c) const {
    const bool dark = view_.store().switcherColorMode() == SwitcherColorMode::dark;
    return c.resolved(ThemeAppearance::fromPalette(dark ? ColorScheme::dark : ColorScheme::light, palette()));
  }

  ProSettingsView& view_;
  QLabel* badge_;
};

}  // namespace

GeneralPane::GeneralPane(ProSettingsView& view, QWidget* parent) : PanelShadowHost(parent), view_(view) {
  setObjectName(QStringLiteral("generalPane"));
  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(16, 16, 16, 16);
  stack->setSpacing(18);
  // Each entry pairs a card's texts with the member function that builds its content. The table
  // order is the order of the cards from top to bottom.
  struct CardRow {
    const char* symbol;
    const char* title;
    const char* subtitle;
    QWidget* (GeneralPane::*content)();
  };
  const CardRow cards[] = {
      {"checkmark.shield.fill", "Permissions", "Quorvix uses these macOS permissions for reliable window switching.",
       &GeneralPane::buildPermissionsContent},
      {"paintpalette.fill", "Theme", "Choose the color system Quorvix uses.", &GeneralPane::buildThemeContent},
      {"arrow.left.arrow.right.circle.fill", "Switching", "Control how applications are ordered when switching.",
       &GeneralPane::buildSwitchingContent},
      {"square.stack.3d.up.fill", "Default Apps", "Apps used for web and terminal actions.",
       &GeneralPane::buildDefaultAppsContent},
      {"keyboard.fill", "Reserved Shortcuts", "Assign letters to apps for quick switching.",
       &GeneralPane::buildReservedShortcutsContent},
  };
  for (const CardRow& row : cards) {
    auto* card = new SettingsCard(QString::fromUtf8(row.symbol), QString::fromUtf8(row.title),
                                  QString::fromUtf8(row.subtitle), this);
    // The builder runs here and fills in the members that refresh() uses later. Adding its widget
    // to the card's layout moves it from the pane to the card.
    card->cardContent()->addWidget((this->*row.content)());
    stack->addWidget(card);
  }
  stack->addStretch();
  // Must come after the loop, because refresh() dereferences controls from all five builders.
  refresh();
}

QWidget* GeneralPane::buildPermissionsContent() {
  auto* content = new QWidget(this);
  QVBoxLayout* stack = flushColumn(content, 12);
  accessibilityRow_ = new PermissionStatusRow(
      QStringLiteral("Accessibility"), QStringLiteral("Required to inspect apps and focus the selected window."),
      false, content);
  accessibilityRow_->setObjectName(QStringLiteral("accessibilityRow"));
  screenRecordingRow_ = new PermissionStatusRow(
      QStringLiteral("Screen Recording"),
      QStringLiteral("macOS restricts access to window titles and metadata behind Screen Recording permission. "
                     "Quorvix asks for this permission so it can identify windows reliably across Spaces and "
                     "full-screen apps. Quorvix does not record, save, or upload your screen or audio."),
      true, content);
  screenRecordingRow_->setObjectName(QStringLiteral("screenRecordingRow"));
  stack->addWidget(accessibilityRow_);
  stack->addWidget(screenRecordingRow_);
  stack->addWidget(explanation(QStringLiteral("Without Screen Recording, Quorvix is still usable, but some windows can "
                                              "appear with reduced titles or metadata."),
                               content));
  stack->addWidget(explanation(QStringLiteral("macOS can apply Screen Recording permission changes only after Quorvix "
                                              "is reopened. If the status does not update immediately after revoking "
                                              "access, quit and relaunch the app once."),
                               content));

  // No check for the permission is needed: once it is granted, refresh() passes no secondary
  // title, and that disables this button.
  connect(accessibilityRow_->primary, &QPushButton::clicked, this,
          [this] { view_.openPrivacySettings(accessibilitySettingsURLs()); });
  connect(screenRecordingRow_->primary, &QPushButton::clicked, this, [this] {
    // The permission is read at the moment of the click, as one button serves two purposes: it
    // opens the settings when access is granted and requests access when it is not.
    if (view_.permissionState().hasScreenRecordingPermission) {
      view_.openPrivacySettings(screenRecordingSettingsURLs());
    } else {
      view_.requestScreenRecordingAccess();
    }
  });
  // This asks the view to show the revoke alert and changes no permission itself. The button is
  // visible only while refresh() has found the permission granted.
  connect(screenRecordingRow_->secondary, &QPushButton::clicked, this,
          [this] { view_.setShowingScreenRecordingRevokeAlert(true); });
  // Connected for this row alone, since the accessibility row is built without a link and its
  // pointer is null.
  connect(screenRecordingRow_->privacyLink, &LinkButton::clicked, this, [this] { view_.openPrivacyPolicy(); });
  return content;
}

QWidget* GeneralPane::buildThemeContent() {
  auto* content = new QWidget(this);
  QVBoxLayout* stack = flushColumn(content, 12);
  auto* row = new QHBoxLayout;
  row->setSpacing(16);
  themePicker_ = picker(QStringLiteral("Theme"), content);
  // The position in this array is used in both directions: the handler below turns an index back
  // into a choice through the same array, while refresh() selects by the numeric value of the
  // enumerator. The array must therefore list the choices in enumerator order, starting at 0.
  for (SwitcherThemeChoice choice : allSwitcherThemeChoices) themePicker_->addItem(title(choice), rawValue(choice));
  themePicker_->setMaximumWidth(260);
  // The segment titles are matched by position with allSwitcherColorModes and with the enumerator
  // values used in refresh(), so all three must keep the same order.
  colorModePicker_ = new SegmentedControl({QStringLiteral("Dark"), QStringLiteral("Light")}, content);
  colorModePicker_->setObjectName(QStringLiteral("Color Mode"));
  colorModePicker_->setMaximumWidth(220);
  colorModePicker_->setMinimumWidth(160);
  row->addWidget(labelledControl(QStringLiteral("Theme"), themePicker_, content, Qt::AlignLeft), 0, Qt::AlignTop);
  row->addWidget(labelledControl(QStringLiteral("Color Mode"), colorModePicker_, content), 1, Qt::AlignTop);
  row->addStretch();
  stack->addLayout(row);
  stack->addWidget(explanation(QStringLiteral("Themes control Quorvix's color palette. Dark and Light are color modes, "
                                              "so the default setup is Original in Dark mode."),
                               content));
  // QComboBox emits activated for a choice by the user and not for setCurrentIndex(), so
  // refreshing the picker does not write the theme back to the view.
  connect(themePicker_, &QComboBox::activated, this,
          [this](int index) { view_.setSwitcherThemeChoice(allSwitcherThemeChoices[index]); });
  connect(colorModePicker_, &SegmentedControl::activated, this,
          [this](int index) { view_.setSwitcherColorMode(allSwitcherColorModes[index]); });
  return content;
}

QWidget* GeneralPane::buildSwitchingContent() {
  auto* content = new QWidget(this);
  QVBoxLayout* stack = flushColumn(content, 12);
  stack->addWidget(new SettingsLabel(QStringLiteral("Application Ordering"), subheadlineFont(FontWeight::semibold),
                                     SemanticColor::primary, 1.0, false, content));
  // As with the colour mode, a segment's position stands for the sort mode, both in the handler
  // and in refresh(). Reordering the titles alone would select the wrong mode.
  orderingPicker_ = new SegmentedControl({QStringLiteral("Alphabetical"), QStringLiteral("Most Recent")}, content);
  orderingPicker_->setObjectName(QStringLiteral("Application Ordering"));
  stack->addWidget(orderingPicker_);
  stack->addWidget(explanation(QStringLiteral("Alphabetical keeps the current behavior. Most Recent prioritizes the "
                                              "apps you used most recently."),
                               content));
  connect(orderingPicker_, &SegmentedControl::activated, this,
          [this](int index) { view_.setApplicationSortMode(allApplicationSortModes[index]); });
  return content;
}

QWidget* GeneralPane::buildDefaultAppsContent() {
  auto* content = new QWidget(this);
  QVBoxLayout* stack = flushColumn(content, 12);
  auto* row = new QHBoxLayout;
  row->setSpacing(16);
  // Both pickers start without items; refresh() supplies the options and the selection.
  browserPicker_ = picker(QStringLiteral("Default Browser"), content);
  terminalPicker_ = picker(QStringLiteral("Default Terminal"), content);
  row->addWidget(labelledControl(QStringLiteral("Default Browser"), browserPicker_, content, Qt::AlignLeft), 0,
                 Qt::AlignVCenter);
  row->addWidget(verticalDivider(28, content), 0, Qt::AlignVCenter);
  row->addWidget(labelledControl(QStringLiteral("Default Terminal"), terminalPicker_, content, Qt::AlignLeft), 0,
                 Qt::AlignVCenter);
  row->addStretch();
  stack->addLayout(row);
  stack->addWidget(explanation(QStringLiteral("Website actions use the selected browser. Terminal actions try to open "
                                              "folders in the selected terminal when supported."),
                               content));
  // The bundle identifier travels as item data, so the handler does not depend on the order of the
  // options, unlike the theme picker.
  connect(browserPicker_, &QComboBox::activated, this,
          [this](int index) { view_.setPreferredBrowserBundleIdentifier(browserPicker_->itemData(index).toString()); });
  connect(terminalPicker_, &QComboBox::activated, this,
          [this](int index) { view_.setPreferredTerminalBundleIdentifier(terminalPicker_->itemData(index).toString()); });
  return content;
}

QWidget* GeneralPane::buildReservedShortcutsContent() {
  auto* content = new QWidget(this);
  QVBoxLayout* stack = flushColumn(content, 12);
  auto* row = new QHBoxLayout;
  row->setSpacing(12);
  shortcutPicker_ = picker(QStringLiteral("Shortcut"), content);
  shortcutAppPicker_ = picker(QStringLiteral("Application"), content);
  assignButton_ = new ProminentButton(QStringLiteral("Assign"), content);
  assignButton_->setObjectName(QStringLiteral("assignButton"));
  // The pickers carry a label above them and the button does not. Aligning all three at the bottom
  // puts the button level with the pickers instead of centring it against label and picker
  // together.
  row->addWidget(labelledControl(QStringLiteral("Shortcut"), shortcutPicker_, content, Qt::AlignLeft), 0, Qt::AlignBottom);
  row->addWidget(labelledControl(QStringLiteral("Application"), shortcutAppPicker_, content, Qt::AlignLeft), 0,
                 Qt::AlignBottom);
  row->addWidget(assignButton_, 0, Qt::AlignBottom);
  row->addStretch();
  stack->addLayout(row);
  stack->addWidget(explanation(QStringLiteral("Assigned shortcuts stay reserved in both ordering modes. If the app is "
                                              "running, Quorvix gives that letter to the assigned app first."),
                               content));
  // This label and reservedList_ take turns: refreshReservedRows() shows the label when there are
  // no assignments and the list otherwise.
  noAssignmentsLabel_ = new SettingsLabel(QStringLiteral("No custom assignments yet."), captionFont(),
                                          SemanticColor::secondary, 1.0, false, content);
  noAssignmentsLabel_->setObjectName(QStringLiteral("noAssignmentsLabel"));
  stack->addWidget(noAssignmentsLabel_);
  reservedList_ = new QWidget(content);
  reservedList_->setObjectName(QStringLiteral("reservedShortcutList"));
  reservedListLayout_ = flushColumn(reservedList_, 10);
  stack->addWidget(reservedList_);
  // Choosing a letter or an application only records a pending choice in the view. The assignment
  // is made by the Assign button, which refresh() enables when the view says that the pair can be
  // assigned.
  connect(shortcutPicker_, &QComboBox::activated, this,
          [this](int index) { view_.setSelectedCustomShortcut(shortcutPicker_->itemData(index).toString()); });
  connect(shortcutAppPicker_, &QComboBox::activated, this,
          [this](int index) { view_.setSelectedCustomShortcutApp(shortcutAppPicker_->itemData(index).toString()); });
  connect(assignButton_, &QAbstractButton::clicked, this, [this] { view_.assignReservedShortcut(); });
  return content;
}

// Wrapped text makes the height depend on the width, so the hint uses the height for the current
// width. If heightForWidth(700) is 1200, a pane 700 wide hints a height of 1200, while the hinted
// width stays that of the base class.
QSize GeneralPane::sizeHint() const {
  QSize hint = PanelShadowHost::sizeHint();
  if (width() > 0 && hasHeightForWidth()) hint.setHeight(heightForWidth(width()));
  return hint;
}

// The minimum follows the same rule, so a container that respects it does not squeeze the cards
// below the height their wrapped text needs.
QSize GeneralPane::minimumSizeHint() const {
  QSize hint = PanelShadowHost::minimumSizeHint();
  if (width() > 0 && hasHeightForWidth()) hint.setHeight(heightForWidth(width()));
  return hint;
}

void GeneralPane::resizeEvent(QResizeEvent* event) {
  PanelShadowHost::resizeEvent(event);
  // Both size hints depend on the width, so the parent layout has to ask again when it changes.
  // Going from 600 by 900 to 500 by 900 triggers this, but 600 by 1100 does not, so a height
  // change that follows from the new hint does not start another round.
  if (event->size().width() != event->oldSize().width()) updateGeometry();
}

void GeneralPane::refresh() {
  const PermissionState& permissions = view_.permissionState();
  // The secondary title is always empty here, so a granted permission shows a disabled "Granted"
  // and a missing one an enabled "Open Settings".
  accessibilityRow_->show(permissions.hasAccessibilityPermission,
                          permissions.hasAccessibilityPermission ? QStringLiteral("Granted") : QStringLiteral("Open Settings"),
                          QString());
  // When granted, the row offers "Open Settings" and "Revoke Access", both enabled; otherwise
  // "Request Access" stands alone. The titles must match the branch taken in the primary button's
  // handler.
  screenRecordingRow_->show(permissions.hasScreenRecordingPermission,
                            permissions.hasScreenRecordingPermission ? QStringLiteral("Open Settings")
                                                                     : QStringLiteral("Request Access"),
                            permissions.hasScreenRecordingPermission ? QStringLiteral("Revoke Access") : QString());

  const ProSettingsStore& store = view_.store();
  {
    // Keeps the picker from emitting signals while it is synchronised; the block ends with this
    // scope.
    const QSignalBlocker block(themePicker_);
    themePicker_->setCurrentIndex(static_cast<int>(store.switcherThemeChoice()));
  }
  colorModePicker_->setCurrentIndex(static_cast<int>(store.switcherColorMode()));
  orderingPicker_->setCurrentIndex(static_cast<int>(store.applicationSortMode()));
  // The options and the selected value are handed over together, since the lists come from the
  // view and may differ from one refresh to the next.
  setPickerOptions(browserPicker_, view_.browserOptions(), store.preferredBrowserBundleIdentifier());
  setPickerOptions(terminalPicker_, view_.terminalOptions(), store.preferredTerminalBundleIdentifier());
  setPickerOptions(shortcutPicker_, view_.shortcutLetterOptions(), view_.selectedCustomShortcut());
  setPickerOptions(shortcutAppPicker_, view_.shortcutApplicationOptions(), view_.selectedCustomShortcutApp());
  assignButton_->setEnabled(view_.canAssignReservedShortcut());
  refreshReservedRows();
}

void GeneralPane::refreshReservedRows() {
  const QList<AssignedApplicationShortcut> rows = view_.store().assignedApplicationShortcuts();
  QStringList keys;
  // One string per row holds all that the row displays or acts on, for example "K\nNotes\nid". A
  // changed letter, name or identifier, or a different order, makes the lists unequal.
  for (const AssignedApplicationShortcut& row : rows) keys.push_back(row.shortcut + '\n' + row.displayName + '\n' + row.bundleIdentifier);
  noAssignmentsLabel_->setVisible(rows.isEmpty());
  reservedList_->setVisible(!rows.isEmpty());
  // Unchanged rows keep their widgets. With no assignments on the first refresh, the empty key
  // list equals the initial one and nothing is built.
  if (keys != shownRows_) {
    shownRows_ = keys;
    clearLayoutLater(reservedListLayout_);
    for (const AssignedApplicationShortcut& row : rows)
      reservedListLayout_->addWidget(new ReservedShortcutRow(view_, row, reservedList_));
  }
  // A change of theme or colour mode leaves the keys equal, so the rows are recoloured outside the
  // rebuild.
  for (int i = 0; i < reservedListLayout_->count(); ++i) {
    // The cast is unchecked, so this layout may hold nothing but ReservedShortcutRow widgets; a
    // stretch, whose widget() is null, or a plain label would break the loop.
    static_cast<ReservedShortcutRow*>(reservedListLayout_->itemAt(i)->widget())->applyBadgeColour();
  }
}

}  // namespace quorvix
