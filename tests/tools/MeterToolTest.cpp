// Runs the quorvel-meter executable on files written here with libsndfile.

#include "CLS_QUORVEL.h"
#include "editor/GRAPH.h"
#include "raster/RasterPng.h"

#include <ebur128.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// 2π, used by every tone below.
constexpr double twoPi = 6.283185307179586;

// Interleaved single-precision audio, as written to and read from the files.
struct Signal {
    int channels;
    int rate;
    std::vector<float> samples;

    // Whole frames of the interleaved buffer: samples divided by channels.
    int Frames() const { return static_cast<int>(samples.size()) / channels; }
};

// Sample i of each channel is taken at t = i / rate. The frame count truncates, so 0.01 s at 7999
// Hz gives 79 frames.
Signal MakeSignal(int channels, int rate, double seconds,
                  const std::function<double(int channel, double t)>& sample) {
    Signal signal{channels, rate, {}};
    const int frames = static_cast<int>(seconds * rate);
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            signal.samples.push_back(static_cast<float>(sample(c, static_cast<double>(i) / rate)));
        }
    }
    return signal;
}

// Three bands of content at different levels, swelling, with a second of silence that the
// plug-in's silence hold sees.
Signal MusicLike(int channels) {
    // Eight seconds at 44.1 kHz. Outside the silent second from 3 s to 4 s, the swell runs from
    // 0.2 to 1.0 over 60 Hz, 1 kHz and 6 kHz tones. The per-channel phase offsets make the stereo
    // channels differ, and mono takes channel 0 only.
    return MakeSignal(channels, 44100, 8.0, [](int c, double t) {
        if (t >= 3.0 && t < 4.0) {
            return 0.0;
        }
        const double swell = 0.6 + 0.4 * std::sin(twoPi * 0.3 * t);
        return swell * (0.3 * std::sin(twoPi * 60.0 * t + c) + 0.1 * std::sin(twoPi * 1000.0 * t) +
                        0.05 * std::sin(twoPi * 6000.0 * t + 2.0 * c));
    });
}

// A 1 kHz sine with its peak at -23 dBFS in every channel.
Signal SineAtMinus23(int channels) {
    // The sine's amplitude for -23 dBFS, about 0.0708 of full scale, held for 20 s at 48 kHz.
    const double peak = std::pow(10.0, -23.0 / 20.0);
    return MakeSignal(channels, 48000, 20.0,
                      [peak](int, double t) { return peak * std::sin(twoPi * 1000.0 * t); });
}

void WriteWav(const fs::path& path, const Signal& signal) {
    SF_INFO info = {};
    info.channels = signal.channels;
    info.samplerate = signal.rate;
    // 32-bit float WAV, so the float samples are written as they are.
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    // sf_strerror with no handle reports why the open failed, and the assertion returns from this
    // function before anything is written.
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    EXPECT_EQ(sf_writef_float(file, signal.samples.data(), signal.Frames()), signal.Frames());
    sf_close(file);
}

struct ToolRun {
    // The tool's exit code, or -1 when it did not exit normally.
    int status;
    std::string out;
    std::vector<std::string> errorLines;
};

std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops each newline, so a final newline leaves no empty last line.
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, ',');) {
        fields.push_back(field);
    }
    // getline yields nothing for an empty last field, so a trailing comma adds it back: "a,b,"
    // gives three fields, the last one empty.
    if (!line.empty() && line.back() == ',') {
        fields.push_back("");
    }
    return fields;
}

// One CSV row of the report as column name -> text.
using CsvRow = std::map<std::string, std::string>;

class MeterTool : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the X's in place, so the pattern then names the new directory, which is
        // removed with its files after each test.
        char pattern[] = "/tmp/quorvel-meter-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path Write(const char* name, const Signal& signal) {
        WriteWav(dir / name, signal);
        return dir / name;
    }

    // Each argument goes to the shell inside single quotes. Stdout and stderr go to files in the
    // test directory, which every run overwrites and which are read back whole.
    ToolRun Run(const std::vector<std::string>& args) {
        std::string command = QUORVEL_METER;
        for (const std::string& arg : args) {
            command += " '" + arg + "'";
        }
        command += " >'" + (dir / "out").string() + "' 2>'" + (dir / "err").string() + "'";
        const int status = std::system(command.c_str());
        // A run killed by a signal reports -1, which no expected status matches.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(dir / "out"),
                Lines(ReadText(dir / "err"))};
    }

    // The CSV report's rows, keyed by "file band".
    std::map<std::string, CsvRow> RunCsv(std::vector<std::string> args, int expectedStatus = 0) {
        // The format comes first so the caller's arguments follow it unchanged.
        args.insert(args.begin(), {"--format", "csv"});
        const ToolRun run = Run(args);
        EXPECT_EQ(run.status, expectedStatus);
        const std::vector<std::string> lines = Lines(run.out);
        std::map<std::string, CsvRow> rows;
        if (lines.empty()) {
            return rows;
        }
        // The first line names the columns. Each later row is keyed by its file and band, such as
        // "<path> low", and a repeated key keeps the last row.
        const std::vector<std::string> header = Fields(lines[0]);
        for (size_t i = 1; i < lines.size(); ++i) {
            const std::vector<std::string> fields = Fields(lines[i]);
            // A row with the wrong field count is flagged, yet its columns that line up with the
            // header are still kept.
            EXPECT_EQ(fields.size(), header.size()) << lines[i];
            CsvRow row;
            for (size_t k = 0; k < header.size() && k < fields.size(); ++k) {
                row[header[k]] = fields[k];
            }
            rows[row["file"] + " " + row["band"]] = row;
        }
        return rows;
    }

    fs::path dir;
};

double Number(const CsvRow& row, const char* column) {
    // row.at throws when the column is absent, and an empty field parses as 0.
    return std::strtod(row.at(column).c_str(), nullptr);
}

// The plug-in run as a host runs it: every parameter announced, the file's rate, the
// transport playing, blocks of `block` frames with one input per channel of the signal.
void FeedDirectly(CLS_QUORVEL& plugin, const Signal& signal, int block) {
    // The order a host uses: open, set the file's rate and block size, start, then set the
    // transport to playing before any audio arrives.
    plugin.Open();
    plugin.SetupProcessing(signal.rate, block);
    plugin.Start();
    plugin.SetTransportState(1);
    // Both channels' buffers exist even for mono, where only the first is filled and one channel
    // is passed.
    std::vector<double> in[2], out[2];
    for (int c = 0; c < 2; ++c) {
        in[c].resize(block);
        out[c].resize(block);
    }
    double* inputs[2] = {in[0].data(), in[1].data()};
    double* outputs[2] = {out[0].data(), out[1].data()};
    for (int start = 0; start < signal.Frames(); start += block) {
        // The last block may be short. The 352800 frames of MusicLike divide exactly into blocks
        // of 300; other lengths end with the remainder.
        const int frames = std::min(block, signal.Frames() - start);
        for (int i = 0; i < frames; ++i) {
            for (int c = 0; c < signal.channels; ++c) {
                in[c][i] = signal.samples[(start + i) * signal.channels + c];
            }
        }
        plugin.ProcessDouble(inputs, outputs, signal.channels, frames);
    }
}

double Ebur128Integrated(const Signal& signal) {
    // libebur128's integrated loudness over the interleaved float frames, the reference the tool
    // is held to.
    ebur128_state* state = ebur128_init(signal.channels, signal.rate, EBUR128_MODE_I);
    ebur128_add_frames_float(state, signal.samples.data(), signal.Frames());
    double loudness = 0.0;
    ebur128_loudness_global(state, &loudness);
    ebur128_destroy(&state);
    return loudness;
}

} // namespace

TEST_F(MeterTool, BandsMatchThePluginFedDirectly) {
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        const Signal signal = MusicLike(channels);
        const fs::path file = Write("music.wav", signal);
        // --block 300 matches the block size fed to the plug-in below, which lets the tool's rows
        // be compared for exact equality.
        const std::map<std::string, CsvRow> rows = RunCsv({"--block", "300", file});
        // Three band rows and the full-band row.
        ASSERT_EQ(rows.size(), 4u);

        CLS_QUORVEL plugin(QuorvelAdapter::HostContext{});
        FeedDirectly(plugin, signal, 300);
        const char* const names[] = {"low", "middle", "high"};
        for (int b = 0; b < 3; ++b) {
            const CsvRow& row = rows.at(file.string() + " " + names[b]);
            const BandLoudness& band = plugin.bands[b];
            // The comparison is exact, so the report must print each value in a form that parses
            // back to the same double the plug-in holds.
            EXPECT_EQ(Number(row, "integrated"), band.IntegratedLufs()) << names[b];
            EXPECT_EQ(Number(row, "maxShortTerm"), band.maxShortTermLufs) << names[b];
            EXPECT_EQ(Number(row, "maxMomentary"), band.maxMomentaryLufs) << names[b];
            EXPECT_EQ(Number(row, "shortTerm"), band.shortTermLufs) << names[b];
            EXPECT_EQ(Number(row, "momentary"), band.momentaryLufs) << names[b];
            // With no preset or override, every band's target is -20, so the difference is the
            // integrated reading plus 20.
            EXPECT_EQ(Number(row, "target"), -20.0);
            EXPECT_EQ(Number(row, "difference"), band.IntegratedLufs() + 20.0);
        }
        EXPECT_EQ(rows.at(file.string() + " low").at("channels"), std::to_string(channels));
    }
}

TEST_F(MeterTool, SineAtMinus23DbfsReadsAsLibebur128Does) {
    // One channel alone reads 3 dB below the same sine in both channels.
    const struct {
        int channels;
        double lufs;
    } cases[] = {{2, -23.0}, {1, -26.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channels);
        const Signal signal = SineAtMinus23(c.channels);
        const fs::path file = Write("sine.wav", signal);
        const std::map<std::string, CsvRow> rows = RunCsv({file});
        const CsvRow& full = rows.at(file.string() + " full");
        const double reference = Ebur128Integrated(signal);
        EXPECT_NEAR(reference, c.lufs, 0.1);
        EXPECT_NEAR(Number(full, "integrated"), c.lufs, 0.1);
        EXPECT_NEAR(Number(full, "integrated"), reference, 0.01);
        EXPECT_NEAR(Number(full, "maxMomentary"), c.lufs, 0.1);
        EXPECT_NEAR(Number(full, "loudnessRange"), 0.0, 0.01);
        // Sample peak and true peak both read the sine's -23 dBFS peak, and a steady tone has no
        // loudness range.
        EXPECT_NEAR(Number(full, "samplePeak"), -23.0, 0.01);
        EXPECT_NEAR(Number(full, "truePeak"), -23.0, 0.01);
        // The middle band has no true peak, so its field is empty.
        EXPECT_EQ(rows.at(file.string() + " middle").at("truePeak"), "");
        // 1 kHz lies in the middle band, which reads like the whole within the crossover's
        // ripple.
        EXPECT_NEAR(Number(rows.at(file.string() + " middle"), "integrated"), c.lufs, 0.2);
    }
}

TEST_F(MeterTool, UnreadableFilesAreNamedAndTheOthersStillReported) {
    const fs::path first = Write("first.wav", SineAtMinus23(2));
    const fs::path three = Write("three.wav", SineAtMinus23(3));
    const fs::path missing = dir / "missing.wav";
    const fs::path last = Write("last.wav", SineAtMinus23(1));
    // Exit status 1: the two readable files give four rows each, eight in all, while the
    // three-channel and missing files give none.
    const std::map<std::string, CsvRow> rows = RunCsv({first, three, missing, last}, 1);
    EXPECT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows.count(first.string() + " full"), 1u);
    EXPECT_EQ(rows.count(last.string() + " full"), 1u);

    // A second run in the default format reads stderr, which holds one line per unreadable file,
    // in argument order.
    const std::vector<std::string> errors = Run({first, three, missing, last}).errorLines;
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "quorvel-meter: " + three.string() +
                             ": 3 channels; only mono and stereo files are measured");
    // rfind from position 0 tests for a prefix, leaving the text after the file name open.
    EXPECT_EQ(errors[1].rfind("quorvel-meter: " + missing.string() + ": ", 0), 0u) << errors[1];
}

TEST_F(MeterTool, UsageErrorsExitWithStatus2AndMeasureNothing) {
    const fs::path file = Write("sine.wav", SineAtMinus23(2));
    // A target below its range, an unknown option, and a snapshot of two files: each must exit
    // with 2 before writing any report.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--target-low", "-50", file},
             {"--nonsense", file},
             {"--snapshot", (dir / "e.png").string(), file, file}}) {
        const ToolRun run = Run(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        ASSERT_FALSE(run.errorLines.empty());
    }
}

// The editor's picture after metering: each band's three bars end where its final readings
// put them on the scale.
TEST_F(MeterTool, SnapshotShowsTheBarsWhereTheReadingsPutThem) {
    const fs::path file = Write("music.wav", MusicLike(2));
    const fs::path picture = dir / "editor.png";
    const std::map<std::string, CsvRow> rows = RunCsv({"--snapshot", picture.string(), file});
    std::unique_ptr<RasterBitmap> image(LoadPngFile(picture.c_str(), nullptr));
    ASSERT_NE(image, nullptr);
    // Width and height packed into one number: 630 by 500 gives 630500.
    ASSERT_EQ(image->Width() * 1000 + image->Height(), 630500);
    auto pixel = [&image](int x, int y) { return image->Pixels()[y * image->RowSpan() + x]; };
    // Pixel32 holds red, green and blue in its low three bytes, and each must lie within 30 of the
    // wanted colour.
    auto near = [](Pixel32 p, const int(&c)[3]) {
        const int got[3] = {int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)};
        for (int k = 0; k < 3; ++k) {
            if (std::abs(got[k] - c[k]) > 30) {
                return false;
            }
        }
        return true;
    };
    const char* const bands[] = {"low", "middle", "high"};
    const char* const columns[] = {"integrated", "shortTerm", "momentary"};
    // Bar colours in column order (integrated, short-term, momentary); lefts are the band panels'
    // left edges.
    const int colours[3][3] = {{255, 127, 0}, {0, 220, 180}, {190, 190, 190}};
    const int lefts[] = {39, 231, 423};
    for (int b = 0; b < 3; ++b) {
        // A panel at band b's place in the picture, used only to turn readings into bar heights
        // and column positions.
        const GRAPH panel(nullptr, Rect{lefts[b], 199, lefts[b] + 175, 461}, b);
        for (int c = 0; c < 3; ++c) {
            const double lufs = Number(rows.at(file.string() + " " + bands[b]), columns[c]);
            const int h = panel.BarPixels(lufs);
            ASSERT_GT(h, 0) << bands[b] << " " << columns[c] << ": the signal reaches every bar";
            const int x = panel.ColumnLeft(c) + 26;
            // The bar's top row must have its colour and the row above must not, so the bar ends
            // exactly where the reading puts it.
            const int top = panel.ScaleFoot() - h;
            EXPECT_TRUE(near(pixel(x, top), colours[c])) << bands[b] << " " << columns[c];
            EXPECT_FALSE(near(pixel(x, top - 1), colours[c])) << bands[b] << " " << columns[c];
        }
    }
}

// One NaN sample is measured as silence by the full band as by the plug-in's bands.
TEST_F(MeterTool, ANanSampleLeavesEveryRowMeasured) {
    Signal signal = SineAtMinus23(2);
    // In interleaved stereo, sample 1000 is the right channel of frame 500.
    signal.samples[1000] = std::nanf("");
    const fs::path file = Write("nan.wav", signal);
    const std::map<std::string, CsvRow> rows = RunCsv({file});
    ASSERT_EQ(rows.size(), 4u);
    for (const char* band : {"low", "middle", "high", "full"}) {
        EXPECT_NE(rows.at(file.string() + " " + band).at("integrated"), "") << band;
    }
    // One NaN in 20 s of sine leaves the full band at the sine's -23.
    EXPECT_NEAR(Number(rows.at(file.string() + " full"), "integrated"), -23.0, 0.1);
}

TEST_F(MeterTool, UnsupportedRatesAreNamedAndTheOthersStillReported) {
    const fs::path good = Write("good.wav", SineAtMinus23(1));
    std::vector<fs::path> files;
    // 4000 and 7999 Hz fall below the accepted 8000 Hz, and 5000000 lies above 4000000. At 4000
    // Hz, 0.01 s is only 40 samples, so every file is padded to at least 100.
    for (int rate : {4000, 7999, 5000000}) {
        Signal signal = MakeSignal(1, rate, 0.01, [](int, double) { return 0.1; });
        signal.samples.resize(std::max<size_t>(signal.samples.size(), 100), 0.1f);
        files.push_back(Write(("rate" + std::to_string(rate) + ".wav").c_str(), signal));
    }
    // Unsupported files stand on both sides of the good one: errors come in argument order, and
    // the good file is still reported.
    const ToolRun run = Run({files[0], good, files[1], files[2]});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find(good.string()), std::string::npos);
    ASSERT_EQ(run.errorLines.size(), 3u);
    EXPECT_EQ(run.errorLines[0], "quorvel-meter: " + files[0].string() +
                                     ": unsupported sample rate 4000 Hz; rates from 8000 to "
                                     "4000000 Hz are measured");
    EXPECT_NE(run.errorLines[1].find("unsupported sample rate 7999 Hz"), std::string::npos);
    EXPECT_NE(run.errorLines[2].find("unsupported sample rate 5000000 Hz"), std::string::npos);
}

// A report that cannot be written is a failure, whether the disk is full or stdout closed.
TEST_F(MeterTool, AnUnwritableReportExitsWithStatus1) {
    const fs::path file = Write("sine.wav", SineAtMinus23(2));
    const std::string err = (dir / "err").string();
    // /dev/full fails every write with no space left, and >&- closes stdout altogether. Both are
    // tried for a measurement and for --help.
    for (const char* redirect : {">/dev/full", ">&-"}) {
        for (const std::string& args : {" '" + file.string() + "'", std::string(" --help")}) {
            const std::string command =
                std::string(QUORVEL_METER) + args + " " + redirect + " 2>'" + err + "'";
            const int status = std::system(command.c_str());
            EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1) << command;
            const std::vector<std::string> errors = Lines(ReadText(err));
            ASSERT_FALSE(errors.empty()) << command;
            // The failure is the last line on stderr, checked as a prefix of that line.
            EXPECT_EQ(errors.back().rfind("quorvel-meter: cannot write the report", 0), 0u)
                << errors.back();
        }
    }
}
