// The settings window: one floating window, kept after it closes and reused, that hosts a new settings
// view for the requested section on every opening.
#pragma once

#include "settings_ui/pro_settings_widget.h"
#include "settings_ui/settings_section.h"

#include <QPointer>
#include <QSize>

#include <memory>

class QWidget;

namespace quorvix {

class ApplicationObject;

class SettingsWindowManager {
 public:
  static constexpr QSize kContentSize{ProSettingsView::proSettingsMinWidth, ProSettingsView::settingsMinHeight};

  // The application object must outlive the manager.
  explicit SettingsWindowManager(ApplicationObject& application);
  ~SettingsWindowManager();
  SettingsWindowManager(const SettingsWindowManager&) = delete;
  SettingsWindowManager& operator=(const SettingsWindowManager&) = delete;

  // Makes the window on first use (not yet shown) and hands it a new view built for `section`; the view
  // it replaces commits its drafts first.
  QWidget* show(ProSettingsViewServices services, SettingsSection section);
  // The window closed: the application returns to the accessory policy. The window is kept.
  void windowWillClose();

  // Absent until the first opening.
  QWidget* window() const { return window_; }
  ProSettingsWidget* hostedView() const { return hosted_; }

 private:
  ApplicationObject& application_;
  QPointer<QWidget> window_;
  QPointer<ProSettingsWidget> hosted_;
};

}  // namespace quorvix
