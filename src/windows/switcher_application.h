// One running application as the switcher lists it, with its published window list.
#pragma once

#include "platform/dispatch/published.h"
#include "platform/workspace.h"
#include "windows/switcher_window.h"

#include <QImage>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace quorvix {

inline const QString kUnknownApplicationName = QStringLiteral("Unknown Application");

// Made and changed on the main thread; held by std::shared_ptr. Name, bundle identifier and icon are read
// once, when the record is made.
class SwitcherApplication {
 public:
  // From a running application: its name ("Unknown Application" when it has none), identifier and icon.
  SwitcherApplication(RunningApplicationRef runningApplication, QString shortcutCode);
  // From fixture data (the demo and capture tools); no running application.
  SwitcherApplication(QString displayName, std::optional<QString> bundleIdentifier,
                      std::optional<QImage> icon, QString shortcutCode);
  SwitcherApplication(const SwitcherApplication&) = delete;
  SwitcherApplication& operator=(const SwitcherApplication&) = delete;

  const QUuid id;
  const RunningApplicationRef runningApplication;  // null only for fixture records
  const QString shortcutCode;
  const QString storedDisplayName;
  const std::optional<QString> storedBundleIdentifier;
  const std::optional<QImage> storedIcon;
  // In display order; empty until the first window query for the record answers.
  Published<std::vector<SwitcherWindow>> windows;
};

}  // namespace quorvix
