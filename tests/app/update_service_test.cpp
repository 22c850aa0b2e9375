// The update service: one start, a check per request, and the feed of the launch's environment.
#include "app/update_service.h"

#include <gtest/gtest.h>

namespace quorvix {
namespace {

// The counter and the delegate belong to others and must outlive this object. The events record
// the order of calls, and each check also notes the address that the delegate gave at that moment.
struct CountingUpdater : UpdaterControlling {
  int* made;
  UpdaterDelegate& delegate;
  QStringList events;
  CountingUpdater(int* madeCount, UpdaterDelegate& d) : made(madeCount), delegate(d) { ++*made; }
  void startUpdater() override { events << "start"; }
  void checkForUpdates() override { events << "check " + delegate.feedURLStringForUpdater(); }
};

// The returned function captures this object, so the object has to stay in place and outlive the
// service that uses the function. The updater belongs to whoever called the function; last merely
// points to it.
struct CountingFactory {
  int made = 0;
  CountingUpdater* last = nullptr;
  UpdateService::ControllerFactory factory() {
    return [this](UpdaterDelegate& d) {
      auto updater = std::make_unique<CountingUpdater>(&made, d);
      last = updater.get();
      return updater;
    };
  }
};

TEST(UpdateServiceTest, StartsTheUpdaterOnceAndRunsEveryCheck) {
  CountingFactory f;
  UpdateService service(AppEnvironment::dev, f.factory());
  EXPECT_EQ(f.made, 0);  // made on first use
  EXPECT_FALSE(service.hasStarted());

  // The explicit start comes first here, and the two checks that follow must add neither a start
  // nor another updater.
  service.startUpdaterIfNeeded();  // the end of launch
  service.checkForUpdates();
  service.checkForUpdates();
  const QString check = "check " + updateFeedURL(AppEnvironment::dev).toString();
  EXPECT_EQ(f.made, 1);
  EXPECT_TRUE(service.hasStarted());
  EXPECT_EQ(f.last->events, (QStringList{"start", check, check}));
}

// The opposite order: the check itself has to start the updater, and the later explicit start must
// then do nothing.
TEST(UpdateServiceTest, AFirstCheckStartsTheUpdaterBeforeChecking) {
  CountingFactory f;
  UpdateService service(AppEnvironment::prod, f.factory());
  service.checkForUpdates();
  service.startUpdaterIfNeeded();
  EXPECT_EQ(f.last->events, (QStringList{"start", "check " + updateFeedURL(AppEnvironment::prod).toString()}));
}

TEST(UpdateServiceTest, TheFeedFollowsTheEnvironment) {
  struct Case {
    AppEnvironment environment;
    const char* path;
    const char* scheme;
  };
  const Case cases[] = {{AppEnvironment::dev, "/releases/dev/appcast.xml", "http"},
                        {AppEnvironment::prod, "/releases/appcast.xml", "https"}};
  for (const Case& c : cases) {
    CountingFactory f;
    UpdateService service(c.environment, f.factory());
    // The service is itself the delegate, and it can name the feed before any updater has been
    // made.
    const QUrl feed(service.feedURLStringForUpdater());
    EXPECT_EQ(feed.path(), c.path);
    EXPECT_EQ(feed.scheme(), c.scheme);
    // Both configured feeds are addresses the checker will fetch.
    EXPECT_TRUE(isPermittedFeedURL(feed)) << feed.toString().toStdString();
  }
}

}  // namespace
}  // namespace quorvix
