// The Launcher pane's and the Action Library's operations of the settings state.
#include "settings_ui/pro_settings_view.h"

#include "launcher/launcher_slot_loading.h"

#include <QFileInfo>

namespace quorvix {

// Expands a leading tilde, then drops trailing slashes, because QFileInfo gives an empty file name
// for a path that ends in one. "/Tools/Editor.app//" gives "Editor.app". The loop stops at one
// character, so "///" shrinks to "/" and yields an empty string.
QString lastPathComponent(const QString& path, const FileRoots& roots) {
  QString expanded = roots.expandTilde(path);
  while (expanded.size() > 1 && expanded.endsWith(u'/')) expanded.chop(1);
  return expanded == QStringLiteral("/") ? QString() : QFileInfo(expanded).fileName();
}

// Gives 36 upper-case characters with hyphens and no braces, ready to be appended to an id prefix.
QString newUUIDText() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

// A blank query returns the whole list. Otherwise a match in either the title or the subtitle is
// enough, case is ignored and the original order is kept.
QList<LauncherAction> filterLibraryActions(const QList<LauncherAction>& actions, const QString& query) {
  const QString trimmed = query.trimmed();
  if (trimmed.isEmpty()) return actions;
  QList<LauncherAction> out;
  for (const LauncherAction& action : actions) {
    if (action.title.contains(trimmed, Qt::CaseInsensitive) || action.subtitle.contains(trimmed, Qt::CaseInsensitive))
      out.push_back(action);
  }
  return out;
}

// The selection is held as an id, so its position is searched for afresh on every call and stays
// right after slots are reordered or removed. It is empty when no draft has that id, and the
// editing methods below then do nothing.
std::optional<qsizetype> ProSettingsView::selectedSlotIndex() const {
  for (qsizetype i = 0; i < draftLaunchers_.size(); ++i) {
    if (draftLaunchers_[i].id == selectedSlotID_) return i;
  }
  return std::nullopt;
}

// Like the other edits here, this changes a copy of the drafts and hands it to setDraftLaunchers
// instead of writing to the member directly.
void ProSettingsView::renameSelectedSlot(const QString& title) {
  const std::optional<qsizetype> index = selectedSlotIndex();
  if (!index) return;
  QList<LauncherItem> drafts = draftLaunchers_;
  drafts[*index].title = title;
  setDraftLaunchers(std::move(drafts));
}

void ProSettingsView::setShowingAddActionPopover(bool showing) {
  isShowingAddActionPopover_ = showing;
  changed();
}

void ProSettingsView::setAddActionSearchText(QString text) {
  addActionSearchText_ = std::move(text);
  changed();
}

namespace {

// Overwrites whatever shortcut an action had with the letter of its place, so it has to run after
// every insertion, removal or move.
void letterByPosition(QList<LauncherAction>& actions) {
  for (qsizetype p = 0; p < actions.size(); ++p) actions[p].shortcut = letterForPosition(p);
}

}  // namespace

void ProSettingsView::addLibraryActionToSelectedSlot(const LauncherAction& source) {
  const std::optional<qsizetype> index = selectedSlotIndex();
  if (!index) return;
  QList<LauncherItem> drafts = draftLaunchers_;
  LauncherAction copy = source;
  // The slot id plus a fresh UUID lets the same library action be added to a slot twice, while
  // removal and dragging, which go by id, still tell the two apart.
  copy.id = drafts[*index].id + u'-' + newUUIDText();
  drafts[*index].actions.push_back(std::move(copy));
  letterByPosition(drafts[*index].actions);
  // The popover state is cleared before the drafts are handed over, so whatever reacts to
  // setDraftLaunchers already finds it closed. The changed() call at the end announces the
  // popover's own state.
  isShowingAddActionPopover_ = false;
  addActionSearchText_.clear();
  setDraftLaunchers(std::move(drafts));
  changed();
}

// The actions after the removed one move up and take new letters, which leaves no gap. An unknown
// id removes nothing.
void ProSettingsView::removeSlotAction(const QString& actionID) {
  const std::optional<qsizetype> index = selectedSlotIndex();
  if (!index) return;
  QList<LauncherItem> drafts = draftLaunchers_;
  drafts[*index].actions.removeIf([&](const LauncherAction& a) { return a.id == actionID; });
  letterByPosition(drafts[*index].actions);
  setDraftLaunchers(std::move(drafts));
}

// Takes a position in the drafts, not an id, and ignores one that is out of range.
void ProSettingsView::normalizeSlotActionShortcuts(qsizetype slotPosition) {
  if (slotPosition < 0 || slotPosition >= draftLaunchers_.size()) return;
  QList<LauncherItem> drafts = draftLaunchers_;
  letterByPosition(drafts[slotPosition].actions);
  setDraftLaunchers(std::move(drafts));
}

void ProSettingsView::beginSlotActionDrag(const QString& actionID) { draggedSlotActionID_ = actionID; }

// Reorders while the drag is still under way, each time it enters another action. With A B C D,
// dragging A onto C moves index 0 to 2 and gives B C A D; dragging D onto B instead moves 3 to 1
// and gives A D B C.
void ProSettingsView::slotActionDropEntered(const QString& targetActionID) {
  const std::optional<qsizetype> slot = selectedSlotIndex();
  if (!slot || !draggedSlotActionID_ || *draggedSlotActionID_ == targetActionID) return;
  QList<LauncherItem> drafts = draftLaunchers_;
  QList<LauncherAction>& actions = drafts[*slot].actions;
  auto position = [&](const QString& id) -> qsizetype {
    for (qsizetype i = 0; i < actions.size(); ++i)
      if (actions[i].id == id) return i;
    return -1;
  };
  const qsizetype source = position(*draggedSlotActionID_);
  const qsizetype target = position(targetActionID);
  // Either id may be absent from the selected slot, and QList::move needs two valid indexes.
  if (source < 0 || target < 0) return;
  // The dragged action takes the target's former place, moving down or up.
  actions.move(source, target);
  letterByPosition(actions);
  setDraftLaunchers(std::move(drafts));
}

// The order was already settled by slotActionDropEntered, so the drop just letters the actions
// once more and forgets the dragged id.
void ProSettingsView::slotActionPerformDrop() {
  if (const std::optional<qsizetype> slot = selectedSlotIndex()) normalizeSlotActionShortcuts(*slot);
  draggedSlotActionID_.reset();
}

// Forgets the dragged id but does not undo moves already made during the drag.
void ProSettingsView::endSlotActionDrag() { draggedSlotActionID_.reset(); }

void ProSettingsView::setLibrarySearchText(QString text) {
  librarySearchText_ = std::move(text);
  changed();
}

void ProSettingsView::setShowingNewActionWizard(bool showing) {
  isShowingNewActionWizard_ = showing;
  changed();
}

// The kind is checked before the id, so a selected template never resolves to a custom action.
std::optional<qsizetype> ProSettingsView::selectedCustomActionIndex() const {
  if (!selectedLibrarySelection_ || selectedLibrarySelection_->kind != LibrarySelection::Kind::custom) return std::nullopt;
  for (qsizetype i = 0; i < draftCustomLibraryActions_.size(); ++i) {
    if (draftCustomLibraryActions_[i].id == selectedLibrarySelection_->id) return i;
  }
  return std::nullopt;
}

// Returns a copy, which duplicateTemplateToMyActions can alter without touching the library's own
// item.
std::optional<LauncherAction> ProSettingsView::selectedTemplate() const {
  if (!selectedLibrarySelection_ || selectedLibrarySelection_->kind != LibrarySelection::Kind::templateAction)
    return std::nullopt;
  for (const LauncherAction& action : actionLibraryItems()) {
    if (action.id == selectedLibrarySelection_->id) return action;
  }
  return std::nullopt;
}

// Both lookups must find a real item, so a selection whose id has gone falls through to the
// placeholder.
LibraryDetail ProSettingsView::libraryDetail() const {
  if (selectedCustomActionIndex()) return LibraryDetail::customEditor;
  if (selectedTemplate()) return LibraryDetail::templatePreview;
  return LibraryDetail::placeholder;
}

void ProSettingsView::setCustomLibraryAction(qsizetype index, LauncherAction action) {
  if (index < 0 || index >= draftCustomLibraryActions_.size()) return;
  QList<LauncherAction> drafts = draftCustomLibraryActions_;
  drafts[index] = std::move(action);
  setDraftCustomLibraryActions(std::move(drafts));
}

void ProSettingsView::duplicateTemplateToMyActions() {
  std::optional<LauncherAction> source = selectedTemplate();
  if (!source) return;
  // The new id keeps the duplicate distinct from the template it came from.
  source->id = QStringLiteral("library-") + newUUIDText();
  addCreatedAction(std::move(*source));
}

// The saved status appears only if commitDrafts reports success.
void ProSettingsView::saveCustomLibraryActions() {
  if (commitDrafts()) showActionLibrarySavedStatus();
}

void ProSettingsView::deleteSelectedCustomLibraryAction() {
  if (!selectedLibrarySelection_ || selectedLibrarySelection_->kind != LibrarySelection::Kind::custom) return;
  const QString id = selectedLibrarySelection_->id;
  QList<LauncherAction> drafts = draftCustomLibraryActions_;
  drafts.removeIf([&](const LauncherAction& a) { return a.id == id; });
  // The next selection is chosen from the shortened list and set before the drafts are, so it does
  // not point at the deleted action when they change.
  selectedLibrarySelection_ = defaultLibrarySelection(drafts);
  setDraftCustomLibraryActions(std::move(drafts));
}

}  // namespace quorvix
