#include "app/settings_window_manager.h"

#include "platform/application_object.h"
#include "settings_ui/pro_settings_widget.h"

#include <QCloseEvent>
#include <QVBoxLayout>
#include <QWidget>

namespace quorvix {

namespace {

// Titled, closable and miniaturizable, not resizable, above ordinary windows; closing only hides it.
class SettingsWindow final : public QWidget {
 public:
  explicit SettingsWindow(SettingsWindowManager& manager)
      : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                             Qt::WindowStaysOnTopHint),
        manager_(manager) {
    setObjectName(QStringLiteral("settingsWindow"));
    setWindowTitle(QStringLiteral("Quorvix"));
    setFixedSize(SettingsWindowManager::kContentSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
  }

 protected:
  void closeEvent(QCloseEvent* event) override {
    QWidget::closeEvent(event);
    if (event->isAccepted()) manager_.windowWillClose();
  }

 private:
  SettingsWindowManager& manager_;
};

}  // namespace

SettingsWindowManager::SettingsWindowManager(ApplicationObject& application) : application_(application) {}

SettingsWindowManager::~SettingsWindowManager() { delete window_.data(); }

QWidget* SettingsWindowManager::show(ProSettingsViewServices services, SettingsSection section) {
  if (!window_) window_ = new SettingsWindow(*this);
  // The old view goes first, so its final commit lands before the new one loads from the store.
  delete hosted_.data();
  hosted_ = new ProSettingsWidget(std::make_unique<ProSettingsView>(std::move(services), section), window_);
  window_->layout()->addWidget(hosted_);
  if (window_->isVisible()) hosted_->show();
  return window_;
}

void SettingsWindowManager::windowWillClose() { application_.setActivationPolicy(ActivationPolicy::accessory); }

}  // namespace quorvix
