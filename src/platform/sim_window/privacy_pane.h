// The simulated System Settings pane "Privacy & Security", where the user grants or revokes the two
// permissions of this application.
#pragma once

#include "platform/sim/desktop_state.h"

#include <QFrame>

#include <functional>

class QCheckBox;
class QLabel;

namespace quorvix::sim {

class PrivacyPane final : public QFrame {
 public:
  enum class Section { none, accessibility, screenRecording };

  // `onChange` receives the permissions the user set with a toggle.
  PrivacyPane(const QString& applicationName, std::function<void(const PermissionsState&)> onChange,
              QWidget* parent = nullptr);

  // The section a System Settings link names ("...?Privacy_Accessibility"); none for the area itself.
  static Section sectionOfLink(const QString& link);

  // Shows the pane with the link's section marked.
  void open(Section section);
  Section markedSection() const { return marked_; }
  // Follows the model without reporting a change.
  void showPermissions(const PermissionsState& permissions);

  QCheckBox* accessibilityToggle() const { return accessibility_; }
  QCheckBox* screenRecordingToggle() const { return screenRecording_; }

 private:
  void report();

  std::function<void(const PermissionsState&)> onChange_;
  QCheckBox* accessibility_ = nullptr;
  QCheckBox* screenRecording_ = nullptr;
  QFrame* accessibilitySection_ = nullptr;
  QFrame* screenRecordingSection_ = nullptr;
  Section marked_ = Section::none;
};

}  // namespace quorvix::sim
