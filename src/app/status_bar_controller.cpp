/*
 * Fills a status item with an icon, a tool tip and a menu, and passes menu choices on to three
 * handlers given at construction. configure() does the set-up: it renders the symbol, builds the
 * menu and shares it with the status item. A chosen entry triggers its action, which calls the
 * matching method of the controller, which calls the handler if there is one. The version line is
 * read from the information dictionary that the controller keeps.
 */
#include "app/status_bar_controller.h"

#include "app/main_bundle.h"
#include "view/layout_tree.h"
#include "view/view.h"
#include "view/view_font.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

namespace quorvix {
namespace {

const QString kStatusSymbol = QStringLiteral("arrow.right.arrow.left");
constexpr qreal kStatusBarIconPoints = 18;

QString stringOrUnknown(const QVariantMap& info, const QString& key) {
  return MainBundle{info}.infoString(key).value_or(QStringLiteral("Unknown"));
}

// Menu texts treat "&" as a mnemonic marker; the version comes from outside and is shown as written.
QString literalMenuText(QString text) { return text.replace(QLatin1Char('&'), QLatin1String("&&")); }

}  // namespace

StatusBarController::StatusBarController(std::shared_ptr<StatusItem> statusItem, QVariantMap mainBundleInfo,
                                         Handler openConfigurationHandler, Handler checkForUpdatesHandler,
                                         Handler quitHandler)
    : statusItem_(std::move(statusItem)),
      openConfigurationHandler_(std::move(openConfigurationHandler)),
      checkForUpdatesHandler_(std::move(checkForUpdatesHandler)),
      quitHandler_(std::move(quitHandler)),
      mainBundleInfo_(std::move(mainBundleInfo)) {}

StatusBarController::~StatusBarController() = default;

// Both values go into a single arg() call, so a "%2" inside the first value is not replaced by the
// second. Version "1.4" with build "27" gives "Quorvix 1.4 (27)".
QString StatusBarController::versionTitle(const QVariantMap& info) {
  return QStringLiteral("Quorvix %1 (%2)")
      .arg(stringOrUnknown(info, QStringLiteral("CFBundleShortVersionString")),
           stringOrUnknown(info, QStringLiteral("CFBundleVersion")));
}

QImage statusBarSymbolImage(const QString& systemSymbolName) {
  const View symbol = SymbolImage(systemSymbolName)
                          .font(ViewFont::system(kStatusBarIconPoints - 2))
                          .foreground(ViewColor::black())
                          .frame({.width = kStatusBarIconPoints, .height = kStatusBarIconPoints});
  return renderToImage(symbol, QSizeF(kStatusBarIconPoints, kStatusBarIconPoints));
}

void StatusBarController::configure(const QString& title) {
  // Without a button there is nowhere to put the image or tool tip, but the menu is still
  // attached.
  if (statusItem_->hasButton()) {
    statusItem_->setImage({kStatusSymbol, title, statusBarSymbolImage(kStatusSymbol)});
    statusItem_->setToolTip(title);
  }

  auto menu = std::make_shared<QMenu>();
  // A version such as "1&2" is passed as "1&&2", which the menu shows as "1&2".
  QAction* versionLine = menu->addAction(literalMenuText(versionTitle()));
  versionLine->setEnabled(false);
  menu->addSeparator();
  // Qt's Ctrl is the Command key on a Mac keyboard.
  QAction* configuration = menu->addAction(QStringLiteral("Configuration\u2026"));
  configuration->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
  QAction* updates = menu->addAction(QStringLiteral("Check for Updates\u2026"));
  menu->addSeparator();
  QAction* quit = menu->addAction(QStringLiteral("Quit Quorvix"));
  quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

  // The controller is the receiver of all three connections, so Qt drops them when it is
  // destroyed, even if the status item still holds the menu.
  connect(configuration, &QAction::triggered, this, &StatusBarController::openConfiguration);
  connect(updates, &QAction::triggered, this, &StatusBarController::checkForUpdates);
  connect(quit, &QAction::triggered, this, &StatusBarController::quitApplication);

  // The menu has no parent widget; this shared pointer and the status item's keep it alive. A
  // second configure() would replace it with a newly built one.
  menu_ = std::move(menu);
  statusItem_->setMenu(menu_);
}

void StatusBarController::openConfiguration() {
  // Calling an empty std::function throws, so a handler that was not given makes the entry do
  // nothing.
  if (openConfigurationHandler_) openConfigurationHandler_();
}

void StatusBarController::checkForUpdates() {
  if (checkForUpdatesHandler_) checkForUpdatesHandler_();
}

void StatusBarController::quitApplication() {
  if (quitHandler_) quitHandler_();
}

}  // namespace quorvix
