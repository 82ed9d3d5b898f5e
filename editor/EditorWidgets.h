#pragma once

#include "graphics/GraphicsTypes.h"

class IEffectBase;
class PlugParam;

// Helpers the meter's own controls share.

// The blend of a hovered image: 1 - w for a positive weight, otherwise -w (a weight of 0
// draws it fully).
inline BlendSpec HoverBlend(float hoverWeight) {
    return BlendSpec{0, hoverWeight > 0.0f ? 1.0f - hoverWeight : -hoverWeight};
}

// The bound parameter's display text, with its unit label when withLabel is set, into out;
// empty when there is no such parameter.
void FormatParamText(IEffectBase* plugin, int paramIndex, bool withLabel, char* out, int size);
