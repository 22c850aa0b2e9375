// Update checks against a real HTTP server on 127.0.0.1: what the dialog ends up showing.
#include "app/launch_configuration.h"
#include "app/update_dialog.h"
#include "app/update_service.h"
#include "app/updater_controller.h"

#include "app/loopback_http_server.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <optional>

namespace quorvix {
namespace {

using Kind = UpdateDialogModel::Kind;
using test::HttpResponse;
using test::LoopbackHttpServer;
using namespace std::chrono_literals;

// The build, 120, is what the feeds below are measured against: 110 is older, 120 equal and 130
// newer. The short version, 1.2, turns up only in the texts shown to the user.
const RunningVersion kRunning{QStringLiteral("120"), QStringLiteral("1.2")};

// Each pair is a short version and its build, written as one item in the order given. An empty
// list still gives a well-formed channel, just without an item.
QByteArray feed(std::initializer_list<std::pair<const char*, const char*>> versions) {
  QByteArray xml =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<rss version=\"2.0\" xmlns:up=\"http://example.org/update-ns\"><channel><title>Quorvix</title>\n";
  for (const auto& [shortVersion, build] : versions) {
    // Both values go into a single arg call, which fills the markers in one pass, so a value can't
    // be mistaken for a marker. For 1.3 and 130, the notes link ends in 1.3.html and the download
    // in Quorvix-1.3.zip.
    xml += QStringLiteral("<item><title>Version %1</title>"
                          "<up:releaseNotesLink>https://quorvix.example/notes/%1.html</up:releaseNotesLink>"
                          "<enclosure url=\"https://quorvix.example/Quorvix-%1.zip\" up:version=\"%2\" "
                          "up:shortVersionString=\"%1\" length=\"100\" type=\"application/octet-stream\"/>"
                          "</item>\n")
               .arg(QLatin1String(shortVersion), QLatin1String(build))
               .toUtf8();
  }
  return xml + "</channel></rss>\n";
}

// Stands in for the part of the application that names the feed. The count of calls lets a test
// tell whether a check asked for an address at all.
struct FixedFeedDelegate : UpdaterDelegate {
  QStringList addresses;  // handed out in turn; the last one repeats
  int asked = 0;
  // The index stops at the last entry: two addresses are handed out as 0, 1, 1 and so on. With no
  // addresses the index is -1, for which value() returns an empty string instead of failing.
  QString feedURLStringForUpdater() override { return addresses.value(std::min<int>(asked++, addresses.size() - 1)); }
};

// Keeps each presented model in order, so a test can examine the checking state as well as the
// final one.
struct RecordingPresenter : UpdateResultPresenting {
  std::vector<UpdateDialogModel> shown;
  void present(const UpdateDialogModel& model) override { shown.push_back(model); }
  // Only the last model counts, as a check first presents a checking model. A second check on the
  // same presenter therefore has to present its own checking model before the wait begins, or the
  // earlier result would end that wait at once.
  bool hasResult() const { return !shown.empty() && shown.back().kind != Kind::checking; }
};

class UpdateCheckTest : public ::testing::Test {
 protected:
  // The server is already running when a test body starts; the tests add their routes to it
  // afterwards.
  UpdateCheckTest() { server.start(); }

  // Runs one user-initiated check of `address` and returns what the dialog shows at the end.
  std::optional<UpdateDialogModel> checkOnce(const QString& address, RunningVersion running = kRunning) {
    // The call count is not reset here, which does no harm: with a single address the index stays
    // 0 however many checks ran before.
    delegate.addresses = {address};
    // Each call gets a new controller that ends with the call, while the presenter lives on and is
    // not cleared. Callers that loop must therefore clear the shown models themselves.
    UpdaterController controller(exec, delegate, std::move(running), presenter);
    controller.startUpdater();
    controller.checkForUpdates();
    // An empty optional means that the wait ended without a result, so callers assert on it before
    // they read the model.
    if (!test::spinUntil(exec, [&] { return presenter.hasResult(); })) return std::nullopt;
    return presenter.shown.back();
  }

  ManualExecutor exec;
  LoopbackHttpServer server;
  FixedFeedDelegate delegate;
  RecordingPresenter presenter;
};

TEST_F(UpdateCheckTest, ServerAnswersGiveTheDialogsModel) {
  // 1,048,577 bytes, one more than 1 MiB. The content is not XML either, so the expected message
  // also shows that the size is reported rather than a parsing error.
  const QByteArray oversized(int(1 << 20) + 1, 'x');
  // The message part needs to occur only somewhere in the model's message, so a case can name just
  // the words that matter to it.
  struct Case {
    const char* name;
    HttpResponse response;
    Kind kind;
    const char* messagePart;
  };
  // In the first case the newest build, 130, stands between the others, so neither the first nor
  // the last item will do. Compared as text, 999 would beat 1100; compared as numbers, 1100 wins.
  // The 503 answer carries a valid feed with a higher build, which must not be used. The huge
  // length is claimed for a small valid feed, so the claim alone has to fail the check. The last
  // redirect has a relative target, which is resolved against the feed's own address.
  const Case cases[] = {
      {"newer", {200, feed({{"1.1", "110"}, {"1.3", "130"}, {"1.2.5", "125"}})}, Kind::updateAvailable,
       "Quorvix 1.3 (130) is available. You have Quorvix 1.2 (120)."},
      {"same", {200, feed({{"1.2", "120"}})}, Kind::upToDate, "The newest version available is Quorvix 1.2 (120)."},
      {"older", {200, feed({{"1.1", "110"}})}, Kind::upToDate, "Quorvix 1.1 (110)"},
      {"build compared, not text", {200, feed({{"1.10", "1100"}, {"1.9", "999"}})}, Kind::updateAvailable,
       "Quorvix 1.10 (1100)"},
      {"malformed XML", {200, "<rss><channel><item><title>1.3</item></channel></rss>"}, Kind::failed,
       "The update feed could not be read"},
      {"not a feed", {200, "<html><body>Hello</body></html>"}, Kind::failed, "not an RSS channel"},
      {"empty body", {200, ""}, Kind::failed, "The update feed could not be read"},
      {"empty channel", {200, feed({})}, Kind::failed, "The update feed lists no version."},
      {"not found", {404, "missing"}, Kind::failed, "HTTP status 404"},
      {"server error", {503, feed({{"9.0", "900"}})}, Kind::failed, "HTTP status 503"},
      {"oversized with its length", {200, oversized}, Kind::failed, "larger than 1 MiB"},
      {"oversized without a length", {200, oversized, {}, false, false}, Kind::failed, "larger than 1 MiB"},
      {"claims a huge length", {200, feed({{"1.3", "130"}}), {}, false, true, qint64(50) << 20}, Kind::failed,
       "larger than 1 MiB"},
      {"redirect to plain http elsewhere",
       {302, {}, {{"Location", "http://updates.quorvix.example/releases/appcast.xml"}}}, Kind::failed,
       "redirected to \u201chttp://updates.quorvix.example/releases/appcast.xml\u201d, which is not allowed"},
      {"redirect to another scheme", {301, {}, {{"Location", "file:///etc/passwd"}}}, Kind::failed,
       "which is not allowed"},
      {"redirect on this computer", {302, {}, {{"Location", "/releases/moved.xml"}}}, Kind::updateAvailable,
       "Quorvix 2.0 (200)"},
  };
  // The last case is redirected here. Build 200 is in no other feed of this test, so seeing it in
  // the message proves that the redirect was followed.
  server.route("/releases/moved.xml", {200, feed({{"2.0", "200"}})});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, the first shown model examined below would be the one left by the first case.
    presenter.shown.clear();
    // The case name gives each case its own path: "not found" becomes not-found.xml.
    const QByteArray path = "/releases/" + QByteArray(c.name).replace(' ', '-') + ".xml";
    server.route(path, c.response);
    const std::optional<UpdateDialogModel> model = checkOnce(server.url(path));
    ASSERT_TRUE(model) << "no result";
    // Failing checks, too, start by showing the checking state.
    EXPECT_EQ(presenter.shown.front().kind, Kind::checking);
    EXPECT_EQ(model->kind, c.kind) << model->message.toStdString();
    EXPECT_TRUE(model->message.contains(QString::fromUtf8(c.messagePart))) << model->message.toStdString();
    // Failures share one title, and none may offer a download, whatever the server sent along with
    // its answer.
    if (c.kind == Kind::failed) {
      EXPECT_EQ(model->title, "Update check failed");
      EXPECT_TRUE(model->downloadURL.isEmpty());
    }
  }
}

// The whole model is compared, so a wrong title or address fails as surely as a wrong kind. The
// notes address is taken from the item's link element and the download address from its enclosure.
TEST_F(UpdateCheckTest, ANewerVersionShowsItsNotesAndDownloadAddressWithoutFetchingThem) {
  server.route("/releases/dev/appcast.xml", {200, feed({{"1.3", "130"}})});
  const auto model = checkOnce(server.url("/releases/dev/appcast.xml"));
  ASSERT_TRUE(model);
  EXPECT_EQ(*model, (UpdateDialogModel{Kind::updateAvailable, "A new version of Quorvix is available",
                                       "Quorvix 1.3 (130) is available. You have Quorvix 1.2 (120).",
                                       "https://quorvix.example/notes/1.3.html",
                                       "https://quorvix.example/Quorvix-1.3.zip"}));
  EXPECT_EQ(server.requestedPaths(), QStringList{"/releases/dev/appcast.xml"});
}

// The controller is built here and not through checkOnce, because the test has to act and move the
// clock while the check is still running.
TEST_F(UpdateCheckTest, ASilentServerTimesOutOnTheExecutorsClock) {
  // With no answer to come from this route, only the timeout can end the check.
  server.route("/slow.xml", {.hang = true});
  delegate.addresses = {server.url("/slow.xml")};
  UpdaterController controller(exec, delegate, kRunning, presenter);
  controller.startUpdater();
  controller.checkForUpdates();
  // Waiting for the request to arrive makes sure that the timeout is tested with a request under
  // way, not before the connection was made.
  ASSERT_TRUE(test::spinUntil(exec, [&] { return !server.requestedPaths().isEmpty(); }));

  // Asking again while the check runs only brings the dialog forward.
  controller.checkForUpdates();
  // The second call takes no further address from the delegate. It does present the checking model
  // once more, which makes two shown models.
  EXPECT_EQ(delegate.asked, 1);
  ASSERT_EQ(presenter.shown.size(), 2u);
  EXPECT_EQ(presenter.shown.back().kind, Kind::checking);

  // 14 seconds and then 1 more pin the limit to exactly 15: still checking before it, failed on
  // reaching it. No spinning is needed, as advancing the executor runs the timers that have come
  // due.
  exec.advanceBy(14s);
  EXPECT_TRUE(controller.isChecking());
  EXPECT_FALSE(presenter.hasResult());
  exec.advanceBy(1s);
  ASSERT_TRUE(presenter.hasResult());
  EXPECT_EQ(presenter.shown.back().kind, Kind::failed);
  EXPECT_EQ(presenter.shown.back().message, "The update server did not answer within 15 seconds.");
  EXPECT_FALSE(controller.isChecking());
}

TEST_F(UpdateCheckTest, AClosedPortIsReportedAsUnreachable) {
  // Port 0 lets the system choose a free port. Closing the server then leaves a port on which
  // nothing listens. The number has to be read before closing, since a closed server reports port
  // 0.
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
  const quint16 port = closed.serverPort();
  closed.close();
  const auto model = checkOnce(QStringLiteral("http://127.0.0.1:%1/releases/appcast.xml").arg(port));
  ASSERT_TRUE(model);
  EXPECT_EQ(model->kind, Kind::failed);
  // Only the fixed beginning is compared; the reason after the colon is left open.
  EXPECT_TRUE(model->message.startsWith("The update server could not be reached: ")) << model->message.toStdString();
}

// Covers plain HTTP to a named and to a numeric host, other schemes, and a path with neither
// scheme nor host. They all end in the same message.
TEST_F(UpdateCheckTest, RefusedAddressesAreNeverContacted) {
  const char* addresses[] = {
      "http://updates.quorvix.example/releases/appcast.xml",  // plain http off this computer
      "http://192.0.2.1/releases/appcast.xml",
      "ftp://updates.quorvix.example/releases/appcast.xml",
      "file:///releases/appcast.xml",
      "/releases/appcast.xml",
      "",
  };
  for (const char* address : addresses) {
    SCOPED_TRACE(address);
    presenter.shown.clear();
    const auto model = checkOnce(QString::fromLatin1(address));
    ASSERT_TRUE(model);
    EXPECT_EQ(model->kind, Kind::failed);
    // The message is compared in full and must quote the address exactly as the delegate gave it.
    EXPECT_EQ(model->message, QStringLiteral("The update feed address \u201c%1\u201d is not allowed: updates are "
                                             "checked only over HTTPS, or over HTTP on this computer.")
                                  .arg(QLatin1String(address)));
  }
}

// The build can be absent or be text that is no number. The short version is known in both cases
// but can't replace it. The feed offers a newer build, so a check that went ahead would report an
// update instead of failing.
TEST_F(UpdateCheckTest, AnUnknownRunningBuildFailsWithoutFetching) {
  server.route("/releases/appcast.xml", {200, feed({{"1.3", "130"}})});
  for (const RunningVersion& running : {RunningVersion{std::nullopt, QStringLiteral("1.2")},
                                        RunningVersion{QStringLiteral("Unknown"), QStringLiteral("1.2")}}) {
    presenter.shown.clear();
    const auto model = checkOnce(server.url("/releases/appcast.xml"), running);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->kind, Kind::failed);
    EXPECT_TRUE(model->message.contains("version of this copy of Quorvix is unknown"));
  }
  // Looked at after both checks, so neither of them may have sent a request.
  EXPECT_TRUE(server.requestedPaths().isEmpty());
}

TEST_F(UpdateCheckTest, EachCheckAsksForTheFeedAddressAgain) {
  server.route("/first.xml", {200, feed({{"1.2", "120"}})});
  server.route("/second.xml", {200, feed({{"1.4", "140"}})});
  // The first feed matches the running build and the second is newer, so the two results tell
  // which address each check used.
  delegate.addresses = {server.url("/first.xml"), server.url("/second.xml")};
  UpdaterController controller(exec, delegate, kRunning, presenter);

  controller.checkForUpdates();  // not started: nothing happens
  EXPECT_TRUE(presenter.shown.empty());
  EXPECT_EQ(delegate.asked, 0);

  controller.startUpdater();
  controller.checkForUpdates();
  ASSERT_TRUE(test::spinUntil(exec, [&] { return presenter.hasResult(); }));
  EXPECT_EQ(presenter.shown.back().kind, Kind::upToDate);
  controller.checkForUpdates();
  // This wait works because the second check has already put its checking model after the first
  // result.
  ASSERT_TRUE(test::spinUntil(exec, [&] { return presenter.hasResult(); }));
  EXPECT_EQ(presenter.shown.back().kind, Kind::updateAvailable);
  EXPECT_EQ(delegate.asked, 2);
  EXPECT_EQ(server.requestedPaths(), (QStringList{"/first.xml", "/second.xml"}));
}

TEST_F(UpdateCheckTest, TheStandardUpdaterShowsItsResultInTheUpdateWindow) {
  server.route("/releases/appcast.xml", {200, feed({{"1.3", "130"}})});
  delegate.addresses = {server.url("/releases/appcast.xml")};
  // The first call returns a factory, and the second gives that factory the delegate. No presenter
  // is passed in, so the result has to be found in the real window.
  const auto updater = standardUpdaterController(exec, kRunning)(delegate);
  updater->startUpdater();
  updater->checkForUpdates();
  // Searches the application's top-level widgets, as the updater gives no access to its window.
  // Hidden windows are passed over, and null means that none is on screen.
  auto shownDialog = []() -> const UpdateDialog* {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* dialog = dynamic_cast<UpdateDialog*>(widget); dialog && dialog->isVisible()) return dialog;
    return nullptr;
  };
  // The window must be up as soon as the check is requested. This also has to hold before the wait
  // below, which reads the window's model.
  ASSERT_TRUE(shownDialog());
  ASSERT_TRUE(test::spinUntil(exec, [&] { return shownDialog()->model().kind != Kind::checking; }));
  EXPECT_EQ(shownDialog()->model().kind, Kind::updateAvailable);
  EXPECT_EQ(shownDialog()->model().downloadURL, "https://quorvix.example/Quorvix-1.3.zip");
}

TEST(UpdateFeedAddressTest, HttpsAnywhereAndPlainHttpOnlyOnThisComputer) {
  struct Case {
    const char* address;
    bool allowed;
  };
  const Case cases[] = {
      {"https://updates.quorvix.example/releases/appcast.xml", true},
      {"HTTPS://updates.quorvix.example/releases/appcast.xml", true},
      {"http://127.0.0.1:8089/releases/dev/appcast.xml", true},
      {"http://127.12.0.1/releases/dev/appcast.xml", true},
      {"http://[::1]:8089/releases/dev/appcast.xml", true},
      {"http://localhost:8089/releases/dev/appcast.xml", true},
      {"http://LOCALHOST/releases/dev/appcast.xml", true},
      {"http://updates.quorvix.example/releases/appcast.xml", false},
      {"http://127.0.0.1.quorvix.example/releases/appcast.xml", false},
      {"http://localhost.quorvix.example/releases/appcast.xml", false},
      {"http://10.0.0.1/releases/appcast.xml", false},
      {"ftp://127.0.0.1/releases/appcast.xml", false},
      {"file:///releases/appcast.xml", false},
      {"https:///releases/appcast.xml", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isPermittedFeedURL(QUrl(c.address)), c.allowed) << c.address;

  // The first argument is the address that redirects and the second its target. A local HTTP feed
  // may move to HTTPS anywhere or stay on this computer; an HTTPS feed may move only to HTTPS.
  const QUrl secure("https://updates.quorvix.example/releases/appcast.xml");
  const QUrl local("http://127.0.0.1:8089/releases/dev/appcast.xml");
  EXPECT_TRUE(isAllowedRedirect(secure, QUrl("https://cdn.quorvix.example/appcast.xml")));
  EXPECT_FALSE(isAllowedRedirect(secure, QUrl("http://127.0.0.1/appcast.xml")));  // never back to plain http
  EXPECT_TRUE(isAllowedRedirect(local, QUrl("http://localhost:8090/appcast.xml")));
  EXPECT_TRUE(isAllowedRedirect(local, QUrl("https://cdn.quorvix.example/appcast.xml")));
  EXPECT_FALSE(isAllowedRedirect(local, QUrl("http://cdn.quorvix.example/appcast.xml")));
}

}  // namespace
}  // namespace quorvix
