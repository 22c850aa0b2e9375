/*
 * Shows the desktop model as a live picture above a running activity list, and turns clicks on the
 * picture into changes of the model. A change notice leads to refresh, which takes a new scene,
 * fits the canvas, logs what has happened since, updates the privacy pane and asks for a repaint.
 * Painting, clicks and tool tips each compute the layout from that same stored scene, so a click
 * meets what was drawn even if the model has moved on. The desktop and the event poster must
 * outlive the window, whose destructor takes its observers off them.
 */
#include "platform/sim_window/sim_desktop_window.h"

#include "platform/qt/qt_tray_status_item.h"
#include "platform/sim/sim_event_poster.h"
#include "platform/sim_window/privacy_pane.h"

#include <QDir>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quorvix::sim {

namespace {

const QString kSystemSettingsScheme = QStringLiteral("x-apple.systempreferences");
const QString kSystemSettingsBundleIdentifier = QStringLiteral("com.apple.systempreferences");
const QString kApplicationName = QStringLiteral("Quorvix");

const QColor kBackground(23, 25, 29);
const QColor kAccent(10, 132, 255);
const QColor kBarText(29, 29, 31);
const QColor kDimText(150, 155, 163);
const QColor kLightText(228, 230, 234);
constexpr qreal kTitleBarHeight = 20;
constexpr qreal kStatusIconSize = 16;
constexpr qreal kStatusItemWidth = 28;
constexpr int kMinimumCanvasHeight = 240;

// Fractions are cut off, and the size is kept at 1 or more because Qt rejects a pixel size of zero
// or less.
QFont uiFont(qreal pixels, QFont::Weight weight = QFont::Normal) {
  QFont font(QStringLiteral("Inter"));
  font.setPixelSize(std::max(1, int(pixels)));
  font.setWeight(weight);
  return font;
}

// The tool tip shows its text verbatim, never as rich text.
QString plainToolTip(const QString& text) {
  // Qt guesses whether a tip is rich text, so the text is always sent as HTML with its own markup
  // escaped; white-space:pre keeps its line breaks. An empty text stays empty, which the canvas
  // takes as "hide the tip".
  return text.isEmpty() ? QString() : QStringLiteral("<p style='white-space:pre'>%1</p>").arg(text.toHtmlEscaped());
}

// These are the Mac's virtual key codes, which number keys and not characters. A code outside the
// table is shown by its number.
QString keyName(VirtualKeyCode code) {
  switch (code) {
    case 36: return QStringLiteral("Return");
    case 48: return QStringLiteral("Tab");
    case 49: return QStringLiteral("Space");
    case 53: return QStringLiteral("Escape");
    case 55: return QStringLiteral("Command");
    case 56: return QStringLiteral("Shift");
    case 58: return QStringLiteral("Option");
    case 59: return QStringLiteral("Control");
    case 103: return QStringLiteral("F11");
    case 123: return QStringLiteral("Left Arrow");
    case 124: return QStringLiteral("Right Arrow");
    case 125: return QStringLiteral("Down Arrow");
    case 126: return QStringLiteral("Up Arrow");
    default: return QStringLiteral("key %1").arg(code);
  }
}

// toDisplayString leaves out a password in the URL, which therefore does not reach the activity
// list.
QString shownURL(const QUrl& url) { return url.isLocalFile() ? url.toLocalFile() : url.toDisplayString(); }

// "/Applications/Notes.app" gives "Notes". A path ending in a slash has no file name, and neither
// has a URL that is not a local file; both are shown whole.
QString applicationNameAt(const QUrl& url) {
  QString name = QFileInfo(url.toLocalFile()).fileName();
  if (name.endsWith(QLatin1String(".app"), Qt::CaseInsensitive)) name.chop(4);
  return name.isEmpty() ? shownURL(url) : name;
}

// There are two ways in: a link whose first URL has the settings scheme, or an application opened,
// with or without documents, from the path of the installed settings bundle. Without that bundle
// in the model the second way never matches.
bool opensSystemSettings(const DesktopState& state, const SimWorkspaceCall& call) {
  if (call.operation == SimWorkspaceCall::Operation::openURL)
    return !call.urls.isEmpty() && call.urls.front().scheme().compare(kSystemSettingsScheme, Qt::CaseInsensitive) == 0;
  if (call.operation == SimWorkspaceCall::Operation::unmountAndEjectDevice || !call.applicationURL.isLocalFile())
    return false;
  const InstalledBundleState* settings = state.findBundle(kSystemSettingsBundleIdentifier);
  // Cleaning both paths makes a trailing or doubled slash irrelevant.
  return settings && QDir::cleanPath(settings->path) == QDir::cleanPath(call.applicationURL.toLocalFile());
}

// The text is made when the call is read and not when it was recorded, so it reflects the state at
// that later moment.
QString describeCall(const DesktopState& state, const SimWorkspaceCall& call) {
  switch (call.operation) {
    case SimWorkspaceCall::Operation::openApplication:
      return QStringLiteral("Opened application ") + applicationNameAt(call.applicationURL);
    case SimWorkspaceCall::Operation::openURLs: {
      QStringList shown;
      for (const QUrl& url : call.urls) shown << shownURL(url);
      // Both values go in with a single arg call. In a chain, the second would also replace a "%2"
      // inside the first text, and a URL can hold one, as in "%2F".
      return QStringLiteral("Opened %1 with %2").arg(shown.join(QStringLiteral(", ")), applicationNameAt(call.applicationURL));
    }
    case SimWorkspaceCall::Operation::openURL: {
      const QUrl url = call.urls.value(0);
      return (url.isLocalFile() ? QStringLiteral("Opened file ") : QStringLiteral("Opened URL ")) + shownURL(url);
    }
    case SimWorkspaceCall::Operation::unmountAndEjectDevice: {
      const QString path = QDir::cleanPath(call.devicePath);
      // The outcome is inferred from the model: a volume still in the list was not ejected.
      const bool mounted = std::any_of(state.volumes.begin(), state.volumes.end(),
                                       [&](const VolumeState& v) { return QDir::cleanPath(v.mountPath) == path; });
      return (mounted ? QStringLiteral("Could not eject ") : QStringLiteral("Ejected volume ")) + call.devicePath;
    }
  }
  return call.description();
}

QString applicationLabel(const RunningApplicationRef& application) {
  if (!application) return QStringLiteral("an application");
  // The bundle identifier steps in only when there is no localized name; one that is present but
  // empty becomes "unnamed".
  const QString name = application->localizedName().value_or(application->bundleIdentifier().value_or(QString()));
  return QStringLiteral("%1 (pid %2)").arg(name.isEmpty() ? QStringLiteral("unnamed") : name).arg(application->processIdentifier());
}

QRectF centredSquare(QPointF centre, qreal side) { return {centre.x() - side / 2, centre.y() - side / 2, side, side}; }

// The rectangle is already clipped to the screen, so a window that hangs over an edge is drawn as
// a smaller, complete one with its title bar at the clipped top.
void paintWindow(QPainter& painter, const SceneWindow& window, const QRectF& r) {
  // A quarter of the shorter side, at most 6, so tiny windows keep a recognizable shape: 12 x 40
  // gets a radius of 3.
  const qreal radius = std::min<qreal>(6, std::min(r.width(), r.height()) / 4);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0, 0, 0, 80));
  painter.drawRoundedRect(r.adjusted(-1, 0, 1, 3), radius + 1, radius + 1);
  painter.setBrush(QColor(246, 246, 248));
  painter.drawRoundedRect(r, radius, radius);

  painter.save();
  QPainterPath shape;
  shape.addRoundedRect(r, radius, radius);
  // The bars are filled as plain rectangles, and the clip gives them the window's round corners.
  // It also holds in the text of very small windows.
  painter.setClipPath(shape);
  const qreal bar = std::min(kTitleBarHeight, r.height());
  painter.fillRect(QRectF(r.left(), r.top(), r.width(), bar), window.ownerIsFrontmost ? Qt::white : QColor(226, 226, 231));
  painter.fillRect(QRectF(r.left(), r.top() + bar - 1, r.width(), 1), QColor(0, 0, 0, 28));
  qreal x = r.left() + 6;
  if (!window.icon.isNull() && r.width() > 48) {
    painter.drawImage(centredSquare({x + 7, r.top() + bar / 2}, 14), window.icon);
    x += 19;
  }
  QFont font = uiFont(11, window.focused ? QFont::DemiBold : QFont::Normal);
  // Italics show that the application's name stands in for a missing title.
  font.setItalic(window.title.isEmpty());
  painter.setFont(font);
  painter.setPen(window.ownerIsFrontmost ? kBarText : QColor(110, 110, 115));
  const QRectF titleRect(x, r.top(), r.right() - 6 - x, bar);
  const QString title = window.title.isEmpty() ? window.appName : window.title;
  painter.drawText(titleRect, Qt::AlignVCenter | Qt::AlignLeft,
                   painter.fontMetrics().elidedText(title, Qt::ElideRight, int(titleRect.width())));

  const QRectF body(r.left(), r.top() + bar, r.width(), r.height() - bar);
  // The icon reaches 23 above the body's middle and the name 26 below it, so 52 is the height at
  // which both just fit.
  if (body.height() > 52 && body.width() > 84) {
    const QPointF centre = body.center() - QPointF(0, 8);
    if (!window.icon.isNull()) painter.drawImage(centredSquare(centre, 30), window.icon);
    painter.setFont(uiFont(11));
    painter.setPen(QColor(110, 110, 115));
    const QRectF nameRect(body.left() + 6, centre.y() + 18, body.width() - 12, 16);
    painter.drawText(nameRect, Qt::AlignCenter,
                     painter.fontMetrics().elidedText(window.appName, Qt::ElideRight, int(nameRect.width())));
  }
  // The clip has to go before the border is drawn, or the outer part of the focus ring's thick
  // line would be cut off.
  painter.restore();

  painter.setBrush(Qt::NoBrush);
  painter.setPen(window.focused ? QPen(kAccent, 2.5) : QPen(QColor(0, 0, 0, 70), 1));
  painter.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

}  // namespace

// Draws the displays and hands clicks and tool tips back to the window.
class DesktopCanvas final : public QWidget {
 public:
  explicit DesktopCanvas(SimDesktopWindow& owner) : QWidget(&owner), owner_(owner) {
    setMinimumWidth(640);
    // Qt no longer clears the background before a paint, so paintDesktop must cover the whole
    // area; it starts by filling it.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    owner_.paintDesktop(painter, size());
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) owner_.pressDesktop(event->position());
  }
  // No layout manages the pane on the canvas, so it has to be placed again whenever the canvas
  // changes size.
  void resizeEvent(QResizeEvent*) override { owner_.placePane(); }
  bool event(QEvent* event) override {
    if (event->type() == QEvent::ToolTip) {
      const auto* help = static_cast<QHelpEvent*>(event);
      const QString text = owner_.toolTipAt(help->pos());
      if (text.isEmpty()) QToolTip::hideText();
      else QToolTip::showText(help->globalPos(), text, this);
      // Handled even without a text, so the base class does not show a tip of its own.
      return true;
    }
    return QWidget::event(event);
  }

 private:
  SimDesktopWindow& owner_;
};

// The widgets are built before any observer is registered, because refresh uses the canvas, the
// list and the pane.
SimDesktopWindow::SimDesktopWindow(SimDesktop& desktop, SimEventPoster* eventPoster, QWidget* parent)
    : QWidget(parent), desktop_(desktop), eventPoster_(eventPoster) {
  setWindowTitle(QStringLiteral("Simulated Desktop \u2014 Quorvix"));
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, kBackground);
  setPalette(colours);
  resize(1280, 820);

  canvas_ = new DesktopCanvas(*this);
  auto* activity = activity_ = new QLabel(this);
  activity->setTextFormat(Qt::PlainText);
  activity->setText(QStringLiteral("Activity"));
  activity->setStyleSheet(QStringLiteral("color: #969ba3; font-family: Inter; font-size: 11px; font-weight: 600;"
                                         "padding: 6px 20px 2px 20px;"));
  log_ = new QPlainTextEdit(this);
  log_->setReadOnly(true);
  // Limits only what the widget shows; appendLine also keeps each line in lines_.
  log_->setMaximumBlockCount(500);
  log_->setMinimumHeight(90);
  log_->setFocusPolicy(Qt::ClickFocus);
  log_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #101215; color: #d6d9de; border: none;"
                                     "border-top: 1px solid #2a2d34; font-family: Inter; font-size: 12px;"
                                     "padding: 4px 14px; }"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(canvas_);
  layout->addWidget(activity);
  layout->addWidget(log_, 1);

  // The pane is a child of the canvas, so its position is in the same coordinates as the layout.
  // The callback replaces both permissions in the model at once.
  pane_ = new PrivacyPane(kApplicationName, [this](const PermissionsState& permissions) {
    desktop_.withState([&](DesktopState& state) { state.permissions = permissions; });
  }, canvas_);

  // Posted events lie with the poster, outside the model, so each post is passed on as a change of
  // the desktop; readNewActions then collects them during refresh.
  if (eventPoster_) eventPoster_->setPostObserver([this] { desktop_.noteChanged(); });
  changeObserver_ = desktop_.addChangeObserver([this] { refresh(); });
  workspaceObservers_.push_back(desktop_.addObserver(WorkspaceNotificationName::didLaunchApplication,
                                                     [this](const WorkspaceNotification& n) {
                                                       appendLine(QStringLiteral("Launched ") + applicationLabel(n.application));
                                                     }));
  workspaceObservers_.push_back(desktop_.addObserver(WorkspaceNotificationName::didTerminateApplication,
                                                     [this](const WorkspaceNotification& n) {
                                                       appendLine(QStringLiteral("Terminated ") + applicationLabel(n.application));
                                                     }));
  // The state that is already there sends no notice, so the first scene has to be read by hand.
  refresh();
}

// The callbacks hold a bare pointer to this window, so all of them must be gone before it is.
SimDesktopWindow::~SimDesktopWindow() {
  desktop_.removeChangeObserver(changeObserver_);
  for (const WorkspaceObserverToken token : workspaceObservers_) desktop_.removeObserver(token);
  if (eventPoster_) eventPoster_->setPostObserver(nullptr);
}

QWidget* SimDesktopWindow::desktopView() const { return canvas_; }

// Computed anew on each call from the last scene read, not from the live model.
SceneLayout SimDesktopWindow::sceneLayout() const { return layOutScene(scene_, canvas_->size()); }

void SimDesktopWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fitCanvasHeight();
}

void SimDesktopWindow::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  // Called last, so nothing here touches the window after the callback returns.
  if (onClose_) onClose_();
}

// The displays take the height their width gives them, as far as there is room; the activity list
// takes the rest.
void SimDesktopWindow::fitCanvasHeight() {
  // The window's width stands for the canvas's, as the layout has no margins. Rounding up keeps
  // the last fraction of a pixel from shrinking the scene.
  const int wanted = int(std::ceil(sceneHeightForWidth(scene_, width())));
  const int room = height() - activity_->sizeHint().height() - log_->minimumHeight();
  // With 700 pixels of room, a wanted 897 becomes 700 and the scene scales down to it, while a
  // wanted 500 stays 500. With only 200 of room the canvas still gets 240.
  const int fitted = std::max(kMinimumCanvasHeight, std::min(wanted, room));
  // Setting the height starts another round of layout, so it is left alone when nothing changes.
  if (canvas_->minimumHeight() != fitted || canvas_->maximumHeight() != fitted) canvas_->setFixedHeight(fitted);
}

// The scene comes first, since every later step reads it. New actions are read before the pane is
// placed, because one of them may open it.
void SimDesktopWindow::refresh() {
  // The scene holds copies, so it can be kept after the callback has returned.
  scene_ = desktop_.withState([](const DesktopState& state) { return sceneOf(state); });
  ++sceneUpdates_;
  fitCanvasHeight();
  readNewActions();
  pane_->showPermissions(scene_.permissions);
  placePane();
  canvas_->update();
}

void SimDesktopWindow::readNewActions() {
  const std::vector<SimWorkspaceCall> calls = desktop_.workspaceCalls();
  // A list shorter than the count already read must have started over: after 5 calls seen, a list
  // of 2 is read from its beginning.
  if (calls.size() < seenCalls_) seenCalls_ = 0;  // the log was cleared since
  std::optional<PrivacyPane::Section> pane;
  QStringList lines;
  // Lines are only gathered while the state is held, and appended afterwards. If several calls
  // open the settings, the last one decides the section; opening the application without a link
  // marks none.
  desktop_.withState([&](const DesktopState& state) {
    for (std::size_t i = seenCalls_; i < calls.size(); ++i) {
      lines << describeCall(state, calls[i]);
      if (opensSystemSettings(state, calls[i]))
        pane = calls[i].operation == SimWorkspaceCall::Operation::openURL
                   ? PrivacyPane::sectionOfLink(calls[i].urls.front().toString())
                   : PrivacyPane::Section::none;
    }
  });
  seenCalls_ = calls.size();
  for (const QString& line : lines) appendLine(line);

  if (eventPoster_) {
    const auto& posted = eventPoster_->postedEvents();
    if (posted.size() < seenPostedEvents_) seenPostedEvents_ = 0;
    if (posted.size() > seenPostedEvents_) {
      QStringList keys;
      for (std::size_t i = seenPostedEvents_; i < posted.size(); ++i)
        keys << keyName(posted[i].keyCode) + (posted[i].keyDown ? QStringLiteral("\u2193") : QStringLiteral("\u2191"));
      // Everything posted since the last look goes on one line, in order, with an arrow down for a
      // press and up for a release.
      appendLine(QStringLiteral("Posted keys ") + keys.join(QLatin1Char(' ')));
    }
    seenPostedEvents_ = posted.size();
  }
  // Opened after the log has been written, and only if a new call asked for it, so other refreshes
  // do not bring back a pane the user closed.
  if (pane) pane_->open(*pane);
}

void SimDesktopWindow::appendLine(const QString& line) {
  lines_ << line;
  log_->appendPlainText(line);
}

// Puts the pane under the menu bar of the main display, or of the first one if none is marked
// main. Without displays it is centred on the canvas.
void SimDesktopWindow::placePane() {
  const SceneLayout placed = sceneLayout();
  const auto main = std::find_if(scene_.displays.begin(), scene_.displays.end(), [](const SceneDisplay& d) { return d.isMain; });
  const std::size_t index = main == scene_.displays.end() ? 0 : std::size_t(main - scene_.displays.begin());
  const QRectF screen = index < placed.displays.size() ? placed.displays[index].screen : QRectF(canvas_->rect());
  // The screen less 32, held between 300 and 420: a 500 wide screen gives 420, and one of 320
  // gives 300, not 288.
  const int width = int(std::min<qreal>(420, std::max<qreal>(300, screen.width() - 32)));
  // The wrapped labels make the height depend on the width. Qt answers -1 where there is no such
  // dependence, and the size hint then serves.
  const int height = pane_->heightForWidth(width) > 0 ? pane_->heightForWidth(width) : pane_->sizeHint().height();
  const QPoint topLeft(int(screen.center().x() - width / 2.0), int(screen.top() + SceneLayout::kMenuBarHeight + 14));
  pane_->setGeometry(QRect(topLeft, QSize(width, height)));
}

SimDesktopWindow::StatusItemID SimDesktopWindow::addStatusItem(SimStatusItem item) {
  // Numbers only go up, so a removed item's id is not handed out again and a late call with it
  // finds nothing.
  const StatusItemID id = nextStatusItem_++;
  statusItems_.push_back({id, std::move(item)});
  canvas_->update();
  return id;
}

const SimDesktopWindow::StatusEntry* SimDesktopWindow::statusEntry(StatusItemID id) const {
  const auto found = std::find_if(statusItems_.begin(), statusItems_.end(), [id](const StatusEntry& e) { return e.id == id; });
  return found == statusItems_.end() ? nullptr : &*found;
}

// Casting const away is allowed here because this overload runs only on a window that is not
// const. The pointer holds until an item is added or removed.
SimDesktopWindow::StatusEntry* SimDesktopWindow::statusEntry(StatusItemID id) {
  return const_cast<StatusEntry*>(std::as_const(*this).statusEntry(id));
}

void SimDesktopWindow::setStatusItemImage(StatusItemID id, const QImage& templateImage) {
  if (StatusEntry* entry = statusEntry(id)) entry->item.templateImage = templateImage;
  canvas_->update();
}

// No repaint is needed, because the text is read when the tip is asked for.
void SimDesktopWindow::setStatusItemToolTip(StatusItemID id, const QString& toolTip) {
  if (StatusEntry* entry = statusEntry(id)) entry->item.toolTip = toolTip;
}

void SimDesktopWindow::removeStatusItem(StatusItemID id) {
  std::erase_if(statusItems_, [id](const StatusEntry& e) { return e.id == id; });
  canvas_->update();
}

// Items run from right to left in the order they were added. On a 200 wide bar starting at 0 their
// left edges are 164, 136 and 108; the next, at 80, would pass the middle at 100, so it and all
// after it are left out.
std::vector<std::pair<SimDesktopWindow::StatusItemID, QRectF>> SimDesktopWindow::statusItemRects(
    const SceneLayout::Display& display) const {
  std::vector<std::pair<StatusItemID, QRectF>> rects;
  qreal right = display.menuBar.right() - 8;
  for (const StatusEntry& entry : statusItems_) {
    const QRectF rect(right - kStatusItemWidth, display.menuBar.top(), kStatusItemWidth, display.menuBar.height());
    if (rect.left() < display.menuBar.left() + display.menuBar.width() / 2) break;  // the application's half
    rects.emplace_back(entry.id, rect);
    right = rect.left();
  }
  return rects;
}

// Empty also when the item exists but has no room on that display's menu bar.
std::optional<QRectF> SimDesktopWindow::statusItemRect(StatusItemID id, DisplayID displayID) const {
  for (const SceneLayout::Display& display : sceneLayout().displays) {
    if (display.id != displayID) continue;
    for (const auto& [item, rect] : statusItemRects(display))
      if (item == id) return rect;
  }
  return std::nullopt;
}

void SimDesktopWindow::paintDesktop(QPainter& painter, QSizeF size) const {
  painter.fillRect(QRectF(QPointF(0, 0), size), kBackground);
  painter.setRenderHint(QPainter::Antialiasing);
  const SceneLayout placed = layOutScene(scene_, size);

  // Header: the frontmost application and its focused window; the two permissions.
  painter.setFont(uiFont(13, QFont::DemiBold));
  painter.setPen(kLightText);
  QString front = scene_.frontmostName.isEmpty() ? QStringLiteral("No application is frontmost")
                                                 : QStringLiteral("Frontmost: ") + scene_.frontmostName;
  if (!scene_.focusedTitle.isEmpty()) front += QStringLiteral("  \u2014  ") + scene_.focusedTitle;
  const QString permissions =
      QStringLiteral("Accessibility: %1    Screen Recording: %2")
          .arg(scene_.permissions.accessibilityTrusted ? QStringLiteral("granted") : QStringLiteral("not granted"),
               scene_.permissions.screenRecordingGranted ? QStringLiteral("granted") : QStringLiteral("not granted"));
  // The right-hand text is measured in its own font before the left one is drawn, so that the left
  // can be shortened to end 16 pixels before it.
  painter.setFont(uiFont(12));
  const qreal permissionsWidth = painter.fontMetrics().horizontalAdvance(permissions) + 4;
  painter.setPen(kDimText);
  painter.drawText(placed.header, Qt::AlignVCenter | Qt::AlignRight, permissions);
  painter.setFont(uiFont(13, QFont::DemiBold));
  painter.setPen(kLightText);
  const QRectF frontRect = placed.header.adjusted(0, 0, -permissionsWidth - 16, 0);
  painter.drawText(frontRect, Qt::AlignVCenter | Qt::AlignLeft,
                   painter.fontMetrics().elidedText(front, Qt::ElideRight, int(frontRect.width())));

  int displayNumber = 0;
  for (std::size_t i = 0; i < placed.displays.size() && i < scene_.displays.size(); ++i) {
    const SceneDisplay& display = scene_.displays[i];
    const SceneLayout::Display& at = placed.displays[i];
    ++displayNumber;

    painter.setFont(uiFont(11, QFont::Medium));
    painter.setPen(kDimText);
    QString label = QStringLiteral("Display %1").arg(displayNumber);
    if (display.isMain) label += QStringLiteral(" \u00b7 main");
    // The size comes from the model's frame and not from the scaled rectangle on the canvas.
    label += QStringLiteral(" \u00b7 %1 \u00d7 %2").arg(display.frame.width()).arg(display.frame.height());
    painter.drawText(at.label.adjusted(2, 0, 0, -4), Qt::AlignBottom | Qt::AlignLeft, label);

    // The screen: wallpaper, or black behind a full-screen application.
    painter.save();
    QPainterPath screenShape;
    screenShape.addRoundedRect(at.screen, 5, 5);
    painter.setClipPath(screenShape);
    if (display.showsFullScreenSpace) {
      painter.fillRect(at.screen, Qt::black);
    } else {
      QLinearGradient wallpaper(at.screen.topLeft(), at.screen.bottomRight());
      wallpaper.setColorAt(0, display.isMain ? QColor(46, 78, 128) : QColor(34, 92, 104));
      wallpaper.setColorAt(1, display.isMain ? QColor(92, 60, 122) : QColor(44, 70, 120));
      painter.fillRect(at.screen, wallpaper);
    }
    // The order is back to front, so each window covers those before it. Windows that lie wholly
    // off the screen have an empty rectangle and are skipped.
    for (std::size_t w = 0; w < at.windows.size() && w < display.windows.size(); ++w)
      if (!at.windows[w].second.isEmpty()) paintWindow(painter, display.windows[w], at.windows[w].second);

    // The menu bar: the frontmost application's name, the status items at the right.
    painter.fillRect(at.menuBar, QColor(246, 246, 248, 222));
    painter.fillRect(QRectF(at.menuBar.left(), at.menuBar.bottom() - 1, at.menuBar.width(), 1), QColor(0, 0, 0, 40));
    painter.setFont(uiFont(12, QFont::Bold));
    painter.setPen(kBarText);
    // Only the left half, since statusItemRects keeps the status items in the right one.
    const QRectF nameRect = at.menuBar.adjusted(12, 0, -at.menuBar.width() / 2, 0);
    painter.drawText(nameRect, Qt::AlignVCenter | Qt::AlignLeft,
                     painter.fontMetrics().elidedText(scene_.frontmostName, Qt::ElideRight, int(nameRect.width())));
    for (const auto& [id, rect] : statusItemRects(at)) {
      const StatusEntry* entry = statusEntry(id);
      if (!entry || entry->item.templateImage.isNull()) continue;
      const QImage tinted = QtTrayStatusItem::tinted(entry->item.templateImage, kBarText);
      // The device-independent size keeps a high-resolution image from counting double. The longer
      // side becomes 16: an image of 32 x 16 is drawn as 16 x 8.
      QSizeF drawn = tinted.deviceIndependentSize().scaled(QSizeF(kStatusIconSize, kStatusIconSize), Qt::KeepAspectRatio);
      painter.drawImage(QRectF(rect.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn), tinted);
    }
    // Ends the clip to the screen's shape; the outline that follows lies half a pixel outside it.
    painter.restore();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, 40), 1));
    painter.drawRoundedRect(at.screen.adjusted(-0.5, -0.5, 0.5, 0.5), 5, 5);

    // The Space strip.
    painter.setFont(uiFont(11, QFont::Medium));
    for (std::size_t s = 0; s < at.spaceChips.size() && s < display.spaces.size(); ++s) {
      const SceneSpace& space = display.spaces[s];
      const QRectF chip = at.spaceChips[s].second;
      painter.setPen(space.current ? Qt::NoPen : QPen(QColor(58, 62, 70), 1));
      painter.setBrush(space.current ? kAccent : QColor(40, 43, 50));
      painter.drawRoundedRect(chip.adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
      painter.setPen(space.current ? Qt::white : QColor(201, 204, 209));
      painter.drawText(chip.adjusted(8, 0, -8, 0), Qt::AlignCenter,
                       painter.fontMetrics().elidedText(space.label, Qt::ElideRight, int(chip.width() - 16)));
    }
  }
}

// Tests in the reverse of the drawing order, so the topmost thing under the pointer gets the
// click, and stops at the first hit. The layout is a local copy, so it stays valid even if the
// click leads to a refresh.
void SimDesktopWindow::pressDesktop(QPointF position) {
  const SceneLayout placed = sceneLayout();
  for (const SceneLayout::Display& display : placed.displays) {
    for (const auto& [id, rect] : statusItemRects(display)) {
      if (!rect.contains(position)) continue;
      const StatusEntry* entry = statusEntry(id);
      // The item gets its lower left corner in global screen coordinates, not the place of the
      // click.
      if (entry && entry->item.onClick) entry->item.onClick(canvas_->mapToGlobal(rect.bottomLeft().toPoint()));
      return;
    }
    // The rest of the menu bar swallows the click, so a window drawn beneath it is not activated.
    if (display.menuBar.contains(position)) return;
    for (const auto& [space, chip] : display.spaceChips) {
      if (!chip.contains(position)) continue;
      // Copies the value under its own name, since a structured binding could not be captured
      // directly before C++20.
      desktop_.withStateReportingActivation([space = space](DesktopState& state) { return switchToSpaceAsClicked(state, space); });
      return;
    }
    // From the frontmost window back. The empty rectangle of a window off the screen contains no
    // point and is never hit.
    for (auto it = display.windows.rbegin(); it != display.windows.rend(); ++it) {
      if (!it->second.contains(position)) continue;
      desktop_.withStateReportingActivation(
          [number = it->first](DesktopState& state) { return activateWindowAsClicked(state, number); });
      return;
    }
  }
}

// Follows the order of pressDesktop, so the tip describes what a click would reach; the Space
// chips have none.
QString SimDesktopWindow::toolTipAt(QPointF position) const {
  const SceneLayout placed = sceneLayout();
  for (std::size_t i = 0; i < placed.displays.size() && i < scene_.displays.size(); ++i) {
    const SceneLayout::Display& display = placed.displays[i];
    for (const auto& [id, rect] : statusItemRects(display))
      if (const StatusEntry* entry = statusEntry(id); entry && rect.contains(position))
        return plainToolTip(entry->item.toolTip);
    if (display.menuBar.contains(position)) return {};
    // The index is unsigned, so it is tested before it is lowered: 3 windows give 2, 1, 0, front
    // to back.
    for (std::size_t w = display.windows.size(); w-- > 0;) {
      if (!display.windows[w].second.contains(position) || w >= scene_.displays[i].windows.size()) continue;
      const SceneWindow& window = scene_.displays[i].windows[w];
      return plainToolTip(window.title.isEmpty() ? window.appName : window.appName + QStringLiteral(" \u2014 ") + window.title);
    }
  }
  return {};
}

}  // namespace quorvix::sim
