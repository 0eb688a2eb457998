// Tallgrass: the program. Parses the command line and runs the game with a window or headless.

#include "app/core/CommandLine.h"
#include "app/core/Headless.h"
#include "app/window/GameApp.h"

int main(int argc, char** argv) {
    tg::Options options;
    if (auto status = tg::parseCommandLine(argc, argv, options)) return *status;
    if (options.headless || options.validate) return tg::runHeadless(options);
    return tg::runWindowed(options);
}
