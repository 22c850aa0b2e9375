// The `quorvix` program: the simulated desktop, the real services over it, and one application delegate.
#include "app/main_bundle.h"
#include "app/qt/quorvix_app.h"
#include "app/qt/qt_switcher_panel_host.h"
#include "app/qt/test_control.h"
#include "app/quorvix_app_delegate.h"
#include "platform/defaults/file_user_defaults.h"
#include "platform/qt/qt_application_object.h"
#include "platform/qt/qt_executor.h"
#include "platform/qt/qt_key_event_monitor.h"
#include "platform/qt/qt_panel_window.h"
#include "platform/qt/qt_tray_status_item.h"
#include "platform/qt/qt_usage_analytics_client.h"
#include "platform/qt_log_sink.h"
#include "platform/sim/sim_accessibility.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_event_poster.h"
#include "platform/sim/sim_hot_key.h"
#include "platform/sim/sim_screen_capture.h"
#include "platform/sim/sim_volumes.h"
#include "platform/sim/sim_window_server.h"
#include "platform/sim_window/sim_desktop_window.h"
#include "platform/sim_window/sim_menu_bar_status_item.h"
#include "platform/sim_window/simulated_hot_key_shortcut.h"
#include "switcher_ui/workspace_icon_provider.h"
#include "windows/accessibility_window_service.h"
#include "windows/switcher_lifecycle_log.h"

#include <QApplication>
#include <QDir>
#include <QProcessEnvironment>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

using namespace quorvix;

int main(int argc, char** argv) {
  // The export draws straight into images, so it needs no display: without a chosen platform it runs headless.
  for (int k = 1; k < argc; ++k) {
    if (std::strcmp(argv[k], "--export-theme-screenshots") == 0 && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quorvix"));
  QApplication::setQuitOnLastWindowClosed(false);

  // A second start asks the running instance to show the switcher, then ends. An export runs beside a
  // running instance: it neither hands itself over nor takes the reopen channel.
  const bool exportsOnly = AppLaunchMode::exportDirectory(QApplication::arguments(), QDir::currentPath()).has_value();
  const QString instanceName = QuorvixApp::instanceServerName();
  if (!exportsOnly && QuorvixApp::forwardReopenToRunningInstance(instanceName)) return 0;

  QtExecutor executor;
  const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();

  // The simulated desktop, afresh from its scenario at every start.
  sim::SimDesktop desktop;
  const QString scenario = environment.value(QStringLiteral("QUORVIX_SCENARIO"));
  if (const auto error = scenario.isEmpty() ? desktop.loadDefaultScenario() : desktop.loadScenarioFile(scenario)) {
    std::fprintf(stderr, "%s\n", error->message().toUtf8().constData());
    return 2;
  }
  desktop.setMainExecutor(&executor);
  sim::SimSymbolResolver symbols;
  sim::SimWindowServer windowServer(desktop, symbols);
  sim::SimAccessibility accessibility(desktop, symbols);
  windowServer.setExecutor(&executor);
  windowServer.setFocusModel(&accessibility.focusModel());
  sim::SimVolumes volumes(desktop);
  sim::SimEventPoster eventPoster(executor);
  sim::SimHotKeySystem hotKeys;
  sim::SimScreenCapture screenCapture(desktop);

  // The process's own side on Qt.
  const MainBundle& bundle = MainBundle::application();
  auto logSink = std::make_shared<QtLogSink>();
  setSwitcherLifecycleLogSink(logSink, bundle.bundleIdentifier().value_or(QString()));
  FileUserDefaults userDefaults;
  QtPanelApplication panels;
  QtApplicationObject applicationObject(panels);
  QtKeyEventMonitor keyEvents;
  QtUsageAnalyticsClient analytics(executor, QuorvixApp::configuredAnalyticsEndpoint());
  const WorkspaceIconProvider iconProvider(desktop, desktop.fileRoots());
  const IconProviding* icons = &iconProvider;
  desktop.setBundleIconSource([&iconProvider](const QString& id) { return iconProvider.applicationIcon(id); });
  QtSwitcherPanelHost panelHost(panels, icons, executor);

  // Made below in the normal mode, before launch ends, so the status item finds its menu bar.
  std::optional<sim::SimDesktopWindow> desktopWindow;
  ShellPlatform platform{
      .executor = executor,
      .userDefaults = userDefaults,
      .application = applicationObject,
      .panelApplication = panels,
      .panelHosting = panelHost,
      .hotKeys = hotKeys,
      .workspace = desktop,
      .accessibility = accessibility,
      .screenCapture = screenCapture,
      .symbols = symbols,
      .volumes = volumes,
      .eventPoster = eventPoster,
      .keyEventMonitor = &keyEvents,
      .icons = icons,
      .fileRoots = desktop.fileRoots(),
      .windowQueryService =
          std::make_shared<AccessibilityWindowService>(WindowQueryPlatform{&windowServer, &accessibility, &symbols}),
      .installedApplications = nullptr,
      .telemetry = TelemetryContext{&bundle, &analytics, logSink, environment},
      .logSink = logSink,
      .arguments = QApplication::arguments(),
      .environment = environment,
      .workingDirectory = QDir::currentPath(),
      .writeStandardOutput = [](const QString& text) { std::fputs(text.toUtf8().constData(), stdout); },
      .writeStandardError = [](const QString& text) { std::fputs(text.toUtf8().constData(), stderr); },
      .exitImmediately = [](int status) { std::_Exit(status); },
      // The simulated menu bar shows the status item, and so does the host's tray where it has one.
      .makeStatusItem = [&desktopWindow](double) -> std::shared_ptr<StatusItem> {
        std::vector<std::shared_ptr<StatusItem>> places;
        if (desktopWindow) places.push_back(std::make_shared<sim::SimMenuBarStatusItem>(*desktopWindow));
        if (QtTrayStatusItem::isAvailable()) places.push_back(std::make_shared<QtTrayStatusItem>());
        return std::make_shared<MirroredStatusItem>(std::move(places));
      },
  };
  QuorvixApp quorvix(application, panels, QuorvixAppDelegate::create(std::move(platform)));
  if (!exportsOnly) quorvix.listenForReopenRequests(instanceName);

  // The visible simulated desktop in the normal mode; closing it ends the application.
  const AppLaunchMode& mode = quorvix.delegate()->launchMode();
  if (!mode.isMockScenarioLabEnabled && !mode.themeScreenshotExportDirectory) {
    desktopWindow.emplace(desktop, &eventPoster);
    desktopWindow->setOnClose([] { QCoreApplication::quit(); });
    desktopWindow->show();
  }
  std::unique_ptr<QObject> hotKeyShortcut(exportsOnly ? nullptr : sim::installSimulatedHotKeyShortcut(hotKeys));

  std::optional<TestControl> testControl;
  if (TestControl::isRequested()) testControl.emplace(desktop, hotKeys, quorvix.delegate(), panelHost);

  const int status = quorvix.exec();
  // Background work still running uses the simulated desktop, which goes before the executor.
  executor.finishBackgroundWork();
  desktop.setMainExecutor(nullptr);
  desktop.setBundleIconSource(nullptr);
  return status;
}
