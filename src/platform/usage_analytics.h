// The usage-analytics client: configured once, then handed one fire-and-forget signal per event.
#pragma once

#include <QMap>
#include <QString>
#include <QUrl>

#include <optional>

namespace quorvix {

struct UsageAnalyticsConfiguration {
  QString appID;
  std::optional<QString> salt;
  std::optional<QUrl> baseURL;  // none: the client's own endpoint
  QString namespaceName;

  bool operator==(const UsageAnalyticsConfiguration&) const = default;
};

// Main thread only. Batching, storage and transport are the client's; a signal is accepted at once.
class UsageAnalyticsClient {
 public:
  virtual ~UsageAnalyticsClient() = default;
  virtual void initialize(const UsageAnalyticsConfiguration& configuration) = 0;
  // No floating-point value and no custom user identifier travel with a signal.
  virtual void signal(const QString& name, const QMap<QString, QString>& parameters) = 0;
};

}  // namespace quorvix
