/*
 * Measures the loudness of three bands of a stereo signal while the audio passes through
 * unchanged. Host parameter changes arrive in NotifyParamChanged. It rounds each value to an
 * integer (the targets to tenths of a LU), skips values already applied, applies the rest to the
 * splits, targets and options, and describes them on the message line. The first processed block
 * marks processing as started and takes the host's rate, which sets the silence limit and sets
 * both split frequencies again. Each block then feeds the bands frame by frame through
 * AnalyseSample, or in runs through AnalyseInRuns, and both keep the same silence hold.
 */
#include "CLS_QUORVEL.h"

#include "analysis/AnalysisKernel.h"
#include "analysis/BandSplit.h"
#include "editor/QuorvelEditor.h"
#include "framework/ProcessClock.h"
#include "framework/Rounding.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Because no parameter rounds to this value, the first notification of each parameter always
// passes the check against appliedValues in NotifyParamChanged.
constexpr int32_t notApplied = -101; // no parameter rounds to this

} // namespace

const EffectConfig CLS_QUORVEL::config = {
    QuorvelParamCount,
    "1-1 2-2",
    CLS_QUORVEL::presetSlots,
    "Quorvel",
    "",
    "Palund",
    QUORVEL_VERSION_CODE,
    0x51763778, // 'Qv7x'
    0x50616c64, // 'Pald'
    0,
    false,
    false,
    false,
    0,
};

namespace {

// A factory preset's name and its low, middle and high LU targets, which go to AddPresetWithValues
// as the three target parameters.
struct GenrePreset {
    const char* name;
    double low, middle, high;
};

constexpr GenrePreset genrePresets[] = {
    {"Pop", -12.5, -10.0, -12.5},
    {"Pop - Extreme", -11.0, -9.0, -12.0},
    {"Hip Hop", -12.0, -8.5, -13.0},
    {"Rock", -12.0, -10.0, -11.0},
    {"Rock - Extreme", -12.0, -8.0, -10.0},
    {"Trance", -13.0, -13.0, -16.0},
    {"Trance - Extreme", -12.0, -12.0, -16.0},
    {"Psy Trance", -11.0, -11.0, -16.0},
    {"Psy Trance - Extreme", -10.0, -10.0, -16.0},
    {"Ambient", -13.5, -11.0, -14.0},
    {"Soundtrack", -16.0, -12.0, -16.0},
};

// Beyond +60 dBFS (maxMeasurableSample), and for NaN and infinity, a host sample is no signal
// but a fault upstream: it is measured as silence, since the windows' running sums would not
// recover from it until the next reset. The audio itself passes unchanged.
double Measurable(double sample) {
    // The comparison is false for NaN as well as for infinity, so both take the 0.0 branch.
    return std::fabs(sample) <= maxMeasurableSample ? sample : 0.0;
}

const char* TargetKindText(int kind) {
    // Any kind other than 0 and 1 reads as max momentary; 2 is the only other value the choice
    // defines.
    return kind == 0 ? "integrated" : kind == 1 ? "max short term" : "max momentary";
}

} // namespace

// analysisSampleRate is declared before the bands and splits, so it is still 0.0 here;
// ResetProcessing sets the split frequencies again once a usable host rate is known.
CLS_QUORVEL::CLS_QUORVEL(const QuorvelAdapter::HostContext& host)
    : QuorvelAdapter(config, host), bands{BandLoudness(analysisSampleRate),
                                          BandLoudness(analysisSampleRate),
                                          BandLoudness(analysisSampleRate)},
      lowSplit(analysisSampleRate, true), highSplit(analysisSampleRate, false) {
    // Each slot starts at notApplied, so the first value of each parameter is applied.
    for (int32_t& applied : appliedValues) {
        applied = notApplied;
    }
    for (BandLoudness& band : bands) {
        band.ResetBand();
    }
    DefineParameters();
    BuildQuorvelEditor(*this);
    AddFactoryPresets();
}

// The base deletes the editor after this object's members are gone: the message line lets go
// of the editor's text control first.
CLS_QUORVEL::~CLS_QUORVEL() {
    processingEnabled = false;
    // ShowMessage takes this same lock, so no other call can write to the message line while it
    // lets go of the editor's control.
    PluginLockGuard lock(pluginLock);
    messageText.Connect(nullptr, nullptr);
}

void CLS_QUORVEL::DefineParameters() {
    static const char* const targetNames[] = {"Low Lufs Target", "Middle Lufs Target",
                                              "High Lufs Target"};
    ParamAt(ParamFreqLow)->DefineInteger("Freq low", 200, 20, 20000, "Hz");
    ParamAt(ParamFreqLow)->SetCurveExponent(3.0);
    ParamAt(ParamFreqHigh)->DefineInteger("Freq high", 2000, 20, 20000, "Hz");
    ParamAt(ParamFreqHigh)->SetCurveExponent(3.0);
    // ParamLowTarget + band walks the three target indices, which are consecutive in QuorvelParam,
    // in the order of targetNames.
    for (int band = 0; band < bandCount; ++band) {
        ParamAt(ParamLowTarget + band)
            ->DefineContinuous(targetNames[band], -20.0, -45.0, -5.0, 0.1, "lu");
    }
    PlugParam* target = ParamAt(ParamTargetKind);
    target->DefineChoice("Target", 0, 3, "");
    target->AddValueText(0, "Integrated");
    target->AddValueText(1, "Short Term");
    target->AddValueText(2, "Momentary");
    static const char* const optionNames[] = {"Reset on play", "Graph when play", "Split by 24dB"};
    // The three options likewise follow ParamResetOnPlay in QuorvelParam; each is a no/yes choice,
    // and ApplyParam reads 0 as off and anything above 0 as on.
    for (int option = 0; option < 3; ++option) {
        PlugParam* param = ParamAt(ParamResetOnPlay + option);
        param->DefineChoice(optionNames[option], 1, 2, "");
        param->AddValueText(0, "no");
        param->AddValueText(1, "yes");
    }
}

// The genre presets set "Split by 24dB" to its default, on.
void CLS_QUORVEL::AddFactoryPresets() {
    AddDefaultPresets("---- default ----", 1);
    for (const GenrePreset& preset : genrePresets) {
        // Values go in parameter order: the splits at 200 and 2000 Hz, the genre's three targets,
        // target kind 0 (integrated), then reset on play, graph when play and split by 24dB, all
        // at 1 (yes).
        AddPresetWithValues(preset.name, 200, 2000, preset.low, preset.middle, preset.high, 0, 1, 1,
                            1);
    }
}

// ---- Parameters ----

void CLS_QUORVEL::NotifyParamChanged(int paramIndex) {
    // While this call holds pluginLock, describeParameter and ShowMessage take it again, nested,
    // as does ResetProcessing when it calls here.
    PluginLockGuard lock(pluginLock);
    // Indices outside the parameters are ignored, so ApplyParam only ever sees valid ones.
    if (paramIndex < 0 || paramIndex >= QuorvelParamCount) {
        return;
    }
    const double v = ParamAt(paramIndex)->Value();
    const bool isTarget = paramIndex >= ParamLowTarget && paramIndex <= ParamHighTarget;
    // Worked example: a target of -14.25 gives -142.5, which rounds half away from zero to -143
    // and is applied as -14.3 LU; a frequency of 199.5 Hz rounds to 200. A host value that rounds
    // to the same integer as before changes nothing and shows no message.
    const int applied = RoundHalfAway(isTarget ? v * 10.0 : v);
    if (applied == appliedValues[paramIndex]) {
        return;
    }
    // The value is stored before it is applied, so a refused frequency is not tried again until
    // its rounded value changes.
    appliedValues[paramIndex] = applied;
    if (!ApplyParam(paramIndex, applied)) {
        return;
    }
    // Only accepted changes are described and counted by MarkApplied.
    describeParameter(paramIndex);
    MarkApplied(paramIndex);
}

// Returns false when the change was refused.
bool CLS_QUORVEL::ApplyParam(int paramIndex, int applied) {
    // NotifyParamChanged has already bounded the index, so only ParamSplit24dB reaches the default
    // case.
    switch (paramIndex) {
    case ParamFreqLow:
    case ParamFreqHigh:
        return ApplyFrequency(paramIndex, applied);
    case ParamLowTarget:
    case ParamMiddleTarget:
    case ParamHighTarget:
        // Tenths of a LU, scaled in double precision and then stored as a float.
        targetLufs[paramIndex - ParamLowTarget] = static_cast<float>(applied * 0.1);
        return true;
    case ParamTargetKind:
        targetKind = applied;
        return true;
    case ParamResetOnPlay:
        resetOnPlay = applied > 0;
        return true;
    case ParamGraphWhenPlay:
        analyseOnlyWhenPlaying = applied > 0;
        return true;
    default:
        split24dB = applied > 0;
        return true;
    }
}

// Once processing runs, the low split may not pass the high one nor the high split fall
// below the low one: the moved parameter is pushed back to the other split's frequency. While
// a whole state or preset is applied, the other split's frequency is the one it brings along,
// so that a saved pair comes back whatever the pair before it was.
bool CLS_QUORVEL::ApplyFrequency(int paramIndex, int hz) {
    // Worked example: with processing started and the splits at 200 and 2000 Hz, moving the high
    // split to 150 Hz finds 150 below 200. The call sets the high parameter to 200 and returns
    // false, leaving the high filter at 2000 Hz. Before the first block no order is enforced, so
    // low 3000 with high 1000 is accepted.
    const bool isLow = paramIndex == ParamFreqLow;
    CrossoverFilter& moved = isLow ? lowSplit : highSplit;
    const int otherIndex = isLow ? ParamFreqHigh : ParamFreqLow;
    // While a state is restored, the check uses the other parameter's rounded value instead of the
    // filter's current frequency, which may still belong to the pair before the restore.
    const int other = RestoringState() ? RoundHalfAway(ParamAt(otherIndex)->Value())
                                       : (isLow ? highSplit : lowSplit).FrequencyHz();
    if (processingStarted && (isLow ? hz > other : hz < other)) {
        SetParameterFromPlugin(paramIndex, other);
        return false;
    }
    moved.SetFrequency(hz);
    return true;
}

// Counts each parameter's first accepted change. parametersMissing starts at QuorvelParamCount
// (nine), so processingEnabled becomes true once all nine have been applied, and from then on the
// call returns at once. If any parameter never gets an accepted change, processingEnabled stays
// false.
void CLS_QUORVEL::MarkApplied(int paramIndex) {
    if (processingEnabled) {
        return;
    }
    if (!parameterSeen[paramIndex]) {
        parameterSeen[paramIndex] = true;
        --parametersMissing;
    }
    if (parametersMissing <= 0) {
        processingEnabled = true;
    }
}

void CLS_QUORVEL::NotifyParamHovered(int paramIndex) {
    describeParameter(paramIndex);
}

void CLS_QUORVEL::describeParameter(int paramIndex) {
    PluginLockGuard lock(pluginLock);
    // Until ResetProcessing has taken a usable host rate, neither changes nor hovering show a
    // message.
    if (analysisSampleRate == 0.0) {
        return;
    }
    static const char* const targetTexts[] = {
        "Low lufs target: %.2f lu", "Middle lufs target: %.2f lu", "High lufs target: %.2f lu"};
    // snprintf cuts texts longer than the message line's capacity. An index that no case handles
    // leaves this buffer empty, so the line is cleared and given a fresh deadline.
    char text[MessageLine::capacity] = "";
    switch (paramIndex) {
    case ParamFreqLow:
    case ParamFreqHigh:
        std::snprintf(text, sizeof text,
                      paramIndex == ParamFreqLow ? "Split freq Low-Middle: %d Hz"
                                                 : "Split freq Middle-High: %d Hz",
                      RoundHalfAway(ParamAt(paramIndex)->Value()));
        break;
    case ParamLowTarget:
    case ParamMiddleTarget:
    case ParamHighTarget: {
        const int band = paramIndex - ParamLowTarget;
        // The atomic float is loaded and widened for %.2f, so -14.3f prints as "-14.30 lu".
        std::snprintf(text, sizeof text, targetTexts[band], targetLufs[band].load());
        break;
    }
    case ParamTargetKind:
        std::snprintf(text, sizeof text, "Target to: %s", TargetKindText(targetKind));
        break;
    case ParamResetOnPlay:
        ShowMessage(resetOnPlay ? "Reset data at play start" : "Lock data, keep at play start");
        return;
    case ParamGraphWhenPlay:
        ShowMessage(analyseOnlyWhenPlaying ? "Analyzing only when play" : "Analyzing without play");
        return;
    case ParamSplit24dB:
        ShowMessage(split24dB ? "Split frequencies by 24dB" : "Split frequencies by 12dB");
        return;
    default:
        break;
    }
    ShowMessage(text);
}

// The deadline 0 means "nothing pending", so a deadline that wraps to 0 becomes 1.
void CLS_QUORVEL::ShowMessage(const char* text) {
    PluginLockGuard lock(pluginLock);
    messageText.SetText(text);
    // The sum is unsigned, so it wraps: with the clock 9000 ms short of 2^32 the sum is 0, which
    // is stored as 1 instead.
    const uint32_t deadline = ProcessClockMs() + messageMs;
    messageDeadline = deadline != 0 ? deadline : 1;
}

void CLS_QUORVEL::ClearExpiredMessage() {
    // Only block processing calls this, so a message stays up for as long as the host processes no
    // blocks.
    if (messageDeadline != 0 && ClockIsPast(ProcessClockMs(), messageDeadline)) {
        messageText.SetText("");
        messageDeadline = 0;
    }
}

// ---- Processing ----

void CLS_QUORVEL::ResetProcessing() {
    PluginLockGuard lock(pluginLock);
    // Runs only once processing has started, and only when the host rate is new and within 8 kHz
    // to 4 MHz; otherwise the bands keep their data. A NotifyRunning call before the first block
    // therefore changes nothing.
    if (!processingStarted || sampleRate == analysisSampleRate || !IsUsableSampleRate(sampleRate)) {
        return;
    }
    analysisSampleRate = sampleRate;
    ResetAllBands();
    // The limit is half a second of frames: 24000 at 48000 Hz. The counter starts at the limit, so
    // the bands hold silence until the first loud frame arrives.
    silenceLimit = RoundHalfAway(analysisSampleRate * 0.5);
    silenceCounter = silenceLimit;
    // No frequency rounds to -1, so each split's frequency is applied again after the rate change.
    // The low split goes first and is checked against the high filter's current frequency.
    appliedValues[ParamFreqLow] = -1;
    NotifyParamChanged(ParamFreqLow);
    appliedValues[ParamFreqHigh] = -1;
    NotifyParamChanged(ParamFreqHigh);
}

void CLS_QUORVEL::NotifyRunning(bool running) {
    PluginLockGuard lock(pluginLock);
    if (running) {
        ResetProcessing();
    }
}

void CLS_QUORVEL::ResetAllBands() {
    PluginLockGuard lock(pluginLock);
    for (BandLoudness& band : bands) {
        band.ResetBand();
    }
}

void CLS_QUORVEL::ProcessBlock(double** inputs, double** outputs, int frames) {
    ProcessBlockWithFullBand(inputs, outputs, frames, nullptr);
}

void CLS_QUORVEL::ProcessBlockWithFullBand(double** inputs, double** outputs, int frames,
                                           BandLoudness* fullBand, BlockListener* listener) {
    // The first block marks processing as started and takes the host's rate through
    // ResetProcessing.
    if (!processingStarted) {
        processingStarted = true;
        ResetProcessing();
    }
    const bool running = QueryTransportState() != 0;
    // The reset happens on the block where the transport goes from stopped to running, since
    // wasPlaying holds the state of the previous block.
    if (resetOnPlay && running && !wasPlaying) {
        ResetAllBands();
    }
    ClearExpiredMessage();
    // When integrate is false the bands still take the frames, but EndSample is told not to
    // integrate them.
    const bool integrate = running || !analyseOnlyWhenPlaying;
    const AnalysisPath path = ActiveAnalysisPath();
    if (path == AnalysisPath::Scalar) {
        for (int i = 0; i < frames; ++i) {
            const double left = inputs[0][i];
            const double right = inputs[1][i];
            // Both channels are read before the outputs are written, so one buffer may serve as
            // both input and output.
            const bool taken = AnalyseSample(Measurable(left), Measurable(right), integrate);
            // The full band takes every frame, held or not, as its measurable value.
            if (fullBand != nullptr) {
                fullBand->BeginSample();
                fullBand->Weight(Measurable(left), 0);
                fullBand->Weight(Measurable(right), 1);
                fullBand->EndSample(false);
            }
            if (listener != nullptr) {
                // The bands are reported only for frames they took; held frames report the full
                // band alone.
                ReportBlockEnds(*listener, taken ? bands : nullptr, fullBand, 1);
            }
            outputs[0][i] = left;
            outputs[1][i] = right;
        }
    } else {
        // The vector paths analyse the whole block first and then copy it; memmove allows
        // overlapping buffers, and the copy is skipped where an output is its own input.
        AnalyseInRuns(path, inputs[0], inputs[1], frames, integrate, fullBand, listener);
        for (int c = 0; c < 2; ++c) {
            if (frames > 0 && outputs[c] != inputs[c]) {
                std::memmove(outputs[c], inputs[c], sizeof(double) * static_cast<size_t>(frames));
            }
        }
    }
    wasPlaying = running;
}

// The reference: one frame at a time, as the vector paths must reproduce.
bool CLS_QUORVEL::AnalyseSample(double left, double right, bool integrate) {
    // Samples here have already passed Measurable, so out-of-range samples count as quiet.
    if (std::fabs(left) > silenceThreshold || std::fabs(right) > silenceThreshold) {
        silenceCounter = 0;
    }
    // Worked example at 48000 Hz: a loud frame sets the counter to 0, and it ends at 1. The 23999
    // quiet frames after it bring it to 24000, so the next quiet frame is held. Held frames leave
    // the split filters untouched and are not counted.
    if (silenceCounter >= silenceLimit) {
        for (BandLoudness& band : bands) {
            band.ShowSilence();
        }
        return false;
    }
    const StereoBands split = SplitStereoSample(lowSplit, highSplit, split24dB, left, right);
    const double* bandSamples[bandCount] = {split.low, split.middle, split.high};
    for (int b = 0; b < bandCount; ++b) {
        bands[b].BeginSample();
        bands[b].Weight(bandSamples[b][0], 0);
        bands[b].Weight(bandSamples[b][1], 1);
        bands[b].EndSample(integrate);
    }
    ++silenceCounter;
    return true;
}

bool CLS_QUORVEL::IsLoud(double sample) const {
    const double magnitude = std::fabs(sample);
    // This is the same test AnalyseSample makes after Measurable: a sample beyond
    // maxMeasurableSample, including NaN, is not loud.
    return magnitude > silenceThreshold && magnitude <= maxMeasurableSample;
}

// The frames as AnalyseSample sees them, cut into runs where the silence hold begins and ends:
// a run of analysed frames lasts at most until the counter reaches the limit, and only the last
// loud frame in it decides where the counter then stands. The full band takes every frame.
void CLS_QUORVEL::AnalyseInRuns(AnalysisPath path, const double* left, const double* right,
                                int frames, bool integrate, BandLoudness* fullBand,
                                BlockListener* listener) {
    // The held targets have no bands, so frames passed through them reach only the full band and
    // the listener.
    AnalysisTargets analysed{lowSplit, highSplit, split24dB, bands, integrate, fullBand, listener};
    AnalysisTargets held{lowSplit, highSplit, split24dB, nullptr, integrate, fullBand, listener};
    // silenceLimit is still 0 until ResetProcessing takes a usable rate; AnalyseSample then holds
    // every frame as well, since its counter is never below the limit.
    if (silenceLimit <= 0) {
        // No usable rate: every frame is held.
        if (frames > 0) {
            ShowSilence();
        }
        AnalyseFrames(path, held, left, right, frames);
        return;
    }
    int at = 0;
    while (at < frames) {
        // During the hold, the quiet frames up to the next loud one are passed as held. If the
        // block ends while still quiet, the counter stays at or above the limit for the next
        // block.
        if (silenceCounter >= silenceLimit) {
            int loud = at;
            while (loud < frames && !IsLoud(left[loud]) && !IsLoud(right[loud])) {
                ++loud;
            }
            if (loud > at) {
                ShowSilence();
                AnalyseFrames(path, held, left + at, right + at, loud - at);
                at = loud;
                if (at == frames) {
                    break;
                }
            }
            // The loud frame at at restarts the count, as it would in AnalyseSample.
            silenceCounter = 0;
        }
        // A run may take frames until the counter would reach the limit with no further loud
        // frame. A loud frame inside the run only lowers the counter, so AnalyseSample would
        // analyse every frame of the run too.
        const int run = std::min(frames - at, silenceLimit - silenceCounter);
        AnalyseFrames(path, analysed, left + at, right + at, run);
        int lastLoud = at + run - 1;
        while (lastLoud >= at && !IsLoud(left[lastLoud]) && !IsLoud(right[lastLoud])) {
            --lastLoud;
        }
        // After a run, the counter holds the number of frames since its last loud frame. Worked
        // example with a limit of 24000: a 5-frame run from frame 95, loud at 95, leaves 100 - 95
        // = 5. With no loud frame, a counter of 23990 plus a run of 10 reaches 24000, and the hold
        // begins at the next frame.
        silenceCounter = lastLoud >= at ? at + run - lastLoud : silenceCounter + run;
        at += run;
    }
}

// In the run path this is called once for each held stretch, not once per frame.
void CLS_QUORVEL::ShowSilence() {
    for (BandLoudness& band : bands) {
        band.ShowSilence();
    }
}
