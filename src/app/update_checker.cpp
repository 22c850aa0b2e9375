/*
 * Runs one feed check at a time: check() vets the address and the running version, starts a GET,
 * and the reply's signals gather the body until judgeFeed() turns it into a result. Every reported
 * ending passes through finish(), which clears the reply, timer and buffer before calling the
 * callback. A non-null reply_ marks a fetch in progress, so handlers return at once when it is
 * null.
 */
#include "app/update_checker.h"

#include "app/launch_configuration.h"
#include "app/main_bundle.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace quorvix {
namespace {

bool isHttps(const QUrl& url) { return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0; }

// Comparing a version with itself gives a value only when compareVersions can order it, so this
// tests readability with the same rules as the real comparison.
bool isComparable(const std::optional<QString>& version) {
  return version && compareVersions(*version, *version).has_value();
}

}  // namespace

RunningVersion RunningVersion::fromInfoDictionary(const QVariantMap& info) {
  const MainBundle bundle{info};
  return {bundle.infoString(QStringLiteral("CFBundleVersion")),
          bundle.infoString(QStringLiteral("CFBundleShortVersionString"))};
}

bool isAllowedRedirect(const QUrl& from, const QUrl& to) {
  if (!isPermittedFeedURL(to)) return false;
  // Moving up from http to https is fine; a step down from https is refused even when the http
  // target would be permitted as a first address.
  return !isHttps(from) || isHttps(to);
}

UpdateCheckResult judgeFeed(const QByteArray& body, const RunningVersion& running) {
  UpdateCheckResult result;
  // Tested before parsing, so an unknown running version is reported even for a broken feed, and
  // bundleVersion can be dereferenced below.
  if (!isComparable(running.bundleVersion)) {
    result.failure = UpdateCheckFailure::unknownRunningVersion;
    return result;
  }
  Appcast appcast = parseAppcast(body);
  if (appcast.error) {
    result.failure = UpdateCheckFailure::malformedFeed;
    result.detail = *appcast.error;
    return result;
  }
  std::optional<AppcastItem> newest = newestItem(appcast.items);
  if (!newest) {
    result.failure = UpdateCheckFailure::noVersions;
    return result;
  }
  // Only a strictly greater version is an update: a feed whose newest item equals or precedes the
  // running version gives upToDate, still carrying that item.
  const bool newer = compareVersions(newest->version, *running.bundleVersion) == std::strong_ordering::greater;
  result.outcome = newer ? UpdateCheckResult::Outcome::updateAvailable : UpdateCheckResult::Outcome::upToDate;
  result.item = std::move(*newest);
  return result;
}

UpdateChecker::UpdateChecker(Executor& exec, UpdateCheckLimits limits) : exec_(exec), limits_(limits) {}

UpdateChecker::~UpdateChecker() {
  dropReply();
  timeout_.cancel();
}

void UpdateChecker::check(const QString& feedAddress, const RunningVersion& running,
                          std::function<void(UpdateCheckResult)> done) {
  // Replaces a running check silently: its reply and timer go here, and overwriting done_ discards
  // its callback. A refusal already posted cannot be withdrawn, so the generation number disarms
  // it instead.
  dropReply();
  timeout_.cancel();
  body_.clear();
  running_ = running;
  done_ = std::move(done);
  const std::uint64_t generation = ++generation_;

  const QUrl url(feedAddress.trimmed(), QUrl::StrictMode);
  std::optional<UpdateCheckResult> refused;
  if (!isPermittedFeedURL(url)) {
    refused.emplace();
    refused->failure = UpdateCheckFailure::refusedAddress;
    refused->detail = feedAddress;
  } else if (!isComparable(running.bundleVersion)) {
    refused.emplace();
    refused->failure = UpdateCheckFailure::unknownRunningVersion;
  }
  if (refused) {
    // Reported on a later turn, as a fetched result would be.
    exec_.post([self = QPointer<UpdateChecker>(this), generation, r = *refused]() {
      // After two refused checks in a row, the first lambda holds generation 1 while generation_
      // is 2, so only the second reports.
      if (self && self->generation_ == generation && self->done_) self->finish(r);
    });
    return;
  }

  if (!network_) network_ = std::make_unique<QNetworkAccessManager>();
  QNetworkRequest request(url);
  // Under this policy each redirect waits for redirectAllowed(), which lets onRedirected() vet the
  // target before anything is requested from it.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
  request.setMaximumRedirectsAllowed(limits_.maxRedirects);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
  request.setRawHeader("Accept", "application/rss+xml, application/xml;q=0.9, text/xml;q=0.8");
  request.setHeader(QNetworkRequest::UserAgentHeader,
                    QStringLiteral("Quorvix/%1").arg(running.shortVersion.value_or(QStringLiteral("unknown"))));
  currentURL_ = url;
  reply_ = network_->get(request);
  connect(reply_, &QNetworkReply::metaDataChanged, this, &UpdateChecker::onMetaData);
  connect(reply_, &QNetworkReply::readyRead, this, &UpdateChecker::onReadyRead);
  connect(reply_, &QNetworkReply::redirected, this, &UpdateChecker::onRedirected);
  connect(reply_, &QNetworkReply::finished, this, &UpdateChecker::onFinished);

  QNetworkReply* reply = reply_;
  // Limits the whole transfer, since arriving data does not restart it. The captured pointer is
  // only compared, so a timer from an earlier fetch cannot fail a newer one.
  timeout_ = exec_.postAfter(limits_.timeout, [self = QPointer<UpdateChecker>(this), reply]() {
    if (self && self->reply_ == reply)
      self->fail(UpdateCheckFailure::timedOut,
                 QString::number(std::chrono::duration_cast<std::chrono::seconds>(self->limits_.timeout).count()));
  });
}

void UpdateChecker::onMetaData() {
  if (!reply_) return;
  const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
  // Refuses early on a declared length. A missing or understated length passes here, and
  // onReadyRead() counts the real bytes.
  if (status >= 200 && status < 300 && length.isValid() && length.toLongLong() > limits_.maxBodyBytes)
    fail(UpdateCheckFailure::tooLarge);
}

void UpdateChecker::onReadyRead() {
  if (!reply_) return;
  // Reads at most one byte past the limit, enough to prove excess: with a limit of 1048576 and
  // 1048000 bytes held, it asks for 577.
  body_ += reply_->read(limits_.maxBodyBytes + 1 - body_.size());
  if (body_.size() > limits_.maxBodyBytes) fail(UpdateCheckFailure::tooLarge);
}

void UpdateChecker::onRedirected(const QUrl& target) {
  if (!reply_) return;
  // Resolved against the latest hop, so relative targets work and the https rule is applied hop by
  // hop.
  const QUrl next = currentURL_.resolved(target);
  if (!isAllowedRedirect(currentURL_, next)) {
    fail(UpdateCheckFailure::refusedRedirect, next.toString());
    return;
  }
  currentURL_ = next;
  body_.clear();
  emit reply_->redirectAllowed();
}

void UpdateChecker::onFinished() {
  if (!reply_) return;
  const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  // A redirect the network layer would not follow itself (to another scheme) ends here unfollowed.
  const QByteArray target = reply_->rawHeader("Location");
  if (status.toInt() >= 300 && status.toInt() < 400 && !target.isEmpty()) {
    fail(UpdateCheckFailure::refusedRedirect, currentURL_.resolved(QUrl::fromEncoded(target)).toString());
    return;
  }
  // Judged before error(), because Qt also reports statuses such as 404 as errors, which would
  // then read as unreachable. Without any HTTP response the status is invalid and error() decides.
  if (status.isValid() && (status.toInt() < 200 || status.toInt() >= 300)) {
    fail(UpdateCheckFailure::httpStatus, {}, status.toInt());
    return;
  }
  if (reply_->error() != QNetworkReply::NoError) {
    fail(UpdateCheckFailure::unreachable, reply_->errorString());
    return;
  }
  // Takes bytes not yet read; this may exceed the limit and finish the check, hence the second
  // test of reply_.
  onReadyRead();
  if (!reply_) return;
  const QByteArray body = std::move(body_);
  finish(judgeFeed(body, running_));
}

void UpdateChecker::fail(UpdateCheckFailure failure, QString detail, int httpStatus) {
  UpdateCheckResult result;
  result.failure = failure;
  result.detail = std::move(detail);
  result.httpStatus = httpStatus;
  finish(std::move(result));
}

void UpdateChecker::finish(UpdateCheckResult result) {
  dropReply();
  timeout_.cancel();
  body_.clear();
  // Taken out and nulled before the call, so the callback sees isChecking() false and may start
  // another check.
  auto done = std::move(done_);
  done_ = nullptr;
  if (done) done(std::move(result));
}

void UpdateChecker::dropReply() {
  if (!reply_) return;
  QNetworkReply* reply = reply_;
  // Cleared and disconnected before abort(), which emits finished() synchronously and would
  // otherwise re-enter onFinished(). Deletion is deferred because this can run inside one of the
  // reply's own signals.
  reply_ = nullptr;
  disconnect(reply, nullptr, this, nullptr);
  reply->abort();
  reply->deleteLater();
}

}  // namespace quorvix
