#pragma once

#include "framework/IEffectBase.h"
#include "graphics/IGraphics.h"

// A small plug-in editor of stock controls on the editor's own images, built the same way by
// the probe plug-in libraries (in a Win32 window) and by the tests (windowless), so that the
// two pictures can be compared.
enum ProbeParam { ProbeFreq, ProbeSlope, ProbeTarget, ProbeParamCount };

// Where the controls lie, in editor pixels.
constexpr Rect probeKnobRect{60, 60, 120, 120};
constexpr Rect probeSlopeRect{300, 80, 338, 96};
constexpr Rect probeSliderRect{200, 40, 230, 200};

extern const EffectConfig probeConfig;

void DefineProbeParams(IEffectBase* plugin);
void BuildProbeEditor(IEffectBase* plugin, IGraphics* graphics);
