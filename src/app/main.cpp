// Tallgrass: the program. Parses the command line and runs the game with a window or headless.

#include "app/core/CommandLine.h"
#include "app/core/Headless.h"

#include <iostream>

int main(int argc, char** argv) {
    tg::Options options;
    if (auto status = tg::parseCommandLine(argc, argv, options)) return *status;
    if (options.headless || options.validate) return tg::runHeadless(options);
    std::cerr << "tallgrass: the window is not built yet; run with --headless --script FILE\n";
    return 2;
}
