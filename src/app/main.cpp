// Tallgrass: the program. Parses the command line and runs the game with a window or headless.

#include "app/core/CommandLine.h"
#include "app/core/Headless.h"
#include "app/window/GameApp.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // The ground's bakes and the software rasteriser's threads would each grow a heap of their
    // own that keeps what they freed resident; two heaps hold a window's peak about 10 MB lower.
    mallopt(M_ARENA_MAX, 2);
    // Blocks of a mebibyte and more (pictures, sound clips, bake grids, the start's temporaries)
    // get pages of their own, handed back when freed. Left to itself the threshold rises after
    // the first large free, and the start's big temporaries then stay resident in the heap for
    // the whole run (about 14 MiB at medium). The frame's own allocations stay below it.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    // Fixing that threshold also fixes the heap's trim point at 128 KiB: the rasteriser's
    // per-frame buffers, freed and made again every frame, then cost fresh pages each time
    // (seven times the page faults). The top of a heap is handed back past 8 MiB only.
    mallopt(M_TRIM_THRESHOLD, 8 << 20);
#endif
    tg::Options options;
    if (auto status = tg::parseCommandLine(argc, argv, options)) return *status;
    if (options.headless || options.validate) return tg::runHeadless(options);
    return tg::runWindowed(options);
}
