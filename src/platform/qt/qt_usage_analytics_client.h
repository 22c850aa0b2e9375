// The usage-analytics client on Qt Network: signals are batched in memory and posted as JSON over HTTPS.
#pragma once

#include "platform/dispatch/executor.h"
#include "platform/usage_analytics.h"

#include <QJsonArray>
#include <QUrl>

#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace quorvix {

// Nothing is kept or sent unless the endpoint is an HTTPS URL; the build leaves it empty. A batch goes
// out when it holds kBatchSize signals or kSendInterval after its first signal; a failed post is dropped.
// Nothing is stored on disk. Main thread only; the executor outlives the client.
class QtUsageAnalyticsClient final : public UsageAnalyticsClient {
 public:
  static constexpr int kBatchSize = 50;
  static constexpr Duration kSendInterval = std::chrono::seconds(60);

  QtUsageAnalyticsClient(Executor& executor, QUrl endpoint);
  ~QtUsageAnalyticsClient() override;

  void initialize(const UsageAnalyticsConfiguration& configuration) override;
  void signal(const QString& name, const QMap<QString, QString>& parameters) override;

  // Whether signals go anywhere: an HTTPS endpoint with a host.
  static bool acceptsEndpoint(const QUrl& endpoint);
  bool isSending() const { return sending_; }

 private:
  void send();

  Executor& executor_;
  const QUrl endpoint_;
  const bool sending_;
  std::optional<UsageAnalyticsConfiguration> configuration_;
  QJsonArray batch_;
  std::optional<TimerHandle> sendTimer_;
  std::unique_ptr<QNetworkAccessManager> network_;
};

}  // namespace quorvix
