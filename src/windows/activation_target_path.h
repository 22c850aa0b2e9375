// How an activation found the Accessibility element of its target window.
#pragma once

#include "platform/ax_element.h"

#include <QString>

namespace quorvix {

enum class ActivationTargetPath { storedElement, hitTest, exactID, bestMatch, firstFallback };

// The text the activation result shows: "stored-element", "hit-test", "exact-id", "best-match",
// "first-fallback".
QString activationTargetPathText(ActivationTargetPath path);

// An element with the path that found it; no element means none was found (the path is then unused).
struct ActivationTarget {
  AXUIElement element;
  ActivationTargetPath path = ActivationTargetPath::storedElement;

  explicit operator bool() const { return static_cast<bool>(element); }
};

}  // namespace quorvix
