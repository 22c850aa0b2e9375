// One update check: fetch the feed over a safe address, read it and compare with the running version.
#pragma once

#include "app/appcast.h"
#include "platform/dispatch/executor.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace quorvix {

// The running copy's versions, each none when missing or not a string in its information dictionary.
struct RunningVersion {
  std::optional<QString> bundleVersion;  // CFBundleVersion, compared with the feed
  std::optional<QString> shortVersion;   // CFBundleShortVersionString, shown
  static RunningVersion fromInfoDictionary(const QVariantMap& info);
};

enum class UpdateCheckFailure {
  refusedAddress,    // not https, and not http to this computer
  refusedRedirect,   // the server sent us somewhere we would not go
  unreachable,       // no connection, DNS, TLS and other transport errors
  httpStatus,        // the server answered with a status other than 2xx
  timedOut,
  tooLarge,
  malformedFeed,
  noVersions,        // a readable feed that lists no comparable version
  unknownRunningVersion,
};

struct UpdateCheckResult {
  enum class Outcome { upToDate, updateAvailable, failed };
  Outcome outcome = Outcome::failed;
  // upToDate: the newest item the feed lists; updateAvailable: the update.
  AppcastItem item;
  UpdateCheckFailure failure = UpdateCheckFailure::unreachable;
  QString detail;      // failed: the address, status or reader error the message names
  int httpStatus = 0;  // failed with httpStatus
};

// A redirect from `from` to `to`: the target must be a permitted feed address (isPermittedFeedURL), and
// https never goes back to http.
bool isAllowedRedirect(const QUrl& from, const QUrl& to);

// Judges a fetched feed against the running version.
UpdateCheckResult judgeFeed(const QByteArray& body, const RunningVersion& running);

struct UpdateCheckLimits {
  Duration timeout = std::chrono::seconds(15);
  qint64 maxBodyBytes = qint64(1) << 20;
  int maxRedirects = 5;
};

// Nothing is downloaded but the feed itself, and nothing from it is run or opened.
class UpdateChecker : public QObject {
 public:
  explicit UpdateChecker(Executor& exec, UpdateCheckLimits limits = {});
  ~UpdateChecker() override;

  // `done` runs once, on the main thread, never inside this call. A check started while another runs
  // replaces it: the earlier one's `done` never runs.
  void check(const QString& feedAddress, const RunningVersion& running, std::function<void(UpdateCheckResult)> done);
  bool isChecking() const { return static_cast<bool>(done_); }

 private:
  void onMetaData();
  void onReadyRead();
  void onRedirected(const QUrl& target);
  void onFinished();
  void fail(UpdateCheckFailure failure, QString detail = {}, int httpStatus = 0);
  void finish(UpdateCheckResult result);
  void dropReply();

  Executor& exec_;
  UpdateCheckLimits limits_;
  std::unique_ptr<QNetworkAccessManager> network_;
  QPointer<QNetworkReply> reply_;
  QUrl currentURL_;
  QByteArray body_;
  RunningVersion running_;
  TimerHandle timeout_;
  std::uint64_t generation_ = 0;  // a result posted for an earlier check is dropped
  std::function<void(UpdateCheckResult)> done_;
};

}  // namespace quorvix
