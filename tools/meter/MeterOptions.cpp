/*
 * Turns the meter tool's command-line arguments into MeterOptions, checks them against the
 * plug-in, and builds the usage text. One table, optionTable, ties each option name to its value
 * placeholder, its help line and a setter. ParseMeterOptions looks names up in that table, takes
 * the value either after '=' or from the next argument, and calls the setter; the setter either
 * fills a field or appends a parameter override. Each step returns an empty string on success and
 * the error text otherwise. ResolveAgainstPlugin must run after parsing: it turns the preset name
 * into presetIndex, which EffectiveValue reads, and it checks the overrides against parameter
 * ranges and the order of the two crossovers.
 */
#include "meter/MeterOptions.h"

#include "CLS_QUORVEL.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

using Setter = std::string (*)(MeterOptions& options, const char* name, const std::string& value);

// A null valueName marks a flag; for the other rows the same text names the value in the usage
// text and in "needs a value" errors.
struct OptionRow {
    const char* name;
    const char* valueName; // null for options without a value
    const char* help;
    Setter set;
};

// Maps the exact text typed to the value that is stored; for example, slope "24" stores 1.
struct Choice {
    const char* text;
    int value;
};

constexpr Choice slopeChoices[] = {{"12", 0}, {"24", 1}};
constexpr Choice targetKindChoices[] = {{"integrated", 0}, {"short-term", 1}, {"momentary", 2}};
// The report formats are stored as ints so they can share the Choice lookup; SetFormat casts the
// value back.
constexpr Choice formatChoices[] = {{"text", static_cast<int>(ReportFormat::Text)},
                                    {"json", static_cast<int>(ReportFormat::Json)},
                                    {"csv", static_cast<int>(ReportFormat::Csv)}};

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// Builds messages such as: --slope expects 12 or 24, not "36".
std::string Expected(const char* name, const char* what, const std::string& value) {
    return std::string(name) + " expects " + what + ", not " + Quoted(value);
}

// A decimal number as people write it: an optional sign, digits with at most one decimal
// point, an optional exponent. No spaces, no hexadecimal, no "inf" or "nan".
bool ParseNumber(const std::string& text, double& out) {
    // One leading sign is skipped; empty text starts at 0 and then fails the digit count.
    size_t i = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
    size_t digits = 0;
    bool point = false;
    // The scan stops at the first character that is neither a digit nor the first point: "1.2.3"
    // stops at index 3 and is later rejected by the end check.
    for (; i < text.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++digits;
        } else if (text[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // At least one digit is required, so ".", "-" and "e5" fail, while ".5" and "5." pass.
    if (digits == 0) {
        return false;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // Steps over the 'e' and an optional sign; at least one exponent digit must follow, so
        // "1e" and "1e+" fail.
        i += i + 1 < text.size() && (text[i + 1] == '-' || text[i + 1] == '+') ? 2 : 1;
        const size_t exponentStart = i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++i;
        }
        if (i == exponentStart) {
            return false;
        }
    }
    // Anything left over, such as a space or a unit, rejects the whole text; this is why strtod's
    // end pointer is not needed.
    if (i != text.size()) {
        return false;
    }
    out = std::strtod(text.c_str(), nullptr);
    // strtod gives infinity on overflow (for example "1e999"), and isfinite turns that into a
    // failure.
    return std::isfinite(out);
}

// An optional sign and decimal digits, nothing else.
bool ParseWholeNumber(const std::string& text, double& out) {
    const size_t start = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    // An empty text or a bare sign has no digits and fails.
    if (start == text.size()) {
        return false;
    }
    for (size_t i = start; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            return false;
        }
    }
    // The text is parsed as a double, so a very long digit string still yields a value that the
    // range checks can compare; an overflow to infinity is rejected.
    out = std::strtod(text.c_str(), nullptr);
    return std::isfinite(out);
}

// Joins the texts as "integrated, short-term or momentary"; with two choices, "12 or 24".
template <size_t count> std::string ChoiceList(const Choice (&choices)[count]) {
    std::string list;
    for (size_t i = 0; i < count; ++i) {
        list += i == 0 ? "" : (i + 1 == count ? " or " : ", ");
        list += choices[i].text;
    }
    return list;
}

template <size_t count>
const Choice* FindChoice(const Choice (&choices)[count], const std::string& text) {
    for (const Choice& choice : choices) {
        if (text == choice.text) {
            return &choice;
        }
    }
    return nullptr;
}

// The pointer-to-member parameter lets one function set any bool field of MeterOptions; the name
// and value are ignored.
template <bool MeterOptions::*flag>
std::string SetFlag(MeterOptions& options, const char*, const std::string&) {
    options.*flag = true;
    return {};
}

// Only the name is stored here; it is matched against the plug-in's presets in
// ResolveAgainstPlugin.
std::string SetPreset(MeterOptions& options, const char*, const std::string& value) {
    options.preset = value;
    return {};
}

// Records an override instead of checking its range, because the range is known only once the
// plug-in is there; overrides keep their order, and a later one for the same parameter wins in
// EffectiveValue.
template <int paramIndex>
std::string SetNumber(MeterOptions& options, const char* name, const std::string& value) {
    double x = 0.0;
    if (!ParseNumber(value, x)) {
        return Expected(name, "a number", value);
    }
    options.overrides.push_back({paramIndex, x, name});
    return {};
}

template <int paramIndex>
std::string SetWholeNumber(MeterOptions& options, const char* name, const std::string& value) {
    double x = 0.0;
    if (!ParseWholeNumber(value, x)) {
        return Expected(name, "a whole number", value);
    }
    options.overrides.push_back({paramIndex, x, name});
    return {};
}

// The override's value is the choice's value as a double, for example 2 for "momentary".
template <int paramIndex, const auto& choices>
std::string SetChoice(MeterOptions& options, const char* name, const std::string& value) {
    const Choice* choice = FindChoice(choices, value);
    if (choice == nullptr) {
        return Expected(name, ChoiceList(choices).c_str(), value);
    }
    options.overrides.push_back({paramIndex, static_cast<double>(choice->value), name});
    return {};
}

std::string SetSnapshot(MeterOptions& options, const char* name, const std::string& value) {
    // Rejects "--snapshot=", whose value is empty.
    if (value.empty()) {
        return Expected(name, "a file name", value);
    }
    options.snapshot = value;
    return {};
}

std::string SetFormat(MeterOptions& options, const char* name, const std::string& value) {
    const Choice* choice = FindChoice(formatChoices, value);
    if (choice == nullptr) {
        return Expected(name, ChoiceList(formatChoices).c_str(), value);
    }
    options.format = static_cast<ReportFormat>(choice->value);
    return {};
}

std::string SetBlock(MeterOptions& options, const char* name, const std::string& value) {
    double x = 0.0;
    // The range is checked only after parsing succeeds, so "0", "-5" and anything above
    // maxBlockFrames are rejected with the allowed range.
    if (!ParseWholeNumber(value, x) || x < 1 || x > maxBlockFrames) {
        return Expected(
            name, ("a whole number from 1 to " + std::to_string(maxBlockFrames)).c_str(), value);
    }
    options.blockFrames = static_cast<int>(x);
    return {};
}

// The rows appear in the usage text in this order.
const OptionRow optionTable[] = {
    {"--preset", "NAME", "start from a factory preset, by its exact name", SetPreset},
    {"--list-presets", nullptr, "list the factory presets", SetFlag<&MeterOptions::listPresets>},
    {"--freq-low", "HZ", "crossover between the low and middle bands",
     SetWholeNumber<ParamFreqLow>},
    {"--freq-high", "HZ", "crossover between the middle and high bands",
     SetWholeNumber<ParamFreqHigh>},
    {"--slope", "12|24", "crossover slope in dB per octave",
     SetChoice<ParamSplit24dB, slopeChoices>},
    {"--target-low", "LUFS", "loudness target of the low band", SetNumber<ParamLowTarget>},
    {"--target-middle", "LUFS", "loudness target of the middle band", SetNumber<ParamMiddleTarget>},
    {"--target-high", "LUFS", "loudness target of the high band", SetNumber<ParamHighTarget>},
    {"--target-kind", "integrated|short-term|momentary", "the reading compared with the targets",
     SetChoice<ParamTargetKind, targetKindChoices>},
    {"--format", "text|json|csv", "report format (default text)", SetFormat},
    {"--block", "N", "frames per processing block (default 512)", SetBlock},
    {"--snapshot", "FILE.png", "save the editor's picture after metering (one input only)",
     SetSnapshot},
    {"--demo", nullptr, "meter a built-in 30-second programme with the \"Pop\" preset",
     SetFlag<&MeterOptions::demo>},
    {"--help", nullptr, "show this help", SetFlag<&MeterOptions::help>},
    {"--version", nullptr, "show the version", SetFlag<&MeterOptions::version>},
};

const OptionRow* FindOption(const std::string& name) {
    for (const OptionRow& row : optionTable) {
        if (name == row.name) {
            return &row;
        }
    }
    return nullptr;
}

// A lone "-" is treated as a file, not an option, while any longer text that starts with '-' is
// looked up as an option.
bool IsOption(const std::string& arg) {
    return arg.size() > 1 && arg[0] == '-';
}

// The value a parameter will have once the preset and the overrides are applied.
double EffectiveValue(const IEffectBase& plugin, const MeterOptions& options, int paramIndex) {
    // The value is built in order of precedence: the default, then the preset's stored value, then
    // each matching override in the order given, with the last one winning.
    double value = plugin.params[paramIndex].DefaultValue();
    if (options.presetIndex >= 0) {
        // The preset's values are read at byte offset paramIndex * 8, one double per parameter.
        plugin.presets[options.presetIndex].values.ReadDouble(paramIndex * 8, &value);
    }
    for (const ParamOverride& given : options.overrides) {
        if (given.paramIndex == paramIndex) {
            value = given.value;
        }
    }
    return value;
}

std::string FormatNumber(double x) {
    char text[32];
    // %g keeps the text short: 0.5 prints as "0.5" and 1000000 as "1e+06".
    std::snprintf(text, sizeof text, "%g", x);
    return text;
}

} // namespace

std::string ParseMeterOptions(const std::vector<std::string>& args, MeterOptions& options) {
    // Once "--" has been seen, every later argument, even "--help", is taken as a file.
    bool optionsEnded = false;
    // The option whose value was the last argument, when that value was a separate argument.
    const OptionRow* valueAtEnd = nullptr;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || !IsOption(arg)) {
            options.files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // With no '=', substr(0, npos) yields the whole argument as the name.
        const size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        const OptionRow* row = FindOption(name);
        if (row == nullptr) {
            return "unknown option " + name;
        }
        std::string value;
        if (equals != std::string::npos) {
            if (row->valueName == nullptr) {
                return name + " takes no value";
            }
            value = arg.substr(equals + 1);
        } else if (row->valueName != nullptr) {
            // A following option is no value: "--block --format csv" misses the block size.
            if (i + 1 == args.size() || args[i + 1].rfind("--", 0) == 0) {
                return name + " needs a value (" + row->valueName + ")";
            }
            value = args[++i];
            // valueAtEnd is set only when the value was the very last argument; it is used later
            // to explain an empty file list.
            if (i + 1 == args.size()) {
                valueAtEnd = row;
            }
        }
        // row->name is passed instead of arg, so error texts name the option without any "=value".
        const std::string error = row->set(options, row->name, value);
        if (!error.empty()) {
            return error;
        }
    }
    // Help, version and the preset list return before the file checks, so "--help" alone is valid.
    if (options.help || options.version || options.listPresets) {
        return {};
    }
    if (options.demo && !options.files.empty()) {
        return "--demo measures its own programme and takes no files";
    }
    if (!options.demo && options.files.empty() && valueAtEnd != nullptr) {
        // "--preset song.wav": the file was taken as the value and the value is missing.
        return std::string(valueAtEnd->name) + " needs a value (" + valueAtEnd->valueName +
               ") before the files";
    }
    if (!options.demo && options.files.empty()) {
        return "no files to measure";
    }
    // A snapshot pictures a single input, so more than one file is refused.
    if (!options.snapshot.empty() && options.files.size() > 1) {
        return "--snapshot pictures one input, not " + std::to_string(options.files.size());
    }
    return {};
}

std::string ResolveAgainstPlugin(const IEffectBase& plugin, MeterOptions& options) {
    // Reset first, so a call without a preset does not keep an index from an earlier call.
    options.presetIndex = -1;
    if (!options.preset.empty()) {
        for (int i = 0; i < plugin.PresetCount(); ++i) {
            const PresetSlot& slot = plugin.presets[i];
            // Unused and empty slots are skipped; since the loop does not break, when several
            // presets share the name the last index wins.
            if (slot.used && !slot.values.Empty() && options.preset == slot.presetName) {
                options.presetIndex = i;
            }
        }
        if (options.presetIndex < 0) {
            return "no factory preset is named " + Quoted(options.preset) +
                   " (--list-presets shows them)";
        }
    }
    // Overrides are checked in the order given, and only the first one out of range is reported.
    for (const ParamOverride& given : options.overrides) {
        const PlugParam& param = plugin.params[given.paramIndex];
        if (given.value < param.MinValue() || given.value > param.MaxValue()) {
            return std::string(given.option) + " " + FormatNumber(given.value) +
                   " is outside the range " + FormatNumber(param.MinValue()) + " to " +
                   FormatNumber(param.MaxValue());
        }
    }
    // The crossovers are compared by their effective values, so a low crossover from the preset is
    // checked against an overridden high one.
    const double low = EffectiveValue(plugin, options, ParamFreqLow);
    const double high = EffectiveValue(plugin, options, ParamFreqHigh);
    // Equal crossovers pass; only a low value above the high one is refused.
    if (low > high) {
        return "the low crossover (" + FormatNumber(low) + " Hz) lies above the high one (" +
               FormatNumber(high) + " Hz)";
    }
    return {};
}

std::string MeterUsage() {
    std::string usage = "Usage: quorvel-meter [OPTIONS] FILE...\n"
                        "  or:  quorvel-meter --demo\n"
                        "Measures audio files (WAV, AIFF, FLAC, Ogg Vorbis; mono or stereo) "
                        "with the Quorvel\nthree-band loudness meter and reports what it shows, "
                        "with the full-band loudness.\n\nOptions:\n";
    // Option columns shorter than 24 characters are padded to the help column; longer ones, such
    // as the --target-kind line, put the help on the next line indented by 24 spaces.
    const size_t helpColumn = 24;
    for (const OptionRow& row : optionTable) {
        std::string left = std::string("  ") + row.name;
        if (row.valueName != nullptr) {
            left += std::string(" ") + row.valueName;
        }
        left += left.size() < helpColumn ? std::string(helpColumn - left.size(), ' ')
                                         : "\n" + std::string(helpColumn, ' ');
        usage += left + row.help + "\n";
    }
    usage += "\nReadings: the low, middle and high rows are what the plug-in shows (its own "
             "windows\nand gating). The full row is the unsplit signal as ITU-R BS.1770-4 and EBU "
             "R128\nmeasure it: momentary 400 ms and short-term 3 s windows every 100 ms, read once"
             "\nfull; the integrated loudness gated over every 400 ms window; the maxima of both."
             "\nLoudness range (LRA, EBU Tech 3342, in LU) of every row: the 10th to the 95th\n"
             "percentile of the gated short-term windows; for the bands, of their crossover "
             "outputs.\nSample peak (dBFS) and true peak (dBTP, oversampled 4 times below 96 kHz, "
             "twice\nbelow 192 kHz) of the full row. JSON and CSV name them loudnessRange, samplePeak "
             "and\ntruePeak; the text report shows LRA and true peak.\n";
    usage += "\nExplicit options override the preset's values. Exit status: 0 when every file "
             "was\nmeasured, 1 when a file could not be read (or the picture not written), 2 for a "
             "usage\nerror.\n";
    return usage;
}
