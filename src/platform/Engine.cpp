/*
 * Owns the running scene and drives it frame by frame. runFrame advances the clock and then calls
 * the phases in a fixed order: loads, input, starts, animation, physics, frame hooks, timed calls,
 * routines, overlay and clean-up. Components enter the engine's lists in createComponent and leave
 * them in destroyComponentNow, which only blanks their slots so that loops under way keep their
 * positions. Queued destruction and scene changes wait for endFrame, when the frame's hooks have
 * finished. The order of the live list is the order of creation, and searches rely on it.
 */
#include "platform/Engine.h"

#include "platform/Component.h"
#include "platform/InputActions.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SceneLoader.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>

namespace tg {
namespace {
Engine* currentEngine = nullptr;

// Calls `f` on `o` itself without a test, then on children that are switched on themselves. A
// branch below an inactive child is skipped whole.
template <class F>
void forActiveSubtree(SceneObject& o, F&& f) {
    // Copies of the child lists: hooks may add or move children while we walk.
    f(o);
    std::vector<std::shared_ptr<SceneObject>> kids = o.children();
    for (const auto& k : kids)
        if (k->activeSelf() && !k->destroyed()) forActiveSubtree(*k, f);
}
} // namespace

// The engine becomes the current one only on the last line, so Engine::current() does not give
// this engine while its parts are being built.
Engine::Engine(EngineConfig config) : config_(std::move(config)) {
    time_.fixedDeltaTime = config_.fixedStep;
    Random::seed(config_.seed);
    physics_ = std::make_unique<PhysicsWorld>(*this);
    if (!config_.dataDir.empty() || config_.playerData) {
        settings_.open(config_.dataDir);
        settings_.writeInBackground(true);
        takeNotices();
    }
    currentEngine = this;
}

// The scene goes first, so whatever its onDisable and onDestroy hooks store is still caught by the
// flush. The current pointer is cleared only if no later engine has taken it over.
Engine::~Engine() {
    unloadScene();
    templates_.clear();
    settings_.flush();
    if (currentEngine == this) currentEngine = nullptr;
}

// Dereferences the pointer unchecked: exists() must be true before this is called.
Engine& Engine::current() { return *currentEngine; }
bool Engine::exists() { return currentEngine != nullptr; }

// ---- scenes -------------------------------------------------------------------------------

std::filesystem::path Engine::scenePath(const std::string& name) const {
    // No file name is longer; a name that long is refused without quoting it.
    constexpr std::size_t kLongestFileName = 255;
    // The 5 stands for ".json", so the longest name accepted has 250 characters.
    if (name.size() + 5 > kLongestFileName) {
        Log::error("a scene name of " + std::to_string(name.size()) + " characters refused: no scene file has a name that long");
        return {};
    }
    const bool bad = name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
                     name.find("..") != std::string::npos || name.find('\0') != std::string::npos || name[0] == '.';
    if (bad) {
        Log::error("scene name \"" + name + "\" refused: a scene is named by its name alone, inside the scenes folder");
        return {};
    }
    std::filesystem::path p = config_.scenesDir / (name + ".json");
    // With an error code, is_regular_file does not throw; a path that cannot be examined is
    // treated like a missing scene.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(p, ec)) {
        Log::error("no scene \"" + name + "\" in " + config_.scenesDir.string());
        return {};
    }
    return p;
}

// A false result from here leaves the old scene running: the file is read and its objects are
// built before activateScene unloads anything.
bool Engine::loadSceneNow(const std::string& name) {
    const auto path = scenePath(name);
    if (path.empty()) return false;
    try {
        auto file = SceneLoader::read(path, name);
        return activateScene(*file);
    } catch (const SceneError& e) {
        Log::error(e.what());
        return false;
    }
}

// Only notes the name, because the caller is usually a component of the scene that would go.
// endFrame does the loading, and the last name given before then wins.
void Engine::loadScene(const std::string& name) { pendingScene_ = name; }

std::shared_ptr<SceneLoad> Engine::loadSceneInBackground(const std::string& name) {
    auto load = std::make_shared<SceneLoad>();
    load->name_ = name;
    loads_.push_back(load);
    return load;
}

// Moves each load on by one stage per frame: the first call reads the file (0.45), the second
// reports 0.9. endFrame can activate it in that second frame at the earliest. While
// allowActivation is false the load stays at 0.9.
void Engine::advanceLoads() {
    for (auto& l : loads_) {
        if (l->done_) continue;
        if (l->stage_ == 0) {
            const auto path = scenePath(l->name_);
            try {
                if (path.empty()) throw SceneError("scene \"" + l->name_ + "\" cannot be loaded");
                l->file_ = SceneLoader::read(path, l->name_);
                l->progress_ = 0.45f;
                l->stage_ = 1;
            } catch (const SceneError& e) {
                Log::error(e.what());
                l->failed_ = l->done_ = true;
            }
        } else if (l->stage_ == 1) {
            l->progress_ = 0.9f;
            l->stage_ = 2;
        }
    }
}

std::shared_ptr<SceneObject> Engine::loadTemplate(const std::string& name) {
    // Inside a load (a scene or template naming this one) a failure goes up to that load,
    // which reports it once with the whole chain; on its own it is reported here.
    const bool nested = !tally_.chain.empty();
    // A null entry means the template is still being loaded further up the call chain, so meeting
    // one here is a cycle: A names B, and B names A again.
    if (auto it = templates_.find(name); it != templates_.end()) {
        if (it->second) return it->second;
        const std::string problem = "template \"" + name + "\" refers back to itself";
        if (nested) throw SceneError(problem);
        Log::error(problem);
        return nullptr;
    }
    const auto path = scenePath(name);
    if (path.empty()) return nullptr;
    templates_[name] = nullptr;  // marks it as being loaded, so a cycle ends
    try {
        auto file = SceneLoader::read(path, name);
        auto roots = SceneLoader::build(*this, *file);
        if (roots.size() != 1) throw SceneError(path.string() + ": /: a template holds exactly one root object");
        templates_[name] = roots.front();
        // Templates loaded inside another load are listed by name, in the form dropTemplates
        // takes.
        if (nested) tally_.newTemplates.push_back(name);
        return roots.front();
    } catch (const SceneError& e) {
        // Without this the null marker would stay, and the next request for the name would be
        // taken for a cycle.
        templates_.erase(name);
        if (nested) throw;
        Log::error(e.what());
        return nullptr;
    }
}

// After this the next loadTemplate for one of these names reads its file again.
void Engine::dropTemplates(const std::vector<std::string>& names) {
    for (const auto& n : names) templates_.erase(n);
}

// Builds the new objects first and unloads the old scene only when that has worked. All roots are
// attached before one is activated, so an onCreate hook can already look up objects under a later
// root. Physics settles last, once the creation hooks have run.
bool Engine::activateScene(const SceneFile& file) {
    std::vector<std::shared_ptr<SceneObject>> roots;
    try {
        roots = SceneLoader::build(*this, file);
    } catch (const SceneError& e) {
        Log::error(e.what());
        return false;
    }
    unloadScene();
    SceneObject::treeChanged();
    scene_ = std::make_unique<Scene>(*this, file.name);
    for (auto& r : roots) {
        r->attachToScene(scene_.get());
        scene_->mutableRoots().push_back(r);
    }
    // Creation in tree order, every object before any first frame.
    for (auto& r : roots)
        if (r->activeInTree()) onActivated(*r);
    if (physics_) physics_->settle();
    return true;
}

Scene& Engine::newEmptyScene(const std::string& name) {
    unloadScene();
    SceneObject::treeChanged();
    scene_ = std::make_unique<Scene>(*this, name);
    return *scene_;
}

// Ends the scene's objects through the normal destroy path, so their hooks run while scene_ still
// exists, then empties the lists that point at them. Templates, background loads and a pending
// scene name are left alone and carry over.
void Engine::unloadScene() {
    if (!scene_) return;
    // The physics of the whole scene in one pass, not one collider at a time.
    if (physics_) physics_->clear();
    std::vector<std::shared_ptr<SceneObject>> roots = scene_->roots();
    // The roots are let go together at the end, not taken out of the list one by one.
    unloading_ = true;
    for (auto& r : roots) destroyNow(*r);
    unloading_ = false;
    scene_->mutableRoots().clear();
    // A coroutine handle does not free its frame by itself, so routines not stopped yet are
    // destroyed before the list is cleared.
    for (auto& e : routines_)
        if (e.handle) e.handle.destroy();
    routines_.clear();
    timed_.clear();
    delayed_.clear();
    destroyQueue_.clear();
    componentDestroyQueue_.clear();
    live_.clear();
    for (auto& l : hookLists_) l.clear();
    // Only the contents go. classIndex_ and the answers in typeKinds_ refer to these lists by
    // position, so the lists themselves must stay where they are.
    for (ClassList& cl : classLists_) cl.items.clear();
    scene_.reset();
}

// ---- lifecycle ----------------------------------------------------------------------------

void Engine::enlist(int which, Component& c) {
    // The component remembers its index, which lets destroyComponentNow blank the entry without a
    // search.
    std::vector<Component*>& l = list(which);
    c.engineSlots_[which] = static_cast<std::uint32_t>(l.size());
    l.push_back(&c);
}

// Registers the component in the live list, in the list of its class and in one list for each
// phase hook its class has. onCreate comes last, so a search made from inside it can already find
// the component. The created_ flag makes a second call do nothing.
void Engine::createComponent(Component& c) {
    if (c.created_ || c.destroyed_) return;
    c.created_ = true;
    enlist(kLiveList, c);
    auto [at, fresh] = classIndex_.try_emplace(c.class_, static_cast<std::uint32_t>(classLists_.size()));
    if (fresh) classLists_.push_back(ClassList{c.class_, {}});
    std::vector<Component*>& mine = classLists_[at->second].items;
    c.classList_ = at->second;
    c.classSlot_ = static_cast<std::uint32_t>(mine.size());
    mine.push_back(&c);
    // A component without class information is treated as having every hook; the ones it does not
    // override are empty.
    const std::uint16_t hooks = c.class_ ? c.class_->hooks : static_cast<std::uint16_t>(kEveryHook);
    if (hooks & kAnimateHook) enlist(kAnimateList, c);
    if (hooks & kPhysicsStepHook) enlist(kStepList, c);
    if (hooks & kFrameHook) enlist(kFrameList, c);
    if (hooks & kOverlayHook) enlist(kOverlayList, c);
    if ((hooks & (kTriggerEnterHook | kTriggerStayHook | kTriggerExitHook)) && physics_) physics_->listenerAdded(c.object());
    c.onCreate();
}

// Compares what the component should be with what it was last told, and calls a hook only on a
// change. enableCalled_ is set before the hook runs, so a hook that leads back here does not fire
// twice.
void Engine::refreshEnabled(Component& c) {
    const bool want = c.created_ && !c.destroyed_ && c.enabled_ && c.object().activeInTree();
    if (want && !c.enableCalled_) {
        c.enableCalled_ = true;
        c.onEnable();
    } else if (!want && c.enableCalled_) {
        c.enableCalled_ = false;
        c.onDisable();
    }
}

// Used for new objects and for ones switched on again: components that already exist skip creation
// and only get onEnable.
void Engine::onActivated(SceneObject& o) {
    forActiveSubtree(o, [this](SceneObject& x) {
        // A copy, because a hook may add or remove components of this object.
        std::vector<std::shared_ptr<Component>> comps = x.components();
        for (auto& c : comps) {
            // An earlier component's hook may have switched the object off; the remaining ones
            // then wait for the next activation.
            if (!x.activeInTree()) return;
            if (!c->created_) createComponent(*c);
            refreshEnabled(*c);
        }
    });
}

// Children that were already switched off are not visited, since their components were told
// earlier. Routines end here for good and do not resume on reactivation, while timed calls stay in
// the list.
void Engine::onDeactivated(SceneObject& o) {
    forActiveSubtree(o, [this](SceneObject& x) {
        std::vector<std::shared_ptr<Component>> comps = x.components();
        for (auto& c : comps) {
            refreshEnabled(*c);
            stopRoutines(*c);
        }
    });
}

void Engine::onReparented(SceneObject& o) {
    if (physics_ && o.activeInTree()) physics_->objectMoved(o);
}

// Order matters: onDisable, then onDestroy, and only then the destroyed_ mark and the removal from
// the lists. A component that was never created gets no onDestroy.
void Engine::destroyComponentNow(Component& c) {
    if (c.destroyed_) return;
    if (c.enableCalled_) {
        c.enableCalled_ = false;
        c.onDisable();
    }
    if (c.created_) c.onDestroy();
    c.destroyed_ = true;
    stopRoutines(c);
    for (int which = 0; which < kListCount; ++which) {
        std::uint32_t& slot = c.engineSlots_[which];
        std::vector<Component*>& l = list(which);
        if (slot < l.size() && l[slot] == &c) {
            // Blanked instead of erased: a phase loop may be walking this list by index, and
            // erasing would make it skip a component. compactLive closes the gaps at the end of
            // the frame.
            l[slot] = nullptr;
            liveDirty_ = true;
        }
        slot = ~0u;
    }
    if (c.classList_ < classLists_.size()) {
        std::vector<Component*>& mine = classLists_[c.classList_].items;
        if (c.classSlot_ < mine.size() && mine[c.classSlot_] == &c) {
            mine[c.classSlot_] = nullptr;
            liveDirty_ = true;
        }
    }
    c.classList_ = c.classSlot_ = ~0u;
}

void Engine::destroyNow(SceneObject& o) {
    if (o.destroyed()) return;
    // Taking the object out of its parent's or the scene's list below may drop its last owner;
    // this reference keeps it alive until the function returns.
    std::shared_ptr<SceneObject> keep = o.shared_from_this();
    // Disable hooks run while the tree is still whole; then everything is marked gone.
    const bool active = o.activeInTree();
    std::vector<SceneObject*> all;
    std::vector<SceneObject*> stack{&o};
    while (!stack.empty()) {
        SceneObject* x = stack.back();
        stack.pop_back();
        all.push_back(x);
        for (const auto& k : x->children()) stack.push_back(k.get());
    }
    // A first pass disables the whole subtree, a second destroys it. Clearing enableCalled_ here
    // keeps destroyComponentNow from calling onDisable again.
    for (SceneObject* x : all) {
        for (auto& c : x->components()) {
            if (active && c->enableCalled_) {
                c->enableCalled_ = false;
                c->onDisable();
            }
        }
    }
    for (SceneObject* x : all) {
        for (auto& c : x->components()) destroyComponentNow(*c);
        x->markDestroyed();
    }
    if (SceneObject* p = o.parent()) {
        auto& v = p->mutableChildren();
        v.erase(std::remove(v.begin(), v.end(), keep), v.end());
    } else if (scene_ && !unloading_) {
        auto& v = scene_->mutableRoots();
        v.erase(std::remove(v.begin(), v.end(), keep), v.end());
    }
}

// ---- objects ------------------------------------------------------------------------------

SceneObject* Engine::createObject(const std::string& name, SceneObject* parent) {
    auto o = std::make_shared<SceneObject>(name);
    if (parent) {
        o->setParent(parent, false);
    } else if (scene_) {
        o->attachToScene(scene_.get());
        scene_->mutableRoots().push_back(o);
    }
    if (o->activeInTree()) onActivated(*o);
    return o.get();
}

SceneObject* Engine::instantiate(const SceneObject& prototype, const Vec3& position, const Quat& rotation,
                                 SceneObject* parent) {
    if (!scene_) return nullptr;
    // For a copy without a parent, the position and rotation are set before activation, so its
    // onCreate hooks see it in place.
    auto copy = SceneLoader::copyTree(prototype);
    copy->setLocalPosition(position);
    copy->setLocalRotation(rotation);
    if (parent) {
        copy->setParent(parent, true);
    } else {
        copy->attachToScene(scene_.get());
        scene_->mutableRoots().push_back(copy);
        if (copy->activeInTree()) onActivated(*copy);
    }
    return copy.get();
}

SceneObject* Engine::instantiate(const TemplateRef& t, const Vec3& position, const Quat& rotation) {
    if (!t.prototype) {
        Log::error("no template to copy" + (t.name.empty() ? std::string() : " (\"" + t.name + "\")"));
        return nullptr;
    }
    return instantiate(*t.prototype, position, rotation);
}

// Nothing is destroyed during the call: the object stays usable until endFrame. The delay counts
// in scaled time, and 0 or less means the end of this frame. The queues hold weak references, so
// an object that goes earlier is passed over.
void Engine::destroy(SceneObject* object, float delay) {
    if (!object || object->destroyed()) return;
    if (delay > 0.f) delayed_.push_back({object->weak_from_this(), time_.time + delay});
    else destroyQueue_.push_back(object->weak_from_this());
}

void Engine::destroy(Component* component) {
    if (component && !component->destroyed()) componentDestroyQueue_.push_back(component->weak_from_this());
}

// Remembers, for each searched type, which class lists can hold it: -1 not known yet, 0 no, 1 yes,
// 2 ask each component. The positions match classLists_, and classes added since the last search
// start at -1. A list without a component stays at -1, which callers skip because there is nothing
// in it to find.
const std::vector<signed char>& Engine::kindsOf(std::type_index type, IsA isA) const {
    std::vector<signed char>& kinds = typeKinds_[type];
    kinds.resize(classLists_.size(), -1);
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (kinds[i] >= 0) continue;
        const ClassList& cl = classLists_[i];
        if (!cl.cls) {
            kinds[i] = 2;
            continue;
        }
        // Any live component of the class tells for all of them; a class with none is asked later.
        for (const Component* c : cl.items)
            if (c) {
                kinds[i] = isA(c) ? 1 : 0;
                break;
            }
    }
    return kinds;
}

// Returns the match created earliest. Each class list is in creation order, so its first usable
// entry is enough, and the live-list slots decide between classes. Disabled components count, but
// their object must be active in the tree.
Component* Engine::firstOfType(std::type_index type, IsA isA) const {
    const std::vector<signed char>& kinds = kindsOf(type, isA);
    Component* best = nullptr;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (kinds[i] <= 0) continue;
        for (Component* c : classLists_[i].items) {
            if (!c || c->destroyed() || (kinds[i] == 2 && !isA(c)) || !c->object().activeInTree()) continue;
            if (!best || c->engineSlots_[kLiveList] < best->engineSlots_[kLiveList]) best = c;
            break;
        }
    }
    return best;
}

void Engine::allOfType(std::type_index type, IsA isA, std::vector<Component*>& out) const {
    const std::vector<signed char>& kinds = kindsOf(type, isA);
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (kinds[i] <= 0) continue;
        for (Component* c : classLists_[i].items)
            if (c && !c->destroyed() && (kinds[i] != 2 || isA(c)) && c->object().activeInTree()) out.push_back(c);
    }
    // Matches were gathered class by class; sorting by live-list slot puts them back in creation
    // order.
    std::sort(out.begin(), out.end(),
              [](const Component* a, const Component* b) { return a->engineSlots_[kLiveList] < b->engineSlots_[kLiveList]; });
}

SceneObject* Engine::findWithTag(const std::string& tag) const {
    if (!scene_) return nullptr;
    // Every animal of a level asks for the player when it starts: walk the tree once.
    const std::uint64_t revision = SceneObject::treeRevision();
    auto known = tagAnswers_.find(tag);
    // An answer holds as long as the tree revision is unchanged, and that includes the answer that
    // nobody carries the tag.
    if (known != tagAnswers_.end() && known->second.revision == revision) return known->second.found.lock().get();
    SceneObject* found = nullptr;
    std::vector<SceneObject*> stack;
    // Pushed in reverse so that they pop in tree order. Roots A (child a) and B go on as B, A; the
    // walk then visits A, a, B. The first match in that order wins.
    for (auto it = scene_->roots().rbegin(); it != scene_->roots().rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (!o->activeSelf() || o->destroyed()) continue;
        if (o->tag() == tag) {
            found = o;
            break;
        }
        for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(it->get());
    }
    tagAnswers_[tag] = TagAnswer{revision, found ? found->weak_from_this() : std::weak_ptr<SceneObject>()};
    return found;
}

// A name with a slash is looked up as a path. For a plain name the walk covers the whole scene,
// but only the first active match is kept.
SceneObject* Engine::findByName(const std::string& name) const {
    if (!scene_) return nullptr;
    if (name.find('/') != std::string::npos) {
        SceneObject* o = scene_->findPath(name);
        return o && o->activeInTree() ? o : nullptr;
    }
    SceneObject* found = nullptr;
    scene_->forEach([&](SceneObject& o) {
        if (!found && o.name() == name && o.activeInTree()) found = &o;
    });
    return found;
}

std::size_t Engine::objectCount() const {
    std::size_t n = 0;
    if (scene_) scene_->forEach([&](SceneObject&) { ++n; });
    return n;
}

// ---- timed calls and routines -------------------------------------------------------------

void Engine::addTimedCall(Component& c, const std::string& op, float delay, float repeat) {
    // A negative `repeat` means a single call, 0 one call per frame, and a positive value the
    // interval in seconds. The sequence number orders calls due at the same moment and identifies
    // the entry later.
    timed_.push_back({c.weak_from_this(), op, time_.time + std::max(0.f, delay), repeat, ++timedSeq_});
}

// Without an operation name, all timed calls of the component go.
void Engine::cancelTimedCalls(const Component& c, const std::string* op) {
    timed_.erase(std::remove_if(timed_.begin(), timed_.end(),
                                [&](const TimedCall& t) {
                                    return t.target.lock().get() == &c && (!op || t.op == *op);
                                }),
                 timed_.end());
}

bool Engine::hasTimedCall(const Component& c, const std::string& op) const {
    for (const auto& t : timed_)
        if (t.op == op && t.target.lock().get() == &c) return true;
    return false;
}

// Collects the due calls first and then runs them, looking each one up again by sequence number. A
// call added meanwhile therefore waits for a later frame, and one entry runs at most once per
// frame.
void Engine::runTimers() {
    const double now = time_.time;
    dueScratch_.clear();
    for (const auto& t : timed_)
        if (t.due <= now + 1e-9) dueScratch_.push_back({t.due, t.seq});
    if (dueScratch_.empty()) return;
    // Sequence numbers are unique, so this order is total and a plain sort keeps it.
    std::sort(dueScratch_.begin(), dueScratch_.end(),
              [](const DueCall& a, const DueCall& b) { return a.due < b.due || (a.due == b.due && a.seq < b.seq); });
    for (const auto& d : dueScratch_) {
        auto it = std::find_if(timed_.begin(), timed_.end(), [&](const TimedCall& t) { return t.seq == d.seq; });
        if (it == timed_.end()) continue;  // cancelled by an earlier call of this frame
        // Copied before the call: it may add timed calls and move the list. The kept string
        // has room for any name seen so far, so this copy makes nothing new.
        callOp_ = it->op;
        auto target = it->target.lock();
        // The entry is erased or rescheduled before the call, so an operation that cancels itself
        // really stops. Repeats count from the due time, not from now: a 0.5 s repeat due at 2.0
        // and run at 2.01 comes next at 2.5. For a repeat of 0, the small step past `now` also
        // holds the call back while time stands still.
        if (it->repeat < 0.f) timed_.erase(it);
        else it->due = it->repeat > 0.f ? it->due + it->repeat : now + 1e-6;
        if (!target || target->destroyed()) continue;
        target->call(callOp_);
    }
    timed_.erase(std::remove_if(timed_.begin(), timed_.end(), [](const TimedCall& t) { return t.target.expired(); }),
                 timed_.end());
}

// Fixes the start of a wait, once per wait: the current frame number and, for timed waits, the
// moment to wake.
void Engine::armWait(Routine::Handle h) {
    auto& w = h.promise().wait;
    if (w.armed) return;
    w.armed = true;
    w.frame = time_.frameCount;
    w.wakeTime = time_.time + w.seconds;
}

void Engine::addRoutine(Component& c, Routine routine) {
    // A routine without any wait has already finished when it arrives here, so there is nothing to
    // keep.
    if (routine.done()) return;
    Routine::Handle h = routine.release();
    armWait(h);
    // The list now owns the coroutine frame. The weak reference tells whether the owner still
    // lives, while the raw pointer only serves for comparison in stopRoutines.
    routines_.push_back({c.weak_from_this(), &c, h});
}

void Engine::stopRoutines(const Component& c) {
    for (auto& e : routines_)
        if (e.ownerRaw == &c && e.handle) finishRoutine(e);
}

void Engine::finishRoutine(RoutineEntry& e) {
    // A routine that stops its own component's routines is destroyed once it yields.
    if (e.handle == running_) {
        stopRunning_ = true;
        return;
    }
    // The emptied entry stays in the list so that indexes in runRoutines remain valid; that
    // function removes it at its end.
    e.handle.destroy();
    e.handle = {};
    e.ownerRaw = nullptr;
}

void Engine::runRoutines() {
    // The count is taken once, so routines started by a running routine are not touched before the
    // next frame.
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineEntry& e = routines_[i];
        if (!e.handle) continue;
        auto owner = e.owner.lock();
        if (!owner || owner->destroyed()) {
            finishRoutine(routines_[i]);
            continue;
        }
        const RoutineWait& w = e.handle.promise().wait;
        // Every wait needs a later frame, even waitSeconds(0). A timed wait also needs its wake
        // time, with a small tolerance for rounding in the summed clock.
        const bool due = time_.frameCount > w.frame &&
                         (w.kind != RoutineWait::Kind::Seconds || time_.time + 1e-9 >= w.wakeTime);
        if (!due) continue;
        Routine::Handle h = e.handle;
        running_ = h;
        stopRunning_ = false;
        // Cleared so that armWait measures the next wait from this frame and not from the previous
        // one.
        h.promise().wait.armed = false;
        h.resume();
        running_ = {};
        RoutineEntry& again = routines_[i];  // the vector may have grown while it ran
        if (h.done() || stopRunning_) {
            h.destroy();
            again.handle = {};
            again.ownerRaw = nullptr;
        } else {
            armWait(h);
        }
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const RoutineEntry& e) { return !e.handle; }),
                    routines_.end());
}

// ---- the frame ----------------------------------------------------------------------------

void Engine::runInput() {
    shortcutOps_.clear();
    for (const std::string& key : input_.pressed) {
        auto it = shortcuts_.find(key);
        if (it == shortcuts_.end()) continue;
        switch (it->second.kind) {
        case Shortcut::Kind::Back: input_.back = true; break;
        case Shortcut::Kind::Fire: input_.fire = true; break;
        case Shortcut::Kind::ZoomIn: input_.zoomStep = 1; break;
        case Shortcut::Kind::ZoomOut: input_.zoomStep = -1; break;
        case Shortcut::Kind::Operation: shortcutOps_.push_back(&it->second.operation); break;
        }
    }
    // The filter sees the input after the shortcuts have set their flags. When it returns true the
    // named operations are dropped, but the queued actions below still run.
    if (inputFilter_ && inputFilter_(input_)) shortcutOps_.clear();
    for (const std::string* op : shortcutOps_) runShortcutOperation(*this, *op);
    // Swapped out, so an action that adds actions adds them to the next frame's input.
    actionScratch_.swap(input_.actions);
    for (const InputAction& a : actionScratch_) runInputAction(*this, a);
    actionScratch_.clear();
}

// A component created during a later phase gets onCreate at once and onStart here in a following
// frame, and the other phases skip it until then. One that is disabled starts when it is first
// found enabled. The count is fixed beforehand, so components added by an onStart wait one frame
// more.
void Engine::runStarts() {
    const std::size_t n = live_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = live_[i];
        if (c && !c->started_ && c->isActiveAndEnabled()) {
            c->started_ = true;
            c->onStart();
        }
    }
}

void Engine::runAnimation() {
    // The hook lists are numbered after the live list, so the index into hookLists_ is one lower.
    std::vector<Component*>& hooked = hookLists_[kAnimateList - 1];
    const std::size_t n = hooked.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = hooked[i];
        if (c && c->started_ && c->isActiveAndEnabled()) c->onAnimate();
    }
}

// Spends the frame's scaled time in whole fixed steps and keeps the rest for later. With a step of
// 0.02, a 0.05 s frame runs two steps and leaves 0.01, so the next 0.05 s frame runs three. With
// no scaled time passing, the accumulator does not grow.
void Engine::runPhysics() {
    physicsAccumulator_ += time_.deltaTime;
    const double step = config_.fixedStep;
    const float frameDelta = time_.deltaTime;
    while (physicsAccumulator_ + 1e-7 >= step) {
        physicsAccumulator_ -= step;
        time_.inPhysicsStep = true;
        // Hooks that multiply by deltaTime must see the length of the step here; the frame's own
        // value is put back after each step.
        time_.deltaTime = config_.fixedStep;
        std::vector<Component*>& hooked = hookLists_[kStepList - 1];
        const std::size_t n = hooked.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = hooked[i];
            if (c && c->started_ && c->isActiveAndEnabled()) c->onPhysicsStep();
        }
        physics_->step(config_.fixedStep);
        time_.inPhysicsStep = false;
        time_.deltaTime = frameDelta;
    }
}

void Engine::runFrameHooks() {
    std::vector<Component*>& hooked = hookLists_[kFrameList - 1];
    const std::size_t n = hooked.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = hooked[i];
        if (c && c->started_ && c->isActiveAndEnabled()) c->onFrame();
    }
}

void Engine::runOverlay() {
    // The overlay is drawn anew each frame: whatever is not drawn again from onOverlay disappears.
    overlay_.clear();
    std::vector<Component*>& hooked = hookLists_[kOverlayList - 1];
    const std::size_t n = hooked.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = hooked[i];
        if (c && c->started_ && c->isActiveAndEnabled()) c->onOverlay();
    }
}

// Closes the gaps left by destroyed components and renumbers the rest: [A, null, C] becomes [A,
// C], and C's slot goes from 2 to 1. The removal keeps the order, so slots still compare by
// creation. It must not run while a phase is walking one of these lists.
void Engine::compactLive() {
    if (!liveDirty_) return;
    for (int which = 0; which < kListCount; ++which) {
        std::vector<Component*>& l = list(which);
        l.erase(std::remove(l.begin(), l.end(), nullptr), l.end());
        for (std::size_t i = 0; i < l.size(); ++i) l[i]->engineSlots_[which] = static_cast<std::uint32_t>(i);
    }
    for (ClassList& cl : classLists_) {
        cl.items.erase(std::remove(cl.items.begin(), cl.items.end(), nullptr), cl.items.end());
        for (std::size_t i = 0; i < cl.items.size(); ++i) cl.items[i]->classSlot_ = static_cast<std::uint32_t>(i);
    }
    liveDirty_ = false;
}

void Engine::endFrame() {
    const double now = time_.time;
    for (auto& d : delayed_)
        if (d.due <= now + 1e-9) {
            destroyQueue_.push_back(d.object);
            // Resetting the reference makes it count as expired, so the clean-up below removes
            // this entry along with those whose object is already gone.
            d.object.reset();
        }
    delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(), [](const DelayedDestroy& d) { return d.object.expired(); }),
                   delayed_.end());
    // Walked by index because an onDestroy hook may queue more components, which are then handled
    // in this same pass. Components queued later, while objects are being destroyed, wait for the
    // next frame.
    for (std::size_t i = 0; i < componentDestroyQueue_.size(); ++i)
        if (auto c = componentDestroyQueue_[i].lock()) {
            destroyComponentNow(*c);
            auto& v = c->object().mutableComponents();
            v.erase(std::remove(v.begin(), v.end(), c), v.end());
        }
    componentDestroyQueue_.clear();
    for (std::size_t i = 0; i < destroyQueue_.size(); ++i)
        if (auto o = destroyQueue_[i].lock()) destroyNow(*o);
    destroyQueue_.clear();
    compactLive();

    for (auto& l : loads_)
        if (!l->done_ && l->stage_ == 2 && l->allowActivation) {
            l->done_ = true;
            l->progress_ = 1.f;
            if (!activateScene(*l->file_)) l->failed_ = true;
            l->file_.reset();
        }
    // A finished load stays listed as long as its requester still holds it; a use count of 1 means
    // that only this list does.
    loads_.erase(std::remove_if(loads_.begin(), loads_.end(), [](const auto& l) { return l->done_ && l.use_count() == 1; }),
                 loads_.end());
    if (!pendingScene_.empty()) {
        // The name is taken out before loading, so a loadScene call from an onCreate hook of the
        // new scene is kept and carried out at the end of the next frame.
        const std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        loadSceneNow(name);
    }
    settings_.endOfFrame();
    // Unscaled time, so notices keep moving while the time scale is 0.
    notices_.advance(time_.unscaledDeltaTime);
    takeNotices();
    input_.endFrame();
}

void Engine::takeNotices() {
    for (std::string& text : settings_.takeNotices()) notices_.post(std::move(text));
}

// Runs one frame of the given real length. At a time scale of 0 the frame number still rises and
// the hooks still run, so nextFrame waits go on while waits in seconds stand still.
void Engine::runFrame(float unscaledDeltaTime) {
    time_.unscaledDeltaTime = unscaledDeltaTime;
    time_.deltaTime = unscaledDeltaTime * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += unscaledDeltaTime;
    ++time_.frameCount;

    advanceLoads();
    runInput();
    // Before the other hook phases, so a component has had its onStart when its first onAnimate,
    // onPhysicsStep or onFrame comes.
    runStarts();
    runAnimation();
    runPhysics();
    runFrameHooks();
    physics_->carryRiders();
    // Timed calls and routines follow the frame hooks, so they see what onFrame changed in this
    // frame, and the overlay shows what they changed in turn.
    runTimers();
    runRoutines();
    runOverlay();
    endFrame();
}

} // namespace tg
