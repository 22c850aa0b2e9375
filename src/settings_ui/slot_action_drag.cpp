/*
 * Packs a slot action's id and its source into compact JSON under the private MIME type, and gives
 * the id back only to a reader that names the same source.
 */
#include "settings_ui/slot_action_drag.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>

namespace quorvix {

QMimeData* makeSlotActionMimeData(const QString& source, const QString& actionID) {
  auto* data = new QMimeData;
  const QJsonObject payload{{QStringLiteral("source"), source}, {QStringLiteral("id"), actionID}};
  data->setData(QString::fromLatin1(kSlotActionMimeType), QJsonDocument(payload).toJson(QJsonDocument::Compact));
  return data;
}

std::optional<QString> slotActionIDFromMimeData(const QMimeData* data, const QString& source) {
  if (!data || !data->hasFormat(QString::fromLatin1(kSlotActionMimeType))) return std::nullopt;
  // Malformed JSON gives an empty object, whose missing id then fails the string check, so bad
  // data ends in nullopt.
  const QJsonObject payload = QJsonDocument::fromJson(data->data(QString::fromLatin1(kSlotActionMimeType))).object();
  const QJsonValue id = payload.value(QStringLiteral("id"));
  if (payload.value(QStringLiteral("source")).toString() != source || !id.isString()) return std::nullopt;
  return id.toString();
}

}  // namespace quorvix
