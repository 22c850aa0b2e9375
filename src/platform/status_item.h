// An item in the system status bar: a button with a template image and a tool tip that opens a menu.
#pragma once

#include <QImage>
#include <QString>

#include <memory>
#include <vector>

class QMenu;

namespace quorvix {

// Items sized to their content; the only kind the system creates.
inline constexpr double kVariableStatusItemLength = -1;

// A system symbol drawn as a template: only the alpha channel counts, each place tints it to suit its bar.
struct StatusItemImage {
  QString systemSymbolName;
  QString accessibilityDescription;
  QImage templateImage;
};

class StatusItem {
 public:
  virtual ~StatusItem() = default;

  virtual bool hasButton() const = 0;
  // The button shows the image only, never text.
  virtual void setImage(const StatusItemImage& image) = 0;
  virtual void setToolTip(const QString& toolTip) = 0;
  // Clicking the button opens the menu. The item keeps the menu alive while it shows it.
  virtual void setMenu(std::shared_ptr<QMenu> menu) = 0;
};

// One item shown in several places at once (the simulated menu bar and the host's tray): every call goes
// to each of them, so they share the image, tool tip and menu.
class MirroredStatusItem final : public StatusItem {
 public:
  explicit MirroredStatusItem(std::vector<std::shared_ptr<StatusItem>> items);

  bool hasButton() const override;
  void setImage(const StatusItemImage& image) override;
  void setToolTip(const QString& toolTip) override;
  void setMenu(std::shared_ptr<QMenu> menu) override;

 private:
  std::vector<std::shared_ptr<StatusItem>> items_;
};

}  // namespace quorvix
