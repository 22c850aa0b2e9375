/*
 * Parses an information property list into a map and answers string lookups from it.
 */
#include "app/main_bundle.h"

#include "app/main_bundle_info.h"
#include "platform/property_list.h"

namespace quorvix {

std::optional<QString> MainBundle::infoString(const QString& key) const {
  const QVariant value = info.value(key);
  // A missing key gives an invalid variant, which fails this test too; numbers are not converted.
  if (value.typeId() != QMetaType::QString) return std::nullopt;
  return value.toString();
}

MainBundle MainBundle::fromPropertyList(const QByteArray& xml) {
  const PropertyListReadResult read = readPropertyList(xml);
  if (!read.ok() || read.value.typeId() != QMetaType::QVariantMap) return {};
  return MainBundle{read.value.toMap()};
}

const MainBundle& MainBundle::application() {
  // Parsed on the first call and kept, so the returned reference stays valid.
  static const MainBundle bundle = fromPropertyList(QByteArray(kMainBundleInfoPropertyList));
  return bundle;
}

}  // namespace quorvix
