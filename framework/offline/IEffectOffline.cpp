/*
 * Runs the effect without a live host. Processing is driven by direct calls under the plug-in
 * lock. Parameter gestures are recorded into a bounded list instead of being sent anywhere, and
 * the time signature is reported as 0 over 0. Each Process call connects the first requested
 * channels, disconnects the rest, attaches the buffers and runs one block.
 */
#include "framework/offline/IEffectOffline.h"

IEffectOffline::IEffectOffline(const EffectConfig& config, const HostContext&)
    : IEffectBase(config, HostApiOffline) {
    // Reserved up front so that Record never reallocates. Gestures past the capacity are dropped.
    gestures.reserve(gestureCapacity);
    ConnectInputChannels(0, InputChannelCount(), true);
    ConnectOutputChannels(0, OutputChannelCount(), true);
}

void IEffectOffline::Open() {
    // Every parameter is announced once, so the plug-in starts from its current values.
    for (int i = 0; i < ParamCount(); ++i) {
        NotifyParamChanged(i);
    }
}

void IEffectOffline::SetupProcessing(double rate, int maxBlockSize) {
    PluginLockGuard lock(pluginLock);
    sampleRate = rate;
    ResizeBlockBuffers(maxBlockSize);
    // The reset happens within the same lock hold as the rate and buffer change, so no block can
    // run between them.
    ResetProcessing();
}

void IEffectOffline::ConnectChannels(int channels) {
    ConnectInputChannels(0, channels, true);
    ConnectOutputChannels(0, channels, true);
    // Channels from the requested count up to the total are disconnected. With 2 of 4 inputs,
    // channels 0 and 1 are connected and 2 and 3 are not.
    ConnectInputChannels(channels, InputChannelCount(), false);
    ConnectOutputChannels(channels, OutputChannelCount(), false);
}

// Double and single precision differ only in how the base attaches the host's buffers.
template <class In, class Out>
void IEffectOffline::Process(In inputs, Out outputs, int channels, int frames) {
    PluginLockGuard lock(pluginLock);
    ConnectChannels(channels);
    AttachInputBuffers(0, channels, inputs);
    AttachOutputBuffers(0, channels, outputs);
    RunBlock(frames);
}

void IEffectOffline::ProcessDouble(double* const* inputs, double* const* outputs, int channels,
                                   int frames) {
    Process(inputs, outputs, channels, frames);
}

void IEffectOffline::ProcessFloat(const float* const* inputs, float* const* outputs, int channels,
                                  int frames) {
    Process(inputs, outputs, channels, frames);
}

void IEffectOffline::Record(GestureKind kind, int paramIndex, double value) {
    if (static_cast<int>(gestures.size()) < gestureCapacity) {
        gestures.push_back({kind, paramIndex, value});
    }
}

void IEffectOffline::BeginParamEdit(int paramIndex) {
    FlushDelayedEditEnd();
    Record(GestureKind::Begin, paramIndex, 0.0);
}

void IEffectOffline::BeginWheelEdit(int paramIndex) {
    PluginLockGuard lock(pluginLock);
    // A wheel step on the parameter already pending records no new Begin, so a run of steps forms
    // one gesture.
    if (paramIndex != pendingWheelParam) {
        FlushDelayedEditEnd();
        Record(GestureKind::Begin, paramIndex, 0.0);
    }
}

void IEffectOffline::HostSetParamValue(int paramIndex, double normalised) {
    Record(GestureKind::Perform, paramIndex, normalised);
}

void IEffectOffline::EndParamEdit(int paramIndex) {
    Record(GestureKind::End, paramIndex, 0.0);
}

void IEffectOffline::CurrentTimeSignature(int* numerator, int* denominator) {
    if (numerator != nullptr) {
        *numerator = 0;
    }
    if (denominator != nullptr) {
        *denominator = 0;
    }
}
