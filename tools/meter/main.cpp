// quorvel-meter: runs the Quorvel meter plug-in over audio files and reports what it shows.

#include "meter/DemoProgramme.h"
#include "meter/EditorSnapshot.h"
#include "meter/MeterOptions.h"
#include "meter/MeterRun.h"
#include "meter/ProgressBar.h"
#include "meter/ReportWriter.h"
#include "meter/SoundFileSource.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int exitFileError = 1;
constexpr int exitUsageError = 2;

int UsageError(const std::string& error) {
    std::cerr << "quorvel-meter: " << error << "\nTry 'quorvel-meter --help'.\n";
    return exitUsageError;
}

// The release version, which the meter shares with the plug-in it runs. The plug-in's own
// formatted version reads its version code in another way (v1.16 for 1.1.0), so it is not shown.
void PrintVersion() {
    std::cout << "quorvel-meter " << QUORVEL_VERSION << "\n";
}

void ListPresets(const CLS_QUORVEL& plugin) {
    for (const PresetSlot& slot : plugin.presets) {
        if (slot.used && !slot.values.Empty()) {
            std::cout << slot.presetName << "\n";
        }
    }
}

// Measures with a fresh plug-in; with --snapshot the plug-in's editor is then pictured with
// the final readings.
FileReport Measure(const std::string& name, SampleSource& source, const MeterOptions& options,
                   int& status) {
    ProgressBar bar(name);
    FinishedFn snapshot;
    if (!options.snapshot.empty()) {
        snapshot = [&options, &status](CLS_QUORVEL& plugin) {
            const std::string error = SaveEditorSnapshot(plugin, options.snapshot);
            if (!error.empty()) {
                std::cerr << "quorvel-meter: " << options.snapshot << ": " << error << "\n";
                status = exitFileError;
            }
        };
    }
    return MeasureSource(
        name, source, options, [&bar](double fraction) { bar.Update(fraction); }, snapshot);
}

// Measures every file; a file that cannot be read gets a line on stderr and the others are
// still measured. Returns the exit status.
int MeasureFiles(const MeterOptions& options, ReportWriter& writer) {
    int status = 0;
    for (const std::string& path : options.files) {
        std::string error;
        std::unique_ptr<SoundFileSource> source = SoundFileSource::Open(path, error);
        if (source == nullptr) {
            std::cerr << "quorvel-meter: " << path << ": " << error << "\n";
            status = exitFileError;
            continue;
        }
        if (!CLS_QUORVEL::IsUsableSampleRate(source->SampleRate())) {
            std::cerr << "quorvel-meter: " << path << ": unsupported sample rate "
                      << static_cast<long long>(source->SampleRate()) << " Hz; rates from "
                      << static_cast<long long>(CLS_QUORVEL::minSampleRate) << " to "
                      << static_cast<long long>(CLS_QUORVEL::maxSampleRate) << " Hz are measured\n";
            status = exitFileError;
            continue;
        }
        writer.Add(Measure(path, *source, options, status));
    }
    return status;
}

// Everything written to stdout must have arrived: a full disk or a closed stdout is an error.
int CheckOutput(int status) {
    errno = 0;
    std::cout.flush();
    if (std::cout) {
        return status;
    }
    const int cause = errno;
    std::cerr << "quorvel-meter: cannot write the report"
              << (cause != 0 ? std::string(": ") + std::strerror(cause) : std::string()) << "\n";
    return exitFileError;
}

int Run(int argc, char** argv) {
    MeterOptions options;
    std::string error = ParseMeterOptions(std::vector<std::string>(argv + 1, argv + argc), options);
    if (!error.empty()) {
        return UsageError(error);
    }
    if (options.help) {
        std::cout << MeterUsage();
        return 0;
    }
    const CLS_QUORVEL probe(QuorvelAdapter::HostContext{});
    if (options.version) {
        PrintVersion();
        return 0;
    }
    if (options.listPresets) {
        ListPresets(probe);
        return 0;
    }
    if (options.demo && options.preset.empty()) {
        options.preset = "Pop";
    }
    error = ResolveAgainstPlugin(probe, options);
    if (!error.empty()) {
        return UsageError(error);
    }

    ReportWriter writer(std::cout, options.format);
    int status = 0;
    if (options.demo) {
        MemorySource demo = MakeDemoProgramme();
        writer.Add(Measure("demo programme", demo, options, status));
    } else {
        status = MeasureFiles(options, writer);
    }
    writer.Finish();
    return status;
}

} // namespace

int main(int argc, char** argv) {
    return CheckOutput(Run(argc, argv));
}
