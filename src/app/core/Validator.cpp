/*
 * Loads scenes into detached object trees, checks them without running them, and collects each
 * broken rule as a line of text. validateScenes makes one Engine and one Checker, and Checker::run
 * takes the scenes in turn. For each it finds and builds the file, checks every object and
 * component, and then applies the rules for that kind of scene. The rule methods take no tree as a
 * parameter: they read roots_, contracts_ and scene_, which run sets first, so they work only when
 * called from within it. shippedScenes builds the usual list of scenes to hand to validateScenes.
 */
#include "app/core/Validator.h"

#include "animals/DeerMovement.h"
#include "animals/Enemy.h"
#include "animals/EnemyOrg.h"
#include "animals/WaypointAnimal.h"
#include "animals/WaypointGroup.h"
#include "menus/LevelIconController.h"
#include "menus/MenuManager.h"
#include "menus/MissionScenes.h"
#include "menus/MoveToMainMenu.h"
#include "mission/GameManagerScript.h"
#include "mission/LevelManager.h"
#include "mission/MissionTable.h"
#include "platform/ContractCheck.h"
#include "platform/Engine.h"
#include "platform/SceneLoader.h"
#include "platform/ScreenFader.h"
#include "platform/anim/ClipAnimation.h"
#include "platform/audio/AudioSource.h"
#include "platform/kit/Gun.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/SkinnedMesh.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "props/CarScript.h"
#include "targets/DamageManager.h"
#include "targets/InfraredTables.h"
#include "targets/MaterialScript.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace tg {
namespace {

using Roots = std::vector<std::shared_ptr<SceneObject>>;

// ---- walking detached trees ------------------------------------------------------------------

void walk(SceneObject& o, const std::function<void(SceneObject&)>& f) {
    // A parent comes before its children, so problems are reported in tree order. Active state is
    // not tested here, which matters because mission content and markers have to start inactive
    // and must still be checked.
    f(o);
    for (std::size_t i = 0; i < o.childCount(); ++i) walk(*o.child(i), f);
}

void walkAll(const Roots& roots, const std::function<void(SceneObject&)>& f) {
    for (const auto& r : roots) walk(*r, f);
}

// The dynamic_cast also matches classes derived from T, and an object with two such components
// gives two entries. The pointers are borrowed from the tree, so they are good only while `roots`
// lives.
template <class T>
std::vector<T*> allOf(const Roots& roots) {
    std::vector<T*> out;
    walkAll(roots, [&](SceneObject& o) {
        for (const auto& c : o.components())
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) out.push_back(t);
    });
    return out;
}

/// Whether `o` walks: an animal of the waypoint family, a deer or a shooter.
bool isMover(const SceneObject& o) {
    return o.get<WaypointAnimal>() || o.get<DeerMovement>() || o.get<Enemy>() || o.get<EnemyOrg>();
}

// ---- the checker -------------------------------------------------------------------------------

/// Walks a scene: every object's place and size, every component's own contract (its
/// checkContract), then the rules that span objects for the kind of scene it is.
class Checker {
public:
    Checker(Engine& engine, std::vector<std::string>& out) : engine_(engine), out_(out) {}

    // A scene that cannot be found or built gets a single line and none of the other checks, since
    // there is no tree to walk.
    void run(const SceneCheck& check) {
        scene_ = check.name;
        const auto path = engine_.scenePath(check.name);
        if (path.empty()) {
            report("/", "no such file in the scenes folder");
            return;
        }
        Roots roots;
        // Only SceneError becomes a report line. Any other exception leaves run and ends the whole
        // validation.
        try {
            auto file = SceneLoader::read(path, check.name);
            roots = SceneLoader::build(engine_, *file);
        } catch (const SceneError& e) {
            loadFailure(path, e.what());
            return;
        }
        // The rule methods dereference roots_, so it has to be set before any of them runs. Both
        // early returns above come before this point and leave it null.
        roots_ = &roots;
        ContractCheck contracts(engine_, roots, [this](const SceneObject* at, const std::string& what) {
            report(at ? at->path() : std::string("/"), what);
        });
        contracts_ = &contracts;
        walkAll(roots, [&](SceneObject& o) {
            placeAndSize(o);
            for (const auto& c : o.components()) {
                // The checker is told which component is being asked before that component's
                // contract runs; playerTags keeps the same order before checkWeaponRig.
                contracts.ask(*c);
                c->checkContract(contracts);
            }
        });
        // The rules that span objects run after every component has been asked, so their lines
        // come last in a scene's report.
        switch (check.kind) {
        case SceneCheck::Kind::Splash: splash(); break;
        case SceneCheck::Kind::Menu: menu(); break;
        case SceneCheck::Kind::Game: game(check.missions); break;
        case SceneCheck::Kind::Template:
            if (roots.size() != 1) report("/", "a template holds exactly one root object, this one has " + std::to_string(roots.size()));
            break;
        }
        // Both pointers refer to locals of this call, so they are cleared before those go away.
        contracts_ = nullptr;
        roots_ = nullptr;
    }

private:
    // An object with an empty path is shown as "/", which keeps the scene, path and message parts
    // in every line made here.
    void report(const std::string& objectPath, const std::string& what) {
        out_.push_back(scene_ + ": " + (objectPath.empty() ? "/" : objectPath) + ": " + what);
    }
    void report(const SceneObject& o, const std::string& what) { report(o.path(), what); }

    void loadFailure(const std::filesystem::path& file, const std::string& message) {
        // The loader names the file first; this report names the scene instead.
        std::string rest = message;
        const std::string prefix = file.string() + ": ";
        // rfind with position 0 is a starts-with test. For scene "2" read from "dir/2.json", the
        // message "dir/2.json: bad value" becomes "2: bad value"; a message without that prefix is
        // kept whole.
        if (rest.rfind(prefix, 0) == 0) rest = rest.substr(prefix.size());
        out_.push_back(scene_ + ": " + rest);
    }

    /// Positions and scales a float can hold and the physics can work with.
    void placeAndSize(const SceneObject& o) {
        if (!saneVector(o.localPosition())) report(o, "the position " + printVec3(o.localPosition()) + " is not a place in the world");
        // The finite tests are needed beside the length test, because a NaN length compares false
        // with 0.5 and would pass. A unit quaternion has length 1, so the limit leaves room for
        // rounding but refuses all zeros: (0, 0, 0, 0.4) is reported and (0, 0, 0, 0.6) is not.
        const Quat q = o.localRotation();
        if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w) ||
            glm::length(Vec4(q.x, q.y, q.z, q.w)) < 0.5f)
            report(o, "the rotation is not a turn");
        if (!saneVector(o.localScale())) report(o, "the scale " + printVec3(o.localScale()) + " is not a size");
    }

    /// The bindings of every button and slider in the scene, as "Component.op".
    std::set<std::string> bindings() const {
        // An operation bound several times appears once, which is enough for requiredBindings, as
        // it only asks whether a name is present.
        std::set<std::string> m;
        for (Button* b : allOf<Button>(*roots_))
            for (const auto& x : b->onClick) m.insert(x.component + "." + x.op);
        for (Slider* s : allOf<Slider>(*roots_))
            for (const auto& x : s->onValueChanged) m.insert(x.component + "." + x.op);
        return m;
    }

    std::vector<Component*> componentsNamed(std::string_view cls) const {
        std::vector<Component*> out;
        walkAll(*roots_, [&](SceneObject& o) {
            if (Component* c = componentNamed(o, cls)) out.push_back(c);
        });
        return out;
    }

    // ---- splash ----

    void splash() {
        // Any count but one is reported, zero included.
        const auto movers = allOf<MoveToMainMenu>(*roots_);
        if (movers.size() != 1) report("/", "a splash scene has one MoveToMainMenu, this one has " + std::to_string(movers.size()));
    }

    // ---- main menu ----

    void menu() {
        const auto managers = allOf<MenuManager>(*roots_);
        if (managers.size() != 1) report("/", "the menu has one MenuManager, this one has " + std::to_string(managers.size()));
        // One button for every mission, no more.
        std::map<int, const SceneObject*> seen;
        for (LevelIconController* lic : allOf<LevelIconController>(*roots_)) {
            // An icon with a level out of range is not entered in `seen`, so it cannot hide a
            // missing mission from the loop below.
            if (lic->level < 1 || lic->level > kMissionCount) continue;  // the button says so itself
            if (seen.count(lic->level)) report(lic->object(), "a second button for mission " + std::to_string(lic->level));
            else seen[lic->level] = &lic->object();
        }
        // Duplicates and gaps are found separately. If two buttons carry mission 4 and none
        // carries mission 5, the report has a line for the second button of 4 and another for the
        // missing 5.
        for (int n = 1; n <= kMissionCount; ++n)
            if (!seen.count(n)) report("/", "no level button for mission " + std::to_string(n));
    }

    // ---- game scene ----

    void game(const std::vector<int>& missions) {
        // With several objects of this name, `gui` ends up as the last one walked, and that is the
        // one asked for its GameManagerScript.
        SceneObject* gui = nullptr;
        int guis = 0;
        walkAll(*roots_, [&](SceneObject& o) {
            if (o.name() == "GUI_Manager") {
                gui = &o;
                ++guis;
            }
        });
        if (!gui) report("/", "no object named \"GUI_Manager\"");
        if (guis > 1) report("/", "more than one object named \"GUI_Manager\"");
        if (gui && !gui->get<GameManagerScript>()) report(*gui, "GUI_Manager carries no GameManagerScript");

        const auto lms = allOf<LevelManager>(*roots_);
        // Later rules need the one LevelManager to work from, so with none or several the game
        // checks stop here, and the material, fader, binding and mission rules are not reached.
        if (lms.size() != 1) {
            report("/", "a game scene has one LevelManager, this one has " + std::to_string(lms.size()));
            return;
        }
        LevelManager& lm = *lms.front();
        missionTables(lm, missions);
        if (allOf<MaterialScript>(*roots_).size() != 1) report("/", "a game scene has one MaterialScript");
        if (allOf<ScreenFader>(*roots_).empty()) report("/", "no ScreenFader");
        requiredBindings();
        bullets();
        vehicles();
        playerTags(lm);
        for (int m : missions) mission(lm, m);
    }

    /// The level manager's entries of the missions this scene holds.
    void missionTables(const LevelManager& lm, const std::vector<int>& missions) {
        const std::string at = lm.object().path();
        for (int m : missions) {
            // Missions count from 1 and the tables from 0, so mission 3 is entry [2]. A mission
            // number of 0 would wrap to the largest size_t and fail the size tests below instead
            // of reading out of range.
            const std::size_t i = static_cast<std::size_t>(m - 1);
            const std::string which = "[" + std::to_string(i) + "] (mission " + std::to_string(m) + ")";
            // The size test, then the null test, must come before activeSelf is asked, since an
            // entry may be absent or unassigned.
            if (i >= lm.level.size() || !lm.level[i]) report(at, "LevelManager.level" + which + " is not assigned");
            else if (lm.level[i]->activeSelf())
                report(*lm.level[i], "the level content of mission " + std::to_string(m) +
                                         " starts active; the briefing's dismissal brings it in");
            if (i >= lm.spawnPoint.size() || !lm.spawnPoint[i]) report(at, "LevelManager.spawnPoint" + which + " is not assigned");
            // Written as !(x > 0) so that NaN is reported along with zero and negative times. A
            // timers table too short to hold this mission is passed over.
            if (i < lm.timers.size() && !(lm.timers[i] > 0.f)) report(at, "LevelManager.timers" + which + " gives no time");
        }
    }

    void requiredBindings() {
        // These names have to match the "Component.op" form that bindings() builds, letter for
        // letter.
        const auto b = bindings();
        for (const char* op : {"GameManagerScript.PauseMenu", "LevelManager.InfraredFunc", "TextTyper.DeActive"})
            if (!b.count(op)) report("/", std::string("no button is bound to ") + op);
    }

    /// The shooting kit's guns fire the game's bullets.
    void bullets() {
        // A gun without a bullet template is passed over. Otherwise the template needs both
        // components on its prototype, and lacking either one is reported.
        for (Gun* g : allOf<Gun>(*roots_))
            if (g->bullet && (!g->bullet.prototype->get<RigidBody>() || !componentNamed(*g->bullet.prototype, "Brenn_Bullet")))
                report(g->object(), "the bullet template \"" + g->bullet.name + "\" needs a RigidBody and a Brenn_Bullet");
    }

    /// Vehicles are boarded by a collider tagged "person".
    void vehicles() {
        if (allOf<CarScript>(*roots_).empty()) return;
        bool person = false;
        // The tag and the collider must be on the same object; a "person" object whose collider
        // sits on a child does not count.
        walkAll(*roots_, [&](SceneObject& x) { person = person || (x.tag() == "person" && x.get<Collider>()); });
        if (!person)
            for (CarScript* car : allOf<CarScript>(*roots_)) report(car->object(), "no collider is tagged \"person\", so the player can never board");
    }

    void playerTags(const LevelManager& lm) {
        // Collects the roots of the trees in which player tags are allowed. Sniper references left
        // unassigned are skipped, so no null enters the set.
        std::set<const SceneObject*> rigs;
        for (const auto* r : {&lm.Sniper1, &lm.Sniper2, &lm.Sniper3, &lm.Sniper4})
            if (r->get()) rigs.insert(r->get());
        // A vehicle's gunner takes the player's place while the player rides it.
        for (CarScript* car : allOf<CarScript>(*roots_))
            if (SceneObject* gunner = car->rccCamera.get()) {
                // The gunner joins the allowed rigs whatever its tag, but only one tagged "Player"
                // is checked as a weapon rig.
                rigs.insert(gunner);
                if (gunner->tag() == "Player") {
                    // The walk over components is finished by now, so the car has to be named
                    // again as the one being asked; otherwise the rig check would follow the last
                    // component walked.
                    contracts_->ask(*car);
                    checkWeaponRig(*contracts_, *gunner, "the gunner of vehicle " + car->object().name(), false);
                }
            }
        // An object passes if it is a rig itself or lies anywhere below one. A "MainCamera" under
        // Sniper2 is accepted, while one at the scene's root is reported.
        auto inRig = [&](const SceneObject& o) {
            for (const SceneObject* r : rigs)
                if (&o == r || o.isDescendantOf(r)) return true;
            return false;
        };
        walkAll(*roots_, [&](SceneObject& o) {
            if ((o.tag() == "Player" || o.tag() == "MainCamera") && !inRig(o))
                report(o, "tagged \"" + o.tag() + "\" outside the weapon rigs; look-ups of the player would find it");
        });
    }

    // ---- one mission ----

    void mission(LevelManager& lm, int m) {
        const std::size_t i = static_cast<std::size_t>(m - 1);
        // Every later step reads the mission's content, so there is nothing more to check without
        // it.
        if (i >= lm.level.size() || !lm.level[i]) return;  // reported with the tables
        SceneObject& content = *lm.level[i];
        const std::string tag = "mission " + std::to_string(m);

        // Heart and brain markers, by the mission's child paths.
        for (const auto& a : markedAnimals(m)) {
            // childIndex counts among the direct children of the mission's content, so adding,
            // removing or reordering those children changes which animal is checked.
            SceneObject* animal = content.child(static_cast<std::size_t>(a.childIndex));
            if (!animal) {
                report(content, tag + ": no child " + std::to_string(a.childIndex) + " for an animal with markers");
                continue;
            }
            // There is no `continue` here: the object exists, so its marker paths are still
            // checked and one pass reports all that is wrong with it.
            if (!animal->get<DamageManager>())
                report(*animal, tag + ": child " + std::to_string(a.childIndex) + " carries markers but is no animal (no DamageManager)");
            const auto& paths = markerPaths(a.layout);
            for (int k = 0; k < 2; ++k) {
                const auto& p = paths[static_cast<std::size_t>(k)];
                SceneObject* marker = animal->childAt(p);
                const std::string what = std::string(k == 0 ? "first" : "second") + " marker (layout " +
                                         (a.layout == MarkerLayout::A ? "A" : "B") + ") at " + childPathText(p);
                if (!marker) report(*animal, tag + ": no " + what);
                else if (marker->activeSelf()) report(*marker, tag + ": the " + what + " starts active; infrared starts off");
            }
        }
        // Infrared skins.
        for (int k : skinnedDeer(m)) {
            SceneObject* deer = content.child(static_cast<std::size_t>(k));
            SceneObject* skin = deer ? deer->child(0) : nullptr;
            if (!skin || !skin->get<SkinnedMesh>())
                report(deer ? deer->path() : content.path(), tag + ": child " + std::to_string(k) + "/0 carries no SkinnedMesh to change skin");
        }
        // The route, the targets, the protected deer and the guarded zones.
        std::vector<SceneObject*> animals, prey, zones;
        int targets = 0;
        int routes = 0;
        // One walk gathers everything the rules below need. The `else` keeps an object tagged
        // "prey" out of the kill count even when it has a DamageManager, and movers with that tag
        // stay out of `animals` too.
        walk(content, [&](SceneObject& o) {
            if (o.get<WaypointGroup>()) ++routes;
            if (o.tag() == "prey") prey.push_back(&o);
            else if (o.get<DamageManager>()) ++targets;
            if (isMover(o) && o.tag() != "prey") animals.push_back(&o);
            if (componentNamed(o, "GameOverTrigger") || componentNamed(o, "GameOverTrigger10") || componentNamed(o, "DeerTriggered"))
                zones.push_back(&o);
        });
        // A mission in which nothing walks needs no route.
        if (routes == 0 && !animals.empty()) report(content, tag + ": the animals have no route (WaypointGroup) to walk");
        // Only a shortage is reported: with 5 asked for, 4 targets give a line and 6 do not. A
        // mission without a MissionInfo has no count to compare.
        if (const MissionInfo* info = missionInfo(m); info && targets < info->targets)
            report(content, tag + ": " + std::to_string(targets) + " animals to kill, the mission asks for " + std::to_string(info->targets));
        const bool hunted = std::any_of(animals.begin(), animals.end(), [](const SceneObject* a) {
            const WaypointAnimal* w = a->get<WaypointAnimal>();
            return w && w->prey;
        });
        // The count matters only when some WaypointAnimal has its prey flag set. Objects tagged
        // "prey" are still checked one by one below, hunted or not.
        if (hunted && prey.size() != 1)
            report(content, tag + ": animals hunt the protected deer, which needs exactly one object tagged \"prey\", found " +
                                std::to_string(prey.size()));
        for (SceneObject* p : prey) protectedDeer(*p, tag);
        // The protected deer is not in `animals`, so this rule does not clash with its own "prey"
        // tag.
        if (!zones.empty())
            for (SceneObject* a : animals)
                if (a->tag() != "Target") report(*a, tag + ": an animal in a mission with a guarded zone must be tagged \"Target\"");
    }

    void protectedDeer(SceneObject& p, const std::string& tag) {
        auto* clips = p.get<ClipAnimation>();
        if (!clips || !clips->hasClip("death")) report(p, tag + ": the protected deer needs a \"death\" clip on its own ClipAnimation");
        if (!p.get<AudioSource>()) report(p, tag + ": the protected deer needs an AudioSource for its death sound");
        if (p.childCount() == 0) report(p, tag + ": the protected deer needs a child 0 for its hunters to face");
        int zones = 0;
        // The walk starts at the deer itself, so a zone may sit on its root or anywhere below. The
        // two class names differ by a single letter: Hit_Body_Deer is required at least once, and
        // each Hit_Body_Beer is reported.
        walk(p, [&](SceneObject& o) {
            if (componentNamed(o, "Hit_Body_Deer")) ++zones;
            if (componentNamed(o, "Hit_Body_Beer"))
                report(o, tag + ": a zone of the protected deer must be a Hit_Body_Deer, or shooting it counts as a kill");
        });
        if (zones == 0) report(p, tag + ": the protected deer has no Hit_Body_Deer zones");
    }

    // The engine and the output list are held by reference and must outlive the checker.
    Engine& engine_;
    std::vector<std::string>& out_;
    std::string scene_;
    // Borrowed from the locals of run, and null before and after a check.
    const Roots* roots_ = nullptr;
    ContractCheck* contracts_ = nullptr;
};

} // namespace

ValidatorConfig shippedScenes(const std::filesystem::path& scenesDir) {
    ValidatorConfig c;
    c.scenesDir = scenesDir;
    c.scenes.push_back({"splash", SceneCheck::Kind::Splash, {}});
    c.scenes.push_back({"MainMenu", SceneCheck::Kind::Menu, {}});
    // Groups the missions by scene, so a scene that holds several is loaded once. Missions are
    // added in rising order, and the map puts the scenes in name order.
    std::map<std::string, std::vector<int>> byScene;
    for (int m = 1; m <= kMissionCount; ++m)
        if (const char* s = gameSceneForMission(m)) byScene[s].push_back(m);
    for (const auto& [name, missions] : byScene) c.scenes.push_back({name, SceneCheck::Kind::Game, missions});
    // Scenes already listed are remembered by name so that the folder scan does not add them again
    // as templates.
    std::set<std::string> named;
    for (const auto& s : c.scenes) named.insert(s.name);
    std::vector<std::string> rest;
    // With an error code passed, a folder that cannot be opened gives an empty range instead of an
    // exception. The scenes listed above then remain, without templates.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(scenesDir, ec)) {
        // The extension must be exactly ".json", and the stem becomes the scene name: "tree.json"
        // gives "tree".
        if (!e.is_regular_file() || e.path().extension() != ".json") continue;
        const std::string name = e.path().stem().string();
        if (!named.count(name)) rest.push_back(name);
    }
    // A directory is read in no set order, so sorting keeps the report the same from run to run.
    std::sort(rest.begin(), rest.end());
    for (const auto& n : rest) c.scenes.push_back({n, SceneCheck::Kind::Template, {}});
    return c;
}

std::vector<std::string> validateScenes(const ValidatorConfig& config) {
    std::vector<std::string> out;
    EngineConfig ec;
    ec.scenesDir = config.scenesDir;
    // One engine serves all the scenes. It and `out` are declared before the checker, which keeps
    // references to both.
    Engine engine(ec);
    Checker checker(engine, out);
    for (const auto& s : config.scenes) checker.run(s);
    return out;
}

} // namespace tg
