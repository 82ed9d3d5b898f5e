/*
 * Writes the bound parameter's current value into out, formatted through a 64-byte local buffer,
 * and appends a space and the unit label when withLabel is set and the label is not empty.
 */
#include "editor/EditorWidgets.h"

#include "framework/IEffectBase.h"

#include <cstdio>

void FormatParamText(IEffectBase* plugin, int paramIndex, bool withLabel, char* out, int size) {
    out[0] = '\0';
    PlugParam* param = plugin ? plugin->ParamAt(paramIndex) : nullptr;
    if (param == nullptr) {
        return;
    }
    char shown[64];
    param->FormatValue(param->Value(), false, shown, sizeof shown);
    // An empty value also leaves out empty, so a unit label never shows on its own.
    if (shown[0] == '\0') {
        return;
    }
    const char* label = withLabel ? param->UnitLabel() : "";
    std::snprintf(out, static_cast<size_t>(size), "%s%s%s", shown, label[0] ? " " : "", label);
}
