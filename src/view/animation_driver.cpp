// Transitions advance only by reading the clock; nothing here schedules a timer.
#include "view/animation_driver.h"

#include <algorithm>
#include <cmath>

namespace quorvix {

// Computes eased progress values from the clock on demand. progress() creates or retargets a
// transition and marks it used, isAnimating() tells whether one is unfinished, and sweep(), meant
// to follow a round of progress() calls, forgets unused keys.
double easeInOut(double t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  // Solve x(s) = t for the curve parameter s by bisection, then return y(s).
  constexpr double x1 = 0.42, x2 = 0.58;
  auto bezier = [](double s, double p1, double p2) {
    const double u = 1 - s;
    return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
  };
  double lo = 0, hi = 1, s = t;
  // Forty halvings narrow the interval to 2^-40; x(s) rises steadily, so bisection finds the one
  // solution.
  for (int k = 0; k < 40; ++k) {
    s = (lo + hi) / 2;
    if (bezier(s, x1, x2) < t)
      lo = s;
    else
      hi = s;
  }
  return bezier(s, 0, 1);
}

AnimationDriver::AnimationDriver(AnimationClock now, double duration) : now_(std::move(now)), duration_(duration) {}

double AnimationDriver::valueAt(const Transition& t, double now) const {
  // Avoids dividing by zero: without a duration, changes are immediate.
  if (duration_ <= 0) return t.to;
  return t.from + (t.to - t.from) * easeInOut((now - t.start) / duration_);
}

double AnimationDriver::progress(const QString& key, bool on) {
  const double target = on ? 1 : 0;
  const double now = now_();
  auto it = transitions_.find(key);
  if (it == transitions_.end()) {
    transitions_.insert(key, Transition{target, target, now, true});
    return target;
  }
  Transition& t = *it;
  t.used = true;
  // Reversing at 0.3 starts the new transition from 0.3, so nothing jumps.
  if (t.to != target) t = Transition{valueAt(t, now), target, now, true};  // from wherever it is now
  return valueAt(t, now);
}

bool AnimationDriver::isAnimating() const {
  const double now = now_();
  for (const Transition& t : transitions_)
    if (valueAt(t, now) != t.to) return true;
  return false;
}

void AnimationDriver::sweep() {
  for (auto it = transitions_.begin(); it != transitions_.end();) {
    if (!it->used) {
      it = transitions_.erase(it);
    } else {
      // Clears the mark, so a key must be asked for again to survive the next sweep.
      it->used = false;
      ++it;
    }
  }
}

}  // namespace quorvix
