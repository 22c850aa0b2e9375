// The system log on Qt: categories named subsystem.category, messages written as data.
#include "platform/qt_log_sink.h"

#include "support/qt_message_capture.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

namespace quorvix {
namespace {

// Logs through a Logger over a QtLogSink and reads back what Qt received: the text must arrive
// unchanged, its percent signs not taken as formatting.
TEST(QtLogSinkTest, WritesTheMessageAsDataUnderSubsystemDotCategory) {
  test::QtMessageCapture capture;
  const Logger logger(std::make_shared<QtLogSink>(), QStringLiteral("Quorvix"), QStringLiteral("SwitcherLifecycle"));
  EXPECT_TRUE(logger.isEnabled(LogLevel::error));
  logger.log(LogLevel::error, QStringLiteral("activation failed title=%s %n %{public}s 100%"));

  QLoggingCategory::setFilterRules(QStringLiteral("Quorvix.SwitcherLifecycle.critical=false"));
  EXPECT_FALSE(logger.isEnabled(LogLevel::error));
  logger.log(LogLevel::error, QStringLiteral("activation failed while switched off"));
  // Filter rules hold for the whole process, so the switched-off rule is replaced before an ASSERT
  // can leave the test.
  QLoggingCategory::setFilterRules(QString());

  // One message, not two: the second was dropped while its category was off.
  ASSERT_EQ(capture.messages.size(), 1u);
  EXPECT_EQ(capture.messages[0].type, QtCriticalMsg);
  EXPECT_EQ(capture.messages[0].category, "Quorvix.SwitcherLifecycle");
  EXPECT_EQ(capture.messages[0].message, "activation failed title=%s %n %{public}s 100%");
}

}  // namespace
}  // namespace quorvix
