#include "framework/PluginMutex.h"

// The Windows threads under the standard library's mutex offer no priority inheritance: the
// lock stays a plain recursive mutex there.
PluginMutex::PluginMutex() = default;
