/*
 * Collects signals in a JSON array and posts them as one body, either when the batch is full or
 * when a timer started by its first signal fires. Both routes end in send(), which clears the
 * timer and the batch together so that the next signal starts afresh. Signals are dropped, not
 * queued, until initialize() has supplied a configuration.
 */
#include "platform/qt/qt_usage_analytics_client.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace quorvix {

bool QtUsageAnalyticsClient::acceptsEndpoint(const QUrl& endpoint) {
  return endpoint.isValid() && endpoint.scheme() == QLatin1String("https") && !endpoint.host().isEmpty();
}

// sending_ tests the member endpoint_, since the parameter has been moved from; this relies on
// endpoint_ being declared before sending_.
QtUsageAnalyticsClient::QtUsageAnalyticsClient(Executor& executor, QUrl endpoint)
    : executor_(executor), endpoint_(std::move(endpoint)), sending_(acceptsEndpoint(endpoint_)) {}

// The timer's callback captures this, so it must not fire after destruction.
QtUsageAnalyticsClient::~QtUsageAnalyticsClient() {
  if (sendTimer_) sendTimer_->cancel();
}

void QtUsageAnalyticsClient::initialize(const UsageAnalyticsConfiguration& configuration) {
  configuration_ = configuration;
}

void QtUsageAnalyticsClient::signal(const QString& name, const QMap<QString, QString>& parameters) {
  if (!sending_ || !configuration_) return;
  QJsonObject payload;
  for (auto it = parameters.begin(); it != parameters.end(); ++it) payload.insert(it.key(), it.value());
  QJsonObject entry;
  entry.insert(QStringLiteral("signal"), name);
  entry.insert(QStringLiteral("parameters"), payload);
  entry.insert(QStringLiteral("time"), executor_.wallNow().toString(Qt::ISODateWithMs));
  batch_.append(entry);
  if (batch_.size() >= kBatchSize) {
    send();
  } else if (!sendTimer_) {
    // Later signals leave the timer alone: one at 0 seconds and one at 59 both go out at 60.
    sendTimer_ = executor_.postAfter(kSendInterval, [this] {
      // Forgets the handle first, so that send() does not cancel the timer that is just running.
      sendTimer_.reset();
      send();
    });
  }
}

void QtUsageAnalyticsClient::send() {
  if (sendTimer_) {
    sendTimer_->cancel();
    sendTimer_.reset();
  }
  if (batch_.isEmpty() || !configuration_) return;
  QJsonObject body;
  body.insert(QStringLiteral("appID"), configuration_->appID);
  body.insert(QStringLiteral("namespace"), configuration_->namespaceName);
  body.insert(QStringLiteral("signals"), batch_);
  batch_ = QJsonArray();
  // Created on the first post, so a client that sends nothing never sets up networking.
  if (!network_) network_ = std::make_unique<QNetworkAccessManager>();
  QNetworkRequest request(endpoint_);
  request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  QNetworkReply* reply = network_->post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
  // Qt leaves deleting the reply to the caller; its result is not read.
  QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}

}  // namespace quorvix
