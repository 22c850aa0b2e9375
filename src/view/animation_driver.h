// Ease-in-out transitions keyed by identity, driven by a time source so tests advance time themselves.
#pragma once

#include <QHash>
#include <QString>

#include <functional>

namespace quorvix {

// Seconds on a monotonic clock.
using AnimationClock = std::function<double()>;

// The curve of an ease-in-out timing: a cubic Bézier through (0.42, 0) and (0.58, 1).
double easeInOut(double t);

// Stateless views ask for a progress each time they are built: 0 means "off", 1 "on". When the target of a key
// changes, the progress eases to it over `duration`, starting from wherever it was.
class AnimationDriver {
 public:
  explicit AnimationDriver(AnimationClock now, double duration = 0.2);

  // The eased progress of `key` towards `on`. A key seen for the first time starts settled.
  double progress(const QString& key, bool on);
  // True while any transition is still running, so the host keeps redrawing.
  bool isAnimating() const;
  // Drops the keys that were not asked for since the last sweep.
  void sweep();

 private:
  struct Transition {
    double from = 0;
    double to = 0;
    double start = 0;
    bool used = true;
  };
  double valueAt(const Transition& t, double now) const;

  AnimationClock now_;
  double duration_;
  QHash<QString, Transition> transitions_;
};

}  // namespace quorvix
