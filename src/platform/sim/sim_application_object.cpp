/*
 * Each recorded call changes the object's own state first and then goes through record(), which
 * appends a line to the log before telling the observer. An observer that reads the object back
 * therefore finds the new value and the logged line.
 */
#include "platform/sim/sim_application_object.h"

namespace quorvix::sim {

QString activationPolicyName(ActivationPolicy policy) {
  switch (policy) {
    case ActivationPolicy::regular: return QStringLiteral("regular");
    case ActivationPolicy::accessory: return QStringLiteral("accessory");
    case ActivationPolicy::prohibited: return QStringLiteral("prohibited");
  }
  return QStringLiteral("unknown");
}

void SimApplicationObject::record(QString call) {
  calls_.append(call);
  if (onCall_) onCall_(call);
}

void SimApplicationObject::setActivationPolicy(ActivationPolicy policy) {
  policy_ = policy;
  record(QStringLiteral("activationPolicy ") + activationPolicyName(policy));
}

void SimApplicationObject::setAllowsAutomaticWindowTabbing(bool allows) {
  tabbing_ = allows;
  record(QStringLiteral("automaticWindowTabbing ") + QLatin1String(allows ? "true" : "false"));
}

void SimApplicationObject::terminate() {
  ++terminateRequests_;
  record(QStringLiteral("terminate"));
  // The handler runs last, when the request is already counted and logged.
  if (onTerminate_) onTerminate_();
}

}  // namespace quorvix::sim
