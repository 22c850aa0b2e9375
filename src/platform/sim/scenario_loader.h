// Reads a scenario JSON document into a DesktopState; the format is in docs/scenario-format.md.
#pragma once

#include "platform/sim/desktop_state.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace quorvix::sim {

struct ScenarioError {
  QString file;      // the scenario file (or the name given for in-memory data)
  QString location;  // JSON path of the offending value, e.g. "applications[3].pid"; empty for the document
  QString problem;
  // "file: location: problem"
  QString message() const;
};

struct ScenarioParseResult {
  std::optional<DesktopState> state;  // set exactly when parsing succeeded
  ScenarioError error;
};

// Image paths in the scenario are taken relative to `baseDirectory` (a folder or a ":/..." resource
// folder). Never throws; every problem is an error value, an Info.plist that could not be written back
// unchanged included. Files are read only when they are regular files of at most 64 MiB.
ScenarioParseResult parseScenario(const QByteArray& json, const QString& sourceName,
                                  const QString& baseDirectory);
ScenarioParseResult readScenarioFile(const QString& path);

}  // namespace quorvix::sim
