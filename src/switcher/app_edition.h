// The edition of the launch configuration; kept by the switcher model, no behaviour depends on it.
#pragma once

namespace quorvix {

enum class AppEdition { pro };

}  // namespace quorvix
