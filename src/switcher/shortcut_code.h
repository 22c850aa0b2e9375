// Letter codes moved beside the window records; kept so older includes still build.
#pragma once
#include "windows/shortcut_code.h"
