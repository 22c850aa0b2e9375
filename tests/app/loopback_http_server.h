// A tiny HTTP/1.1 server on 127.0.0.1 for update-check tests, plus an event-loop spin with a bound.
#pragma once

#include "platform/dispatch/manual_executor.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <vector>

namespace quorvix::test {

struct HttpResponse {
  int status = 200;
  QByteArray body;
  std::vector<std::pair<QByteArray, QByteArray>> headers;
  bool hang = false;                 // read the request, never answer
  bool sendContentLength = true;     // false: the body ends when the connection closes
  std::optional<qint64> claimedLength;  // a Content-Length other than the body's
};

class LoopbackHttpServer {
 public:
  LoopbackHttpServer() { server_.listen(QHostAddress::LocalHost, 0); }

  void route(const QByteArray& path, HttpResponse response) { routes_[path] = std::move(response); }
  QString url(const QByteArray& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(QString::fromLatin1(path));
  }
  const QStringList& requestedPaths() const { return requested_; }
  bool isListening() const { return server_.isListening(); }

  void start() {
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
          *buffer += socket->readAll();
          const qsizetype end = buffer->indexOf("\r\n\r\n");
          if (end < 0) return;
          const QList<QByteArray> requestLine = buffer->left(buffer->indexOf("\r\n")).split(' ');
          buffer->clear();
          const QByteArray path = requestLine.value(1);
          requested_ << QString::fromLatin1(path);
          answer(socket, routes_.value(path, HttpResponse{404, "not here"}));
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }

 private:
  static void answer(QTcpSocket* socket, const HttpResponse& response) {
    if (response.hang) return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " Status\r\n";
    for (const auto& [name, value] : response.headers) head += name + ": " + value + "\r\n";
    if (response.sendContentLength)
      head += "Content-Length: " + QByteArray::number(response.claimedLength.value_or(response.body.size())) + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head + response.body);
    socket->disconnectFromHost();
  }

  QTcpServer server_;
  QMap<QByteArray, HttpResponse> routes_;
  QStringList requested_;
};

// Runs the Qt event loop and the executor's due work until `done` holds; false when it never does
// within the bound (which only a broken test reaches).
inline bool spinUntil(ManualExecutor& exec, const std::function<bool()>& done, int boundMs = 5000) {
  QDeadlineTimer deadline(boundMs);
  QTimer wake;
  wake.start(5);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    exec.runUntilIdle();
    if (done()) break;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

}  // namespace quorvix::test
