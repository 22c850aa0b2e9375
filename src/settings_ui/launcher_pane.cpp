/*
 * Shows the launcher slots beside an editor for the selected slot, with a popover that adds
 * library actions to it. The widgets send edits to the settings view and take what they display
 * from it again in LauncherPane::refresh(), so the draft lives in the view alone. A drag also runs
 * through the view: the row where it starts registers its action id, and the rows it passes over
 * check that id before they report entry and drop. Action rows are matched by id and reused
 * between refreshes, because one of them may be the source of a running drag.
 */
#include "settings_ui/launcher_pane.h"

#include "launcher/launcher_slot_loading.h"
#include "settings_ui/library_widgets.h"
#include "settings_ui/pro_settings_view.h"
#include "settings_ui/slot_action_drag.h"
#include "view/symbol_table.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>

namespace quorvix {

namespace {

// One slot in the list: glyph, "digit title" and the action count.
class SlotRow : public GlyphTextRow {
 public:
  SlotRow(const IconProviding* icons, QWidget* parent) : GlyphTextRow(icons, {16, 7, 1, 10}, parent) {
    setObjectName(QStringLiteral("slotRow"));
  }
  // Hides QWidget::show(), so making a row visible through this type needs setVisible(true). A
  // slot with shortcut "1", title "Work" and three actions reads "1 Work" and "3 actions".
  void show(const LauncherItem& slot, bool selected) {
    setContent(slot.systemImage, slot.iconBundleIdentifier, std::nullopt, slot.shortcut + u' ' + slot.title,
               QString::number(slot.actions.size()) + QStringLiteral(" actions"), selected);
  }
};

}  // namespace

// One action of the selected slot: handle, letter, glyph, texts and a remove button; a drag source and
// a drop target for this pane's own drags.
class SlotActionRow : public QWidget {
 public:
  SlotActionRow(ProSettingsView& view, const LauncherPane& pane, QWidget* parent)
      : QWidget(parent), view_(view), pane_(pane) {
    setObjectName(QStringLiteral("slotActionRow"));
    // Without this Qt delivers no drag or drop events to the row.
    setAcceptDrops(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    auto* handle = new SymbolView(QStringLiteral("line.3.horizontal"), 14, SemanticColor::secondary, this);
    row->addWidget(handle, 0, Qt::AlignVCenter);
    letter_ = new QLabel(this);
    letter_->setObjectName(QStringLiteral("letterBadge"));
    letter_->setTextFormat(Qt::PlainText);
    QFont mono = fonts::resolve(ViewFont::custom(QStringLiteral("Menlo"), 12)).font;
    mono.setWeight(QFont::DemiBold);
    letter_->setFont(mono);
    letter_->setContentsMargins(8, 4, 8, 4);
    row->addWidget(letter_, 0, Qt::AlignVCenter);
    glyph_ = new LauncherGlyphView(view.icons(), 18, this);
    row->addWidget(glyph_, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = new SettingsLabel(QString(), subheadlineFont(FontWeight::medium), SemanticColor::primary, 1.0, false, this);
    subtitle_ = new SettingsLabel(QString(), captionFont(), SemanticColor::secondary, 1.0, false, this);
    // With an ignored width hint, a long title or subtitle cannot force the row wider; the texts
    // take whatever the stretch below leaves them.
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    subtitle_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    row->addLayout(texts, 1);
    auto* remove = new QPushButton(this);
    remove->setObjectName(QStringLiteral("removeActionButton"));
    remove->setAccessibleName(QStringLiteral("Remove"));
    remove->setFlat(true);
    remove->setFixedSize(26, 26);
    auto* trash = new SymbolView(QStringLiteral("trash"), 14, SemanticColor::primary, remove);
    trash->setFixedColor(systemRed(palette()));
    // The button has no layout, so the symbol is centred by hand: 4 + 18 + 4 fills the 26 pixels.
    trash->setGeometry(4, 4, 18, 18);
    // The symbol lies on top of the button and would otherwise receive the clicks meant for it.
    trash->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Reads id at the time of the click, so the connection made once here stays right whatever
    // action show() has set since.
    connect(remove, &QPushButton::clicked, this, [this] { view_.removeSlotAction(id); });
    row->addWidget(remove, 0, Qt::AlignVCenter);
  }

  // Called for new and reused rows alike on every refresh. It hides QWidget::show(), so it does
  // not make the row visible.
  void show(const LauncherAction& action) {
    id = action.id;
    letter_->setText(action.shortcut);
    glyph_->setGlyph(action.systemImage, action.iconBundleIdentifier(), action.iconPath(view_.fileRoots()));
    title_->setText(action.title);
    subtitle_->setText(action.subtitle);
  }

  // The id of the action last passed to show(); removal, dragging and dropping all identify the
  // row by it.
  QString id;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(semanticColor(palette(), SemanticColor::windowBackground));
    p.setPen(QPen(semanticColor(palette(), SemanticColor::separator), 1));
    // The half-pixel inset puts the one-pixel outline on pixel centres and keeps it inside the
    // widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    p.setPen(QPen(semanticColor(palette(), SemanticColor::separator, 0.6), 1));
    // The row draws the badge's frame around the letter label; child widgets paint after their
    // parent, so the letter lands on top.
    p.drawRoundedRect(QRectF(letter_->geometry()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) pressPosition_ = event->position().toPoint();
    QWidget::mousePressEvent(event);
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    // A drag needs the left button held, a press recorded on this row and enough travel. With a
    // start distance of 10, a press at (20, 20) does nothing at (26, 23), which is 6 + 3 = 9 away,
    // and starts the drag at (27, 23).
    if (!(event->buttons() & Qt::LeftButton) || !pressPosition_ ||
        (event->position().toPoint() - *pressPosition_).manhattanLength() < QApplication::startDragDistance())
      return;
    // Lets one press start one drag only; further moves find no press position.
    pressPosition_.reset();
    // Must precede exec(), because the rows accept a drag only if its id equals the one the view
    // holds.
    view_.beginSlotActionDrag(id);
    auto* drag = new QDrag(this);
    drag->setMimeData(makeSlotActionMimeData(pane_.dragSource(), id));
    drag->setPixmap(grab());
    // Blocks until the drag is dropped or cancelled, while events, and with them refreshes, keep
    // arriving. The view's drag state is therefore ended after it in either case, and after a
    // dropEvent() on a row.
    drag->exec(Qt::MoveAction);
    view_.endSlotActionDrag();
  }
  void dragEnterEvent(QDragEnterEvent* event) override {
    if (!acceptsDrag(event->mimeData())) return event->ignore();
    event->acceptProposedAction();
    // Passes the id of the row being entered, not the dragged one, which the view already knows.
    view_.slotActionDropEntered(id);
  }
  void dragMoveEvent(QDragMoveEvent* event) override {
    if (acceptsDrag(event->mimeData())) event->acceptProposedAction();
  }
  void dropEvent(QDropEvent* event) override {
    if (!acceptsDrag(event->mimeData())) return event->ignore();
    // Needs no arguments: the view has the dragged id from the start of the drag and the target
    // from the rows entered.
    view_.slotActionPerformDrop();
    event->acceptProposedAction();
  }

 private:
  // The id must be readable for this pane's own source text and must also be the one the view is
  // dragging now. Data of another kind, or from another pane, fails the first test.
  bool acceptsDrag(const QMimeData* data) const {
    const std::optional<QString> dragged = slotActionIDFromMimeData(data, pane_.dragSource());
    return dragged && dragged == view_.draggedSlotActionID();
  }

  ProSettingsView& view_;
  const LauncherPane& pane_;
  QLabel* letter_;
  LauncherGlyphView* glyph_;
  SettingsLabel* title_;
  SettingsLabel* subtitle_;
  // Set by a left press and cleared when a drag starts; empty means that no drag can begin.
  std::optional<QPoint> pressPosition_;
};

// The add-from-library popover: a search field and the two lists; a click adds a copy to the slot.
class AddActionPopover : public QFrame {
 public:
  // A popup window closes itself on a click outside it, which is why hideEvent() has to keep the
  // view informed.
  AddActionPopover(ProSettingsView& view, QWidget* parent) : QFrame(parent, Qt::Popup), view_(view) {
    setObjectName(QStringLiteral("addActionPopover"));
    setFixedSize(360, 420);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(16, 16, 16, 16);
    stack->setSpacing(12);
    stack->addWidget(new SettingsLabel(QStringLiteral("Add from Library"), headlineFont(), SemanticColor::primary, 1.0,
                                       false, this));
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("addActionSearch"));
    search_->setPlaceholderText(QStringLiteral("Search Actions"));
    search_->setFont(bodyFont());
    // textEdited fires for typing only, so the setText() in refresh() does not come back here as a
    // search.
    connect(search_, &QLineEdit::textEdited, this, [this](const QString& t) { view_.setAddActionSearchText(t); });
    stack->addWidget(search_);
    auto* content = new QWidget;
    lists_ = new QVBoxLayout(content);
    lists_->setContentsMargins(0, 2, 0, 2);
    lists_->setSpacing(14);
    stack->addWidget(makeTransparentScrollArea(content, this), 1);
  }

  void refresh() {
    // Setting the same text again would move the cursor to the end while the user types.
    if (search_->text() != view_.addActionSearchText()) search_->setText(view_.addActionSearchText());
    const QList<LauncherAction> templates = view_.addActionSearchResults(actionLibraryItems());
    const QList<LauncherAction> custom = view_.addActionSearchResults(view_.draftCustomLibraryActions());
    // A fingerprint of both lists, used to leave the rows alone when nothing they say has changed.
    // The "|" after each list keeps the two apart: an action moving from the first to the second
    // turns "a", "|", "|" into "|", "a", "|".
    QStringList key;
    for (const auto* list : {&templates, &custom}) {
      for (const LauncherAction& a : *list) key.push_back(a.id + u'\n' + a.title + u'\n' + a.subtitle);
      key.push_back(QStringLiteral("|"));
    }
    if (key == shown_) return;
    shown_ = key;
    clearLayoutLater(lists_);
    addSection(QStringLiteral("Default Actions"), templates);
    addSection(QStringLiteral("My Actions"), custom);
    lists_->addStretch();
    relayoutEnclosingScrollArea(lists_->parentWidget());
  }

 protected:
  void hideEvent(QHideEvent* event) override {
    // When refresh() of the pane hides the popover, the view's flag is already false and the check
    // below does nothing. Only a closing that the view does not know of is reported.
    QFrame::hideEvent(event);
    // Dismissed from outside.
    if (view_.isShowingAddActionPopover()) view_.setShowingAddActionPopover(false);
  }

 private:
  void addSection(const QString& title, const QList<LauncherAction>& actions) {
    lists_->addWidget(libraryActionSection(
        title, QStringLiteral("No actions match your search."), actions, view_.icons(), view_.fileRoots(),
        [this](LibraryActionRow& row, const LauncherAction& action) {
          row.setAction(action, false);
          // The action is captured by value, since the lists it comes from are locals of refresh()
          // and are gone by the time of a click.
          connect(&row, &QAbstractButton::clicked, this, [this, action] { view_.addLibraryActionToSelectedSlot(action); });
        }));
  }

  ProSettingsView& view_;
  QLineEdit* search_;
  QVBoxLayout* lists_;
  // Starts empty, while a key has at least the two "|" entries, so the first refresh() always
  // builds the sections.
  QStringList shown_;
};

// The random part of the drag source gives each pane its own, so that rows can tell their pane's
// drags from those of another.
LauncherPane::LauncherPane(ProSettingsView& view, QWidget* parent)
    : PanelShadowHost(parent), view_(view), dragSource_(QStringLiteral("launcher-pane-") + newUUIDText()) {
  setObjectName(QStringLiteral("pane-launcher"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 16, 16, 16);
  row->setSpacing(16);

  auto* slotColumn = new ColumnPanel(this);
  slotColumn->setObjectName(QStringLiteral("slotList"));
  // With the editor's minimum of 420 and the margins and spacing of 16, the pane needs at least 16
  // + 220 + 16 + 420 + 16 = 688 pixels.
  slotColumn->setFixedWidth(220);
  slotColumn->contentLayout()->setSpacing(6);
  slotColumn->contentLayout()->addWidget(new SettingsLabel(QStringLiteral("Slots"), headlineFont(), SemanticColor::primary,
                                                      1.0, false, slotColumn));
  slotColumn->contentLayout()->addWidget(new SettingsLabel(
      QStringLiteral("Select a slot, rename it, and control which actions appear in the launcher strip."), captionFont(),
      SemanticColor::secondary, 1.0, true, slotColumn));
  // A layout of its own that holds nothing but slot rows: refreshSlotList() casts every item in it
  // to SlotRow, so headings and the stretch belong in the outer layout.
  slotList_ = new QVBoxLayout;
  slotList_->setSpacing(6);
  slotColumn->contentLayout()->addLayout(slotList_);
  slotColumn->contentLayout()->addStretch();
  row->addWidget(slotColumn, 0);

  auto* editorPanel = new ColumnPanel(this);
  editorPanel->setObjectName(QStringLiteral("slotEditor"));
  editorPanel->setMinimumWidth(420);
  // Shares the panel with editor_; refresh() shows exactly one of the two, depending on whether a
  // slot is selected.
  editorPlaceholder_ = new SettingsLabel(QStringLiteral("Select a slot to start editing."), bodyFont(),
                                         SemanticColor::secondary, 1.0, false, editorPanel);
  editorPanel->contentLayout()->addWidget(editorPlaceholder_, 0, Qt::AlignTop | Qt::AlignLeft);
  editor_ = new QWidget(editorPanel);
  QVBoxLayout* stack = flushColumn(editor_, 8);
  stack->addWidget(new SettingsLabel(QStringLiteral("Actions"), headlineFont(), SemanticColor::primary, 1.0, false, editor_));
  stack->addWidget(new SettingsLabel(QStringLiteral("Rename the slot, reorder actions with drag-and-drop, and remove "
                                                    "anything you do not want in this group."),
                                     captionFont(), SemanticColor::secondary, 1.0, true, editor_));
  slotName_ = new QLineEdit(editor_);
  slotName_->setObjectName(QStringLiteral("slotName"));
  slotName_->setPlaceholderText(QStringLiteral("Slot Name"));
  slotName_->setFont(bodyFont());
  connect(slotName_, &QLineEdit::textEdited, this, [this](const QString& t) { view_.renameSelectedSlot(t); });
  stack->addWidget(slotName_);
  auto* addRow = new QHBoxLayout;
  addButton_ = new ProminentButton(QStringLiteral("Add Action from Library"), editor_);
  addButton_->setObjectName(QStringLiteral("addActionButton"));
  // Sets the view's flag only. The popover itself is filled, placed and shown by refresh().
  connect(addButton_, &QAbstractButton::clicked, this, [this] { view_.setShowingAddActionPopover(true); });
  addRow->addWidget(addButton_);
  addRow->addStretch();
  stack->addLayout(addRow);
  auto* actions = new QWidget;
  actions->setObjectName(QStringLiteral("slotActionList"));
  actionList_ = new QVBoxLayout(actions);
  actionList_->setContentsMargins(0, 2, 0, 2);
  actionList_->setSpacing(10);
  // Keeps the rows at the top. It has to stay last, which holds because refreshActions() inserts
  // rows by index from the front.
  actionList_->addStretch();
  stack->addWidget(makeTransparentScrollArea(actions, editor_), 1);
  stack->addWidget(new SettingsLabel(QStringLiteral("Use Action Library for creating and editing reusable actions."),
                                     captionFont(), SemanticColor::secondary, 1.0, false, editor_));
  editorPanel->contentLayout()->addWidget(editor_, 1);
  row->addWidget(editorPanel, 1);

  // Has to exist before the refresh() below, which uses it without a check.
  popover_ = new AddActionPopover(view_, this);
  refresh();
}

LauncherPane::~LauncherPane() = default;

void LauncherPane::refresh() {
  refreshSlotList();
  const std::optional<qsizetype> index = view_.selectedSlotIndex();
  editorPlaceholder_->setVisible(!index);
  editor_->setVisible(index.has_value());
  // The comparison leaves the field untouched while its text already matches, so typing a name
  // does not throw the cursor to the end.
  if (index && slotName_->text() != view_.draftLaunchers()[*index].title) {
    const QSignalBlocker block(slotName_);
    slotName_->setText(view_.draftLaunchers()[*index].title);
  }
  refreshActions();
  if (view_.isShowingAddActionPopover()) {
    popover_->refresh();
    // The pane's own visibility matters too: a refresh of a hidden pane, like the one in the
    // constructor, must not open a popup on the screen.
    if (!popover_->isVisible() && isVisible()) {
      // The popup is a window of its own and is placed in screen coordinates, four pixels below
      // the button's lower left corner.
      popover_->move(addButton_->mapToGlobal(QPoint(0, addButton_->height() + 4)));
      popover_->show();
    }
  } else if (popover_->isVisible()) {
    popover_->hide();
  }
}

void LauncherPane::refreshSlotList() {
  QStringList ids;
  for (const LauncherItem& slot : view_.draftLaunchers()) ids.push_back(slot.id);
  // Rows are rebuilt only if slots were added, removed or reordered. A new title, action count or
  // selection just refills the existing rows in the loop below.
  if (ids != shownSlots_) {
    shownSlots_ = ids;
    clearLayoutLater(slotList_);
    for (const QString& id : ids) {
      auto* row = new SlotRow(view_.icons(), this);
      connect(row, &QAbstractButton::clicked, this, [this, id] { view_.setSelectedSlotID(id); });
      slotList_->addWidget(row);
    }
  }
  // Row i belongs to slot i, because the rows were built from the same list in the same order; the
  // layout must hold no other items.
  for (int i = 0; i < slotList_->count(); ++i) {
    const LauncherItem& slot = view_.draftLaunchers()[i];
    static_cast<SlotRow*>(slotList_->itemAt(i)->widget())->show(slot, slot.id == view_.selectedSlotID());
  }
}

void LauncherPane::refreshActions() {
  const std::optional<qsizetype> index = view_.selectedSlotIndex();
  // Without a selected slot the list is empty, and every existing row is disposed of below.
  const QList<LauncherAction> actions = index ? view_.draftLaunchers()[*index].actions : QList<LauncherAction>();
  // Rows are kept by action id and only moved, so a row that is being dragged stays alive.
  QMap<QString, SlotActionRow*> kept;
  for (const LauncherAction& action : actions) {
    // Taking the row out of the map leaves behind only those no longer needed. With rows a, b, c
    // and actions c, a, what remains is b. Action ids must be distinct within a slot, since there
    // is one row per id.
    SlotActionRow* row = actionRows_.take(action.id);
    if (!row) row = new SlotActionRow(view_, *this, actionList_->parentWidget());
    row->show(action);
    kept.insert(action.id, row);
  }
  for (SlotActionRow* gone : std::as_const(actionRows_)) {
    // Hidden at once, as the deletion comes later and the row would keep its place on the screen
    // until then.
    gone->hide();
    // Deferred because the refresh may come from this row's own remove button, whose click handler
    // is then still running.
    gone->deleteLater();
  }
  actionRows_ = kept;
  // The map is sorted by id, so the order comes from the action list. Each row is put at its
  // index: a, b, c with actions c, a becomes c, a, b, where b is the hidden leftover. For a new
  // row the removal has no effect.
  for (int i = 0; i < actions.size(); ++i) {
    SlotActionRow* row = actionRows_.value(actions[i].id);
    actionList_->removeWidget(row);
    actionList_->insertWidget(i, row);
    // Not show(), which in this class takes an action and fills the row.
    row->setVisible(true);
  }
  relayoutEnclosingScrollArea(actionList_->parentWidget());
}

}  // namespace quorvix
