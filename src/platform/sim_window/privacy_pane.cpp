/*
 * Builds a hidden panel with one switch for each of two permissions and keeps it in step with the
 * model in both directions. A switch flipped by the user runs report, which hands both values to
 * the callback; values from the model come in through showPermissions, which silences the switches
 * meanwhile. open marks one section by a dynamic property that the style sheet selects on, then
 * brings the panel up.
 */
#include "platform/sim_window/privacy_pane.h"

#include <QCheckBox>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace quorvix::sim {

namespace {

// The same blue as #0a84ff in the style sheet below, which borders the marked section; change them
// together.
const QColor kAccent(10, 132, 255);
const QColor kOn(52, 199, 89);

// A check box drawn as a switch.
class SwitchToggle final : public QCheckBox {
 public:
  explicit SwitchToggle(QWidget* parent) : QCheckBox(parent) { setCursor(Qt::PointingHandCursor); }
  QSize sizeHint() const override { return {40, 24}; }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  // The whole widget takes the click, since the switch is painted over all of it and not where the
  // style would put a check box's indicator.
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 2, -1, -2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? kOn : QColor(209, 209, 214));
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    // The knob leaves 2 pixels to the track on each side. At the hinted 40 x 24 the track is 20
    // high and the knob 16 wide, with its left edge at 3 when off and at 39 - 2 - 16 = 21 when on.
    const qreal knob = track.height() - 4;
    const qreal x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
    // The base class paints nothing here, so keyboard focus would not be visible without this
    // ring.
    if (hasFocus()) {
      painter.setBrush(Qt::NoBrush);
      painter.setPen(QPen(kAccent, 1.5));
      painter.drawRoundedRect(track.adjusted(-0.5, -0.5, 0.5, 0.5), track.height() / 2, track.height() / 2);
    }
  }
};

// The plain format keeps markup in a text, such as an application's name, from being interpreted.
// The object name is what the style sheet selects on, and the word wrap makes the pane's height
// depend on its width.
QLabel* plainLabel(const QString& text, QWidget* parent, const char* objectName) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
  label->setObjectName(QString::fromLatin1(objectName));
  label->setWordWrap(true);
  return label;
}

}  // namespace

PrivacyPane::PrivacyPane(const QString& applicationName, std::function<void(const PermissionsState&)> onChange,
                         QWidget* parent)
    : QFrame(parent), onChange_(std::move(onChange)) {
  setObjectName(QStringLiteral("privacyPane"));
  setAttribute(Qt::WA_StyledBackground);
  // Set on the pane, these rules reach its children by object name. The [marked="true"] rule reads
  // a dynamic property, which open has to follow with a repolish.
  setStyleSheet(QStringLiteral(
      "#privacyPane { background: #f5f5f7; border: 1px solid #c7c7cc; border-radius: 12px; }"
      "#paneTitle { color: #1d1d1f; font-size: 15px; font-weight: 600; }"
      "#paneSubtitle, #sectionText { color: #6e6e73; font-size: 12px; }"
      "#sectionTitle { color: #1d1d1f; font-size: 13px; font-weight: 600; }"
      "#appName { color: #1d1d1f; font-size: 13px; }"
      "QFrame#section { background: white; border: 1px solid #e5e5ea; border-radius: 8px; }"
      "QFrame#section[marked=\"true\"] { border: 2px solid #0a84ff; }"
      "QToolButton { border: none; color: #6e6e73; font-size: 15px; }"
      "QToolButton:hover { color: #1d1d1f; }"));
  auto* shadow = new QGraphicsDropShadowEffect(this);
  shadow->setBlurRadius(28);
  shadow->setOffset(0, 6);
  shadow->setColor(QColor(0, 0, 0, 110));
  setGraphicsEffect(shadow);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(18, 12, 18, 18);
  layout->setSpacing(10);

  auto* titleRow = new QHBoxLayout;
  auto* titles = new QVBoxLayout;
  titles->setSpacing(1);
  titles->addWidget(plainLabel(QStringLiteral("Privacy & Security"), this, "paneTitle"));
  titles->addWidget(plainLabel(QStringLiteral("System Settings"), this, "paneSubtitle"));
  titleRow->addLayout(titles, 1);
  auto* close = new QToolButton(this);
  close->setObjectName(QStringLiteral("closeButton"));
  close->setText(QStringLiteral("\u2715"));
  close->setToolTip(QStringLiteral("Close"));
  close->setCursor(Qt::PointingHandCursor);
  // Closing only hides the pane; its switches and mark are kept, and open can show it again.
  connect(close, &QToolButton::clicked, this, &QWidget::hide);
  titleRow->addWidget(close, 0, Qt::AlignTop);
  layout->addLayout(titleRow);

  // Builds one section and stores its switch in the member passed by reference. report reads both
  // switches, so none may change state before both sections exist.
  const auto section = [&](const QString& title, const QString& text, QCheckBox*& toggle) {
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("section"));
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(6);
    column->addWidget(plainLabel(title, frame, "sectionTitle"));
    column->addWidget(plainLabel(text, frame, "sectionText"));
    auto* row = new QHBoxLayout;
    row->addWidget(plainLabel(applicationName, frame, "appName"), 1);
    toggle = new SwitchToggle(frame);
    // The switch has no text of its own, so assistive tools need this name to tell the two apart.
    toggle->setAccessibleName(title + QStringLiteral(": ") + applicationName);
    connect(toggle, &QCheckBox::toggled, this, &PrivacyPane::report);
    row->addWidget(toggle);
    column->addLayout(row);
    layout->addWidget(frame);
    return frame;
  };
  accessibilitySection_ = section(QStringLiteral("Accessibility"),
                                  QStringLiteral("Allow the applications below to control your computer."), accessibility_);
  screenRecordingSection_ =
      section(QStringLiteral("Screen Recording"),
              QStringLiteral("Allow the applications below to record the contents of your screen."), screenRecording_);
  layout->addStretch(1);
  // Without an explicit hide the pane would appear along with its parent.
  hide();
}

// Searches only the part after the question mark, and with case. A link without a query gives
// none.
PrivacyPane::Section PrivacyPane::sectionOfLink(const QString& link) {
  const QString query = QUrl(link).query();
  if (query.contains(QLatin1String("Privacy_Accessibility"))) return Section::accessibility;
  if (query.contains(QLatin1String("Privacy_ScreenCapture"))) return Section::screenRecording;
  return Section::none;
}

void PrivacyPane::open(Section section) {
  marked_ = section;
  for (auto [frame, mark] : {std::pair{accessibilitySection_, Section::accessibility},
                             std::pair{screenRecordingSection_, Section::screenRecording}}) {
    // Qt does not re-evaluate style sheet rules when a dynamic property changes; taking the style
    // off and putting it on again makes the border follow.
    frame->setProperty("marked", section == mark);
    frame->style()->unpolish(frame);
    frame->style()->polish(frame);
  }
  show();
  raise();
}

void PrivacyPane::showPermissions(const PermissionsState& permissions) {
  // Both blocks must stand before the first setChecked. Going from neither permission to both, the
  // first switch would otherwise report "accessibility only", with the second still at its old
  // value, and that would overwrite the model.
  const QSignalBlocker blockAccessibility(accessibility_);
  const QSignalBlocker blockScreenRecording(screenRecording_);
  accessibility_->setChecked(permissions.accessibilityTrusted);
  screenRecording_->setChecked(permissions.screenRecordingGranted);
  accessibility_->update();
  screenRecording_->update();
}

void PrivacyPane::report() {
  // The braces fill PermissionsState by position, accessibility first. Both values go out even
  // when one changed, so the receiver can replace the whole.
  if (onChange_) onChange_({accessibility_->isChecked(), screenRecording_->isChecked()});
}

}  // namespace quorvix::sim
