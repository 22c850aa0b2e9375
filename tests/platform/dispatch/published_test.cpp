// Published values: current value on subscribe, every assignment, changes to the subscribers mid-notification.
#include "platform/dispatch/published.h"

#include "platform/dispatch/manual_executor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quorvix {
namespace {

// Pins down what subscribers of a Published value may rely on. subscribe() calls back at once with
// the current value, and each later set() stores the value first and then notifies, even when it
// is equal. The returned Subscription owns the registration and ends it when reset or destroyed,
// also in the middle of a notification. The remaining tests cover the filters that leave out some
// of these calls and the posts bound to a weakly held owner.
TEST(PublishedTest, SubscriberGetsCurrentValueThenEveryAssignmentAfterItIsStored) {
  Published<std::string> title("first");
  std::vector<std::string> seen;
  std::vector<std::string> storedWhenNotified;
  Subscription sub = title.subscribe([&](const std::string& v) {
    seen.push_back(v);
    // Reads the value back from inside the callback; a set() that notified before storing would
    // record the previous title here.
    storedWhenNotified.push_back(title.get());
  });
  title.set("second");
  title.set("second");  // equal values notify too
  title.set("third");

  EXPECT_EQ(seen, (std::vector<std::string>{"first", "second", "second", "third"}));
  EXPECT_EQ(storedWhenNotified, seen);
  EXPECT_EQ(*title, "third");
}

TEST(PublishedTest, DestroyingOrResettingTheSubscriptionUnsubscribes) {
  Published<int> value(0);
  int a = 0;
  int b = 0;
  Subscription subA = value.subscribe([&](int) { ++a; });
  {
    Subscription subB = value.subscribe([&](int) { ++b; });
    value.set(1);
  }
  value.set(2);
  // a counts the initial call plus 1 and 2. b counts the initial call plus 1, since subB went out
  // of scope before 2 was set.
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 2);

  // Moving hands the registration over without ending it, so the next set() still reaches the
  // callback.
  Subscription moved = std::move(subA);
  value.set(3);
  EXPECT_EQ(a, 4);
  moved.reset();
  moved.reset();
  value.set(4);
  EXPECT_EQ(a, 4);
  EXPECT_EQ(value.subscriberCount(), 0u);

  // A subscription may outlive its value.
  auto shortLived = std::make_unique<Published<int>>(0);
  // The Subscription must cope with its value being gone: the reset below runs after the Published
  // has been destroyed.
  Subscription outliving = shortLived->subscribe([](int) {});
  shortLived.reset();
  outliving.reset();
}

TEST(PublishedTest, SubscribersChangingDuringANotification) {
  Published<int> value(0);
  std::vector<std::string> log;
  Subscription second;
  Subscription added;

  // The first subscriber removes the second on 1, and adds a third on 2.
  Subscription first = value.subscribe([&](int v) {
    log.push_back("first " + std::to_string(v));
    if (v == 1) second.reset();
    // The new subscriber gets 2 from subscribe() itself and must not get it again from the
    // notification under way.
    if (v == 2) added = value.subscribe([&](int w) { log.push_back("added " + std::to_string(w)); });
  });
  second = value.subscribe([&](int v) { log.push_back("second " + std::to_string(v)); });
  Subscription self;
  self = value.subscribe([&](int v) {
    log.push_back("self " + std::to_string(v));
    if (v == 1) self.reset();  // unsubscribes while being called
  });

  // Drops the entries for the initial value 0, which each subscribe() call logged.
  log.clear();
  value.set(1);
  // "second" was registered when the notification began, but it was removed before its turn and so
  // must not be called.
  EXPECT_EQ(log, (std::vector<std::string>{"first 1", "self 1"}));

  log.clear();
  value.set(2);
  EXPECT_EQ(log, (std::vector<std::string>{"first 2", "added 2"}));  // the current value, once

  log.clear();
  value.set(3);
  EXPECT_EQ(log, (std::vector<std::string>{"first 3", "added 3"}));
}

TEST(PublishedTest, ChangeSubscriptionsSkipTheCurrentValueAndRepeats) {
  Published<int> level(1);
  std::vector<int> changes, later;
  Subscription onChange = level.subscribeToChanges([&](const int& v) { changes.push_back(v); });
  Subscription onLater = level.subscribe(skippingCurrent<int>([&](const int& v) { later.push_back(v); }));
  // The level already is 1, so the leading 1 is no change. Each value is compared with the one
  // before it, so the return from 3 to 1 counts and the last 1 does not.
  for (int v : {1, 2, 2, 3, 1, 1}) level.set(v);
  EXPECT_EQ(changes, (std::vector<int>{2, 3, 1}));
  EXPECT_EQ(later, (std::vector<int>{1, 2, 2, 3, 1, 1}));  // equal values too, only the first call skipped
}

TEST(PublishedTest, PostsToAWeakOwnerRunOnlyWhileItLives) {
  ManualExecutor executor;
  auto owner = std::make_shared<std::vector<int>>();
  const std::weak_ptr<std::vector<int>> weak = owner;
  postToOwner(executor, weak, [](std::vector<int>& o) { o.push_back(1); });
  postToOwnerAfter(executor, std::chrono::seconds(1), weak, [](std::vector<int>& o) { o.push_back(2); });
  executor.runUntilIdle();
  // The delayed post has not run yet, because runUntilIdle does not move the clock.
  EXPECT_EQ(*owner, (std::vector<int>{1}));
  executor.advanceBy(std::chrono::seconds(1));
  EXPECT_EQ(*owner, (std::vector<int>{1, 2}));

  int late = 0;
  postToOwner(executor, weak, [&late](std::vector<int>&) { ++late; });
  // weak does not keep the vector alive, so this destroys it while the post is still queued.
  owner.reset();  // gone before the post runs
  executor.runUntilIdle();
  postToOwner(executor, weak, [&late](std::vector<int>&) { ++late; });  // gone before the post
  executor.runUntilIdle();
  EXPECT_EQ(late, 0);
}

}  // namespace
}  // namespace quorvix
