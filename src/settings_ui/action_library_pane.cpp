/*
 * Builds a two-column pane over a ProSettingsView: a searchable list of templates and own actions
 * on the left, and a placeholder, editor form or template preview on the right. The widgets are
 * made once in the constructor, and their handlers pass clicks and typing straight to the view
 * without touching the pane. State comes back through refresh(), which reads the view and updates
 * first the list, then the detail column. Three remembered values, shownRows_, formActionID_ and
 * savedShown_, let repeated refreshes skip rebuilding rows, rebinding the form or restarting the
 * fade when nothing relevant changed.
 */
#include "settings_ui/action_library_pane.h"

#include "launcher/launcher_slot_loading.h"
#include "launcher/pro_settings_store.h"
#include "settings_ui/library_widgets.h"
#include "settings_ui/pro_settings_view.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>

namespace quorvix {

// A template's glyph, title and subtitle, with no limit on lines.
class LibraryActionPreview : public QWidget {
 public:
  // Both labels start empty and are filled by show(). The view is kept by reference, so it must
  // outlive this widget.
  LibraryActionPreview(const ProSettingsView& view, QWidget* parent) : QWidget(parent), view_(view) {
    setObjectName(QStringLiteral("libraryActionPreview"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    glyph_ = new LauncherGlyphView(view.icons(), 22, this);
    row->addWidget(glyph_, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    title_ = new SettingsLabel(QString(), subheadlineFont(FontWeight::medium), SemanticColor::primary, 1.0, true, this);
    title_->setObjectName(QStringLiteral("previewTitle"));
    subtitle_ = new SettingsLabel(QString(), captionFont(), SemanticColor::secondary, 1.0, true, this);
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    row->addLayout(texts, 1);
  }
  // This overload hides QWidget::show() for callers holding a LibraryActionPreview pointer. It
  // fills in the content and leaves visibility alone; the card appears and disappears with its
  // parent, preview_.
  void show(const LauncherAction& action) {
    glyph_->setGlyph(action.systemImage, action.iconBundleIdentifier(), action.iconPath(view_.fileRoots()));
    title_->setText(action.title);
    subtitle_->setText(action.subtitle);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(semanticColor(palette(), SemanticColor::windowBackground));
    p.setPen(QPen(semanticColor(palette(), SemanticColor::separator), 1));
    // A one-pixel pen is centred on its path, so the path is inset by half a pixel to keep the
    // stroke inside the widget. For a 200 by 60 widget it runs from 0.5 to 199.5 and from 0.5 to
    // 59.5, and the stroke covers 0 to 200 and 0 to 60.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
  }

 private:
  const ProSettingsView& view_;
  LauncherGlyphView* glyph_;
  SettingsLabel* title_;
  SettingsLabel* subtitle_;
};

namespace {

// The stretch goes in last, so whatever a caller appends afterwards lands at the right edge. The
// layout is returned without a parent and must be added to another layout, which then owns it.
QHBoxLayout* headerRow(const QString& title, QWidget* parent) {
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  row->addWidget(new SettingsLabel(title, headlineFont(), SemanticColor::primary, 1.0, false, parent));
  row->addStretch();
  return row;
}

}  // namespace

ActionLibraryPane::ActionLibraryPane(ProSettingsView& view, QWidget* parent) : PanelShadowHost(parent), view_(view) {
  setObjectName(QStringLiteral("pane-actionLibrary"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 16, 16, 16);
  row->setSpacing(16);

  auto* listColumn = new ColumnPanel(this);
  listColumn->setObjectName(QStringLiteral("libraryList"));
  listColumn->setFixedWidth(380);
  QVBoxLayout* list = listColumn->contentLayout();
  list->setSpacing(12);
  QHBoxLayout* header = headerRow(QStringLiteral("Action Library"), listColumn);
  auto* newAction = new ProminentButton(QStringLiteral("New Action"), listColumn);
  newAction->setObjectName(QStringLiteral("newActionButton"));
  connect(newAction, &QAbstractButton::clicked, this, [this] { view_.setShowingNewActionWizard(true); });
  header->addWidget(newAction);
  list->addLayout(header);
  list->addWidget(new SettingsLabel(QStringLiteral("Default actions stay available as templates. Custom actions live "
                                                   "here and can be reused across slots."),
                                    captionFont(), SemanticColor::secondary, 1.0, true, listColumn));
  search_ = new QLineEdit(listColumn);
  search_->setObjectName(QStringLiteral("librarySearch"));
  search_->setPlaceholderText(QStringLiteral("Search Actions"));
  search_->setFont(bodyFont());
  // textEdited is emitted for typing but not for setText(), so refresh() can write the field
  // without sending the text back to the view.
  connect(search_, &QLineEdit::textEdited, this, [this](const QString& t) { view_.setLibrarySearchText(t); });
  list->addWidget(search_);
  auto* content = new QWidget;
  lists_ = new QVBoxLayout(content);
  lists_->setContentsMargins(0, 0, 6, 0);
  lists_->setSpacing(14);
  list->addWidget(makeTransparentScrollArea(content, listColumn), 1);
  row->addWidget(listColumn, 0);

  auto* detail = new ColumnPanel(this);
  detail->setObjectName(QStringLiteral("libraryDetail"));
  // With the list fixed at 380, the spacing of 16 and the two margins of 16, this makes the row
  // need at least 16 + 380 + 16 + 420 + 16 = 848 pixels.
  detail->setMinimumWidth(420);
  placeholder_ = new SettingsLabel(QStringLiteral("Select an action to preview or edit it."), bodyFont(),
                                   SemanticColor::secondary, 1.0, false, detail);
  detail->contentLayout()->addWidget(placeholder_, 0, Qt::AlignTop | Qt::AlignLeft);

  // The placeholder, editor_ and preview_ share one column. Hidden widgets take no room in a
  // layout, so the one that refreshDetail() leaves visible gets the space.
  editor_ = new QWidget(detail);
  QVBoxLayout* editorStack = flushColumn(editor_, 12);
  QHBoxLayout* editorHeader = headerRow(QStringLiteral("Edit Custom Action"), editor_);
  savedStatus_ = new QWidget(editor_);
  savedStatus_->setObjectName(QStringLiteral("savedStatus"));
  auto* savedRow = new QHBoxLayout(savedStatus_);
  savedRow->setContentsMargins(0, 0, 0, 0);
  savedRow->setSpacing(4);
  auto* check = new SymbolView(QStringLiteral("checkmark.circle.fill"), 12, SemanticColor::primary, savedStatus_);
  check->setFixedColor(systemGreen(palette()));
  savedRow->addWidget(check);
  auto* savedText = new QLabel(QStringLiteral("Saved"), savedStatus_);
  savedText->setFont(captionFont(FontWeight::semibold));
  QPalette green = savedText->palette();
  green.setColor(QPalette::WindowText, systemGreen(palette()));
  savedText->setPalette(green);
  savedRow->addWidget(savedText);
  auto* fade = new QGraphicsOpacityEffect(savedStatus_);
  // The widget takes ownership of the effect. refreshDetail() fetches it back with a static_cast
  // to QGraphicsOpacityEffect, so another kind of effect must not be installed here.
  savedStatus_->setGraphicsEffect(fade);
  // Starts hidden to agree with savedShown_, which starts false.
  savedStatus_->hide();
  editorHeader->addWidget(savedStatus_);
  auto* save = new ProminentButton(QStringLiteral("Save"), editor_);
  save->setObjectName(QStringLiteral("saveButton"));
  connect(save, &QAbstractButton::clicked, this, [this] { view_.saveCustomLibraryActions(); });
  editorHeader->addWidget(save);
  auto* remove = new QPushButton(QStringLiteral("Delete"), editor_);
  remove->setObjectName(QStringLiteral("deleteButton"));
  remove->setFont(bodyFont());
  QPalette red = remove->palette();
  red.setColor(QPalette::ButtonText, systemRed(palette()));
  remove->setPalette(red);
  connect(remove, &QPushButton::clicked, this, [this] { view_.deleteSelectedCustomLibraryAction(); });
  editorHeader->addWidget(remove);
  editorStack->addLayout(editorHeader);
  editorStack->addWidget(new SettingsLabel(
      QStringLiteral("Custom actions are reusable. Edit them here once, then add them to any slot."), captionFont(),
      SemanticColor::secondary, 1.0, true, editor_));
  // The form is created unbound, in step with the empty formActionID_; refreshDetail() binds it
  // once a custom action is selected.
  form_ = new LauncherActionEditorWidget(editor_);
  editorStack->addWidget(form_);
  editorStack->addStretch();
  detail->contentLayout()->addWidget(editor_, 1);

  preview_ = new QWidget(detail);
  QVBoxLayout* previewStack = flushColumn(preview_, 12);
  QHBoxLayout* previewHeader = headerRow(QStringLiteral("Template Preview"), preview_);
  auto* duplicate = new ProminentButton(QStringLiteral("Duplicate to My Actions"), preview_);
  duplicate->setObjectName(QStringLiteral("duplicateButton"));
  connect(duplicate, &QAbstractButton::clicked, this, [this] { view_.duplicateTemplateToMyActions(); });
  previewHeader->addWidget(duplicate);
  previewStack->addLayout(previewHeader);
  previewStack->addWidget(new SettingsLabel(QStringLiteral("Default actions cannot be edited directly. Duplicate one "
                                                           "into My Actions if you want to customize it."),
                                            captionFont(), SemanticColor::secondary, 1.0, true, preview_));
  previewCard_ = new LibraryActionPreview(view_, preview_);
  previewStack->addWidget(previewCard_);
  previewStack->addStretch();
  detail->contentLayout()->addWidget(preview_, 1);
  row->addWidget(detail, 1);
  // Must stay last, because refresh() uses the search field, the list layout and the detail
  // widgets without null checks.
  refresh();
}

void ActionLibraryPane::refresh() {
  // setText() moves the cursor to the end, so the field is written only when the texts differ.
  // Someone typing in the middle keeps their place as long as the view holds what was typed.
  if (search_->text() != view_.librarySearchText()) search_->setText(view_.librarySearchText());
  refreshLists();
  refreshDetail();
}

void ActionLibraryPane::refreshLists() {
  const QList<LauncherAction> templates = view_.filteredLibraryActions(actionLibraryItems());
  const QList<LauncherAction> custom = view_.filteredLibraryActions(view_.draftCustomLibraryActions());
  const std::optional<LibrarySelection>& selection = view_.selectedLibrarySelection();
  // The rows are flattened into a list of strings and compared with those last shown, so an
  // unchanged list keeps its existing widgets.
  QStringList key;
  auto describe = [&](const QList<LauncherAction>& actions, LibrarySelection::Kind kind) {
    for (const LauncherAction& a : actions) {
      // Kind and id must both match, so a template and a custom action sharing an id are not both
      // marked as selected.
      const bool selected = selection && *selection == LibrarySelection{kind, a.id};
      // The last character records selection: id "a", title "T", subtitle "S" and image "i" give
      // "a\nT\nS\ni*" when selected and end in a space otherwise. Moving the selection therefore
      // rebuilds the rows too. Anything else that should cause a rebuild has to join this string.
      key.push_back(a.id + u'\n' + a.title + u'\n' + a.subtitle + u'\n' + a.systemImage + (selected ? u'*' : u' '));
    }
    // Closes each list, so an entry x gives "x", "|", "|" as a template but "|", "x", "|" as a
    // custom action. Two empty lists still give two bars, which differs from the initially empty
    // shownRows_, so the first refresh builds the sections with their empty texts.
    key.push_back(QStringLiteral("|"));
  };
  describe(templates, LibrarySelection::Kind::templateAction);
  describe(custom, LibrarySelection::Kind::custom);
  if (key == shownRows_) return;
  shownRows_ = key;
  clearLayoutLater(lists_);
  auto section = [&](const QString& title, const QList<LauncherAction>& actions, LibrarySelection::Kind kind,
                     const QString& empty) {
    lists_->addWidget(libraryActionSection(title, empty, actions, view_.icons(), view_.fileRoots(),
                                           [&](LibraryActionRow& row, const LauncherAction& action) {
                                             // The click handler outlives this call, so it
                                             // captures its own copy of the selection value
                                             // instead of referring to the action in the local
                                             // list.
                                             const LibrarySelection value{kind, action.id};
                                             row.setAction(action, selection && *selection == value);
                                             connect(&row, &QAbstractButton::clicked, this,
                                                     [this, value] { view_.setSelectedLibrarySelection(value); });
                                           }));
  };
  section(QStringLiteral("Default Actions"), templates, LibrarySelection::Kind::templateAction,
          QStringLiteral("No template actions match your search."));
  section(QStringLiteral("My Actions"), custom, LibrarySelection::Kind::custom, QStringLiteral("No custom actions yet."));
  // Takes up the spare height so that both sections stay at the top.
  lists_->addStretch();
  relayoutEnclosingScrollArea(lists_->parentWidget());
}

void ActionLibraryPane::refreshDetail() {
  const LibraryDetail detail = view_.libraryDetail();
  placeholder_->setVisible(detail == LibraryDetail::placeholder);
  editor_->setVisible(detail == LibraryDetail::customEditor);
  preview_->setVisible(detail == LibraryDetail::templatePreview);
  // Relies on the view having a selected template whenever it reports templatePreview; the result
  // is dereferenced unchecked.
  if (detail == LibraryDetail::templatePreview) previewCard_->show(*view_.selectedTemplate());

  const std::optional<qsizetype> index = view_.selectedCustomActionIndex();
  const QString id = index ? view_.draftCustomLibraryActions()[*index].id : QString();
  // An empty id stands for no custom selection. A changed id rebinds or unbinds the form, while
  // the same id merely refreshes it, so the binding survives ordinary updates.
  if (id != formActionID_) {
    formActionID_ = id;
    if (id.isEmpty()) {
      form_->bind(nullptr);
    } else {
      // Bound by id, so the form edits whichever position the action holds when it writes.
      ProSettingsView& view = view_;
      // The lambda is stored in the form's callbacks, so it copies the id and refers to the view
      // itself, not to the pane. If the action sits at index 2 and the entry at index 0 is
      // deleted, the next search finds it at 1.
      auto find = [&view, id]() -> std::optional<qsizetype> {
        const QList<LauncherAction>& actions = view.draftCustomLibraryActions();
        for (qsizetype i = 0; i < actions.size(); ++i)
          if (actions[i].id == id) return i;
        return std::nullopt;
      };
      form_->bind(std::make_unique<LauncherActionEditorForm>(
          [&view, find] {
            // If the action has left the drafts, the form reads a default LauncherAction instead
            // of indexing out of range.
            const std::optional<qsizetype> i = find();
            return i ? view.draftCustomLibraryActions()[*i] : LauncherAction();
          },
          [&view, find](const LauncherAction& action) {
            // A write for an action that no longer exists is dropped.
            if (const std::optional<qsizetype> i = find()) view.setCustomLibraryAction(*i, action);
          },
          view_.store().availableApplications(), view_.store().externalVolumes(), view_.fileRoots()));
    }
  } else if (!id.isEmpty()) {
    form_->refresh();
  }

  const bool showSaved = view_.showsActionLibrarySavedStatus() && detail == LibraryDetail::customEditor;
  // A fade starts only when the wanted state flips; otherwise each refresh during the saved period
  // would start it again from zero.
  if (showSaved != savedShown_) {
    savedShown_ = showSaved;
    auto* fade = static_cast<QGraphicsOpacityEffect*>(savedStatus_->graphicsEffect());
    auto* animation = new QPropertyAnimation(fade, "opacity", savedStatus_);
    animation->setDuration(showSaved ? 120 : 160);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setStartValue(showSaved ? 0.0 : 1.0);
    animation->setEndValue(showSaved ? 1.0 : 0.0);
    // The label has to be visible before it can fade in, whereas hiding waits for the fade-out to
    // finish, since a hidden widget would vanish at once.
    if (showSaved) {
      savedStatus_->show();
    } else {
      connect(animation, &QPropertyAnimation::finished, savedStatus_, &QWidget::hide);
    }
    // The animation deletes itself when it stops. Being a child of savedStatus_, it also goes away
    // if the pane is destroyed in mid-fade.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
  }
}

}  // namespace quorvix
