/*
 * Shows launcher actions as glyph-and-text rows and edits one action through a bound form. A glyph
 * is resolved to an image when it is set; if there is none, painting falls back to a symbol
 * character. Rows pass their content to a glyph view and two labels and paint only the background
 * themselves. In the editor, a user's change goes to a form setter, and refresh() then reads the
 * form back into the controls, so the form holds the state and the controls only mirror it. bind()
 * must supply a form before the controls have any effect.
 */
#include "settings_ui/library_widgets.h"

#include "settings_ui/picker_option.h"
#include "settings_ui/settings_style.h"
#include "switcher_ui/icon_providing.h"
#include "view/symbol_table.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace quorvix {

std::optional<QImage> launcherGlyphImage(const IconProviding* icons, const std::optional<QString>& bundleIdentifier,
                                         const std::optional<QString>& iconPath) {
  if (!icons) return std::nullopt;
  // An empty identifier counts as none. An identifier whose application has no icon does not end
  // the search either: with an iconPath also given, the file's icon is tried next.
  if (bundleIdentifier && !bundleIdentifier->isEmpty()) {
    if (std::optional<QImage> icon = icons->applicationIcon(*bundleIdentifier)) return icon;
  }
  if (iconPath) return icons->fileIcon(*iconPath);
  return std::nullopt;
}

// Keeps the icons pointer without owning it, so the provider must outlive later setGlyph() calls.
// Null is allowed and means the symbol is used every time.
LauncherGlyphView::LauncherGlyphView(const IconProviding* icons, int size, QWidget* parent)
    : QWidget(parent), icons_(icons) {
  setFixedSize(size, size);
}

void LauncherGlyphView::setGlyph(const QString& systemImage, const std::optional<QString>& bundleIdentifier,
                                 const std::optional<QString>& iconPath) {
  systemImage_ = systemImage;
  // The lookup happens here and not in paintEvent(), so repaints reuse the stored image. An icon
  // that changes later appears only after another setGlyph().
  image_ = launcherGlyphImage(icons_, bundleIdentifier, iconPath);
  update();
}

void LauncherGlyphView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  if (image_) {
    p.drawImage(rect(), *image_);
    return;
  }
  // With no image, an unknown symbol name or a missing symbol font leaves the square blank.
  const std::optional<char32_t> cp = symbolCodepoint(systemImage_);
  if (!cp || fonts::symbolFamily().isEmpty()) return;
  // The symbol keeps the text size around it rather than filling the square.
  p.setFont(fonts::resolveSymbol(14).font);
  p.setPen(semanticColor(palette(), SemanticColor::secondary));
  // The length of 1 is required because cp is a single code point with no terminator. fromUcs4
  // also handles code points above U+FFFF, which need two QChars.
  p.drawText(rect(), Qt::AlignCenter, QString::fromUcs4(&*cp, 1));
}

GlyphTextRow::GlyphTextRow(const IconProviding* icons, Metrics metrics, QWidget* parent)
    : QAbstractButton(parent), metrics_(metrics) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(10, metrics.verticalPadding, 10, metrics.verticalPadding);
  row->setSpacing(10);
  glyph_ = new LauncherGlyphView(icons, metrics.glyphSize, this);
  // The glyph and both labels let mouse events through, so a click anywhere on the row reaches the
  // button itself.
  glyph_->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(glyph_, 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(metrics.textSpacing);
  title_ = new SettingsLabel(QString(), subheadlineFont(FontWeight::medium), SemanticColor::primary, 1.0, false, this);
  caption_ = new SettingsLabel(QString(), captionFont(), SemanticColor::secondary, 1.0, false, this);
  for (QLabel* label : {static_cast<QLabel*>(title_), static_cast<QLabel*>(caption_)}) {
    // Ignored width keeps a long title or caption from forcing the row, and the list around it, to
    // grow wider; the label takes whatever width the row has.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(label);
  }
  row->addLayout(texts, 1);
}

void GlyphTextRow::setContent(const QString& systemImage, const std::optional<QString>& bundleIdentifier,
                              const std::optional<QString>& iconPath, const QString& title, const QString& caption,
                              bool selected) {
  selected_ = selected;
  glyph_->setGlyph(systemImage, bundleIdentifier, iconPath);
  title_->setText(title);
  caption_->setText(caption);
  // One line each: the height never depends on the width, so a list scrolls instead of squeezing.
  setFixedHeight(layout()->sizeHint().height());
  // The background depends on selected_, and setting an unchanged height triggers no repaint, so
  // one is requested here.
  update();
}

// The width of 200 is only a starting preference, since the size policy expands horizontally. The
// height comes from the layout and so follows the padding, glyph and text sizes.
QSize GlyphTextRow::sizeHint() const { return {200, layout()->sizeHint().height()}; }

void GlyphTextRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(selected_ ? semanticColor(palette(), SemanticColor::accent, 0.15)
                       : semanticColor(palette(), SemanticColor::windowBackground));
  p.setPen(QPen(selected_ ? semanticColor(palette(), SemanticColor::accent, 0.28)
                          : semanticColor(palette(), SemanticColor::separator),
                1));
  // The half-pixel inset keeps the 1-wide outline inside the widget. For a row 200 wide the
  // rectangle runs from 0.5 to 199.5, and the stroke centred on it covers 0 to 200 instead of
  // being cut off at the edges.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), metrics_.cornerRadius, metrics_.cornerRadius);
}

// The metrics are an 18 glyph, 8 of padding above and below, 2 between the text lines and a corner
// radius of 8. The row keeps its own copy of the roots for resolving icon paths in setAction().
LibraryActionRow::LibraryActionRow(const IconProviding* icons, const FileRoots& roots, QWidget* parent)
    : GlyphTextRow(icons, {18, 8, 2, 8}, parent), roots_(roots) {
  setObjectName(QStringLiteral("libraryActionRow"));
}

void LibraryActionRow::setAction(const LauncherAction& action, bool isSelected) {
  id_ = action.id;
  setContent(action.systemImage, action.iconBundleIdentifier(), action.iconPath(roots_), action.title, action.subtitle,
             isSelected);
}

// Returns a widget without a parent, so the caller has to take ownership by giving it a parent or
// adding it to a layout. The bind callback runs once per action during this call and is not kept.
QWidget* libraryActionSection(const QString& title, const QString& emptyText, const QList<LauncherAction>& actions,
                              const IconProviding* icons, const FileRoots& roots,
                              const std::function<void(LibraryActionRow& row, const LauncherAction& action)>& bind) {
  auto* section = new QWidget;
  section->setObjectName(title);
  QVBoxLayout* stack = flushColumn(section, 8);
  stack->addWidget(new SettingsLabel(title, subheadlineFont(FontWeight::semibold), SemanticColor::primary, 1.0, false, section));
  if (actions.isEmpty()) stack->addWidget(new SettingsLabel(emptyText, captionFont(), SemanticColor::secondary, 1.0, false, section));
  for (const LauncherAction& action : actions) {
    auto* row = new LibraryActionRow(icons, roots, section);
    // The row is still blank here, so bind must call setAction(). The action reference points into
    // the caller's list; a click handler that may run after the list is gone must copy what it
    // needs or use the row's actionID().
    bind(*row, action);
    stack->addWidget(row);
  }
  return section;
}

namespace {

QLineEdit* field(const QString& placeholder, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  // The object name stays fixed while the visible placeholder may change: the field named "Target"
  // later shows "Folder Path", "File Path" or "URL".
  edit->setObjectName(placeholder);
  edit->setPlaceholderText(placeholder);
  edit->setFont(bodyFont());
  return edit;
}

// setText() moves the cursor to the end, so equal text is left alone. When the user types in the
// middle of a title and the form stores it as typed, the following refresh finds the same text and
// the cursor stays put.
void setTextKeepingCursor(QLineEdit* edit, const QString& text) {
  if (edit->text() == text) return;
  const QSignalBlocker block(edit);
  edit->setText(text);
}

}  // namespace

LauncherActionEditorWidget::LauncherActionEditorWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("actionEditorForm"));
  QVBoxLayout* stack = flushColumn(this, 10);
  auto* first = new QHBoxLayout;
  first->setSpacing(12);
  title_ = field(QStringLiteral("Action Title"), this);
  kind_ = makeNamedPicker(QStringLiteral("Action Type"), this, 190);
  first->addWidget(title_, 1);
  first->addWidget(kind_);
  stack->addLayout(first);
  subtitle_ = field(QStringLiteral("Action Subtitle"), this);
  stack->addWidget(subtitle_);

  // The controls for each action kind sit in their own container, so refresh() can show or hide
  // the whole group with one call and the column closes the gap.
  appRow_ = new QWidget(this);
  auto* appLayout = new QHBoxLayout(appRow_);
  appLayout->setContentsMargins(0, 0, 0, 0);
  application_ = makeNamedPicker(QStringLiteral("Application"), appRow_);
  application_->setObjectName(QStringLiteral("editorApplication"));
  appLayout->addWidget(application_);
  appLayout->addStretch();
  stack->addWidget(appRow_);

  targetRows_ = new QWidget(this);
  QVBoxLayout* targetLayout = flushColumn(targetRows_, 10);
  auto* typeRow = new QHBoxLayout;
  typeRow->setSpacing(12);
  targetType_ = makeNamedPicker(QStringLiteral("Target Type"), targetRows_, 150);
  // The target types never change, so they are filled once here, while the other pickers get their
  // options in refresh(). The raw value stored as item data is what both the change handler and
  // findData() rely on.
  for (EditorTargetType t : {EditorTargetType::folder, EditorTargetType::file, EditorTargetType::url})
    targetType_->addItem(label(t), rawValue(t));
  targetValue_ = field(QStringLiteral("Target"), targetRows_);
  typeRow->addWidget(targetType_, 0, Qt::AlignTop);
  typeRow->addWidget(targetValue_, 1, Qt::AlignTop);
  targetLayout->addLayout(typeRow);
  auto* destinationRow = new QHBoxLayout;
  destinationRow->setSpacing(12);
  destination_ = makeNamedPicker(QStringLiteral("Open With"), targetRows_, 180);
  specificApplication_ = makeNamedPicker(QStringLiteral("Specific Application"), targetRows_);
  destinationRow->addWidget(destination_, 0, Qt::AlignTop);
  destinationRow->addWidget(specificApplication_, 0, Qt::AlignTop);
  destinationRow->addStretch();
  targetLayout->addLayout(destinationRow);
  stack->addWidget(targetRows_);

  diskRow_ = new QWidget(this);
  auto* diskLayout = new QHBoxLayout(diskRow_);
  diskLayout->setContentsMargins(0, 0, 0, 0);
  disk_ = makeNamedPicker(QStringLiteral("External Disk"), diskRow_);
  diskLayout->addWidget(disk_);
  diskLayout->addStretch();
  stack->addWidget(diskRow_);

  // Each control writes through the form, then everything shows the action's new values.
  auto after = [this](auto fn) {
    return [this, fn](auto&&... args) {
      // Without a bound form there is nothing to write to, so the change is ignored.
      if (!form_) return;
      fn(args...);
      // A full refresh is needed because one change can affect other controls, such as the kind
      // deciding which rows are visible.
      refresh();
    };
  };
  // textEdited and activated fire for user input only, not when refresh() sets text or an index,
  // so writing the form's values back does not loop into these handlers.
  connect(title_, &QLineEdit::textEdited, this, after([this](const QString& t) { form_->setTitle(t); }));
  connect(subtitle_, &QLineEdit::textEdited, this, after([this](const QString& t) { form_->setSubtitle(t); }));
  connect(kind_, &QComboBox::activated, this, after([this](int i) {
            // The parsed value is dereferenced directly, so every item's data must be a raw value
            // the parser knows. The same holds for the target type and destination pickers.
            form_->setActionKind(*launcherActionKindFromRawValue(kind_->itemData(i).toString()));
          }));
  connect(application_, &QComboBox::activated, this, after([this](int i) {
            form_->setSelectedApplicationBundleIdentifier(application_->itemData(i).toString());
          }));
  // Writes the same form value as the other application picker. The two sit in rows that are shown
  // for different kinds, and refresh() gives both the same selection.
  connect(specificApplication_, &QComboBox::activated, this, after([this](int i) {
            form_->setSelectedApplicationBundleIdentifier(specificApplication_->itemData(i).toString());
          }));
  connect(targetType_, &QComboBox::activated, this, after([this](int i) {
            form_->setTargetType(*editorTargetTypeFromRawValue(targetType_->itemData(i).toString()));
          }));
  connect(targetValue_, &QLineEdit::textEdited, this, after([this](const QString& t) { form_->setTargetValue(t); }));
  connect(destination_, &QComboBox::activated, this, after([this](int i) {
            form_->setDestination(*editorDestinationOptionFromRawValue(destination_->itemData(i).toString()));
          }));
  connect(disk_, &QComboBox::activated, this,
          after([this](int i) { form_->setSelectedVolumePath(disk_->itemData(i).toString()); }));
}

// Takes ownership and destroys the previously bound form, so it must not be called from within one
// of that form's own setters.
void LauncherActionEditorWidget::bind(std::unique_ptr<LauncherActionEditorForm> form) {
  form_ = std::move(form);
  refresh();
}

void LauncherActionEditorWidget::refresh() {
  setVisible(form_ != nullptr);
  if (!form_) return;
  // Read once: the form derives every value from the bound action.
  const LauncherActionKind kind = form_->actionKind();
  const EditorTargetType type = form_->targetType();
  const EditorDestinationOption destination = form_->destination();
  const QString application = form_->selectedApplicationBundleIdentifier();
  const LauncherAction action = form_->action();
  setTextKeepingCursor(title_, action.title);
  setTextKeepingCursor(subtitle_, action.subtitle);
  QList<PickerOption> kinds;
  for (LauncherActionKind k : form_->availableKinds()) kinds.push_back({launcherActionKindRawValue(k), label(k)});
  setPickerOptions(kind_, kinds, launcherActionKindRawValue(kind));
  // At most one of these three groups is visible. Any other kind hides them all, leaving the
  // title, type and subtitle.
  appRow_->setVisible(kind == LauncherActionKind::openApp);
  targetRows_->setVisible(kind == LauncherActionKind::openTarget);
  diskRow_->setVisible(kind == LauncherActionKind::ejectExternalDisk);
  const QList<PickerOption> apps = applicationPickerOptions(form_->availableApplications());
  setPickerOptions(application_, apps, application);
  setPickerOptions(specificApplication_, apps, application);
  // This picker lives inside targetRows_, so it appears only when the kind is also openTarget,
  // whatever is set here.
  specificApplication_->setVisible(destination == EditorDestinationOption::specificApp);
  {
    const QSignalBlocker block(targetType_);
    // findData() gives -1 for a value not in the list, which clears the selection.
    targetType_->setCurrentIndex(targetType_->findData(rawValue(type)));
  }
  targetValue_->setPlaceholderText(type == EditorTargetType::folder ? QStringLiteral("Folder Path")
                                   : type == EditorTargetType::file ? QStringLiteral("File Path")
                                                                    : QStringLiteral("URL"));
  setTextKeepingCursor(targetValue_, form_->targetValue());
  QList<PickerOption> destinations;
  for (EditorDestinationOption o : form_->destinationOptions()) destinations.push_back({rawValue(o), label(o)});
  setPickerOptions(destination_, destinations, rawValue(destination));
  // The first entry carries an empty path, so choosing "No Disk" passes an empty string to
  // setSelectedVolumePath().
  QList<PickerOption> disks{{QString(), QStringLiteral("No Disk")}};
  for (const ExternalVolumeChoice& volume : form_->externalVolumes()) disks.push_back({volume.path, volume.displayName});
  setPickerOptions(disk_, disks, form_->selectedVolumePath());
}

}  // namespace quorvix
