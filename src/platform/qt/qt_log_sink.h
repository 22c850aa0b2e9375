// The Qt log sink moved to platform/qt_log_sink.h (the lifecycle log falls back to it); this name stays
// for the includes that still use it.
#pragma once

#include "platform/qt_log_sink.h"
