// The visible simulated desktop: the stand-in for the Mac's screens. Each display with the windows of its
// current Space, a Space strip, a menu bar with the frontmost application and the status items, the
// System Settings privacy pane and one line per workspace action. Clicks do what they do on a Mac.
#pragma once

#include "platform/sim/sim_desktop.h"
#include "platform/sim_window/desktop_scene.h"

#include <QImage>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPainter;
class QPlainTextEdit;

namespace quorvix::sim {

class DesktopCanvas;
class PrivacyPane;
class SimEventPoster;

// An item of the menu bar, drawn from a template image (only its alpha counts) in the bar's text colour.
struct SimStatusItem {
  QImage templateImage;
  QString toolTip;  // shown as plain text
  // The global position under the item's lower left corner, where its menu opens.
  std::function<void(QPoint globalPosition)> onClick;
};

// Every change of the desktop shows at once: the window follows the desktop's change notification
// (the desktop needs a main executor). Main thread only; the desktop and the poster outlive the window.
class SimDesktopWindow final : public QWidget {
 public:
  using StatusItemID = int;

  // `eventPoster`: its posted key events are listed too.
  explicit SimDesktopWindow(SimDesktop& desktop, SimEventPoster* eventPoster = nullptr, QWidget* parent = nullptr);
  ~SimDesktopWindow() override;

  // Runs when the user closes the window.
  void setOnClose(std::function<void()> onClose) { onClose_ = std::move(onClose); }

  // Items sit at the right end of every display's menu bar, the first added rightmost.
  StatusItemID addStatusItem(SimStatusItem item);
  void setStatusItemImage(StatusItemID id, const QImage& templateImage);
  void setStatusItemToolTip(StatusItemID id, const QString& toolTip);
  void removeStatusItem(StatusItemID id);

  // What is shown, in the coordinates of `desktopView()`.
  QWidget* desktopView() const;
  const DesktopScene& scene() const { return scene_; }
  SceneLayout sceneLayout() const;
  std::optional<QRectF> statusItemRect(StatusItemID id, DisplayID display) const;
  PrivacyPane* privacyPane() const { return pane_; }
  const QStringList& actionLines() const { return lines_; }
  // How often the shown state was read again from the desktop.
  int sceneUpdates() const { return sceneUpdates_; }

 private:
  friend class DesktopCanvas;
  struct StatusEntry {
    StatusItemID id;
    SimStatusItem item;
  };

  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void refresh();
  void fitCanvasHeight();
  void readNewActions();
  void appendLine(const QString& line);
  void placePane();
  std::vector<std::pair<StatusItemID, QRectF>> statusItemRects(const SceneLayout::Display& display) const;
  const StatusEntry* statusEntry(StatusItemID id) const;
  StatusEntry* statusEntry(StatusItemID id);

  // The canvas's side.
  void paintDesktop(QPainter& painter, QSizeF size) const;
  void pressDesktop(QPointF position);
  QString toolTipAt(QPointF position) const;

  SimDesktop& desktop_;
  SimEventPoster* eventPoster_;
  std::function<void()> onClose_;
  std::uint64_t changeObserver_ = 0;
  std::vector<WorkspaceObserverToken> workspaceObservers_;
  DesktopScene scene_;
  int sceneUpdates_ = 0;
  std::vector<StatusEntry> statusItems_;
  StatusItemID nextStatusItem_ = 1;
  std::size_t seenCalls_ = 0;
  std::size_t seenPostedEvents_ = 0;
  QStringList lines_;
  DesktopCanvas* canvas_ = nullptr;
  QLabel* activity_ = nullptr;
  QPlainTextEdit* log_ = nullptr;
  PrivacyPane* pane_ = nullptr;
};

}  // namespace quorvix::sim
