/*
 * Checks the meter as its host sees it: the construction record, the nine parameter definitions
 * and thirty preset slots, and what happens as values arrive. Values take effect only once Open
 * applies them, and edit messages appear only after the first processed block. While processing
 * runs, a split frequency that would cross the other split in use is pushed back, but a state or
 * preset that sets both is taken as a pair. Processing stays off until each parameter has been
 * reported once, per instance, and the saved state is the nine values as doubles, clamped on
 * reading, with non-numbers skipped.
 */
#include "MeterHarness.h"

#include "PluginEntry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// Built through the plug-in entry point as a host would, then read as the meter class.
TEST(QuorvelIdentity, ConstructionRecord) {
    std::unique_ptr<QuorvelAdapter> created(CreatePluginInstance({}));
    const CLS_QUORVEL& meter = static_cast<const CLS_QUORVEL&>(*created);
    EXPECT_STREQ(meter.effectName, "Quorvel");
    EXPECT_STREQ(meter.productName, "");
    EXPECT_STREQ(meter.vendorName, "Palund");
    EXPECT_EQ(meter.uniqueId, 0x51763778);
    EXPECT_EQ(meter.vendorId, 0x50616c64);
    EXPECT_EQ(meter.VersionNumber(true), 11600);
    EXPECT_EQ(meter.ParamCount(), 9);
    EXPECT_EQ(meter.PresetCount(), 30);
    EXPECT_EQ(meter.InputChannelCount(), 2);
    EXPECT_EQ(meter.OutputChannelCount(), 2);
    EXPECT_TRUE(meter.AcceptsChannelCounts(1, 1));
    // No parameter has been reported yet, so processing is still off.
    EXPECT_FALSE(meter.processingEnabled);
    EXPECT_DOUBLE_EQ(meter.silenceThreshold, 1.000000013351432e-10);
}

TEST(QuorvelParameters, Definitions) {
    const struct {
        const char* name;
        ParamKind kind;
        double defaultValue, minValue, maxValue, exponent;
        const char* label;
        const char* texts; // value texts from 0 on, separated by '|'
    } expected[] = {
        {"Freq low", ParamInteger, 200, 20, 20000, 3.0, "Hz", ""},
        {"Freq high", ParamInteger, 2000, 20, 20000, 3.0, "Hz", ""},
        {"Low Lufs Target", ParamContinuous, -20, -45, -5, 1.0, "lu", ""},
        {"Middle Lufs Target", ParamContinuous, -20, -45, -5, 1.0, "lu", ""},
        {"High Lufs Target", ParamContinuous, -20, -45, -5, 1.0, "lu", ""},
        {"Target", ParamChoice, 0, 0, 2, 1.0, "", "Integrated|Short Term|Momentary"},
        {"Reset on play", ParamChoice, 1, 0, 1, 1.0, "", "no|yes"},
        {"Graph when play", ParamChoice, 1, 0, 1, 1.0, "", "no|yes"},
        {"Split by 24dB", ParamChoice, 1, 0, 1, 1.0, "", "no|yes"},
    };
    CLS_QUORVEL meter({});
    for (int i = 0; i < 9; ++i) {
        const PlugParam& p = *meter.ParamAt(i);
        const auto& e = expected[i];
        EXPECT_STREQ(p.Name(), e.name);
        EXPECT_EQ(p.Kind(), e.kind) << e.name;
        EXPECT_EQ(p.DefaultValue(), e.defaultValue) << e.name;
        EXPECT_EQ(p.Value(), e.defaultValue) << e.name;
        EXPECT_EQ(p.MinValue(), e.minValue) << e.name;
        EXPECT_EQ(p.MaxValue(), e.maxValue) << e.name;
        EXPECT_EQ(p.CurveExponent(), e.exponent) << e.name;
        EXPECT_STREQ(p.UnitLabel(), e.label);
        // Joins the value texts with '|' so one string compares them all; a parameter without
        // texts gives an empty string.
        std::string texts;
        for (int v = 0; v < p.ValueTextCount(); ++v) {
            texts += (v ? "|" : "") + std::string(p.ValueTextFor(v));
        }
        EXPECT_EQ(texts, e.texts);
    }
    // The low target keeps one decimal, which is why -12.34 later reads -12.3.
    EXPECT_EQ(meter.ParamAt(2)->Precision(), 1);
}

TEST(QuorvelPresets, NamesAndLoading) {
    auto meter = StartedMeter();
    const char* names[] = {"---- default ----",
                           "Pop",
                           "Pop - Extreme",
                           "Hip Hop",
                           "Rock",
                           "Rock - Extreme",
                           "Trance",
                           "Trance - Extreme",
                           "Psy Trance",
                           "Psy Trance - Extreme",
                           "Ambient",
                           "Soundtrack",
                           "- 13 -"};
    for (int i = 0; i < 13; ++i) {
        EXPECT_STREQ(meter->PresetNameAt(i), names[i]);
    }
    // Slots past the named presets are only numbered, from "- 13 -" up to "- 30 -".
    EXPECT_STREQ(meter->PresetNameAt(29), "- 30 -");

    // Non-default values first, so the preset is seen to override them: target kind 2 goes back to
    // 0 and reset on play back on.
    SetParam(*meter, ParamResetOnPlay, 0);
    SetParam(*meter, ParamTargetKind, 2);
    ASSERT_TRUE(meter->LoadPreset(8));
    EXPECT_EQ(meter->targetLufs[0], -11.0f);
    EXPECT_EQ(meter->targetLufs[1], -11.0f);
    EXPECT_EQ(meter->targetLufs[2], -16.0f);
    EXPECT_EQ(meter->targetKind, 0);
    EXPECT_TRUE(meter->resetOnPlay);
    EXPECT_TRUE(meter->analyseOnlyWhenPlaying);
    EXPECT_TRUE(meter->split24dB);

    // The default entry restores the defaults, "Freq low" included.
    SetParam(*meter, ParamFreqLow, 500);
    ASSERT_TRUE(meter->LoadPreset(0));
    EXPECT_EQ(meter->lowSplit.FrequencyHz(), 200);
    EXPECT_EQ(meter->targetLufs[0], -20.0f);
    EXPECT_EQ(meter->ParamAt(ParamFreqLow)->Value(), 200.0);
}

TEST(QuorvelParameters, FirstApplicationTakesEffect) {
    CLS_QUORVEL meter({});
    // Before Open nothing is applied: reset on play reads false and the low split 0 Hz, against
    // defaults of yes and 200 Hz.
    EXPECT_FALSE(meter.resetOnPlay);
    EXPECT_EQ(meter.lowSplit.FrequencyHz(), 0);
    meter.Open();
    EXPECT_TRUE(meter.resetOnPlay);
    EXPECT_TRUE(meter.analyseOnlyWhenPlaying);
    EXPECT_TRUE(meter.split24dB);
    EXPECT_EQ(meter.lowSplit.FrequencyHz(), 200);
    EXPECT_EQ(meter.highSplit.FrequencyHz(), 2000);
    EXPECT_EQ(meter.targetLufs[1], -20.0f);
    for (int32_t applied : meter.appliedValues) {
        EXPECT_NE(applied, -101);
    }
}

TEST(QuorvelParameters, DescriptionsAfterProcessingStarted) {
    CLS_QUORVEL meter({});
    meter.Open();
    SetParam(meter, ParamLowTarget, -12.34);
    EXPECT_EQ(meter.targetLufs[0], -12.3f);
    SetParam(meter, ParamMiddleTarget, -44.6); // -446 x 0.1f would give -44.6000023
    EXPECT_EQ(meter.targetLufs[1], -44.6f);
    EXPECT_STREQ(meter.messageText.Text(), ""); // no block yet
    EXPECT_EQ(meter.messageDeadline, 0u);
    // Hovering before the first block writes no message either.
    meter.NotifyParamHovered(ParamTargetKind);
    EXPECT_STREQ(meter.messageText.Text(), "");

    meter.SetupProcessing(48000, 64);
    Feed(meter, Signal(64), Signal(64));
    // Going through -12 first makes the next call a real change from the -12.3 already set, so a
    // message is written, the value shown with two decimals.
    SetParam(meter, ParamLowTarget, -12.0);
    SetParam(meter, ParamLowTarget, -12.34);
    EXPECT_STREQ(meter.messageText.Text(), "Low lufs target: -12.30 lu");
    EXPECT_NE(meter.messageDeadline, 0u);

    const struct {
        int param;
        double value;
        const char* text;
    } cases[] = {
        {ParamTargetKind, 2, "Target to: max momentary"},
        {ParamTargetKind, 1, "Target to: max short term"},
        {ParamTargetKind, 0, "Target to: integrated"},
        {ParamFreqLow, 250, "Split freq Low-Middle: 250 Hz"},
        {ParamFreqHigh, 2500, "Split freq Middle-High: 2500 Hz"},
        {ParamHighTarget, -5, "High lufs target: -5.00 lu"},
        {ParamResetOnPlay, 0, "Lock data, keep at play start"},
        {ParamGraphWhenPlay, 0, "Analyzing without play"},
        {ParamSplit24dB, 0, "Split frequencies by 12dB"},
        {ParamSplit24dB, 1, "Split frequencies by 24dB"},
    };
    // Each change rewrites the message with its own text; target kinds 2 and 1 read as the maximum
    // readings.
    for (const auto& c : cases) {
        SetParam(meter, c.param, c.value);
        EXPECT_STREQ(meter.messageText.Text(), c.text);
    }
    SetParam(meter, ParamTargetKind, 2);
    // Of two hovers the later one's text stays; an index past the last parameter clears the
    // message.
    meter.NotifyParamHovered(ParamFreqLow);
    meter.NotifyParamHovered(ParamTargetKind);
    EXPECT_STREQ(meter.messageText.Text(), "Target to: max momentary");
    meter.NotifyParamHovered(9);
    EXPECT_STREQ(meter.messageText.Text(), "");
}

TEST(QuorvelParameters, FrequencyRefusedOnceProcessing) {
    auto meter = StartedMeter();
    Feed(*meter, Signal(64), Signal(64));
    meter->messageText.SetText("before");
    meter->gestures.clear();

    // 150 Hz lies below the low split in use, 200 Hz, so the parameter is pushed back to 200 while
    // the high split stays at 2000 and the message is kept.
    SetParam(*meter, ParamFreqHigh, 150);
    EXPECT_EQ(meter->ParamAt(ParamFreqHigh)->Value(), 200.0);
    EXPECT_EQ(meter->highSplit.FrequencyHz(), 2000);
    EXPECT_STREQ(meter->messageText.Text(), "before");
    // The host is told the pushed-back value within one edit.
    ASSERT_EQ(meter->gestures.size(), 3u);
    EXPECT_EQ(meter->gestures[0].kind, IEffectOffline::GestureKind::Begin);
    EXPECT_EQ(meter->gestures[1].kind, IEffectOffline::GestureKind::Perform);
    EXPECT_EQ(meter->gestures[1].paramIndex, ParamFreqHigh);
    EXPECT_DOUBLE_EQ(meter->gestures[1].value, meter->ParamAt(ParamFreqHigh)->NormalizedValue());
    EXPECT_EQ(meter->gestures[2].kind, IEffectOffline::GestureKind::End);

    // 5000 Hz lies above the high split in use, 2000 Hz, not the 200 now shown by its parameter,
    // so it is pushed back to 2000 and the low split stays at 200.
    SetParam(*meter, ParamFreqLow, 5000);
    EXPECT_EQ(meter->ParamAt(ParamFreqLow)->Value(), 2000.0);
    EXPECT_EQ(meter->lowSplit.FrequencyHz(), 200);
}

TEST(QuorvelParameters, StartupGate) {
    CLS_QUORVEL meter({});
    CLS_QUORVEL other({});
    // Indices 0 to 7 are reported twice and -1 and 9 once; repeats count once and out-of-range
    // indices not at all, leaving only index 8 missing.
    for (int i = 0; i < 8; ++i) {
        meter.NotifyParamChanged(i);
        meter.NotifyParamChanged(i);
    }
    meter.NotifyParamChanged(-1);
    meter.NotifyParamChanged(9);
    EXPECT_FALSE(meter.processingEnabled);
    EXPECT_EQ(meter.parametersMissing, 1);
    meter.NotifyParamChanged(8);
    EXPECT_TRUE(meter.processingEnabled);
    // A second meter stays shut: the gate belongs to each instance.
    EXPECT_FALSE(other.processingEnabled);
}

TEST(QuorvelState, NineDoubles) {
    auto meter = StartedMeter();
    SetParam(*meter, ParamFreqLow, 300);
    SetParam(*meter, ParamHighTarget, -14.5);
    ChunkBuffer saved;
    ASSERT_TRUE(meter->WriteState(&saved));
    // Nine parameters at 8 bytes a double give 72 bytes.
    ASSERT_EQ(saved.Size(), 72);

    auto restored = StartedMeter();
    EXPECT_EQ(restored->ReadState(&saved, 0), 72);
    EXPECT_EQ(restored->lowSplit.FrequencyHz(), 300);
    EXPECT_EQ(restored->targetLufs[2], -14.5f);

    ChunkBuffer longer = saved;
    longer.AppendDouble(1.0);
    // Bytes past the ninth value are left unread, and the read still reports 72.
    EXPECT_EQ(restored->ReadState(&longer, 0), 72);

    // 40 bytes: five values; the later parameters keep theirs.
    ChunkBuffer shorter;
    const double values[] = {100, 1000, -30, -31, -32, 2, 0, 0, 0};
    for (double v : values) {
        shorter.AppendDouble(v);
    }
    ChunkBuffer cut;
    cut.AppendBytes(shorter.Data(), 40);
    SetParam(*restored, ParamTargetKind, 1);
    // Five whole values are applied before the read fails with -1: the high target becomes -32 and
    // the high split 1000, while the target kind keeps the 1 set just before, not the 2 in the
    // full buffer.
    EXPECT_EQ(restored->ReadState(&cut, 0), -1);
    EXPECT_EQ(restored->targetLufs[2], -32.0f);
    EXPECT_EQ(restored->highSplit.FrequencyHz(), 1000);
    EXPECT_EQ(restored->targetKind, 1);
    EXPECT_TRUE(restored->resetOnPlay);

    ChunkBuffer damaged; // a value out of range is clamped, one that is not a number skipped
    // -1e9 is clamped to the 20 Hz minimum, the NaN leaves the high split at 1000, and -40 becomes
    // the low target.
    damaged.AppendDouble(-1e9);
    damaged.AppendDouble(std::nan(""));
    damaged.AppendDouble(-40.0);
    restored->ReadState(&damaged, 0);
    EXPECT_EQ(restored->ParamAt(ParamFreqLow)->Value(), 20.0);
    EXPECT_EQ(restored->lowSplit.FrequencyHz(), 20);
    EXPECT_EQ(restored->ParamAt(ParamFreqHigh)->Value(), 1000.0);
    EXPECT_EQ(restored->targetLufs[0], -40.0f);
}

// A restored state or a loaded preset moves both splits as a pair, wherever the pair in use
// lies: nothing is refused and nothing pushed back.
TEST(QuorvelState, SplitsComeBackAsAPair) {
    auto meter = StartedMeter();
    Feed(*meter, Signal(64), Signal(64)); // processing runs: the refusal rule is active
    meter->gestures.clear();
    // 3000 / 5000 lies wholly above the pair in use and 50 / 100 wholly below it; set one at a
    // time, the first value of each would cross the other split.
    for (const auto& [low, high] : {std::pair{3000, 5000}, std::pair{50, 100}}) {
        SCOPED_TRACE(testing::Message() << low << " / " << high);
        ChunkBuffer state;
        for (double v : {double(low), double(high), -20.0, -20.0, -20.0, 0.0, 1.0, 1.0, 1.0}) {
            state.AppendDouble(v);
        }
        EXPECT_EQ(meter->ReadState(&state, 0), 72);
        EXPECT_EQ(meter->lowSplit.FrequencyHz(), low);
        EXPECT_EQ(meter->highSplit.FrequencyHz(), high);
    }
    EXPECT_TRUE(meter->LoadPreset(1)); // "Pop": 200 / 2000, above 50 / 100
    EXPECT_EQ(meter->lowSplit.FrequencyHz(), 200);
    EXPECT_EQ(meter->highSplit.FrequencyHz(), 2000);
    // Neither the states nor the preset pushed a value back to the host.
    EXPECT_TRUE(meter->gestures.empty());
}
