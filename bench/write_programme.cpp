// Writes the command-line comparison's programme: stereo at 48 kHz, 16-bit WAV, of the given
// length in seconds. A bass line, a chord and a hi-hat of seeded noise, each with its own
// swell, and a short pause every minute.
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: write_programme <file.wav> <seconds>\n");
        return 2;
    }
    constexpr int rate = 48000;
    constexpr double twoPi = 6.283185307179586;
    // atol yields 0 for text that is not a number, which writes an empty file.
    const long frames = std::atol(argv[2]) * rate;
    SF_INFO info = {};
    info.samplerate = rate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(argv[1], SFM_WRITE, &info);
    if (file == nullptr) {
        std::fprintf(stderr, "write_programme: %s\n", sf_strerror(nullptr));
        return 1;
    }
    std::uint32_t noise = 1;
    // One second of interleaved stereo, written out one chunk at a time.
    std::vector<double> chunk(2 * rate);
    for (long start = 0; start < frames; start += rate) {
        const long n = std::min<long>(rate, frames - start);
        for (long i = 0; i < n; ++i) {
            const double t = static_cast<double>(start + i) / rate;
            // Silence from second 59 to 60 of every minute, e.g. t in [119, 120).
            const bool pause = std::fmod(t, 60.0) >= 59.0;
            for (int c = 0; c < 2; ++c) {
                // The generator advances once per channel, so left and right hiss differ.
                noise = noise * 1664525u + 1013904223u;
                const double hiss = noise / 2147483648.0 - 1.0;
                // The swell 0.25 * (0.6 ± 0.4) moves between 0.05 and 0.25 at 0.13 Hz. The tone is
                // 55 Hz on the left and 60 Hz on the right.
                const double bass = 0.25 * (0.6 + 0.4 * std::sin(twoPi * 0.13 * t)) *
                                    std::sin(twoPi * (55.0 + 5.0 * c) * t);
                // Three tones at up to 0.08 each. The swell's phase is offset by one radian on the
                // right.
                const double chord = 0.08 * (0.5 + 0.5 * std::sin(twoPi * 0.07 * t + c)) *
                                     (std::sin(twoPi * 440.0 * t) + std::sin(twoPi * 554.4 * t) +
                                      std::sin(twoPi * 659.3 * t));
                // (frac(4t) - 1)^8 is 1 at each quarter second and decays fast: 0.5^8 ≈ 0.004
                // halfway through. With the other parts the peak stays near 0.25 + 0.24 + 0.05 =
                // 0.54.
                const double hat = 0.05 * std::pow(std::fmod(t * 4.0, 1.0) - 1.0, 8.0) * hiss;
                chunk[2 * i + c] = pause ? 0.0 : bass + chord + hat;
            }
        }
        // A short write closes the file and fails with the library's error text.
        if (sf_writef_double(file, chunk.data(), n) != n) {
            std::fprintf(stderr, "write_programme: %s\n", sf_strerror(file));
            sf_close(file);
            return 1;
        }
    }
    sf_close(file);
    return 0;
}
