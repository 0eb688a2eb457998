// Fuzz target: the stored settings file. The bytes are settings.json in an otherwise empty
// data folder; a store opens it, saves, and a second store reads what the first one saved.
//
// Promises: opening never crashes; a file the store reads cleanly is left byte for byte as
// it was; a file it cannot use is moved aside with its bytes intact, never overwritten, and
// the entries it could read are saved at once; the values it could read survive a save;
// and what the store saves it reads back cleanly.

#include "FuzzSupport.h"

#include "platform/Log.h"
#include "platform/Settings.h"

#include <map>
#include <optional>

namespace fs = std::filesystem;
using namespace tg;

namespace {

std::map<std::string, std::string> snapshot(const Settings& s) {
    std::map<std::string, std::string> out;
    for (const auto& k : s.keys()) out[k] = s.printable(k).value_or("?");
    return out;
}

std::vector<fs::path> movedAside(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("settings.json.damaged-", 0) == 0) out.push_back(e.path());
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (fuzz::quietLog(), true);
    (void)quiet;
    const fs::path dir = fuzz::scratchDir() / "data";
    fuzz::resetDir(dir);
    const fs::path file = dir / "settings.json";
    fuzz::writeBytes(file, data, size);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Log::clear();

    std::map<std::string, std::string> read;
    {
        Settings s;
        const bool clean = s.open(dir);
        read = snapshot(s);
        const auto aside = movedAside(dir);
        if (clean) {
            if (!Log::lines().empty()) fuzz::broken("a clean open wrote to the log: " + Log::lines().front());
            if (!aside.empty() || fuzz::readBytes(file) != bytes) fuzz::broken("a clean open changed the file");
        } else {
            if (Log::lines().empty()) fuzz::broken("a damaged file was not reported");
            if (aside.size() != 1) fuzz::broken("a damaged file was not moved aside exactly once");
            if (fuzz::readBytes(aside[0]) != bytes) fuzz::broken("the file moved aside lost bytes");
            // What could be read is saved again at once; with nothing read, nothing is.
            if (read.empty() && fs::exists(file)) fuzz::broken("a damaged file was left in place");
            if (!read.empty() && (s.dirty() || fuzz::readBytes(file) == bytes))
                fuzz::broken("the entries read from a damaged file were not saved at once");
        }
        s.setInt("FuzzMark", 1);
        s.flush();
        if (s.dirty()) fuzz::broken("the save failed: " + (Log::lines().empty() ? std::string() : Log::lines().back()));
    }

    Log::clear();
    Settings again;
    if (!again.open(dir)) fuzz::broken("the store could not read back its own file: " + Log::lines().front());
    auto back = snapshot(again);
    back.erase("FuzzMark");
    read.erase("FuzzMark");
    if (back != read) fuzz::broken("values changed on the way through a save");
    return 0;
}
