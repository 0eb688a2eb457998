// Measures what the real program played, recorded at the sound device (SDL's disk driver
// writes the 32-bit float stereo stream at 44100 Hz to a file):
//
//   sound_check mix FILE          the whole recording: under 0.1 % of samples at full scale,
//                                 its loudest 50 ms under 0.5 RMS, and not silent
//   sound_check after FILE FRAME  the 3 s from stereo frame FRAME on (a panel opening) are heard
//
// Prints the figures; exits 1 when a figure is out of bounds, 2 when the file cannot be read.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;

bool read(const char* file, std::vector<float>& out) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamsize bytes = in.tellg();
    in.seekg(0);
    out.resize(std::size_t(bytes) / sizeof(float) / 2 * 2);
    return bool(in.read(reinterpret_cast<char*>(out.data()), std::streamsize(out.size() * sizeof(float))));
}

double rms(const std::vector<float>& s, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t i = 2 * from; i < 2 * to; ++i) sum += double(s[i]) * s[i];
    return to > from ? std::sqrt(sum / double(2 * (to - from))) : 0.0;
}

int mix(const std::vector<float>& s) {
    const std::size_t frames = s.size() / 2, window = kRate / 20;
    const auto top = std::count_if(s.begin(), s.end(), [](float v) { return std::fabs(v) >= 0.999f; });
    double sum = 0.0, loudest = 0.0;
    for (std::size_t f = 0; f < frames; ++f) {
        sum += 0.5 * (double(s[2 * f]) * s[2 * f] + double(s[2 * f + 1]) * s[2 * f + 1]);
        if (f >= window)
            sum -= 0.5 * (double(s[2 * (f - window)]) * s[2 * (f - window)] +
                          double(s[2 * (f - window) + 1]) * s[2 * (f - window) + 1]);
        if (f + 1 >= window) loudest = std::max(loudest, sum / double(window));
    }
    const double clipped = s.empty() ? 0.0 : 100.0 * double(top) / double(s.size());
    const double whole = rms(s, 0, frames);
    loudest = std::sqrt(std::max(loudest, 0.0));
    std::printf("sound: %.1f s recorded, %.4f %% of samples at full scale, loudest 50 ms %.3f RMS, all %.4f RMS\n",
                double(frames) / kRate, clipped, loudest, whole);
    int status = 0;
    if (clipped >= 0.1) std::printf("sound: FAILED: %.4f %% of samples at full scale (under 0.1 %% wanted)\n", clipped), status = 1;
    if (loudest >= 0.5) std::printf("sound: FAILED: the loudest 50 ms is %.3f RMS (under 0.5 wanted)\n", loudest), status = 1;
    if (whole < 0.005) std::printf("sound: FAILED: the recording is silent\n"), status = 1;
    return status;
}

int after(const std::vector<float>& s, std::size_t from) {
    const std::size_t frames = s.size() / 2, to = from + 3 * kRate;
    if (to > frames) {
        std::printf("sound: FAILED: the recording ends %.2f s after frame %zu, 3 s wanted\n",
                    double(frames > from ? frames - from : 0) / kRate, from);
        return 1;
    }
    int status = 0;
    std::printf("sound: the 3 s from frame %zu: %.4f RMS; by half seconds:", from, rms(s, from, to));
    double quietest = 1.0;
    for (int half = 0; half < 6; ++half) {
        const double r = rms(s, from + std::size_t(half) * kRate / 2, from + std::size_t(half + 1) * kRate / 2);
        quietest = std::min(quietest, r);
        std::printf(" %.4f", r);
    }
    std::printf("\n");
    if (quietest < 0.005) std::printf("sound: FAILED: a half second after the panel opened is silent\n"), status = 1;
    return status;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 2 ? argv[1] : "";
    if ((mode != "mix" || argc != 3) && (mode != "after" || argc != 4)) {
        std::fprintf(stderr, "usage: sound_check mix FILE | sound_check after FILE FRAME\n");
        return 2;
    }
    std::vector<float> samples;
    if (!read(argv[2], samples)) {
        std::fprintf(stderr, "sound_check: cannot read %s\n", argv[2]);
        return 2;
    }
    if (mode == "mix") return mix(samples);
    char* end = nullptr;
    const unsigned long long frame = std::strtoull(argv[3], &end, 10);
    if (!end || *end != '\0') {
        std::fprintf(stderr, "sound_check: %s is no frame number\n", argv[3]);
        return 2;
    }
    return after(samples, std::size_t(frame));
}
