// The process's application object: activation policy, automatic window tabbing, its windows, termination.
#pragma once

#include "platform/panel_window.h"
#include "platform/workspace.h"

#include <memory>
#include <vector>

namespace quorvix {

// Main thread only.
class ApplicationObject {
 public:
  virtual ~ApplicationObject() = default;

  virtual void setActivationPolicy(ActivationPolicy policy) = 0;
  virtual ActivationPolicy activationPolicy() const = 0;
  // Whether windows of the process may be merged into tabs automatically.
  virtual void setAllowsAutomaticWindowTabbing(bool allows) = 0;
  // Every window of the process, visible or not.
  virtual std::vector<std::shared_ptr<PanelWindow>> windows() const = 0;
  // Asks the application to terminate: the will-terminate path runs, then the process ends.
  virtual void terminate() = 0;
};

}  // namespace quorvix
