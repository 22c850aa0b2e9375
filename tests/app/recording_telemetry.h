// A telemetry service for tests: every signal in order, as event and properties.
#pragma once

#include "app/telemetry_service.h"

#include <vector>

namespace quorvix::test {

struct SentSignal {
  QString event;
  TelemetryProperties properties;
  bool operator==(const SentSignal&) const = default;
};

class RecordingTelemetrySink final : public TelemetrySink {
 public:
  explicit RecordingTelemetrySink(std::vector<SentSignal>& sent) : sent_(sent) {}
  void send(const QString& event, const TelemetryProperties& properties) override { sent_.push_back({event, properties}); }

 private:
  std::vector<SentSignal>& sent_;
};

// A real TelemetryService over a recording sink.
inline std::shared_ptr<TelemetryService> recordingTelemetry(std::vector<SentSignal>& sent) {
  return std::make_shared<TelemetryService>(std::make_unique<RecordingTelemetrySink>(sent), QStringLiteral("1.0.0"));
}

}  // namespace quorvix::test
