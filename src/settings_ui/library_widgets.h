// Small views the Launcher and Action Library panes share: the glyph of a slot or action, the library
// row, and the action editor form's controls.
#pragma once

#include "launcher/launcher_action.h"
#include "settings_ui/launcher_action_editor_form.h"

#include <QAbstractButton>
#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLineEdit;

namespace quorvix {

class IconProviding;
class SettingsLabel;

// The application's icon when it is installed, else the file's icon when the file exists, else none.
std::optional<QImage> launcherGlyphImage(const IconProviding* icons, const std::optional<QString>& bundleIdentifier,
                                         const std::optional<QString>& iconPath);

// A square of `size` points: the icon stretched to fill it, or the symbol in the secondary colour.
class LauncherGlyphView : public QWidget {
 public:
  LauncherGlyphView(const IconProviding* icons, int size, QWidget* parent = nullptr);
  void setGlyph(const QString& systemImage, const std::optional<QString>& bundleIdentifier,
                const std::optional<QString>& iconPath);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  const IconProviding* icons_;
  QString systemImage_;
  std::optional<QImage> image_;
};

// A plain button over a rounded row: a glyph, then a title and a caption on one line each; accent-tinted
// when selected.
class GlyphTextRow : public QAbstractButton {
 public:
  struct Metrics {
    int glyphSize;
    int verticalPadding;
    int textSpacing;
    qreal cornerRadius;
  };
  GlyphTextRow(const IconProviding* icons, Metrics metrics, QWidget* parent);
  void setContent(const QString& systemImage, const std::optional<QString>& bundleIdentifier,
                  const std::optional<QString>& iconPath, const QString& title, const QString& caption, bool selected);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  Metrics metrics_;
  LauncherGlyphView* glyph_;
  SettingsLabel* title_;
  SettingsLabel* caption_;
  bool selected_ = false;
};

// One library action: its glyph, title and subtitle.
class LibraryActionRow : public GlyphTextRow {
 public:
  LibraryActionRow(const IconProviding* icons, const FileRoots& roots, QWidget* parent = nullptr);
  void setAction(const LauncherAction& action, bool isSelected);
  const QString& actionID() const { return id_; }

 private:
  FileRoots roots_;
  QString id_;
};

// A titled list of library actions, or `emptyText` under the title when there are none; `bind` shows
// each row's action and connects its click.
QWidget* libraryActionSection(const QString& title, const QString& emptyText, const QList<LauncherAction>& actions,
                              const IconProviding* icons, const FileRoots& roots,
                              const std::function<void(LibraryActionRow& row, const LauncherAction& action)>& bind);

// The controls of the action editor form; every change goes through the form's rules.
class LauncherActionEditorWidget : public QWidget {
 public:
  explicit LauncherActionEditorWidget(QWidget* parent = nullptr);
  // Binds to a form (none: nothing is shown) and shows its current values.
  void bind(std::unique_ptr<LauncherActionEditorForm> form);
  void refresh();

 private:
  std::unique_ptr<LauncherActionEditorForm> form_;
  QLineEdit* title_;
  QComboBox* kind_;
  QLineEdit* subtitle_;
  QWidget* appRow_;
  QComboBox* application_;
  QWidget* targetRows_;
  QComboBox* targetType_;
  QLineEdit* targetValue_;
  QComboBox* destination_;
  QComboBox* specificApplication_;
  QWidget* diskRow_;
  QComboBox* disk_;
};

}  // namespace quorvix
