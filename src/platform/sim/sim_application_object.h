// The application object in tests: records every call; its windows are the ones it is given.
#pragma once

#include "platform/application_object.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace quorvix::sim {

class SimApplicationObject final : public ApplicationObject {
 public:
  void setActivationPolicy(ActivationPolicy policy) override;
  ActivationPolicy activationPolicy() const override { return policy_; }
  void setAllowsAutomaticWindowTabbing(bool allows) override;
  std::vector<std::shared_ptr<PanelWindow>> windows() const override { return windows_; }
  // Records the request and runs the termination handler, when one is set.
  void terminate() override;

  void setWindows(std::vector<std::shared_ptr<PanelWindow>> windows) { windows_ = std::move(windows); }
  void setTerminationHandler(std::function<void()> handler) { onTerminate_ = std::move(handler); }
  // Told each call as it is recorded (tests that keep one log of several fakes).
  void setCallObserver(std::function<void(const QString&)> observer) { onCall_ = std::move(observer); }

  // "activationPolicy accessory", "automaticWindowTabbing false", "terminate", in call order.
  const QStringList& calls() const { return calls_; }
  bool allowsAutomaticWindowTabbing() const { return tabbing_; }
  int terminateRequests() const { return terminateRequests_; }

 private:
  ActivationPolicy policy_ = ActivationPolicy::regular;
  bool tabbing_ = true;
  int terminateRequests_ = 0;
  std::vector<std::shared_ptr<PanelWindow>> windows_;
  std::function<void()> onTerminate_;
  std::function<void(const QString&)> onCall_;
  QStringList calls_;

  void record(QString call);
};

// "regular", "accessory", "prohibited".
QString activationPolicyName(ActivationPolicy policy);

}  // namespace quorvix::sim
