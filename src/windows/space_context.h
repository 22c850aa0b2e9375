// What is known of each Space from the managed display dictionaries, and the reading rules for them.
#pragma once

#include "platform/window_server.h"

#include <QList>
#include <QVariant>

#include <cstdint>
#include <optional>
#include <unordered_map>

namespace quorvix {

struct SpaceContext {
  int displayIndex = 0;           // 1-based
  std::optional<int> spaceIndex;  // 1-based among the display's ordinary Spaces; none when full screen
  bool isFullScreen = false;
  bool isCurrentSpace = false;
};

using SpaceContexts = std::unordered_map<CGSSpaceID, SpaceContext>;

inline constexpr std::int64_t kOrdinarySpaceType = 0;
inline constexpr std::int64_t kFullScreenSpaceType = 4;

// A number, or a text holding an unsigned decimal number with an optional leading "+".
std::optional<CGSSpaceID> readSpaceID(const QVariant& value);
// A number, or a text holding a signed decimal number.
std::optional<std::int64_t> readSpaceType(const QVariant& value);

// "id64", else "ManagedSpaceID".
std::optional<CGSSpaceID> spaceIdentifier(const QVariantMap& space);
// "type"; a missing or unreadable type counts as ordinary.
std::int64_t spaceType(const QVariantMap& space);
// The display's "Spaces"; none when it is not a list of dictionaries.
QList<QVariantMap> spacesOfDisplay(const QVariantMap& display);

std::optional<CGSSpaceID> currentSpaceIdentifier(const QVariantMap& display);
SpaceContexts makeSpaceContexts(const QList<QVariantMap>& displays);

}  // namespace quorvix
