/*
 * Builds the settings window's content and keeps it in step with the ProSettingsView it owns.
 * Clicks on the section bar, the reset button and Escape call the view; its change subscription
 * then runs refresh, which reads the state back and updates the buttons, the current pane, the
 * error notice and the dialogs. The dialogs follow flags in the view: refresh opens one when its
 * flag is up and none is open, and its finished handler releases it. Showing and hiding the widget
 * are passed on as appear and disappear. All child widgets must exist before the first refresh,
 * which uses them unchecked.
 */
#include "settings_ui/pro_settings_widget.h"

#include "launcher/pro_settings_store.h"
#include "settings_ui/action_library_pane.h"
#include "settings_ui/general_pane.h"
#include "settings_ui/launcher_pane.h"
#include "settings_ui/new_action_wizard_dialog.h"
#include "settings_ui/settings_card.h"
#include "view/symbol_table.h"

#include <QAbstractButton>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLinearGradient>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quorvix {

namespace {

QFrame* horizontalDivider(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::HLine);
  line->setFixedHeight(1);
  line->setForegroundRole(QPalette::Mid);
  return line;
}

// The application icon, 58 points, clipped to a rounded square; a plain tile when there is no image.
class ApplicationIcon : public QWidget {
 public:
  ApplicationIcon(QImage image, QWidget* parent) : QWidget(parent), image_(std::move(image)) { setFixedSize(58, 58); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(rect(), 16, 16);
    // Set before either branch draws, so the image and the fallback tile get the same rounded
    // corners.
    p.setClipPath(clip);
    if (!image_.isNull()) {
      p.drawImage(rect(), image_);
      return;
    }
    QLinearGradient fill(rect().topLeft(), rect().bottomRight());
    fill.setColorAt(0, semanticColor(palette(), SemanticColor::accent));
    // A factor of 160 divides the colour's brightness by 1.6, which gives the gradient its darker
    // end.
    fill.setColorAt(1, semanticColor(palette(), SemanticColor::accent).darker(160));
    p.fillRect(rect(), fill);
    p.setFont(settingsFont(30, FontWeight::bold));
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("Q"));
  }

 private:
  QImage image_;
};

// Draws the content panel's shadow behind its one child: black at 0.04, radius 18, 6 points down.
class ContentArea : public QWidget {
 public:
  explicit ContentArea(QWidget* parent) : QWidget(parent) {}
  // Null until the constructor of ProSettingsWidget fills it in, and nothing is painted until
  // then. It must be a direct child of this area, because its geometry is used as a rectangle in
  // the area's own coordinates.
  QWidget* panel = nullptr;

 protected:
  // The parent paints the shadow because a widget cannot draw outside its own rectangle. The
  // layout margins around the panel give the blur its room.
  void paintEvent(QPaintEvent*) override {
    if (!panel) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The alpha comes to 0.04 * 255 = 10.2, rounded to 10.
    paintSoftShadow(p, panel->geometry(), 18, 18, QPointF(0, 6), QColor(0, 0, 0, qRound(0.04 * 255)));
  }
};

class ContentPanel : public QWidget {
 public:
  explicit ContentPanel(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("contentPanel")); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A one-pixel pen is centred on its path, so the half-pixel inset keeps the outline sharp and
    // uncut. At a width of 100 the path runs from 0.5 to 99.5 and the stroke covers 0 to 100.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setBrush(semanticColor(palette(), SemanticColor::windowBackground, 0.96));
    p.setPen(QPen(semanticColor(palette(), SemanticColor::separator, 0.9), 1));
    p.drawRoundedRect(r, 18, 18);
  }
};

// The capsule behind the section buttons.
class SectionBar : public QWidget {
 public:
  explicit SectionBar(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("sectionBar")); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setBrush(semanticColor(palette(), SemanticColor::controlBackground, 0.92));
    p.setPen(QPen(semanticColor(palette(), SemanticColor::separator, 0.9), 1));
    // Half the height as radius makes both ends full semicircles at any height.
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
  }
};

}  // namespace

// One section in the bar: symbol and title, white on the accent when selected.
class SectionButton : public QAbstractButton {
 public:
  SectionButton(SettingsSection section, QWidget* parent) : QAbstractButton(parent), section_(section) {
    setObjectName(QStringLiteral("section-") + rawValue(section));
    setText(title(section));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }
  SettingsSection section() const { return section_; }
  void setSelected(bool selected) {
    // Refresh calls this on every button at every change, so an unchanged state returns early and
    // causes no repaint.
    if (selected_ == selected) return;
    selected_ = selected;
    update();
  }
  // Adds up left padding, symbol, gap, title and right padding. A title 50 wide gives 18 + 14 + 8
  // + 50 + 18 = 108. The paint code uses the same 18, 14 and 8, so the two must change together.
  QSize sizeHint() const override {
    const QFontMetrics title(settingsFont(14, FontWeight::semibold));
    return {18 + 14 + 8 + title.horizontalAdvance(text()) + 18, 5 + std::max(title.height(), 14) + 5};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (selected_) {
      p.setBrush(semanticColor(palette(), SemanticColor::accent, 0.95));
      p.setPen(QPen(QColor(255, 255, 255, qRound(0.16 * 255)), 1));
      p.drawRoundedRect(r, 14, 14);
    }
    const QColor foreground = selected_ ? QColor(Qt::white) : semanticColor(palette(), SemanticColor::primary, 0.9);
    p.setPen(foreground);
    const QString symbol = systemImage(section_);
    const std::optional<char32_t> cp = symbolCodepoint(symbol);
    const QRectF symbolRect(18, 0, 14, height());
    // Without a code point or a symbol font the symbol is left out, but its space stays, so the
    // title does not shift.
    if (cp && !fonts::symbolFamily().isEmpty()) {
      p.setFont(fonts::resolveSymbol(14).font);
      // The length of 1 is needed because a single code point has no terminating zero. One above
      // 0xFFFF becomes two UTF-16 units in the string.
      p.drawText(symbolRect, Qt::AlignCenter, QString::fromUcs4(&*cp, 1));
    }
    p.setFont(settingsFont(14, FontWeight::semibold));
    // The text starts at 18 + 14 + 8 = 40. The rectangle reaches past the right edge, which does
    // no harm to left-aligned text.
    p.drawText(QRectF(symbolRect.right() + 8, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, text());
  }

 private:
  SettingsSection section_;
  bool selected_ = false;
};

// The view is moved into its member first, since the header and the panes read from it while they
// are built.
ProSettingsWidget::ProSettingsWidget(std::unique_ptr<ProSettingsView> view, QWidget* parent)
    : QWidget(parent), view_(std::move(view)) {
  setObjectName(QStringLiteral("proSettings"));
  setMinimumSize(ProSettingsView::proSettingsMinWidth, ProSettingsView::settingsMinHeight);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Window);

  QVBoxLayout* root = flushColumn(this, 0);
  root->addWidget(buildHeader());
  root->addWidget(horizontalDivider(this));

  errorNotice_ = new QWidget(this);
  errorNotice_->setObjectName(QStringLiteral("storeErrorNotice"));
  errorNotice_->setAutoFillBackground(true);
  auto* noticeRow = new QHBoxLayout(errorNotice_);
  noticeRow->setContentsMargins(24, 8, 24, 8);
  auto* mark = new SymbolView(QStringLiteral("xmark.circle.fill"), 14, SemanticColor::primary, errorNotice_);
  mark->setFixedColor(systemRed(palette()));
  noticeRow->addWidget(mark);
  errorLabel_ = new SettingsLabel(QString(), subheadlineFont(FontWeight::medium), SemanticColor::primary, 1.0, true,
                                  errorNotice_);
  errorLabel_->setObjectName(QStringLiteral("storeErrorLabel"));
  noticeRow->addWidget(errorLabel_, 1);
  QPalette noticePalette = errorNotice_->palette();
  // The tint goes into the Window role because that is the colour autoFillBackground paints.
  noticePalette.setColor(QPalette::Window, systemRed(palette(), 0.12));
  errorNotice_->setPalette(noticePalette);
  root->addWidget(errorNotice_);

  auto* area = new ContentArea(this);
  auto* areaLayout = new QVBoxLayout(area);
  areaLayout->setContentsMargins(24, 18, 24, 24);
  areaLayout->setSpacing(0);
  // The panel is created as a child of this widget, and adding it to the area's layout makes it a
  // child of the area, as the shadow painting requires.
  area->panel = buildContentPanel();
  areaLayout->addWidget(area->panel);
  root->addWidget(area, 1);

  // The hidden "Close" button: Escape closes the window unless a dialog holds the keys.
  auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  close->setContext(Qt::WindowShortcut);
  connect(close, &QShortcut::activated, this, [this] { view_->dismiss(); });
  // The window is looked up when the action runs, so this also works if the widget is placed in a
  // window after construction.
  view_->setDismissAction([this] { window()->close(); });

  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive) view_->applicationDidBecomeActive();
  });
  // Subscribing comes after all the building, because refresh uses the stack, the panes and the
  // error label without checks. The direct call then fills them for the first time.
  changes_ = view_->subscribeChanges([this] { refresh(); });
  refresh();
}

// The subscription ends first, so a change made by handleDisappear cannot run refresh on a widget
// being destroyed. The call is made here because the hideEvent override is no longer reached once
// the base destructor runs. For a widget hidden earlier, handleDisappear therefore runs a second
// time.
ProSettingsWidget::~ProSettingsWidget() {
  changes_.reset();
  // Replaced while shown: its last drafts still reach the store.
  view_->handleDisappear();
}

// The icon and the version text are read from the view once, here; refresh does not update them.
QWidget* ProSettingsWidget::buildHeader() {
  auto* header = new QWidget(this);
  header->setObjectName(QStringLiteral("header"));
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(24, 30, 24, 20);
  row->setSpacing(16);
  row->addWidget(new ApplicationIcon(view_->applicationIconImage(), header), 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(8);
  texts->addWidget(new SettingsLabel(QStringLiteral("Quorvix"), titleFont(), SemanticColor::primary, 1.0, false, header));
  texts->addWidget(new SettingsLabel(
      QStringLiteral("General covers ordering and default apps. Launcher is for slot composition. Action Library is "
                     "where reusable actions are created and edited."),
      bodyFont(), SemanticColor::secondary, 1.0, true, header));
  auto* version = new SettingsLabel(view_->versionDescription(), captionFont(FontWeight::medium),
                                    SemanticColor::secondary, 1.0, false, header);
  version->setObjectName(QStringLiteral("versionLabel"));
  texts->addWidget(version);
  row->addLayout(texts, 1);
  row->addSpacing(16);
  auto* reset = new QPushButton(QStringLiteral("Reset to Defaults"), header);
  reset->setObjectName(QStringLiteral("resetButton"));
  reset->setFont(bodyFont());
  connect(reset, &QPushButton::clicked, this, [this] { view_->resetToDefaults(); });
  row->addWidget(reset, 0, Qt::AlignVCenter);
  return header;
}

// Besides returning the panel, this fills sectionButtons_, sections_ and the three pane pointers
// that refresh relies on.
QWidget* ProSettingsWidget::buildContentPanel() {
  auto* panel = new ContentPanel(this);
  auto* stack = new QVBoxLayout(panel);
  // Inside the outline, so the scrolled cards never cover it.
  stack->setContentsMargins(1, 0, 1, 12);
  stack->setSpacing(0);

  auto* barRow = new QHBoxLayout;
  barRow->setContentsMargins(16, 10, 16, 10);
  auto* bar = new SectionBar(panel);
  auto* buttons = new QHBoxLayout(bar);
  buttons->setContentsMargins(4, 3, 4, 3);
  buttons->setSpacing(4);
  for (SettingsSection section : allSettingsSections) {
    auto* button = new SectionButton(section, bar);
    // A click only changes the view's section. The highlight and the page follow through refresh,
    // so a section selected by other code looks the same.
    connect(button, &QAbstractButton::clicked, this, [this, section] { view_->selectSection(section); });
    buttons->addWidget(button);
    sectionButtons_.push_back(button);
  }
  barRow->addStretch();
  barRow->addWidget(bar);
  barRow->addStretch();
  stack->addLayout(barRow);
  stack->addWidget(horizontalDivider(panel));

  // Refresh casts the section's enum value to a page index, so the pages must be added in the
  // order of those values: general, launcher, action library.
  sections_ = new QStackedWidget(panel);
  auto* scroll = new QScrollArea(sections_);
  scroll->setObjectName(QStringLiteral("generalScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  // The pane takes the width of the viewport, which is why the horizontal scroll bar can stay off.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setAutoFillBackground(false);
  scroll->viewport()->setAutoFillBackground(false);
  // Created without a parent; setWidget below hands it to the scroll area, which then owns it.
  generalPane_ = new GeneralPane(*view_);
  scroll->setWidget(generalPane_);
  // This must come after setWidget, which turns the fill on; otherwise the pane would cover the
  // content panel's painted background.
  generalPane_->setAutoFillBackground(false);
  sections_->addWidget(scroll);
  launcherPane_ = new LauncherPane(*view_, sections_);
  sections_->addWidget(launcherPane_);
  actionLibraryPane_ = new ActionLibraryPane(*view_, sections_);
  sections_->addWidget(actionLibraryPane_);
  stack->addWidget(sections_, 1);
  return panel;
}

// Copies the whole visible state from the view and can be called at any time after construction,
// however little has changed.
void ProSettingsWidget::refresh() {
  for (SectionButton* button : sectionButtons_) button->setSelected(button->section() == view_->selectedSection());
  sections_->setCurrentIndex(static_cast<int>(view_->selectedSection()));
  // Only the shown pane follows every change; the others catch up when they are shown.
  switch (view_->selectedSection()) {
    case SettingsSection::general: generalPane_->refresh(); break;
    case SettingsSection::launcher: launcherPane_->refresh(); break;
    case SettingsSection::actionLibrary: actionLibraryPane_->refresh(); break;
  }
  const QString error = view_->storeErrorMessage();
  errorLabel_->setText(error);
  // An empty message hides the notice, and the layout gives its space to the content area.
  errorNotice_->setVisible(!error.isEmpty());
  // The flag says what is wanted and the pointer what is open. Both are tested because refresh
  // runs on every change and would otherwise open a second dialog.
  if (view_->isShowingNewActionWizard() && !wizard_) presentNewActionWizard();
  if (view_->isShowingScreenRecordingRevokeAlert() && !reviewAlert_) presentReviewAlert();
  // Handles a flag lowered elsewhere while the alert is open. The done call emits finished, whose
  // handler empties reviewAlert_ before it calls the view, so a nested refresh finds nothing left
  // to close.
  if (!view_->isShowingScreenRecordingRevokeAlert() && reviewAlert_) reviewAlert_->done(QMessageBox::Cancel);
}

void ProSettingsWidget::presentNewActionWizard() {
  ProSettingsView& view = *view_;
  wizard_ = new NewActionWizardDialog(view.store().availableApplications(),
                                      [&view](const LauncherAction& action) { view.addCreatedAction(action); },
                                      view.fileRoots(), this);
  wizard_->setWindowModality(Qt::WindowModal);
  connect(wizard_, &QDialog::finished, this, [this] {
    // The dialog is still emitting its signal, so it is deleted later, not at once. Emptying the
    // pointer lets refresh open a new wizard the next time the flag goes up.
    std::exchange(wizard_, nullptr)->deleteLater();
    view_->setShowingNewActionWizard(false);
  });
  // Returns at once, unlike exec, so the outcome arrives through the finished handler.
  wizard_->open();
}

void ProSettingsWidget::presentReviewAlert() {
  reviewAlert_ = new QMessageBox(this);
  reviewAlert_->setObjectName(QStringLiteral("reviewScreenRecordingAlert"));
  reviewAlert_->setTextFormat(Qt::PlainText);
  reviewAlert_->setWindowTitle(QStringLiteral("Review Screen Recording Access"));
  reviewAlert_->setText(QStringLiteral("Review Screen Recording Access"));
  reviewAlert_->setInformativeText(
      QStringLiteral("Keep access enabled: Quorvix can show richer window titles and metadata across Spaces and "
                     "full-screen apps.\n\nRevoke access: Quorvix remains usable, but some windows may appear as "
                     "untitled placeholders and cross-space or full-screen metadata can be less complete."));
  QPushButton* open = reviewAlert_->addButton(QStringLiteral("Open Screen Recording Settings"), QMessageBox::AcceptRole);
  open->setObjectName(QStringLiteral("openScreenRecordingSettings"));
  reviewAlert_->addButton(QMessageBox::Cancel);
  reviewAlert_->setWindowModality(Qt::WindowModal);
  connect(reviewAlert_, &QMessageBox::finished, this, [this, open] {
    QMessageBox* alert = std::exchange(reviewAlert_, nullptr);
    // The result code of a custom button is not a standard value, so the clicked button is
    // compared by pointer. Cancel, Escape and a close from refresh all count as not opened.
    const bool opened = alert->clickedButton() == open;
    alert->deleteLater();
    // Only the other branch lowers the flag here. With reviewAlert_ already empty, a flag still up
    // at the next refresh would bring the alert back.
    if (opened) {
      view_->openScreenRecordingSettings();
    } else {
      view_->setShowingScreenRecordingRevokeAlert(false);
    }
  });
  reviewAlert_->open();
}

void ProSettingsWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous events come from the window system, for instance when a minimised window is
  // restored, and do not count as appearing.
  if (!event->spontaneous()) view_->handleAppear();
}

void ProSettingsWidget::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Minimising the window likewise does not count as disappearing; an explicit hide or close does.
  if (!event->spontaneous()) view_->handleDisappear();
}

}  // namespace quorvix
