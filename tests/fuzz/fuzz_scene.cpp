// Fuzz target: a scene file. The bytes are the file; it is read, built into objects, copied
// the way templates are, and run for a frame in a scene of its own, next to the fixture
// templates so that "template" names and template fields can resolve.
//
// Promise: a scene file never crashes the game; a bad one fails with a SceneError.

#include "FuzzSupport.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SceneLoader.h"
#include "platform/SceneObject.h"

namespace fs = std::filesystem;
using namespace tg;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Engine& engine = fuzz::sharedEngine();
    // The file may name itself as its template: the loader must notice the cycle. (A
    // template that refers to itself never loads, so "input" never enters the template cache.)
    const fs::path file = fuzz::sharedScenesDir() / "input.json";
    fuzz::writeBytes(file, data, size);
    std::shared_ptr<SceneFile> scene;
    try {
        scene = SceneLoader::read(file, "input");
        for (const auto& root : SceneLoader::build(engine, *scene)) SceneLoader::copyTree(*root);
    } catch (const SceneError&) {
        return 0;
    }
    // What built once builds again, now as the running scene, and lives through a frame.
    if (!engine.activateScene(*scene)) fuzz::broken("a scene that built once failed to build again");
    engine.runFrame(1.f / 60);
    return 0;
}
