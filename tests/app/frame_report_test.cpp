// The frame-time report's figures: order statistics, the slow-frame counts, and the file.

#include "app/window/FrameReport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tg {
namespace {

TEST(FrameReport, PercentilesInterpolateBetweenSortedNeighbours) {
    const struct {
        std::vector<double> values;
        double q, expected;
    } cases[] = {
        {{}, 0.5, 0.0},
        {{7}, 0.99, 7.0},
        {{4, 1, 3, 2}, 0.5, 2.5},       // unsorted in, the middle of 2 and 3
        {{1, 2, 3, 4, 5}, 0.0, 1.0},
        {{1, 2, 3, 4, 5}, 1.0, 5.0},
        {{1, 2, 3, 4, 5}, 0.95, 4.8},
        {{10, 20}, 0.25, 12.5},
        {{1, 2, 3}, 2.0, 3.0},          // a fraction past the end is the largest
    };
    for (const auto& c : cases) EXPECT_NEAR(FrameReport::percentile(c.values, c.q), c.expected, 1e-9) << c.q;
}

TEST(FrameReport, SummarySplitsSimulationFromRenderingAndCountsSlowFrames) {
    FrameReport r;
    // 96 smooth frames, 3 that miss a 60 Hz refresh, 1 that misses a 30 Hz one.
    for (int i = 0; i < 96; ++i) r.add({0.010, 0.004, 0.006});
    for (int i = 0; i < 3; ++i) r.add({0.020, 0.015, 0.005});
    r.add({0.050, 0.001, 0.049});
    const FrameSummary s = r.summary(12345);
    EXPECT_EQ(s.frames, 100u);
    EXPECT_NEAR(s.seconds, 96 * 0.010 + 3 * 0.020 + 0.050, 1e-9);
    EXPECT_EQ(s.over16, 4u);
    EXPECT_EQ(s.over33, 1u);
    EXPECT_NEAR(s.frame.median, 10.0, 1e-9);
    EXPECT_NEAR(s.frame.longest, 50.0, 1e-9);
    EXPECT_GT(s.frame.p99, 20.0);  // the tail shows the slow frames the median hides
    EXPECT_NEAR(s.simulation.median, 4.0, 1e-9);
    EXPECT_NEAR(s.simulation.longest, 15.0, 1e-9);
    EXPECT_NEAR(s.rendering.longest, 49.0, 1e-9);
    EXPECT_EQ(s.peakResidentKiB, 12345);
}

TEST(FrameReport, FileNamesEveryFigure) {
    FrameReport r;
    for (int i = 0; i < 10; ++i) r.add({0.012 + 0.001 * i, 0.005, 0.007});
    const auto path = std::filesystem::temp_directory_path() / "tallgrass_frame_report_test.txt";
    ASSERT_TRUE(r.write(path.string(), "test run"));
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    for (const char* word : {"test run", "median", "p95", "p99", "longest", "simulation", "rendering", "over 16.7 ms",
                             "over 33.3 ms", "peak memory"})
        EXPECT_NE(s.find(word), std::string::npos) << word << "\n" << s;
    std::ifstream csv(path.string() + ".csv");
    std::string header, first;
    std::getline(csv, header);
    std::getline(csv, first);
    EXPECT_EQ(header, "frame,frame_ms,simulation_ms,rendering_ms");
    EXPECT_EQ(first, "0,12.000,5.000,7.000");
    int lines = 2;
    for (std::string l; std::getline(csv, l);) ++lines;
    EXPECT_EQ(lines, 11);  // the header and one line a frame
    std::filesystem::remove(path);
    std::filesystem::remove(path.string() + ".csv");
    EXPECT_GT(FrameReport::peakResidentKiB(), 1000);  // this test program itself takes more than a MiB
}

} // namespace
} // namespace tg
