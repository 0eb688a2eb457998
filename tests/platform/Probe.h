/*
 * Writes every hook a probe hears as "label:hook" into one journal, so tests can compare the order
 * of calls across objects.
 */
#pragma once
// A component for engine tests: writes every hook it gets into a shared journal.

#include "platform/Component.h"
#include "platform/Engine.h"

#include <string>
#include <vector>

namespace tg::test {

class Probe : public Component {
public:
    // The list is made on first use and lives as long as the process, across engines and tests, so
    // lines from earlier tests remain until someone clears it.
    static std::vector<std::string>& journal() {
        static std::vector<std::string> j;
        return j;
    }
    std::string label = "p";
    Ref<SceneObject> target;
    Ref<Probe> buddy;
    int count = 0;

    void note(const std::string& what) { journal().push_back(label + ":" + what); }
    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onStart() override { note("start"); }
    void onPhysicsStep() override { note("physics"); }
    void onFrame() override { note("frame"); }
    void onOverlay() override { note("overlay"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
    void Tick() {
        ++count;
        note("tick");
    }
    void Add(int n) { count += n; }
};

} // namespace tg::test
