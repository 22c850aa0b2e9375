// The analytics client posts only to an HTTPS endpoint: with none, or any other, nothing leaves the machine.
#include "loopback_http_server.h"
#include "platform/qt/qt_usage_analytics_client.h"

#include <gtest/gtest.h>

namespace quorvix::test {
namespace {

using namespace std::chrono_literals;

TEST(UsageAnalyticsClientTest, OnlyAnHttpsEndpointWithAHostIsUsed) {
  // The answer is read straight after construction, so the address alone decides it. Plain HTTP is
  // refused even on this computer, a scheme in capitals is accepted, and an HTTPS address without
  // a host is not.
  const struct {
    const char* endpoint;
    bool sends;
  } cases[] = {
      {"", false},
      {"https://analytics.example.com/v1/signals", true},
      {"http://analytics.example.com/v1/signals", false},
      {"http://127.0.0.1:9000/signals", false},
      {"HTTPS://analytics.example.com/", true},
      {"https:///signals", false},
      {"file:///tmp/signals", false},
  };
  for (const auto& c : cases) {
    ManualExecutor exec;
    QtUsageAnalyticsClient client(exec, QUrl(QString::fromLatin1(c.endpoint)));
    EXPECT_EQ(client.isSending(), c.sends) << c.endpoint;
  }
}

TEST(UsageAnalyticsClientTest, APlainHttpEndpointGetsNoRequestEvenAfterAFullBatchAndTheInterval) {
  LoopbackHttpServer server;
  // The route exists and the server runs, so a request, if one were sent, would be recorded.
  server.route("/signals", HttpResponse{});
  server.start();
  ManualExecutor exec;
  QtUsageAnalyticsClient client(exec, QUrl(server.url("/signals")));
  client.initialize({QStringLiteral("APP"), std::nullopt, std::nullopt, QStringLiteral("com.vantorel")});
  // Fills one whole batch; the interval is then passed as well, so neither can be what is holding
  // a request back.
  for (int i = 0; i < QtUsageAnalyticsClient::kBatchSize; ++i)
    client.signal(QStringLiteral("usage.summary"), {{QStringLiteral("edition"), QStringLiteral("pro")}});
  exec.advanceBy(QtUsageAnalyticsClient::kSendInterval + 1s);
  // The condition is never true, so this spins up to its limit and gives a real network request
  // time to arrive. The result is ignored on purpose.
  spinUntil(exec, [] { return false; }, 200);
  EXPECT_TRUE(server.requestedPaths().isEmpty());
}

}  // namespace
}  // namespace quorvix::test
