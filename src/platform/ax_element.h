// An accessibility element handle: opaque to the system's own code, compared by identity.
#pragma once

#include <memory>

namespace quorvix {

// Implementations (the simulated desktop, test fakes) derive from this and keep what they need.
class AXElementObject {
 public:
  virtual ~AXElementObject() = default;
  // Two handles can stand for the same element, as two copies of one system element do.
  virtual bool sameElement(const AXElementObject& other) const { return this == &other; }
};

inline bool sameElement(const std::shared_ptr<const AXElementObject>& a,
                        const std::shared_ptr<const AXElementObject>& b) {
  if (!a || !b) return a == b;
  return a->sameElement(*b);
}

using AXUIElement = std::shared_ptr<const AXElementObject>;

}  // namespace quorvix
