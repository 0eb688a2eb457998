#pragma once
// The engine: the running scene, the frame loop, time, timed calls, routines, physics,
// stored settings, input and the platform services. One per program.
//
// Frame order (runFrame), the one place it is decided:
//   1. time        advance scaled and unscaled time, count the frame
//   2. loads       background scene loads make progress
//   3. input       what keys stand for (shortcuts), then the frame's input actions: buttons
//                  pressed, sliders moved, the view aimed, the scope set
//   4. start       before-first-frame hooks of components that have not had their first frame
//   5. animation   clip animations and animators move their clips on by the scaled frame time
//                  and pose the objects they move (bones, hit zones and markers on them), so
//                  that every ray of this frame, in the physics steps and the frame hooks,
//                  meets the pose that is drawn at its end; time scale 0 holds the pose
//   6. physics     as many fixed steps as the accumulated scaled time holds; each step runs
//                  the physics-step hooks, then the physics world (which raises trigger,
//                  contact and mover notices)
//   7. frame       every-frame hooks, then movers standing on something that moved ride along
//   8. timers      timed calls and routines that are due
//   9. overlay     overlay draws (the renderer shows what they draw)
//  10. end         delayed destructions due, destruction queue, scene switch, settings write,
//                  notices for the player

#include "platform/Input.h"
#include "platform/Notices.h"
#include "platform/Registry.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/Settings.h"
#include "platform/Time.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace tg {

class PhysicsWorld;
struct SceneFile;

struct EngineConfig {
    std::filesystem::path scenesDir = "scenes";
    std::filesystem::path dataDir;  // empty: settings stay in memory
    std::uint64_t seed = 1;
    float fixedStep = 0.02f;
    /// The program's own run: the player's progress belongs in the data folder, so an empty
    /// one is said to the player. Tests leave it off and keep their settings in memory quietly.
    bool playerData = false;
};

/// A texture drawn over the picture this frame: name, rectangle (0..1 of the screen, origin
/// bottom left: x, y, width, height) and tint.
struct OverlayDraw {
    std::string texture;
    Vec4 rect{0, 0, 1, 1};
    Vec4 color{1, 1, 1, 1};
};

/// What the scene or template files being built right now have made: one load is a scene (or
/// a template loaded on its own) with every template it pulls in. See SceneLoader.
struct LoadTally {
    /// The files being built, outermost first, each with the object it is at ("2.json at /Level").
    std::vector<std::string> chain;
    std::size_t pieces = 0;
    /// The chain where the load failed, kept on the way out for the outermost message.
    std::string failedChain;
    /// Templates first loaded by this load, forgotten again when it fails.
    std::vector<std::string> newTemplates;
};

/// A scene being loaded in the background. Progress runs from 0 to 1; while loaded and held
/// back (allowActivation false) it stays at 0.9.
class SceneLoad {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool failed() const { return failed_; }
    const std::string& sceneName() const { return name_; }
    bool allowActivation = true;

private:
    friend class Engine;
    std::string name_;
    float progress_ = 0.f;
    int stage_ = 0;
    bool done_ = false;
    bool failed_ = false;
    std::shared_ptr<SceneFile> file_;
};

class Engine {
public:
    explicit Engine(EngineConfig config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine of this program (the newest one made).
    static Engine& current();
    static bool exists();

    // ---- scenes ----
    /// Loads a scene at once, replacing the running one. False (with a log line) on a bad name or file.
    bool loadSceneNow(const std::string& name);
    /// Asks for a scene switch; it happens at the end of this frame.
    void loadScene(const std::string& name);
    std::shared_ptr<SceneLoad> loadSceneInBackground(const std::string& name);
    Scene* scene() const { return scene_.get(); }
    std::string sceneName() const { return scene_ ? scene_->name() : std::string(); }
    /// A template by name, loaded once and kept; nullptr with a log line when it cannot be.
    std::shared_ptr<SceneObject> loadTemplate(const std::string& name);
    /// The file of scene or template `name`, or empty (with a log line) when the name is refused.
    std::filesystem::path scenePath(const std::string& name) const;
    const std::filesystem::path& scenesDir() const { return config_.scenesDir; }
    /// Unloads the running scene (destruction hooks run).
    void unloadScene();
    /// Puts a scene together from parsed data and makes it the running one; false on errors.
    bool activateScene(const SceneFile& file);
    /// An empty running scene, for tests that build their objects by hand.
    Scene& newEmptyScene(const std::string& name);

    // ---- the frame ----
    void runFrame(float unscaledDeltaTime);
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Input& input() { return input_; }
    /// What keys stand for, applied at the input step of every frame: the back key ("escape")
    /// from the start; the program adds the game's own.
    Shortcuts& shortcuts() { return shortcuts_; }
    /// Sees each frame's input once the shortcuts are applied, before anything acts on it. It
    /// answers true when it took the player's input for itself (an advertisement that covers
    /// the game); the operations the frame's keys stand for are dropped then.
    void setInputFilter(std::function<bool(Input&)> filter) { inputFilter_ = std::move(filter); }
    Settings& settings() { return settings_; }
    const Settings& settings() const { return settings_; }
    /// What the platform has to tell the player; the program draws it.
    Notices& notices() { return notices_; }
    const Notices& notices() const { return notices_; }
    PhysicsWorld& physics() { return *physics_; }
    const std::vector<OverlayDraw>& overlay() const { return overlay_; }
    void drawOverlay(const OverlayDraw& d) { overlay_.push_back(d); }
    float audioVolume = 1.f;  // the global volume, 0..1
    /// Asks the program to end after this frame. Safe from a signal handler or another thread:
    /// it only sets a lock-free flag.
    void quit() { quitRequested_.store(true, std::memory_order_relaxed); }
    bool quitRequested() const { return quitRequested_.load(std::memory_order_relaxed); }

    // ---- objects ----
    SceneObject* createObject(const std::string& name, SceneObject* parent = nullptr);
    /// A deep copy of `prototype` (components, field values, children); references inside the
    /// copied tree point into the copy. Made active if the prototype is.
    SceneObject* instantiate(const SceneObject& prototype, const Vec3& position, const Quat& rotation,
                             SceneObject* parent = nullptr);
    SceneObject* instantiate(const TemplateRef& t, const Vec3& position, const Quat& rotation);
    /// Destroys at the end of this frame, or after `delay` seconds of scaled time.
    void destroy(SceneObject* object, float delay = 0.f);
    void destroy(Component* component);
    SceneObject* findWithTag(const std::string& tag) const;
    SceneObject* findByName(const std::string& name) const;
    /// The first created, live component of type T on an object active in the tree, in creation
    /// order; a look-up walks only the components of the classes that are a T.
    template <class T> T* findComponent() const;
    /// Every such component, in creation order.
    template <class T> void findComponents(std::vector<T*>& out) const;
    /// The components that ever got created and are not yet destroyed, in creation order.
    const std::vector<Component*>& liveComponents() const { return live_; }
    std::size_t objectCount() const;

    // ---- services: platform pieces made on first use and kept for the whole run ----
    template <class S> S& service();

    // ---- engine internals used by objects and components ----
    void onActivated(SceneObject& o);
    void onDeactivated(SceneObject& o);
    void onReparented(SceneObject& o);
    void refreshEnabled(Component& c);
    void createComponent(Component& c);
    /// The load under way (the scene loader's bookkeeping).
    LoadTally& loadTally() { return tally_; }
    /// Forgets templates kept by a load that failed after all.
    void dropTemplates(const std::vector<std::string>& names);
    void addTimedCall(Component& c, const std::string& op, float delay, float repeat);
    void cancelTimedCalls(const Component& c, const std::string* op);
    bool hasTimedCall(const Component& c, const std::string& op) const;
    void addRoutine(Component& c, Routine routine);
    void stopRoutines(const Component& c);

private:
    struct TimedCall {
        std::weak_ptr<Component> target;
        std::string op;
        double due;
        float repeat;  // below 0: once
        std::uint64_t seq;
    };
    struct RoutineEntry {
        std::weak_ptr<Component> owner;
        Component* ownerRaw;
        Routine::Handle handle;
    };
    struct DelayedDestroy {
        std::weak_ptr<SceneObject> object;
        double due;
    };

    void runInput();
    void runStarts();
    void runAnimation();
    void runPhysics();
    void runFrameHooks();
    void runTimers();
    void runRoutines();
    void runOverlay();
    void endFrame();
    void takeNotices();
    void destroyNow(SceneObject& o);
    void destroyComponentNow(Component& c);
    void compactLive();
    void advanceLoads();
    void finishRoutine(RoutineEntry& e);
    void armWait(Routine::Handle h);

    EngineConfig config_;
    Time time_;
    Input input_;
    Settings settings_;
    Notices notices_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<Scene> scene_;
    std::string pendingScene_;
    std::vector<std::shared_ptr<SceneLoad>> loads_;
    std::map<std::string, std::shared_ptr<SceneObject>> templates_;
    LoadTally tally_;
    // live_ in creation order, and the same order kept for each per-step hook by the
    // components whose class has its own code for it (slot index: Component::engineSlots_).
    // A destroyed component's entries are nulled at once and dropped at the end of the frame.
    enum ListIndex { kLiveList, kAnimateList, kStepList, kFrameList, kOverlayList, kListCount };
    std::vector<Component*>& list(int which) { return which == kLiveList ? live_ : hookLists_[which - 1]; }
    void enlist(int which, Component& c);
    std::vector<Component*> live_;
    std::vector<Component*> hookLists_[kListCount - 1];
    bool liveDirty_ = false;
    // The created components again, one list per class, in creation order (nulled at once when
    // destroyed, compacted with the others), so a look-up by type walks the components of the
    // classes that are that type instead of every component of the scene.
    struct ClassList {
        const ClassInfo* cls;
        std::vector<Component*> items;
    };
    std::vector<ClassList> classLists_;
    std::unordered_map<const ClassInfo*, std::uint32_t> classIndex_;
    // For each type looked up: whether each class list holds that type (1), does not (0), has
    // not been asked yet (-1), or holds classes unknown to the registry, asked one by one (2).
    mutable std::unordered_map<std::type_index, std::vector<signed char>> typeKinds_;
    using IsA = bool (*)(const Component*);
    const std::vector<signed char>& kindsOf(std::type_index type, IsA isA) const;
    Component* firstOfType(std::type_index type, IsA isA) const;
    void allOfType(std::type_index type, IsA isA, std::vector<Component*>& out) const;
    // Tag look-ups are answered again only after the scene tree changed (SceneObject::treeRevision).
    struct TagAnswer {
        std::uint64_t revision;
        std::weak_ptr<SceneObject> found;
    };
    mutable std::unordered_map<std::string, TagAnswer> tagAnswers_;
    struct DueCall {
        double due;
        std::uint64_t seq;
    };
    std::vector<TimedCall> timed_;
    std::vector<DueCall> dueScratch_;
    std::string callOp_;
    std::vector<InputAction> actionScratch_;
    std::vector<const std::string*> shortcutOps_;
    Shortcuts shortcuts_{{"escape", {Shortcut::Kind::Back, {}}}};
    std::function<bool(Input&)> inputFilter_;
    std::uint64_t timedSeq_ = 0;
    std::vector<RoutineEntry> routines_;
    std::vector<std::weak_ptr<SceneObject>> destroyQueue_;
    std::vector<std::weak_ptr<Component>> componentDestroyQueue_;
    std::vector<DelayedDestroy> delayed_;
    std::vector<OverlayDraw> overlay_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
    Routine::Handle running_{};
    bool stopRunning_ = false;
    double physicsAccumulator_ = 0.0;
    std::atomic<bool> quitRequested_{false};
    static_assert(std::atomic<bool>::is_always_lock_free);
    bool unloading_ = false;  // the whole scene is being destroyed
};

template <class T>
T* Engine::findComponent() const {
    return dynamic_cast<T*>(firstOfType(typeid(T), [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; }));
}

template <class T>
void Engine::findComponents(std::vector<T*>& out) const {
    std::vector<Component*> all;
    allOfType(typeid(T), [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; }, all);
    for (Component* c : all) out.push_back(dynamic_cast<T*>(c));
}

template <class S>
S& Engine::service() {
    auto it = services_.find(std::type_index(typeid(S)));
    if (it == services_.end())
        it = services_.emplace(std::type_index(typeid(S)), std::static_pointer_cast<void>(std::make_shared<S>())).first;
    return *static_cast<S*>(it->second.get());
}

} // namespace tg
