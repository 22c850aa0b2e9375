// Fakes shared by the settings-store tests: defaults that count and can fail, a scan that answers a list.
#pragma once

#include "platform/defaults/in_memory_user_defaults.h"
#include "platform/sim/desktop_state.h"
#include "platform/sim/sim_desktop.h"
#include "windows/installed_application_providing.h"

#include <QStringList>

#include <atomic>
#include <optional>
#include <vector>

namespace quorvix {

// In-memory defaults that record every read and write by key, and refuse writes when told to.
class RecordingUserDefaults final : public UserDefaults {
 public:
  std::optional<QVariant> value(const QString& key) const override {
    reads.push_back(key);
    return inner.value(key);
  }
  bool setValue(const QString& key, const QVariant& value) override {
    if (failWrites) return false;
    writes.push_back(key);
    return inner.setValue(key, value);
  }
  bool setValues(const QVariantMap& values) override {
    if (failWrites) return false;
    writes.append(values.keys());
    return inner.setValues(values);
  }
  bool removeValue(const QString& key) override {
    if (failWrites) return false;
    writes.push_back(key);
    return inner.removeValue(key);
  }
  QStringList keys() const override { return inner.keys(); }

  InMemoryUserDefaults inner;  // seed stored values here, unrecorded
  mutable QStringList reads;
  QStringList writes;
  bool failWrites = false;
};

class FixedInstalledApplications final : public InstalledApplicationProviding {
 public:
  explicit FixedInstalledApplications(std::vector<InstalledApplicationChoice> list) : list_(std::move(list)) {}
  std::vector<InstalledApplicationChoice> installedApplications() const override {
    ++calls;
    return list_;
  }
  mutable std::atomic<int> calls = 0;

 private:
  std::vector<InstalledApplicationChoice> list_;
};

inline sim::InstalledBundleState bundleAt(const QString& path, const QString& identifier, const QString& name = {}) {
  QVariantMap info{{QStringLiteral("CFBundleIdentifier"), identifier}};
  if (!name.isEmpty()) info.insert(QStringLiteral("CFBundleName"), name);
  return {path, info, std::nullopt};
}

}  // namespace quorvix
