// A minimal libebur128 meter for the command-line comparison: reads a file through libsndfile
// into libebur128 (modes I, S and M) and prints the integrated loudness.
#include <ebur128.h>
#include <sndfile.h>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ebur128_meter <file>\n");
        return 2;
    }
    SF_INFO info = {};
    SNDFILE* file = sf_open(argv[1], SFM_READ, &info);
    if (file == nullptr) {
        std::fprintf(stderr, "ebur128_meter: %s\n", sf_strerror(nullptr));
        return 1;
    }
    ebur128_state* meter = ebur128_init(static_cast<unsigned>(info.channels),
                                        static_cast<unsigned long>(info.samplerate),
                                        EBUR128_MODE_I | EBUR128_MODE_S | EBUR128_MODE_M);
    constexpr sf_count_t block = 4096;
    std::vector<double> samples(static_cast<size_t>(block) * info.channels);
    for (sf_count_t got; (got = sf_readf_double(file, samples.data(), block)) > 0;) {
        ebur128_add_frames_double(meter, samples.data(), static_cast<size_t>(got));
    }
    double integrated = 0.0;
    ebur128_loudness_global(meter, &integrated);
    std::printf("%s: integrated %.2f LUFS\n", argv[1], integrated);
    ebur128_destroy(&meter);
    sf_close(file);
    return 0;
}
