#pragma once
// Frame times of a windowed run: each frame's whole length, split into the time the engine
// spent simulating and the time spent drawing, summed up at the end as the figures a player
// feels (the median, the slow tail, the worst frame) and written to a file.

#include <cstddef>
#include <string>
#include <vector>

namespace tg {

struct FrameTimes {
    double frame = 0;       // seconds from the start of this frame to the start of the next
    double simulation = 0;  // seconds in the engine's frame
    double rendering = 0;   // seconds drawing and showing the picture
};

/// Order statistics of one series of times, in milliseconds.
struct TimeFigures {
    double median = 0, p95 = 0, p99 = 0, longest = 0, mean = 0;
};

struct FrameSummary {
    std::size_t frames = 0;
    double seconds = 0;  // sum of the frame times
    TimeFigures frame, simulation, rendering;
    std::size_t over16 = 0;  // frames longer than 16.7 ms (a missed 60 Hz refresh)
    std::size_t over33 = 0;  // frames longer than 33.3 ms (a missed 30 Hz refresh)
    long peakResidentKiB = 0;
};

class FrameReport {
public:
    void add(const FrameTimes& t) { samples_.push_back(t); }
    std::size_t size() const { return samples_.size(); }
    const std::vector<FrameTimes>& samples() const { return samples_; }

    /// The figures of every frame so far; `peakResidentKiB` as given.
    FrameSummary summary(long peakResidentKiB = 0) const;
    /// The summary as the text the report file holds, one figure a line.
    static std::string format(const FrameSummary& s, const std::string& title);
    /// Writes format(summary(peak memory of this process)) to `path`, and every frame's times
    /// (milliseconds, one frame a line) to `path` + ".csv" for plotting; false, logged, on failure.
    bool write(const std::string& path, const std::string& title) const;

    /// The value at fraction `q` (0..1) of sorted `values`, interpolated between neighbours;
    /// 0 for an empty series.
    static double percentile(std::vector<double> values, double q);
    /// The process's peak resident memory so far, KiB (0 where it cannot be read).
    static long peakResidentKiB();

private:
    std::vector<FrameTimes> samples_;
};

} // namespace tg
