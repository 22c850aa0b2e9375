// The usage-analytics client in tests: records the configuration and every signal; sends nothing.
#pragma once

#include "platform/usage_analytics.h"

#include <vector>

namespace quorvix::sim {

class SimUsageAnalyticsClient final : public UsageAnalyticsClient {
 public:
  struct Signal {
    QString name;
    QMap<QString, QString> parameters;
    bool operator==(const Signal&) const = default;
  };

  void initialize(const UsageAnalyticsConfiguration& configuration) override {
    initializations.push_back(configuration);
  }
  void signal(const QString& name, const QMap<QString, QString>& parameters) override {
    sent.push_back({name, parameters});
  }

  std::vector<UsageAnalyticsConfiguration> initializations;
  std::vector<Signal> sent;
};

}  // namespace quorvix::sim
