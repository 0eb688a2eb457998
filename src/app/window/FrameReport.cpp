/*
 * Turns the recorded frame samples into statistics and writes them as a text report and a CSV
 * series. write drives it: summary splits the samples into three columns, figuresOf reduces each
 * to its figures through percentile, and format lays them out. Samples are in seconds; the figures
 * and both files give times per frame in milliseconds.
 */
#include "app/window/FrameReport.h"

#include "platform/Log.h"

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace tg {

namespace {

// With no samples the default figures come back, which also keeps ms.back() and the mean's
// division off an empty list.
TimeFigures figuresOf(const std::vector<double>& seconds) {
    TimeFigures f;
    if (seconds.empty()) return f;
    std::vector<double> ms(seconds.size());
    std::transform(seconds.begin(), seconds.end(), ms.begin(), [](double s) { return s * 1000.0; });
    std::sort(ms.begin(), ms.end());
    f.median = FrameReport::percentile(ms, 0.5);
    f.p95 = FrameReport::percentile(ms, 0.95);
    f.p99 = FrameReport::percentile(ms, 0.99);
    f.longest = ms.back();
    double sum = 0;
    for (double v : ms) sum += v;
    f.mean = sum / double(ms.size());
    return f;
}

std::string line(const char* name, const TimeFigures& f) {
    char buf[256];
    std::snprintf(buf, sizeof buf, "%-11s median %7.2f ms   p95 %7.2f ms   p99 %7.2f ms   longest %7.2f ms   mean %7.2f ms\n",
                  name, f.median, f.p95, f.p99, f.longest, f.mean);
    return buf;
}

} // namespace

// Takes its own copy to sort, so the caller's order is kept. A rank between two values is
// interpolated: for 10, 20, 30, 40 and q = 0.5, at is 1.5 and the result is 25; q = 0.95 gives
// 2.85 and 38.5.
double FrameReport::percentile(std::vector<double> values, double q) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    q = std::clamp(q, 0.0, 1.0);
    const double at = q * double(values.size() - 1);
    const auto lo = std::size_t(std::floor(at));
    // At q = 1 lo is already the last index, so hi must not step past it.
    const std::size_t hi = std::min(lo + 1, values.size() - 1);
    return values[lo] + (values[hi] - values[lo]) * (at - double(lo));
}

// The highest value over the life of the process, so it does not fall when memory is freed. Gives
// 0 if the system call fails.
long FrameReport::peakResidentKiB() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return usage.ru_maxrss;  // Linux counts it in KiB
}

// The peak is passed in rather than read here, so the result depends on the samples and the
// argument alone.
FrameSummary FrameReport::summary(long peak) const {
    FrameSummary s;
    s.frames = samples_.size();
    s.peakResidentKiB = peak;
    std::vector<double> frame, sim, render;
    frame.reserve(samples_.size());
    sim.reserve(samples_.size());
    render.reserve(samples_.size());
    for (const FrameTimes& t : samples_) {
        frame.push_back(t.frame);
        sim.push_back(t.simulation);
        render.push_back(t.rendering);
        s.seconds += t.frame;
        // The two counts overlap: a 40 ms frame adds to both.
        if (t.frame > 1.0 / 60.0) ++s.over16;
        if (t.frame > 1.0 / 30.0) ++s.over33;
    }
    s.frame = figuresOf(frame);
    s.simulation = figuresOf(sim);
    s.rendering = figuresOf(render);
    return s;
}

std::string FrameReport::format(const FrameSummary& s, const std::string& title) {
    std::ostringstream out;
    out << "frame-time report: " << title << "\n";
    char buf[256];
    // An empty run prints 0.0 instead of dividing by zero; the percentages below are guarded in
    // the same way.
    std::snprintf(buf, sizeof buf, "frames      %zu in %.2f s (%.1f frames a second)\n", s.frames, s.seconds,
                  s.seconds > 0 ? double(s.frames) / s.seconds : 0.0);
    out << buf;
    out << line("frame", s.frame) << line("simulation", s.simulation) << line("rendering", s.rendering);
    out << "(rendering: drawing the picture and showing it; where vsync holds, the wait for the display too)\n";
    std::snprintf(buf, sizeof buf, "over 16.7 ms %zu frames (%.1f %%)\nover 33.3 ms %zu frames (%.1f %%)\n", s.over16,
                  s.frames ? 100.0 * double(s.over16) / double(s.frames) : 0.0, s.over33,
                  s.frames ? 100.0 * double(s.over33) / double(s.frames) : 0.0);
    out << buf;
    std::snprintf(buf, sizeof buf, "peak memory %.1f MiB resident\n", double(s.peakResidentKiB) / 1024.0);
    out << buf;
    return out.str();
}

bool FrameReport::write(const std::string& path, const std::string& title) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out << format(summary(peakResidentKiB()), title);
    // Flushed before the test because buffered output can fail as late as this, on a full disk for
    // instance. A failed open ends in the same error.
    out.flush();
    if (!out) {
        Log::error("frame report: cannot write " + path);
        return false;
    }
    // Written after the report, so a failure here returns false but leaves the finished report on
    // disk.
    std::ofstream series(path + ".csv", std::ios::binary | std::ios::trunc);
    series << "frame,frame_ms,simulation_ms,rendering_ms\n";
    char buf[96];
    // One row per frame in recorded order, counted from 0, with three decimals, that is to the
    // microsecond.
    for (std::size_t i = 0; i < samples_.size(); ++i) {
        const FrameTimes& t = samples_[i];
        std::snprintf(buf, sizeof buf, "%zu,%.3f,%.3f,%.3f\n", i, t.frame * 1000, t.simulation * 1000, t.rendering * 1000);
        series << buf;
    }
    series.flush();
    if (!series) {
        Log::error("frame report: cannot write " + path + ".csv");
        return false;
    }
    return true;
}

} // namespace tg
