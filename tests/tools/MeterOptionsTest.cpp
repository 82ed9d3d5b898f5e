/*
 * Checks how the meter reads its command line. Check runs ParseMeterOptions and then, only when
 * that returns no error, ResolveAgainstPlugin against a plug-in built just for the call, so each
 * test sees a single error string, empty on success. The bad-line table fixes the exact message
 * for each kind of mistake. The other two tests read back what an accepted line leaves behind: the
 * overrides, block size, format and files in MeterOptions, and the plug-in that CreateMeterPlugin
 * builds from them.
 */
#include "meter/MeterOptions.h"
#include "meter/MeterRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Parses and resolves a command line as the tool does; returns the error text.
std::string Check(const std::vector<std::string>& args, MeterOptions& options) {
    // A parse error ends the check before any plug-in is built, so only an accepted parse is
    // resolved, with the options it already filled in.
    const std::string error = ParseMeterOptions(args, options);
    if (!error.empty()) {
        return error;
    }
    // A plug-in made from a default host context, living only for this call, gives the resolution
    // step something to check the options against.
    const CLS_QUORVEL plugin(QuorvelAdapter::HostContext{});
    return ResolveAgainstPlugin(plugin, options);
}

// One rejected command line and the whole error text it must produce, compared as a string.
struct BadCommandLine {
    std::vector<std::string> args;
    const char* error;
};

} // namespace

TEST(MeterOptions, RejectsBadCommandLines) {
    const BadCommandLine cases[] = {
        {{"--bogus", "a.wav"}, "unknown option --bogus"},
        {{"a.wav", "--freq-low"}, "--freq-low needs a value (HZ)"},
        {{"--help=yes"}, "--help takes no value"},
        {{"--freq-low", "150.5", "a.wav"}, "--freq-low expects a whole number, not \"150.5\""},
        {{"--target-low", "loud", "a.wav"}, "--target-low expects a number, not \"loud\""},
        {{"--target-high", "nan", "a.wav"}, "--target-high expects a number, not \"nan\""},
        {{"--slope", "18", "a.wav"}, "--slope expects 12 or 24, not \"18\""},
        {{"--target-kind", "peak", "a.wav"},
         "--target-kind expects integrated, short-term or momentary, not \"peak\""},
        {{"--format=xml", "a.wav"}, "--format expects text, json or csv, not \"xml\""},
        {{"--block", "0", "a.wav"}, "--block expects a whole number from 1 to 65536, not \"0\""},
        {{"--block", "1e3", "a.wav"},
         "--block expects a whole number from 1 to 65536, not \"1e3\""},
        {{"--block=0x10", "a.wav"}, "--block expects a whole number from 1 to 65536, not \"0x10\""},
        {{"--block", " 64", "a.wav"},
         "--block expects a whole number from 1 to 65536, not \" 64\""},
        {{"--freq-low", "2e2", "a.wav"}, "--freq-low expects a whole number, not \"2e2\""},
        {{"--target-low", "0x10", "a.wav"}, "--target-low expects a number, not \"0x10\""},
        {{"--target-low", "-1e1x", "a.wav"}, "--target-low expects a number, not \"-1e1x\""},
        {{"--target-low", "inf", "a.wav"}, "--target-low expects a number, not \"inf\""},
        {{"--preset", "a.wav"}, "--preset needs a value (NAME) before the files"},
        {{"--block", "--format", "csv", "a.wav"}, "--block needs a value (N)"},
        {{}, "no files to measure"},
        {{"--demo", "a.wav"}, "--demo measures its own programme and takes no files"},
        {{"--snapshot", "e.png", "a.wav", "b.wav"}, "--snapshot pictures one input, not 2"},
        {{"--snapshot=", "a.wav"}, "--snapshot expects a file name, not \"\""},
        {{"--target-low", "-45.01", "a.wav"}, "--target-low -45.01 is outside the range -45 to -5"},
        {{"--target-middle=-4.9", "a.wav"}, "--target-middle -4.9 is outside the range -45 to -5"},
        {{"--freq-high", "20001", "a.wav"}, "--freq-high 20001 is outside the range 20 to 20000"},
        {{"--freq-low", "19", "a.wav"}, "--freq-low 19 is outside the range 20 to 20000"},
        {{"--preset", "pop", "a.wav"},
         "no factory preset is named \"pop\" (--list-presets shows them)"},
        {{"--freq-low", "3000", "a.wav"},
         "the low crossover (3000 Hz) lies above the high one (2000 Hz)"},
    };
    // Each row gets fresh options, so nothing parsed in one row carries into the next. The
    // argument count in the failure message helps tell apart rows that use the same option.
    for (const BadCommandLine& c : cases) {
        MeterOptions options;
        EXPECT_EQ(Check(c.args, options), c.error) << c.args.size() << " arguments";
    }
}

TEST(MeterOptions, NumbersAsPeopleWriteThem) {
    MeterOptions options;
    ASSERT_EQ(Check({"--target-low", "-1.5e1", "--target-middle=-.5e1", "--target-high", "-20.",
                     "--freq-low", "+150", "--block", "0064", "a.wav"},
                    options),
              "");
    // There is one override per target or crossover option, kept in command-line order: -1.5e1
    // reads -15, -.5e1 reads -5, -20. reads -20 and +150 reads 150. The zero-padded block size
    // 0064 goes to blockFrames instead.
    ASSERT_EQ(options.overrides.size(), 4u);
    EXPECT_EQ(options.overrides[0].value, -15.0);
    EXPECT_EQ(options.overrides[1].value, -5.0);
    EXPECT_EQ(options.overrides[2].value, -20.0);
    EXPECT_EQ(options.overrides[3].value, 150.0);
    EXPECT_EQ(options.blockFrames, 64);
}

TEST(MeterOptions, ExplicitValuesOverrideThePresetWhereverTheyStand) {
    MeterOptions options;
    ASSERT_EQ(Check({"--target-low", "-30", "--slope=12", "--preset", "Psy Trance", "--format",
                     "csv", "--block", "100", "--", "--odd name.wav"},
                    options),
              "");
    EXPECT_EQ(options.format, ReportFormat::Csv);
    EXPECT_EQ(options.blockFrames, 100);
    // The -- ends the options, so a file name that starts with dashes is kept whole as the only
    // file.
    EXPECT_EQ(options.files, std::vector<std::string>{"--odd name.wav"});

    // The target given before --preset still holds at -30. The middle and high targets, -11 and
    // -16, are the ones the preset leaves, and --slope=12 shows as split24dB false.
    const std::unique_ptr<CLS_QUORVEL> plugin = CreateMeterPlugin(options);
    EXPECT_EQ(plugin->targetLufs[0], -30.0f);
    EXPECT_EQ(plugin->targetLufs[1], -11.0f);
    EXPECT_EQ(plugin->targetLufs[2], -16.0f);
    EXPECT_FALSE(plugin->split24dB);
    EXPECT_TRUE(plugin->resetOnPlay);
    EXPECT_TRUE(plugin->processingEnabled);
}
