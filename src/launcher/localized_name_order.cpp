#include "launcher/localized_name_order.h"

#include <QCollator>

namespace quorvix {

bool localizedCaseInsensitiveLess(const QString& a, const QString& b) {
  // A collator is costly to create and not safe to share across threads.
  thread_local const QCollator collator = [] {
    QCollator c;
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
  }();
  return collator.compare(a, b) < 0;
}

}  // namespace quorvix
