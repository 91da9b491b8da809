// The plug-in's exported entry points (declared once, in host/plugin_exports.h) and the
// context they hang on the host's plug-in record.
#pragma once
#include "host/plugin_exports.h"
#include "plugin/context.h"
