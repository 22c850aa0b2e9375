// Collects what reaches Qt's message handler while it lives; the previous handler comes back after.
#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

namespace quorvix::test {

struct CapturedQtMessage {
  QtMsgType type;
  QString category;
  QString message;
};

// One at a time: the handler is process-wide.
class QtMessageCapture {
 public:
  QtMessageCapture() {
    current() = this;
    previous_ = qInstallMessageHandler(&QtMessageCapture::handle);
  }
  ~QtMessageCapture() {
    qInstallMessageHandler(previous_);
    current() = nullptr;
  }
  QtMessageCapture(const QtMessageCapture&) = delete;
  QtMessageCapture& operator=(const QtMessageCapture&) = delete;

  std::vector<CapturedQtMessage> messages;

 private:
  static QtMessageCapture*& current() {
    static QtMessageCapture* capture = nullptr;
    return capture;
  }
  static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (QtMessageCapture* capture = current())
      capture->messages.push_back({type, QString::fromUtf8(context.category), message});
  }

  QtMessageHandler previous_ = nullptr;
};

}  // namespace quorvix::test
