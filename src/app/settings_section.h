// The sections the settings window opens at.
#pragma once

namespace quorvix {

enum class SettingsSection { general, launcher, actionLibrary };

}  // namespace quorvix
