// The application object on Qt: its windows are the top-level widgets; termination quits the event loop.
#pragma once

#include "platform/application_object.h"

namespace quorvix {

class QtPanelApplication;

// Qt has neither activation policies nor window tabbing: both are kept as set and change nothing.
class QtApplicationObject final : public ApplicationObject {
 public:
  explicit QtApplicationObject(const QtPanelApplication& panels) : panels_(panels) {}

  void setActivationPolicy(ActivationPolicy policy) override { policy_ = policy; }
  ActivationPolicy activationPolicy() const override { return policy_; }
  void setAllowsAutomaticWindowTabbing(bool) override {}
  std::vector<std::shared_ptr<PanelWindow>> windows() const override;
  // Quits the event loop; the application's aboutToQuit runs the will-terminate path.
  void terminate() override;

 private:
  const QtPanelApplication& panels_;
  ActivationPolicy policy_ = ActivationPolicy::regular;
};

}  // namespace quorvix
