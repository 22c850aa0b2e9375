/*
 * Keeps values in a hash behind one mutex, converting each to canonical form on the way in so the
 * typed getters, which compare exact types, can find it.
 */
#include "platform/defaults/in_memory_user_defaults.h"

namespace quorvix {

std::optional<QVariant> InMemoryUserDefaults::value(const QString& key) const {
  std::lock_guard lock(mutex_);
  const auto it = values_.constFind(key);
  if (it == values_.cend()) return std::nullopt;
  return *it;
}

bool InMemoryUserDefaults::setValue(const QString& key, const QVariant& value) {
  std::optional<QVariant> canonical = canonicalUserDefaultsValue(value);
  if (!canonical) return false;
  std::lock_guard lock(mutex_);
  values_.insert(key, *canonical);
  return true;
}

bool InMemoryUserDefaults::setValues(const QVariantMap& values) {
  QHash<QString, QVariant> canonical;
  for (auto it = values.cbegin(); it != values.cend(); ++it) {
    // Conversion finishes for the whole map before the lock is taken, so one unsupported value
    // among ten returns false with the store untouched.
    std::optional<QVariant> v = canonicalUserDefaultsValue(it.value());
    if (!v) return false;
    canonical.insert(it.key(), std::move(*v));
  }
  std::lock_guard lock(mutex_);
  values_.insert(canonical);
  return true;
}

bool InMemoryUserDefaults::removeValue(const QString& key) {
  std::lock_guard lock(mutex_);
  values_.remove(key);
  return true;
}

QStringList InMemoryUserDefaults::keys() const {
  std::lock_guard lock(mutex_);
  return values_.keys();
}

}  // namespace quorvix
