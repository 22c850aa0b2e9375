// The payload of a slot action's drag: a private type naming the action and the window it came from,
// so text or actions dragged in from elsewhere are never taken for a reorder.
#pragma once

#include <QString>

#include <optional>

class QMimeData;

namespace quorvix {

inline constexpr char kSlotActionMimeType[] = "application/x-quorvix-slot-action";

// `source` names the dragging window (any text unique to it).
QMimeData* makeSlotActionMimeData(const QString& source, const QString& actionID);
// The action id when the data has the private type and comes from `source`; plain text never counts.
std::optional<QString> slotActionIDFromMimeData(const QMimeData* data, const QString& source);

}  // namespace quorvix
