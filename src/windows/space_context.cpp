// Space contexts from the managed display dictionaries.
#include "windows/space_context.h"

namespace quorvix {
namespace {

const QString kSpacesKey = QStringLiteral("Spaces");
const QString kCurrentSpaceKey = QStringLiteral("Current Space");
const QString kCurrentSpaceIDKey = QStringLiteral("CurrentSpaceID");
const QString kCurrentManagedSpaceIDKey = QStringLiteral("CurrentManagedSpaceID");
const QString kID64Key = QStringLiteral("id64");
const QString kManagedSpaceIDKey = QStringLiteral("ManagedSpaceID");
const QString kTypeKey = QStringLiteral("type");

// Compares with ASCII digits because QChar::isDigit also accepts the digits of other scripts.
// Empty text fails, which also refuses a sign with nothing after it.
bool allDigits(QStringView text) {
  if (text.isEmpty()) return false;
  for (QChar c : text)
    if (c < u'0' || c > u'9') return false;
  return true;
}

// A missing key and an unreadable value both come back absent, so callers can go on to their next
// key in either case.
std::optional<CGSSpaceID> readKey(const QVariantMap& map, const QString& key) {
  const auto found = map.constFind(key);
  if (found == map.constEnd()) return std::nullopt;
  return readSpaceID(*found);
}

}  // namespace

std::optional<CGSSpaceID> readSpaceID(const QVariant& value) {
  if (plistIsNumber(value)) return plistUnsigned(value);
  if (value.typeId() != QMetaType::QString) return std::nullopt;
  QStringView text = QStringView(value.toString());
  if (text.startsWith(u'+')) text = text.mid(1);
  // QString's own parser accepts white space and signs; only plain digits are valid here.
  if (!allDigits(text)) return std::nullopt;
  bool ok = false;
  const qulonglong parsed = text.toULongLong(&ok, 10);
  if (!ok) return std::nullopt;
  return parsed;
}

std::optional<std::int64_t> readSpaceType(const QVariant& value) {
  if (plistIsNumber(value)) return plistInteger(value);
  if (value.typeId() != QMetaType::QString) return std::nullopt;
  const QString string = value.toString();
  // The shortened view serves only the digit check; the parse below takes the whole string so that
  // the sign counts. "-3" is checked as "3" and read as -3.
  QStringView text(string);
  if (text.startsWith(u'+') || text.startsWith(u'-')) text = text.mid(1);
  if (!allDigits(text)) return std::nullopt;
  bool ok = false;
  const qlonglong parsed = QStringView(string).toLongLong(&ok, 10);
  // Digits beyond the signed 64-bit range end here as absent, which spaceType then treats as
  // ordinary.
  if (!ok) return std::nullopt;
  return parsed;
}

// An "id64" that is present but unreadable also falls through to the second key.
std::optional<CGSSpaceID> spaceIdentifier(const QVariantMap& space) {
  if (auto id = readKey(space, kID64Key)) return id;
  return readKey(space, kManagedSpaceIDKey);
}

std::int64_t spaceType(const QVariantMap& space) {
  const auto found = space.constFind(kTypeKey);
  if (found == space.constEnd()) return kOrdinarySpaceType;
  return readSpaceType(*found).value_or(kOrdinarySpaceType);
}

QList<QVariantMap> spacesOfDisplay(const QVariantMap& display) {
  const auto found = display.constFind(kSpacesKey);
  if (found == display.constEnd()) return {};
  return plistDictionaryList(*found).value_or(QList<QVariantMap>{});
}

// Tries the nested "Current Space" entry first, then the two flat keys. The order matters where a
// display carries more than one of them.
std::optional<CGSSpaceID> currentSpaceIdentifier(const QVariantMap& display) {
  const auto current = display.constFind(kCurrentSpaceKey);
  if (current != display.constEnd()) {
    // A dictionary settles the answer: if it holds no readable id, the result is absent and the
    // flat keys are not tried. A list without a readable id does go on to them.
    if (current->typeId() == QMetaType::QVariantMap) return spaceIdentifier(current->toMap());
    if (const auto list = plistDictionaryList(*current)) {
      for (const QVariantMap& space : *list)
        if (auto id = spaceIdentifier(space)) return id;
    }
  }
  if (auto id = readKey(display, kCurrentSpaceIDKey)) return id;
  return readKey(display, kCurrentManagedSpaceIDKey);
}

// Maps the id of each usable Space to its place. An id listed more than once keeps the context
// written last.
SpaceContexts makeSpaceContexts(const QList<QVariantMap>& displays) {
  SpaceContexts contexts;
  for (qsizetype i = 0; i < displays.size(); ++i) {
    const QVariantMap& display = displays[i];
    // Counts from 1 by list position, skipping no display, so it matches the index that
    // SpaceSwitchingService::currentSpaceID takes.
    const int displayIndex = static_cast<int>(i) + 1;
    const std::optional<CGSSpaceID> current = currentSpaceIdentifier(display);
    int ordinaryCount = 0;
    for (const QVariantMap& space : spacesOfDisplay(display)) {
      const std::int64_t type = spaceType(space);
      if (type != kOrdinarySpaceType && type != kFullScreenSpaceType) continue;
      const std::optional<CGSSpaceID> id = spaceIdentifier(space);
      // Leaving before the counter moves means a Space without a readable id uses up no number.
      if (!id) continue;
      SpaceContext context;
      context.displayIndex = displayIndex;
      context.isFullScreen = type == kFullScreenSpaceType;
      // Full-screen Spaces do not advance the count: types 0, 4, 0 get index 1, none and 2.
      if (!context.isFullScreen) context.spaceIndex = ++ordinaryCount;
      // When the display reports no current Space, none of its Spaces is marked.
      context.isCurrentSpace = current && *current == *id;
      contexts[*id] = context;
    }
  }
  return contexts;
}

}  // namespace quorvix
