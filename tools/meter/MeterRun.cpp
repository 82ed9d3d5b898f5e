#include "meter/MeterRun.h"

#include "meter/PeakMeter.h"
#include "meter/ProgrammeLoudness.h"

#include <vector>

namespace {

// The meter plug-in measuring, besides its bands, the unsplit signal as the standard meters do:
// every frame counts, with no silence hold. The full band's weighting rides in the same
// analysis pass as the bands; its 100 ms block energies, and those of the bands, are kept for
// the programme's measurements (the bands' for their loudness range, the silence hold counting
// as silent blocks).
class FullBandPlugin : public CLS_QUORVEL, private BlockListener {
public:
    explicit FullBandPlugin(double sampleRate)
        : CLS_QUORVEL(QuorvelAdapter::HostContext{}), fullBandRate(sampleRate) {
        fullBand.ResetBand();
        fullProgramme = ProgrammeLoudness(fullBand.BlockLength());
        for (ProgrammeLoudness& band : bandProgrammes) {
            band = ProgrammeLoudness(fullBand.BlockLength());
        }
    }

    void ProcessBlock(double** inputs, double** outputs, int frames) override {
        ProcessBlockWithFullBand(inputs, outputs, frames, &fullBand, this);
    }

    const ProgrammeLoudness& FullBand() const { return fullProgramme; }
    const ProgrammeLoudness& Band(int b) const { return bandProgrammes[b]; }

private:
    void BandBlockEnded(int band, double energy) override { bandProgrammes[band].AddBlock(energy); }
    void FullBandBlockEnded(double energy) override { fullProgramme.AddBlock(energy); }
    void BandsHeld(int frames) override {
        for (ProgrammeLoudness& band : bandProgrammes) {
            band.AddSilentFrames(frames);
        }
    }

    double fullBandRate;
    BandLoudness fullBand{fullBandRate};
    // Their block length is the full band's, known once it is reset.
    ProgrammeLoudness fullProgramme{1};
    ProgrammeLoudness bandProgrammes[bandCount] = {ProgrammeLoudness(1), ProgrammeLoudness(1),
                                                   ProgrammeLoudness(1)};
};

Reading AsReading(double lufs) {
    return lufs > BandLoudness::floorLufs ? Reading(lufs) : std::nullopt;
}

BandReport ReadingsOf(const char* name, const BandLoudness& band, double integratedLufs) {
    return {name,
            AsReading(integratedLufs),
            AsReading(band.maxShortTermLufs),
            AsReading(band.maxMomentaryLufs),
            AsReading(band.shortTermLufs),
            AsReading(band.momentaryLufs),
            std::nullopt,
            std::nullopt};
}

BandReport FullBandReport(const ProgrammeLoudness& full, const PeakMeter& peaks) {
    return {"full",
            full.Integrated(),
            full.MaxShortTerm(),
            full.MaxMomentary(),
            full.ShortTerm(),
            full.Momentary(),
            std::nullopt,
            std::nullopt,
            full.LoudnessRange(),
            peaks.SamplePeakDb(),
            peaks.TruePeakDb()};
}

// The reading that the band's difference readout compares with the target.
double ComparedReading(const CLS_QUORVEL& plugin, int b) {
    switch (plugin.targetKind) {
    case 0:
        return plugin.integratedLufs[b];
    case 1:
        return plugin.bands[b].maxShortTermLufs;
    }
    return plugin.bands[b].maxMomentaryLufs;
}

// Converts the integrated value as the band panel does when it paints, then reads the band
// as its panel and difference readout show it.
BandReport PluginBandReport(CLS_QUORVEL& plugin, int b) {
    static const char* const names[CLS_QUORVEL::bandCount] = {"low", "middle", "high"};
    plugin.integratedLufs[b] = plugin.bands[b].IntegratedLufs();
    BandReport report = ReadingsOf(names[b], plugin.bands[b], plugin.integratedLufs[b]);
    report.target = plugin.targetLufs[b];
    report.difference = ReadDifference(ComparedReading(plugin, b), plugin.targetLufs[b]);
    return report;
}

MeterSettings SettingsOf(const CLS_QUORVEL& plugin) {
    return {plugin.lowSplit.FrequencyHz(),
            plugin.highSplit.FrequencyHz(),
            plugin.split24dB ? 24 : 12,
            plugin.targetKind,
            {plugin.targetLufs[0], plugin.targetLufs[1], plugin.targetLufs[2]}};
}

// The preset and the explicit values, then every parameter announced as a host does.
void ApplyOptions(CLS_QUORVEL& plugin, const MeterOptions& options) {
    if (options.presetIndex >= 0) {
        plugin.LoadPreset(options.presetIndex);
    }
    for (const ParamOverride& given : options.overrides) {
        plugin.ParamAt(given.paramIndex)->SetClampedValue(given.value);
    }
    plugin.Open();
}

} // namespace

std::unique_ptr<CLS_QUORVEL> CreateMeterPlugin(const MeterOptions& options) {
    auto plugin = std::make_unique<CLS_QUORVEL>(QuorvelAdapter::HostContext{});
    ApplyOptions(*plugin, options);
    return plugin;
}

FileReport MeasureSource(const std::string& name, SampleSource& source, const MeterOptions& options,
                         const ProgressFn& progress, const FinishedFn& finished) {
    const int block = options.blockFrames;
    const int channels = source.Channels();
    auto plugin = std::make_unique<FullBandPlugin>(source.SampleRate());
    ApplyOptions(*plugin, options);
    plugin->SetupProcessing(source.SampleRate(), block);
    plugin->Start();
    plugin->SetTransportState(1);

    // A mono source leaves the right input at zero: the plug-in runs with one input
    // connected, and the full band sees a silent second channel.
    std::vector<double> left(block), right(block, 0.0), outLeft(block), outRight(block);
    double* inputs[2] = {left.data(), right.data()};
    double* outputs[2] = {outLeft.data(), outRight.data()};
    PeakMeter peaks(source.SampleRate());
    int64_t measured = 0;
    for (int got; (got = source.Read(left.data(), right.data(), block)) > 0;) {
        plugin->ProcessDouble(inputs, outputs, channels, got);
        peaks.Add(left.data(), right.data(), got);
        measured += got;
        if (progress && source.Frames() > 0) {
            progress(static_cast<double>(measured) / static_cast<double>(source.Frames()));
        }
    }

    FileReport report{name,
                      source.SampleRate(),
                      channels,
                      static_cast<double>(measured) / source.SampleRate(),
                      SettingsOf(*plugin),
                      {}};
    for (int b = 0; b < CLS_QUORVEL::bandCount; ++b) {
        report.bands[b] = PluginBandReport(*plugin, b);
        report.bands[b].loudnessRange = plugin->Band(b).LoudnessRange();
    }
    report.bands[3] = FullBandReport(plugin->FullBand(), peaks);
    if (finished) {
        finished(*plugin);
    }
    return report;
}
