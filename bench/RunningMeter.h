// The meter as a playing host leaves it: open, set up for `rate` in blocks of up to `block`
// frames, started, the transport running, splitting at 12 or 24 dB per octave.
#pragma once

#include "CLS_QUORVEL.h"

#include <memory>

inline std::unique_ptr<CLS_QUORVEL> RunningMeter(int rate, int block, bool split24dB) {
    auto meter = std::make_unique<CLS_QUORVEL>(IEffectOffline::HostContext{});
    meter->Open();
    meter->ParamAt(ParamSplit24dB)->SetValue(split24dB ? 1.0 : 0.0);
    meter->NotifyParamChanged(ParamSplit24dB);
    meter->SetupProcessing(rate, block);
    meter->Start();
    meter->SetTransportState(1);
    return meter;
}
