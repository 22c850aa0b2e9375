// User defaults held in memory only: for tests and tools that must not touch the user's file.
#pragma once

#include "platform/defaults/user_defaults.h"

#include <QHash>

#include <mutex>

namespace quorvix {

class InMemoryUserDefaults : public UserDefaults {
 public:
  InMemoryUserDefaults() = default;

  std::optional<QVariant> value(const QString& key) const override;
  bool setValue(const QString& key, const QVariant& value) override;
  bool setValues(const QVariantMap& values) override;
  bool removeValue(const QString& key) override;
  QStringList keys() const override;

 private:
  mutable std::mutex mutex_;
  QHash<QString, QVariant> values_;
};

}  // namespace quorvix
