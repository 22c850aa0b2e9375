// The update window shows the model's texts verbatim and only the rows that have something to show.
#include "app/update_dialog.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace quorvix {
namespace {

// The visible labels' texts, sorted, one per line.
std::string visibleTexts(const UpdateDialog& dialog) {
  // The search covers nested labels too. Sorting the texts keeps the result independent of the
  // order in which the labels were created.
  QStringList texts;
  for (const QLabel* label : dialog.findChildren<QLabel*>())
    if (label->isVisibleTo(&dialog) && !label->text().isEmpty()) texts << label->text();
  texts.sort();
  return texts.join('\n').toStdString();
}

// Sorts the expected texts in the same way, so a test can list them in reading order.
std::string sortedLines(QStringList lines) {
  lines.sort();
  return lines.join('\n').toStdString();
}

// The message contains a bold tag that must come out as typed, not as formatting.
TEST(UpdateDialogTest, ShowsTheModelAsPlainTextAndReusesOneWindow) {
  UpdateDialog dialog;
  const UpdateDialogModel update{UpdateDialogModel::Kind::updateAvailable, "A new version of Quorvix is available",
                                 "Quorvix <b>1.3</b> (130) is available.", "https://quorvix.example/notes",
                                 "https://quorvix.example/Quorvix-1.3.zip"};
  dialog.present(update);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(visibleTexts(dialog),
            sortedLines({"A new version of Quorvix is available", "Quorvix <b>1.3</b> (130) is available.",
                         "Release notes:", "https://quorvix.example/notes", "Download:",
                         "https://quorvix.example/Quorvix-1.3.zip"}));
  // Checks hidden labels as well, since a later model may fill them.
  for (const QLabel* label : dialog.findChildren<QLabel*>()) EXPECT_EQ(label->textFormat(), Qt::PlainText);

  // The same window now gets a model with no addresses. Exactly two texts may remain, so the rows
  // for notes and download must go along with their captions.
  dialog.present(UpdateDialogModel::checking());
  EXPECT_EQ(visibleTexts(dialog), sortedLines({"Checking for Updates\u2026", "Looking for a newer version of Quorvix."}));
  EXPECT_EQ(dialog.model(), UpdateDialogModel::checking());
}

}  // namespace
}  // namespace quorvix
