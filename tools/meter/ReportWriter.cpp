/*
 * Formats each measured file report as text, JSON or CSV on one output stream. The constructor
 * writes the CSV header, each Add call writes one report in the chosen format, and Finish closes
 * the output. The member reportCount, raised after each report is written, decides the separators:
 * a blank line between text reports, and "[\n" or ",\n" before each JSON object. JSON and CSV both
 * walk the shared tables bandReadings and rangeAndPeaks through pointers to members, so their
 * fields come out in the same order as csvHeader.
 */
#include "meter/ReportWriter.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// Rounds to two decimals, so 3.14159 gives "3.14". A value such as -0.004 gives "-0.00".
std::string Fixed2(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", x);
    return text;
}

// JSON passes "null" for an absent reading and CSV passes "", so a missing value still fills its
// slot.
std::string ExactOrEmpty(const Reading& value, const char* none) {
    return value ? ExactNumber(*value) : none;
}

std::string JsonString(const std::string& text) {
    std::string quoted = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            quoted += escaped;
        } else {
            quoted += static_cast<char>(c);
        }
    }
    return quoted + "\"";
}

// Quotes a field only if it holds a comma, quote, CR or LF, and doubles each inner quote. For
// example, a"b,c becomes "a""b,c".
std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (char c : text) {
        quoted += c == '"' ? "\"\"" : std::string(1, c);
    }
    return quoted + "\"";
}

// The readings of a band in report order, with their JSON and CSV names.
struct NamedReading {
    const char* name;
    // A pointer to member lets one loop read any reading of a BandReport by table entry.
    const Reading BandReport::*reading;
};

// This order, followed by difference, verdict and rangeAndPeaks, must match the band columns of
// csvHeader.
const NamedReading bandReadings[] = {
    {"integrated", &BandReport::integrated},     {"maxShortTerm", &BandReport::maxShortTerm},
    {"maxMomentary", &BandReport::maxMomentary}, {"shortTerm", &BandReport::shortTerm},
    {"momentary", &BandReport::momentary},       {"target", &BandReport::target},
};

// Written after the verdict: the loudness range of every band, the peaks of the full band.
const NamedReading rangeAndPeaks[] = {{"loudnessRange", &BandReport::loudnessRange},
                                      {"samplePeak", &BandReport::samplePeak},
                                      {"truePeak", &BandReport::truePeak}};

// Turns the optional difference into a plain Reading, so it can share ExactOrEmpty with the other
// readings.
Reading DifferenceOf(const BandReport& band) {
    return band.difference ? Reading(band.difference->lu) : std::nullopt;
}

std::string VerdictOf(const BandReport& band, const std::string& none) {
    return band.difference ? VerdictText(band.difference->verdict) : none;
}

// Text columns: title and width; the band and verdict columns are aligned left.
struct TextColumn {
    const char* title;
    int width;
};

const TextColumn textColumns[] = {{"band", 6},        {"integrated", 10}, {"max short", 10},
                                  {"max moment", 10}, {"short-term", 10}, {"momentary", 10},
                                  {"LRA", 6},         {"true peak", 9},   {"target", 7},
                                  {"difference", 10}, {"verdict", 0}};

// Each cell gets two leading spaces and is padded to at least its column width. Longer cells are
// not cut, so they push later columns to the right. Only the first and last columns are padded on
// the right; the rest are right-aligned, so "-12.30" in width 10 gets four spaces in front. The
// verdict column has width 0, so an empty verdict leaves trailing spaces, which the loop below
// trims.
std::string TextRow(const std::string (&cells)[std::size(textColumns)]) {
    std::string row;
    for (size_t i = 0; i < std::size(textColumns); ++i) {
        const std::string& cell = cells[i];
        const size_t width = static_cast<size_t>(textColumns[i].width);
        const std::string pad(cell.size() < width ? width - cell.size() : 0, ' ');
        const bool leftAligned = i == 0 || i + 1 == std::size(textColumns);
        row += "  " + (leftAligned ? cell + pad : pad + cell);
    }
    while (!row.empty() && row.back() == ' ') {
        row.pop_back();
    }
    return row + "\n";
}

std::string TextValue(const Reading& value) {
    return value ? Fixed2(*value) : "-";
}

const char* const csvHeader =
    "file,sampleRate,channels,seconds,freqLow,freqHigh,slope,targetKind,band,integrated,"
    "maxShortTerm,maxMomentary,shortTerm,momentary,target,difference,verdict,loudnessRange,"
    "samplePeak,truePeak\n";

} // namespace

std::string ExactNumber(double x) {
    char text[32];
    const std::to_chars_result result = std::to_chars(text, text + sizeof text, x);
    return std::string(text, result.ptr);
}

// A magnitude under 0.005 would round to zero, and fabs keeps it from printing as "-0.00".
// Positive values get a "+": 1.234 gives "+1.23 lu" and -0.5 gives "-0.50 lu".
std::string DifferenceText(double lu) {
    if (std::fabs(lu) < 0.005) {
        return Fixed2(std::fabs(lu)) + " lu";
    }
    return (lu > 0.0 ? "+" : "") + Fixed2(lu) + " lu";
}

// The header is written once here, before any row, so every CSV row below it lines up with the
// same columns.
ReportWriter::ReportWriter(std::ostream& out, ReportFormat format) : out(out), format(format) {
    if (format == ReportFormat::Csv) {
        out << csvHeader;
    }
}

void ReportWriter::Add(const FileReport& report) {
    switch (format) {
    case ReportFormat::Text:
        AddText(report);
        break;
    case ReportFormat::Json:
        AddJson(report);
        break;
    case ReportFormat::Csv:
        AddCsv(report);
        break;
    }
    // The count is raised after writing, so each writer sees 0 while it writes the first report.
    // Flushing lets each report appear as soon as its file is measured.
    ++reportCount;
    out.flush();
}

void ReportWriter::Finish() {
    if (format == ReportFormat::Json) {
        // With no reports, no JSON array was ever opened, so this writes "[" then "]". Otherwise
        // it closes the array on a new line after the last object.
        out << (reportCount == 0 ? "[" : "\n") << "]\n";
    }
    out.flush();
}

void ReportWriter::AddText(const FileReport& report) {
    const MeterSettings& s = report.settings;
    // Any channel count other than 1 is printed as "stereo".
    out << (reportCount > 0 ? "\n" : "") << report.file << "\n"
        << "  " << ExactNumber(report.sampleRate) << " Hz, "
        << (report.channels == 1 ? "mono" : "stereo") << ", " << Fixed2(report.seconds) << " s; "
        << "crossover " << s.freqLow << " Hz and " << s.freqHigh << " Hz at " << s.slope
        << " dB/oct; target: " << TargetKindName(s.targetKind) << "\n\n";
    // The titles go through TextRow like the data rows, so headings and values share the same
    // widths and alignment.
    std::string titles[std::size(textColumns)];
    for (size_t i = 0; i < std::size(textColumns); ++i) {
        titles[i] = textColumns[i].title;
    }
    out << TextRow(titles);
    for (const BandReport& band : report.bands) {
        const std::string cells[std::size(textColumns)] = {
            band.band,
            TextValue(band.integrated),
            TextValue(band.maxShortTerm),
            TextValue(band.maxMomentary),
            TextValue(band.shortTerm),
            TextValue(band.momentary),
            TextValue(band.loudnessRange),
            TextValue(band.truePeak),
            TextValue(band.target),
            band.difference ? DifferenceText(band.difference->lu) : "-",
            VerdictOf(band, "-")};
        out << TextRow(cells);
    }
    out << "  (loudness in LUFS, loudness range (LRA) in LU, true peak in dBTP; \"-\": no "
           "reading)\n";
}

void ReportWriter::AddJson(const FileReport& report) {
    const MeterSettings& s = report.settings;
    out << (reportCount == 0 ? "[\n" : ",\n") << "  {\n"
        << "    \"file\": " << JsonString(report.file) << ",\n"
        << "    \"sampleRate\": " << ExactNumber(report.sampleRate) << ",\n"
        << "    \"channels\": " << report.channels << ",\n"
        << "    \"seconds\": " << ExactNumber(report.seconds) << ",\n"
        << "    \"settings\": {\"freqLow\": " << s.freqLow << ", \"freqHigh\": " << s.freqHigh
        << ", \"slope\": " << s.slope << ", \"targetKind\": \"" << TargetKindName(s.targetKind)
        << "\", \"targets\": [" << ExactNumber(s.targets[0]) << ", " << ExactNumber(s.targets[1])
        << ", " << ExactNumber(s.targets[2]) << "]},\n"
        << "    \"bands\": [";
    for (const BandReport& band : report.bands) {
        // The first band is the one whose address is the start of report.bands. It opens with a
        // plain newline; every later band opens with ",\n".
        out << (&band == report.bands ? "\n" : ",\n") << "      {\"band\": \"" << band.band << "\"";
        for (const NamedReading& reading : bandReadings) {
            out << ", \"" << reading.name << "\": " << ExactOrEmpty(band.*reading.reading, "null");
        }
        out << ", \"difference\": " << ExactOrEmpty(DifferenceOf(band), "null")
            << ", \"verdict\": " << (band.difference ? JsonString(VerdictOf(band, "")) : "null");
        for (const NamedReading& reading : rangeAndPeaks) {
            out << ", \"" << reading.name << "\": " << ExactOrEmpty(band.*reading.reading, "null");
        }
        out << "}";
    }
    out << "\n    ]\n  }";
}

void ReportWriter::AddCsv(const FileReport& report) {
    const MeterSettings& s = report.settings;
    // The file and settings columns are built once and repeated at the start of every band row,
    // which gives one CSV row per band.
    const std::string fileColumns = CsvField(report.file) + "," + ExactNumber(report.sampleRate) +
                                    "," + std::to_string(report.channels) + "," +
                                    ExactNumber(report.seconds) + "," + std::to_string(s.freqLow) +
                                    "," + std::to_string(s.freqHigh) + "," +
                                    std::to_string(s.slope) + "," + TargetKindName(s.targetKind);
    for (const BandReport& band : report.bands) {
        out << fileColumns << "," << band.band;
        for (const NamedReading& reading : bandReadings) {
            out << "," << ExactOrEmpty(band.*reading.reading, "");
        }
        // Missing values become empty fields, so each row keeps the column count of csvHeader.
        out << "," << ExactOrEmpty(DifferenceOf(band), "") << "," << VerdictOf(band, "");
        for (const NamedReading& reading : rangeAndPeaks) {
            out << "," << ExactOrEmpty(band.*reading.reading, "");
        }
        out << "\n";
    }
}
