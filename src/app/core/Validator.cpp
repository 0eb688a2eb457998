#include "app/core/Validator.h"

#include "animals/AnimalClips.h"

#include "menus/Loadiing.h"
#include "menus/MenuManager.h"
#include "menus/MenuText.h"
#include "menus/MissionScenes.h"
#include "menus/MoveToMainMenu.h"
#include "mission/GameManagerScript.h"
#include "mission/LevelManager.h"
#include "mission/MissionTable.h"
#include "mission/SelfDamage.h"
#include "mission/TextTyper.h"
#include "mission/Timer.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SceneLoader.h"
#include "platform/ScreenFader.h"
#include "platform/anim/Animator.h"
#include "platform/anim/ClipAnimation.h"
#include "platform/audio/AudioSource.h"
#include "platform/kit/Gun.h"
#include "platform/kit/PlayerController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/ColorCurves.h"
#include "platform/render/SkinnedMesh.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "targets/InfraredTables.h"
#include "targets/MaterialScript.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>

namespace tg {
namespace {

using Roots = std::vector<std::shared_ptr<SceneObject>>;

// ---- reading fields by name ----------------------------------------------------------------
//
// The movement, shooter and hit-zone classes are read through their registered field
// descriptions, the same way scripts print them, so the checks follow the scene data rather
// than each class's C++ layout.

const FieldInfo* fieldInfo(const Component& c, std::string_view name) { return c.classInfo().field(name); }

std::optional<std::string> printed(const Component& c, std::string_view name) {
    const FieldInfo* f = fieldInfo(c, name);
    if (!f) return std::nullopt;
    return f->print(c);
}

std::optional<nlohmann::json> jsonField(const Component& c, std::string_view name) {
    auto p = printed(c, name);
    if (!p) return std::nullopt;
    nlohmann::json j = nlohmann::json::parse(*p, nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

std::optional<std::string> stringField(const Component& c, std::string_view name) {
    auto j = jsonField(c, name);
    if (!j || !j->is_string()) return std::nullopt;
    return j->get<std::string>();
}

std::optional<std::vector<std::string>> stringListField(const Component& c, std::string_view name) {
    auto j = jsonField(c, name);
    if (!j || !j->is_array()) return std::nullopt;
    std::vector<std::string> out;
    for (const auto& e : *j) out.push_back(e.is_string() ? e.get<std::string>() : std::string());
    return out;
}

bool boolField(const Component& c, std::string_view name) {
    auto p = printed(c, name);
    return p && *p == "true";
}

std::optional<int> intField(const Component& c, std::string_view name) {
    auto j = jsonField(c, name);
    if (!j || !j->is_number_integer()) return std::nullopt;
    return j->get<int>();
}

/// The entries of a printed list ("[a, b]"): how many there are and which are unset ("null").
struct ListShape {
    std::size_t count = 0;
    std::size_t unset = 0;
};
std::optional<ListShape> listShape(const Component& c, std::string_view name) {
    auto p = printed(c, name);
    if (!p || p->size() < 2 || p->front() != '[' || p->back() != ']') return std::nullopt;
    ListShape s;
    const std::string inner = p->substr(1, p->size() - 2);
    if (inner.empty()) return s;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = inner.find(", ", start);
        const std::string item = inner.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        ++s.count;
        if (item == "null") ++s.unset;
        if (comma == std::string::npos) break;
        start = comma + 2;
    }
    return s;
}

Component* componentNamed(const SceneObject& o, std::string_view cls) {
    for (const auto& c : o.components())
        if (!c->destroyed() && c->classInfo().isA(cls)) return c.get();
    return nullptr;
}

// ---- walking detached trees ------------------------------------------------------------------

void walk(SceneObject& o, const std::function<void(SceneObject&)>& f) {
    f(o);
    for (std::size_t i = 0; i < o.childCount(); ++i) walk(*o.child(i), f);
}

void walkAll(const Roots& roots, const std::function<void(SceneObject&)>& f) {
    for (const auto& r : roots) walk(*r, f);
}

SceneObject* findPath(const Roots& roots, const std::string& p) { return findInRoots(roots, p); }

template <class T>
T* inTree(const SceneObject& o) {
    return o.getInChildren<T>(true);
}

template <class T>
std::vector<T*> allOf(const Roots& roots) {
    std::vector<T*> out;
    walkAll(roots, [&](SceneObject& o) {
        for (const auto& c : o.components())
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) out.push_back(t);
    });
    return out;
}

SceneObject* topmost(SceneObject& o) {
    SceneObject* t = &o;
    while (t->parent()) t = t->parent();
    return t;
}

ClipAnimation* firstClipsInTree(SceneObject& o) {
    if (auto* c = o.get<ClipAnimation>()) return c;
    for (std::size_t i = 0; i < o.childCount(); ++i)
        if (auto* c = firstClipsInTree(*o.child(i))) return c;
    return nullptr;
}

const AnimClip* clipOf(const ClipAnimation& a, const std::string& name) {
    for (const auto& c : a.clips)
        if (c.name == name) return &c;
    return nullptr;
}

// ---- what each movement class plays ------------------------------------------------------------

struct MoverClips {
    const char* cls;
    std::vector<const char*> clips;      // single clip names
    std::vector<std::pair<const char*, std::size_t>> lists;  // clip lists and their least length
    const char* sounds;                  // sound list that needs two entries, or nullptr
    enum class Where { Own, OwnOrChildren, Myself } where;
    bool charges;                        // roars before charging: its roar clip must end by itself
};

const std::vector<MoverClips>& moverTable() {
    using W = MoverClips::Where;
    static const std::vector<MoverClips> t = {
        {"AnimalMovement", {"RunPose", "roarPose", "walkPose", "preyAttackAnim"}, {{"IdlePose", 1}, {"attackAnimations", 2}}, "animalSounds", W::Own, true},
        {"AnimalMovementFree", {"RunPose", "roarPose", "walkPose", "preyAttackAnim"}, {{"IdlePose", 1}, {"attackAnimations", 2}}, "animalSounds", W::Own, true},
        {"LoinMovement", {"RunPose", "roarPose", "walkPose", "preyAttackAnim"}, {{"IdlePose", 1}, {"attackAnimations", 2}}, "loinSounds", W::Own, true},
        {"BearMovement", {"RunPose", "roarPose", "walkPose", "preyAttackAnim"}, {{"IdlePose", 1}, {"attackAnimations", 2}}, "loinSounds", W::Own, true},
        {"WolfMovement", {"RunPose", "roarPose", "walkPose", "preyAttackAnim"}, {{"IdlePose", 1}, {"attackAnimations", 1}}, "wolfSounds", W::Own, true},
        {"DeerMovement", {"RunPose", "IdlePose1", "walkPose"}, {}, nullptr, W::OwnOrChildren, false},
        {"Enemy", {"IdlePose", "RunPose", "chasePose", "aimPose", "shootPose"}, {}, nullptr, W::Myself, false},
        {"EnemyOrg", {"IdlePose", "RunPose", "chasePose", "shootPose"}, {}, nullptr, W::Myself, false},
    };
    return t;
}

const MoverClips* moverOf(const SceneObject& o, Component** which) {
    for (const auto& m : moverTable())
        if (Component* c = componentNamed(o, m.cls)) {
            if (which) *which = c;
            return &m;
        }
    return nullptr;
}

// ---- the checker -------------------------------------------------------------------------------

class Checker {
public:
    Checker(Engine& engine, std::vector<std::string>& out) : engine_(engine), out_(out) {}

    void run(const SceneCheck& check) {
        scene_ = check.name;
        const auto path = engine_.scenePath(check.name);
        if (path.empty()) {
            report("/", "no such file in the scenes folder");
            return;
        }
        Roots roots;
        try {
            auto file = SceneLoader::read(path, check.name);
            roots = SceneLoader::build(engine_, *file);
        } catch (const SceneError& e) {
            loadFailure(path, e.what());
            return;
        }
        roots_ = &roots;
        switch (check.kind) {
        case SceneCheck::Kind::Splash: splash(); break;
        case SceneCheck::Kind::Menu: menu(); break;
        case SceneCheck::Kind::Game: game(check.missions); break;
        case SceneCheck::Kind::Template:
            if (roots.size() != 1) report("/", "a template holds exactly one root object, this one has " + std::to_string(roots.size()));
            break;
        }
        // Whatever the kind, every animal, shooter and hit zone in it must work.
        walkAll(roots, [&](SceneObject& o) {
            creature(o);
            sounds(o);
        });
        roots_ = nullptr;
    }

private:
    void report(const std::string& objectPath, const std::string& what) {
        out_.push_back(scene_ + ": " + (objectPath.empty() ? "/" : objectPath) + ": " + what);
    }
    void report(const SceneObject& o, const std::string& what) { report(o.path(), what); }

    void loadFailure(const std::filesystem::path& file, const std::string& message) {
        // The loader names the file first; this report names the scene instead.
        std::string rest = message;
        const std::string prefix = file.string() + ": ";
        if (rest.rfind(prefix, 0) == 0) rest = rest.substr(prefix.size());
        out_.push_back(scene_ + ": " + rest);
    }

    SceneObject* refObject(const Ref<SceneObject>& r, const std::string& owner, const char* field) {
        if (!r) report(owner, std::string(field) + " is not assigned");
        return r.get();
    }

    /// The bindings of every button and slider in the scene, as "Component.op".
    std::multimap<std::string, const Binding*> bindings() const {
        std::multimap<std::string, const Binding*> m;
        for (Button* b : allOf<Button>(*roots_))
            for (const auto& x : b->onClick) m.emplace(x.component + "." + x.op, &x);
        for (Slider* s : allOf<Slider>(*roots_))
            for (const auto& x : s->onValueChanged) m.emplace(x.component + "." + x.op, &x);
        return m;
    }

    static bool bindsTo(const Button& b, const std::string& component, const std::string& op) {
        for (const auto& x : b.onClick)
            if (x.component == component && x.op == op) return true;
        return false;
    }

    /// A button inside `panel` bound to component.op.
    bool panelHasButton(const SceneObject& panel, const std::string& component, const std::string& op) const {
        std::vector<Button*> buttons;
        panel.getAllInChildren<Button>(buttons, true);
        for (Button* b : buttons)
            if (bindsTo(*b, component, op)) return true;
        return false;
    }

    void needPanelButton(SceneObject* panel, const char* panelName, const std::string& component, const std::string& op) {
        if (!panel) return;
        if (!panelHasButton(*panel, component, op))
            report(*panel, std::string(panelName) + " has no button bound to " + component + "." + op);
    }

    // ---- splash ----

    void splash() {
        auto movers = allOf<MoveToMainMenu>(*roots_);
        if (movers.size() != 1) {
            report("/", "a splash scene has one MoveToMainMenu, this one has " + std::to_string(movers.size()));
            return;
        }
        MoveToMainMenu& m = *movers.front();
        if (!m.object().get<AudioSource>()) report(m.object(), "MoveToMainMenu needs the splash sound's AudioSource on its object");
        if (m.MainScene.empty()) report(m.object(), "MoveToMainMenu.MainScene names no scene");
        else if (!std::filesystem::is_regular_file(engine_.scenesDir() / (m.MainScene + ".json")))
            report(m.object(), "MoveToMainMenu.MainScene: no scene \"" + m.MainScene + "\"");
    }

    // ---- main menu ----

    void menu() {
        auto managers = allOf<MenuManager>(*roots_);
        if (managers.size() != 1) {
            report("/", "the menu has one MenuManager, this one has " + std::to_string(managers.size()));
            return;
        }
        MenuManager& mm = *managers.front();
        const std::string at = mm.object().path();
        if (!mm.object().get<AudioSource>()) report(at, "MenuManager needs the music's AudioSource on its object");
        SceneObject* light = nullptr;
        int lights = 0;
        walkAll(*roots_, [&](SceneObject& o) {
            if (o.name() == "Directional Light") {
                light = &o;
                ++lights;
            }
        });
        if (!light) report("/", "no object named \"Directional Light\" (the click sound)");
        else if (!light->get<AudioSource>()) report(*light, "the click sound needs an AudioSource");
        if (lights > 1) report("/", "more than one object named \"Directional Light\"");

        for (auto [field, ref] : {std::pair{"mainMenuPanel", &mm.mainMenuPanel}, {"weaponsPanel", &mm.weaponsPanel},
                                  {"levelSelectionPanel", &mm.levelSelectionPanel}, {"settingsPanel", &mm.settingsPanel},
                                  {"LoadingPanel", &mm.LoadingPanel}, {"GunsParents", &mm.GunsParents},
                                  {"ResultImage", &mm.ResultImage}})
            refObject(*ref, at, field);
        if (!mm.coins) report(at, "coins is not assigned");
        if (!mm.musicButton) report(at, "musicButton is not assigned");
        else if (!mm.musicButton->object().get<Image>()) report(mm.musicButton->object(), "the music button needs an Image to show its state");
        if (mm.musicOn.empty() || mm.musicOff.empty()) report(at, "musicOn and musicOff name the music button's two images");
        for (auto [field, ref] : {std::pair{"UnsuffiecentBalance", &mm.UnsuffiecentBalance}, {"PurchaseSuccesfully", &mm.PurchaseSuccesfully}}) {
            if (!*ref) {
                report(at, std::string(field) + " is not assigned");
                continue;
            }
            SceneObject& o = (*ref)->object();
            if (o.activeSelf()) report(o, std::string(field) + " starts shown; the shop shows it");
            if (!componentNamed(o, "PurchaseFadeOut")) report(o, std::string(field) + " needs a PurchaseFadeOut to hide again");
        }
        if (SceneObject* r = mm.ResultImage.get()) {
            if (!inTree<Text>(*r)) report(*r, "the reward message needs a Text on it or below it");
            if (r->activeSelf()) report(*r, "the reward message starts shown");
        }
        if (SceneObject* s = mm.settingsPanel.get())
            if (!s->get<Animator>()) report(*s, "the settings panel needs an Animator (\"PauseMenuOff\")");
        if (SceneObject* l = mm.LoadingPanel.get()) {
            if (l->activeSelf()) report(*l, "the loading panel must start hidden, or it reads the mission before it is chosen");
            Loadiing* ld = l->get<Loadiing>();
            if (!ld) report(*l, "the loading panel needs a Loadiing");
            else {
                if (!ld->loading) report(*l, "Loadiing.loading is not assigned");
                if (!ld->loadTxt) report(*l, "Loadiing.loadTxt is not assigned");
                if (!(ld->speed > 0.f)) report(*l, "Loadiing.speed must be above 0, or the bar never fills");
            }
        }
        weaponShop(mm);
        levelButtons();
        std::string menuPanelName = mm.weaponsPanel ? mm.weaponsPanel->name() : std::string();
        if (!menuPanelName.empty() && menuPanelName != "Weapons")
            report(*mm.weaponsPanel, "the shop panel is named \"Weapons\" so that opening it shows the rifles");
    }

    void weaponShop(MenuManager& mm) {
        SceneObject* panel = mm.weaponsPanel.get();
        if (!panel) return;
        if (mm.guns.size() != 4) report(mm.object(), "guns holds " + std::to_string(mm.guns.size()) + " models, the shop has 4 rifles");
        for (std::size_t i = 0; i < mm.guns.size(); ++i)
            if (!mm.guns[i]) report(mm.object(), "guns[" + std::to_string(i) + "] is not assigned");
            else if (mm.GunsParents && !mm.guns[i]->isDescendantOf(mm.GunsParents.get()))
                report(*mm.guns[i], "a rifle model sits outside GunsParents");
        bool anyUsable = false;
        int shown = 0;
        for (std::size_t i = 0; i < panel->childCount(); ++i) {
            SceneObject& e = *panel->child(i);
            if (i < 4) {
                const std::string want = std::to_string(i + 1);
                if (e.name() != want) {
                    report(e, "child " + std::to_string(i) + " of the shop must be the weapon entry \"" + want + "\"");
                    continue;
                }
                if (e.activeSelf()) ++shown;
                weaponEntry(e, anyUsable);
            } else if (e.name().size() < 2) {
                report(e, "only the weapon entries \"1\" to \"4\" have one-letter names in the shop");
            }
        }
        if (panel->childCount() < 4) report(*panel, "the shop holds fewer than the four weapon entries");
        if (shown != 1) report(*panel, std::to_string(shown) + " weapon entries start shown, the shop shows one at a time");
        if (!anyUsable) report(*panel, "no weapon is usable without buying one, so a new player can never start a mission");
    }

    void weaponEntry(SceneObject& e, bool& anyUsable) {
        SceneObject* price = e.find("GunPrice");
        if (!price) report(e, "no \"GunPrice\" label");
        else if (Text* t = inTree<Text>(*price); !t) report(*price, "the price label has no Text");
        else if (!parseDecimal(t->text)) report(*price, "the price \"" + t->text + "\" is not a plain decimal number");
        SceneObject* select = e.find("Select");
        Image* selectImage = select ? select->get<Image>() : nullptr;
        if (!select) report(e, "no \"Select\" button");
        else {
            Button* b = select->get<Button>();
            if (!b || !bindsTo(*b, "MenuManager", "SelectWeapon")) report(*select, "the select button is not bound to MenuManager.SelectWeapon");
            if (!selectImage) report(*select, "the select button needs an Image (it is switched on when the rifle is owned)");
        }
        SceneObject* buy = nullptr;
        for (std::size_t k = 0; k < e.childCount(); ++k)
            if (Button* b = e.child(k)->get<Button>(); b && bindsTo(*b, "MenuManager", "BuyWeapon")) buy = e.child(k);
        if (buy) {
            if (!componentNamed(*buy, "UnlockWeapons")) report(*buy, "the buy button needs an UnlockWeapons");
            else if (auto p = printed(*componentNamed(*buy, "UnlockWeapons"), "select"); !p || *p != (select ? select->path() : "?"))
                report(*buy, "UnlockWeapons.select must be this entry's select button");
            if (selectImage && selectImage->enabled()) report(*select, "a rifle for sale starts with its select button usable");
        } else if (selectImage && selectImage->enabled()) {
            anyUsable = true;
        } else if (selectImage) {
            report(e, "the rifle has neither a buy button nor a usable select button");
        }
    }

    void levelButtons() {
        std::map<int, Component*> seen;
        walkAll(*roots_, [&](SceneObject& o) {
            Component* lic = componentNamed(o, "LevelIconController");
            if (!lic) return;
            const int level = intField(*lic, "level").value_or(0);
            if (level < 1 || level > kMissionCount) report(o, "LevelIconController.level " + std::to_string(level) + " is no mission");
            else if (seen.count(level)) report(o, "a second button for mission " + std::to_string(level));
            else seen[level] = lic;
            Button* b = o.get<Button>();
            if (!b) report(o, "a level button needs a Button");
            else {
                bool ok = false;
                for (const auto& x : b->onClick)
                    if (x.component == "MenuManager" && x.op == "PlayLevel" && !x.arg.empty() && x.arg.asInt() == level) ok = true;
                if (!ok) report(o, "the level button is not bound to MenuManager.PlayLevel with " + std::to_string(level));
            }
            if (o.childCount() < 2) report(o, "a level button needs its lock look (child 0) and its unlocked look (child 1)");
            else {
                if (!o.child(0)->activeSelf()) report(*o.child(0), "the lock look starts shown");
                if (o.child(1)->activeSelf()) report(*o.child(1), "the unlocked look starts hidden");
            }
        });
        for (int n = 1; n <= kMissionCount; ++n)
            if (!seen.count(n)) report("/", "no level button for mission " + std::to_string(n));
    }

    // ---- game scene ----

    void game(const std::vector<int>& missions) {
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
        GameManagerScript* gm = gui ? gui->get<GameManagerScript>() : nullptr;
        if (gui && !gm) report(*gui, "GUI_Manager carries no GameManagerScript");
        if (gm) gameManager(*gm);

        auto lms = allOf<LevelManager>(*roots_);
        if (lms.size() != 1) {
            report("/", "a game scene has one LevelManager, this one has " + std::to_string(lms.size()));
            return;
        }
        LevelManager& lm = *lms.front();
        levelManager(lm, missions);
        if (allOf<MaterialScript>(*roots_).size() != 1) report("/", "a game scene has one MaterialScript");
        else if (allOf<MaterialScript>(*roots_).front()->DeerMat.size() < 2)
            report(allOf<MaterialScript>(*roots_).front()->object(), "MaterialScript.DeerMat needs the normal and the infrared skin");
        if (allOf<ScreenFader>(*roots_).empty()) report("/", "no ScreenFader");
        requiredBindings();
        props();
        playerTags(lm);
        for (int m : missions) mission(lm, m);
    }

    void gameManager(GameManagerScript& gm) {
        const std::string at = gm.object().path();
        if (!gm.zoomSlider) report(at, "zoomSlider is not assigned");
        else {
            bool bound = false;
            for (const auto& x : gm.zoomSlider->onValueChanged) bound = bound || (x.component == "GameManagerScript" && x.op == "ChangeZoom");
            if (!bound) report(gm.zoomSlider->object(), "the zoom slider is not bound to GameManagerScript.ChangeZoom");
        }
        refObject(gm.deerImg, at, "deerImg");
        refObject(gm.forestSound, at, "forestSound");
        refObject(gm.actionCam, at, "actionCam");
        if (SceneObject* t = refObject(gm.timer, at, "timer"))
            if (!t->get<Timer>()) report(*t, "the countdown display carries no Timer");
        if (SceneObject* p = refObject(gm.PauseMenuPanel, at, "PauseMenuPanel")) {
            if (p->activeSelf()) report(*p, "the pause panel starts shown");
            needPanelButton(p, "the pause panel", "GameManagerScript", "Resume");
        }
        if (SceneObject* p = refObject(gm.gameOverPanel, at, "gameOverPanel")) {
            if (p->activeSelf()) report(*p, "the game-over panel starts shown");
            needPanelButton(p, "the game-over panel", "GameManagerScript", "Replay");
            needPanelButton(p, "the game-over panel", "GameManagerScript", "Home");
        }
        if (SceneObject* p = refObject(gm.levelCompletePanel, at, "levelCompletePanel")) {
            if (p->activeSelf()) report(*p, "the level-complete panel starts shown");
            needPanelButton(p, "the level-complete panel", "GameManagerScript", "NextLevel");
        }
    }

    /// Vehicles, gates, guns, the clock and the infrared curves.
    void props() {
        for (Component* car : componentsNamed("CarScript")) {
            SceneObject& o = car->object();
            const std::string& n = o.name();
            if (n.size() != 1 || n[0] < '1' || n[0] > '6') report(o, "a vehicle is named by its number, \"1\" to \"6\"");
            bool trigger = false;
            for (const auto& c : o.components())
                if (auto* col = dynamic_cast<Collider*>(c.get())) trigger = trigger || col->isTrigger;
            if (!trigger) report(o, "CarScript boards through a trigger collider on its object");
            for (const char* f : {"rccCamera", "vehiclePanel", "person"})
                if (auto p = printed(*car, f); !p || *p == "null") report(o, std::string("CarScript.") + f + " is not assigned");
            if (auto inner = listShape(*car, "innerPanels"); !inner || inner->count < 6 || inner->unset)
                report(o, "CarScript.innerPanels needs one panel for each of the six vehicles");
            bool person = false;
            walkAll(*roots_, [&](SceneObject& x) {
                if (x.tag() == "person" && x.get<Collider>()) person = true;
            });
            if (!person) report(o, "no collider is tagged \"person\", so the player can never board");
        }
        for (Component* w : componentsNamed("WallAnimation")) {
            auto p = printed(*w, "wall");
            SceneObject* wall = p && *p != "null" ? findPath(*roots_, *p) : nullptr;
            if (!wall) report(w->object(), "WallAnimation.wall is not assigned");
            else if (!wall->get<Animator>()) report(*wall, "the gate's wall needs an Animator to move it");
        }
        for (Gun* g : allOf<Gun>(*roots_)) {
            if (g->zoomSteps.empty()) report(g->object(), "the gun has no zoom steps");
            if (!g->bullet) report(g->object(), "the gun has no bullet template");
            else if (!g->bullet.prototype->get<RigidBody>() || !componentNamed(*g->bullet.prototype, "Brenn_Bullet"))
                report(g->object(), "the bullet template \"" + g->bullet.name + "\" needs a RigidBody and a Brenn_Bullet");
            if (!(g->fireRate > 0.f)) report(g->object(), "the gun's fireRate must be above 0");
        }
        for (Timer* t : allOf<Timer>(*roots_)) {
            if (!t->clockAnim) report(t->object(), "Timer.clockAnim is not assigned");
            else if (t->clockAnim->enabled()) report(t->clockAnim->object(), "the clock's warning starts enabled; it starts below 10 seconds");
            if (!t->object().get<Text>()) report(t->object(), "the countdown shows its time in a Text on its own object");
        }
        for (ColorCurves* cc : allOf<ColorCurves>(*roots_))
            for (const auto* curve : {&cc->red, &cc->green, &cc->blue})
                if (curve->size() != 5 || std::any_of(curve->begin(), curve->end(), [](float v) { return v < 0.f || v > 1.f; })) {
                    report(cc->object(), "each colour curve gives five values from 0 to 1");
                    break;
                }
        for (Component* sp : componentsNamed("DeerSpawning")) {
            auto p = jsonField(*sp, "deerInstance");
            if (!p || !p->is_string()) report(sp->object(), "DeerSpawning.deerInstance names no template");
            else if (auto proto = engine_.loadTemplate(p->get<std::string>()); proto && !componentNamed(*proto, "DamageManager"))
                report(sp->object(), "DeerSpawning copies \"" + p->get<std::string>() + "\", which cannot be killed (no DamageManager), so the mission never ends");
        }
    }

    void requiredBindings() {
        const auto b = bindings();
        for (const char* op : {"GameManagerScript.PauseMenu", "LevelManager.InfraredFunc", "TextTyper.DeActive"})
            if (!b.count(op)) report("/", std::string("no button is bound to ") + op);
    }

    void levelManager(LevelManager& lm, const std::vector<int>& missions) {
        const std::string at = lm.object().path();
        auto* typer = lm.object().get<TextTyper>();
        if (!typer) report(at, "the level object carries no TextTyper for the briefing");
        else briefing(*typer);
        for (auto [name, size] : {std::pair{"level", lm.level.size()}, {"spawnPoint", lm.spawnPoint.size()}, {"timers", lm.timers.size()}})
            if (size != static_cast<std::size_t>(kMissionCount))
                report(at, std::string("LevelManager.") + name + " holds " + std::to_string(size) + " entries, one per mission makes " +
                               std::to_string(kMissionCount));
        for (int m : missions) {
            const std::size_t i = static_cast<std::size_t>(m - 1);
            const std::string which = "[" + std::to_string(i) + "] (mission " + std::to_string(m) + ")";
            if (i >= lm.level.size() || !lm.level[i]) report(at, "LevelManager.level" + which + " is not assigned");
            else if (lm.level[i]->activeSelf()) report(*lm.level[i], "the level content of mission " + std::to_string(m) + " starts active; the briefing's dismissal brings it in");
            if (i >= lm.spawnPoint.size() || !lm.spawnPoint[i]) report(at, "LevelManager.spawnPoint" + which + " is not assigned");
            if (i >= lm.timers.size()) continue;
            if (!(lm.timers[i] > 0.f)) report(at, "LevelManager.timers" + which + " gives no time");
        }
        const Ref<SceneObject>* rigs[] = {&lm.Sniper1, &lm.Sniper2, &lm.Sniper3, &lm.Sniper4};
        for (int k = 0; k < 4; ++k) {
            const std::string field = "Sniper" + std::to_string(k + 1);
            if (SceneObject* rig = refObject(*rigs[k], at, field.c_str())) weaponRig(*rig, field);
        }
        if (!lm.remainingDeers) report(at, "remainingDeers is not assigned");
        if (!lm.canvas) report(at, "canvas is not assigned");
    }

    void briefing(TextTyper& t) {
        const std::string at = t.object().path();
        if (!t.textComp) report(at, "TextTyper.textComp is not assigned");
        else if (!t.textComp->text.empty()) report(t.textComp->object(), "the briefing text must start empty, or its button never shows");
        if (SceneObject* p = refObject(t.Instructions, at, "TextTyper.Instructions"); p && p->activeSelf())
            report(*p, "the briefing panel starts shown; the mission opens it");
        if (SceneObject* c = refObject(t.controlsCanvas, at, "TextTyper.controlsCanvas"); c && !c->get<Canvas>())
            report(*c, "the touch controls object carries no Canvas");
        refObject(t.Dimg, at, "TextTyper.Dimg");
        if (SceneObject* tm = refObject(t.timer, at, "TextTyper.timer")) {
            if (!tm->get<Timer>()) report(*tm, "the countdown display carries no Timer");
            if (tm->activeSelf()) report(*tm, "the countdown display starts shown; the countdown would run during the briefing");
        }
        if (SceneObject* b = refObject(t.button, at, "TextTyper.button")) {
            Button* btn = b->get<Button>();
            if (!btn || !bindsTo(*btn, "TextTyper", "DeActive")) report(*b, "the briefing button is not bound to TextTyper.DeActive");
            if (b->activeSelf()) report(*b, "the briefing button starts shown; it shows when the text is typed");
        }
    }

    std::vector<Component*> componentsNamed(std::string_view cls) const {
        std::vector<Component*> out;
        walkAll(*roots_, [&](SceneObject& o) {
            if (Component* c = componentNamed(o, cls)) out.push_back(c);
        });
        return out;
    }

    void weaponRig(SceneObject& rig, const std::string& field, bool chosenByLevel = true) {
        if (rig.tag() != "Player") report(rig, field + " is not tagged \"Player\"");
        if (rig.activeSelf()) report(rig, field + " starts active; " + (chosenByLevel ? "the level manager activates the chosen one" : "boarding activates it"));
        if (rig.childCount() < 2) report(rig, field + " needs child 0 (what animals face) and child 1 (what shooters aim at)");
        if (!rig.get<SelfDamage>()) report(rig, field + " carries no SelfDamage");
        else if (!rig.get<SelfDamage>()->healthFill) report(rig, field + ": SelfDamage.healthFill is not assigned");
        if (!rig.get<PlayerController>()) report(rig, field + " carries no PlayerController");
        if (!rig.get<AudioSource>()) report(rig, field + " carries no AudioSource for the hurt sound");
        if (!inTree<Gun>(rig)) report(rig, field + " has no Gun");
        if (!inTree<Camera>(rig)) report(rig, field + " has no Camera");
        int mainCams = 0;
        walk(rig, [&](SceneObject& o) {
            if (o.tag() != "MainCamera") return;
            ++mainCams;
            if (!o.get<Camera>()) report(o, "the object tagged \"MainCamera\" carries no Camera");
            ColorCurves* cc = o.get<ColorCurves>();
            if (!cc) report(o, "the main camera carries no ColorCurves for the infrared view");
            else if (cc->enabled()) report(o, "the infrared ColorCurves starts enabled; infrared starts off");
        });
        if (mainCams != 1) report(rig, field + " holds " + std::to_string(mainCams) + " objects tagged \"MainCamera\", it needs one");
    }

    void playerTags(LevelManager& lm) {
        std::set<const SceneObject*> rigs;
        for (const auto* r : {&lm.Sniper1, &lm.Sniper2, &lm.Sniper3, &lm.Sniper4})
            if (r->get()) rigs.insert(r->get());
        // A vehicle's gunner takes the player's place while the player rides it.
        for (Component* car : componentsNamed("CarScript"))
            if (auto p = printed(*car, "rccCamera"); p && *p != "null")
                if (SceneObject* gunner = findPath(*roots_, *p)) {
                    rigs.insert(gunner);
                    if (gunner->tag() == "Player") weaponRig(*gunner, "the gunner of vehicle " + car->object().name(), false);
                }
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
        if (i >= lm.level.size() || !lm.level[i]) return;  // reported with the arrays
        SceneObject& content = *lm.level[i];
        const std::string tag = "mission " + std::to_string(m);

        // Heart and brain markers.
        for (const auto& a : markedAnimals(m)) {
            SceneObject* animal = content.child(static_cast<std::size_t>(a.childIndex));
            if (!animal) {
                report(content, tag + ": no child " + std::to_string(a.childIndex) + " for an animal with markers");
                continue;
            }
            if (!componentNamed(*animal, "DamageManager"))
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
        // The route.
        std::vector<SceneObject*> animals, prey, zones;
        int targets = 0;
        int routes = 0;
        walk(content, [&](SceneObject& o) {
            if (componentNamed(o, "WaypointGroup")) {
                ++routes;
                if (o.childCount() == 0) report(o, tag + ": the route has no waypoints");
            }
            if (o.tag() == "prey") prey.push_back(&o);
            else if (componentNamed(o, "DamageManager")) ++targets;
            if (moverOf(o, nullptr) && o.tag() != "prey") animals.push_back(&o);
            if (componentNamed(o, "GameOverTrigger") || componentNamed(o, "GameOverTrigger10") || componentNamed(o, "DeerTriggered"))
                zones.push_back(&o);
        });
        if (routes == 0 && !animals.empty()) report(content, tag + ": the animals have no route (WaypointGroup) to walk");
        if (const MissionInfo* info = missionInfo(m); info && targets < info->targets)
            report(content, tag + ": " + std::to_string(targets) + " animals to kill, the mission asks for " + std::to_string(info->targets));
        // The protected deer.
        bool hunted = false;
        for (SceneObject* a : animals) {
            Component* mv = nullptr;
            moverOf(*a, &mv);
            if (mv && boolField(*mv, "prey")) hunted = true;
        }
        if (hunted && prey.size() != 1) report(content, tag + ": animals hunt the protected deer, which needs exactly one object tagged \"prey\", found " + std::to_string(prey.size()));
        for (SceneObject* p : prey) protectedDeer(*p, tag);
        // Guarded zones.
        for (SceneObject* z : zones) {
            bool trigger = false;
            for (const auto& c : z->components())
                if (auto* col = dynamic_cast<Collider*>(c.get())) trigger = trigger || col->isTrigger;
            if (!trigger) report(*z, tag + ": a guarded zone needs a trigger collider");
            if (componentNamed(*z, "DeerTriggered")) {
                auto* clips = z->get<ClipAnimation>();
                if (!clips || !clipOf(*clips, "death")) report(*z, tag + ": DeerTriggered plays \"death\" on its own clip animation");
            }
        }
        if (!zones.empty())
            for (SceneObject* a : animals)
                if (a->tag() != "Target") report(*a, tag + ": an animal in a mission with a guarded zone must be tagged \"Target\"");
    }

    void protectedDeer(SceneObject& p, const std::string& tag) {
        auto* clips = p.get<ClipAnimation>();
        if (!clips || !clipOf(*clips, "death")) report(p, tag + ": the protected deer needs a \"death\" clip on its own ClipAnimation");
        if (!p.get<AudioSource>()) report(p, tag + ": the protected deer needs an AudioSource for its death sound");
        if (p.childCount() == 0) report(p, tag + ": the protected deer needs a child 0 for its hunters to face");
        int zones = 0;
        walk(p, [&](SceneObject& o) {
            if (componentNamed(o, "Hit_Body_Deer")) ++zones;
            if (componentNamed(o, "Hit_Body_Beer")) report(o, tag + ": a zone of the protected deer must be a Hit_Body_Deer, or shooting it counts as a kill");
        });
        if (zones == 0) report(p, tag + ": the protected deer has no Hit_Body_Deer zones");
    }

    // ---- animals, shooters, hit zones: checked wherever they are ----

    void creature(SceneObject& o) {
        Component* mv = nullptr;
        if (const MoverClips* m = moverOf(o, &mv)) moverClips(o, *m, *mv);
        if (Component* dm = componentNamed(o, "DamageManager")) damageManager(o, *dm);
        if (Component* e = componentNamed(o, "Enemy"))
            for (const char* f : {"muzzlePoint", "muzzleFlash"})
                if (auto p = printed(*e, f); !p || *p == "null") report(o, std::string("Enemy.") + f + " is not assigned");
        for (const char* z : {"Hit_Body_Beer", "Hit_Body_Deer"})
            if (Component* zone = componentNamed(o, z)) hitZone(o, *zone, z);
    }

    void moverClips(SceneObject& o, const MoverClips& m, Component& mv) {
        const std::string cls = m.cls;
        ClipAnimation* clips = nullptr;
        std::string where = o.path();
        switch (m.where) {
        case MoverClips::Where::Own: clips = o.get<ClipAnimation>(); break;
        case MoverClips::Where::OwnOrChildren: clips = firstClipsInTree(o); break;
        case MoverClips::Where::Myself: {
            SceneObject* my = &o;
            if (auto p = printed(mv, "Myself"); p && *p != "null") {
                my = findPath(*roots_, *p);
                if (!my) {
                    report(o, cls + ".Myself " + *p + " cannot be found");
                    return;
                }
            }
            clips = my->get<ClipAnimation>();
            where = my->path();
            break;
        }
        }
        if (!componentNamed(o, "CharacterMover")) report(o, cls + " walks with a CharacterMover, this object has none");
        if (!clips) {
            report(where, cls + " plays its clips on a ClipAnimation, there is none");
            return;
        }
        std::set<std::string> checked;
        auto need = [&](const std::string& field, const std::string& clip) {
            checked.insert(clip);
            if (!clipOf(*clips, clip)) report(where, cls + "." + field + " plays \"" + clip + "\", which the ClipAnimation lacks");
        };
        for (const char* f : m.clips) {
            auto v = stringField(mv, f);
            if (!v) continue;  // a class without that field
            need(f, *v);
        }
        for (const auto& [f, least] : m.lists) {
            auto v = stringListField(mv, f);
            if (!v) continue;
            if (v->size() < least)
                report(o, cls + "." + f + " holds " + std::to_string(v->size()) + " clips, it needs at least " + std::to_string(least));
            for (std::size_t k = 0; k < v->size(); ++k) need(std::string(f) + "[" + std::to_string(k) + "]", (*v)[k]);
        }
        // Whatever else the class says it plays (its own list, kept by the animal classes).
        if (auto needs = clipNeedsOf(mv))
            for (const auto& clip : needs->clips)
                if (!checked.count(clip) && !clipOf(*clips, clip))
                    report(where, cls + " plays \"" + clip + "\", which the ClipAnimation lacks");
        if (m.sounds)
            if (auto s = listShape(mv, m.sounds); s && s->count < 2)
                report(o, cls + "." + m.sounds + " needs the roar (entry 0) and the attack sound (entry 1)");
        if (m.charges)
            if (auto roar = stringField(mv, "roarPose"))
                if (const AnimClip* c = clipOf(*clips, *roar); c && c->loop)
                    report(where, cls + ": the roar clip \"" + *roar + "\" loops, so the animal would never charge");
        if (m.where != MoverClips::Where::Myself && !o.get<AudioSource>() && cls != "DeerMovement")
            report(o, cls + " plays its sounds on an AudioSource, this object has none");
    }

    void damageManager(SceneObject& o, Component& dm) {
        auto bodies = listShape(dm, "deadbody");
        if (!bodies) return;
        if (bodies->unset) report(o, "DamageManager.deadbody has " + std::to_string(bodies->unset) + " unset entries");
        // Every zone of this animal must lead to a dead body, or its kills never count.
        walk(o, [&](SceneObject& z) {
            Component* zone = componentNamed(z, "Hit_Body_Beer");
            if (!zone) return;
            if (zoneManager(z, *zone) != &o) return;
            const int suffix = intField(*zone, "Suffix").value_or(-1);
            if (suffix < 0 || static_cast<std::size_t>(suffix) >= bodies->count)
                report(z, "Hit_Body_Beer.Suffix " + std::to_string(suffix) + " selects no dead body (DamageManager.deadbody holds " +
                              std::to_string(bodies->count) + "), so kills through this zone do not count");
        });
    }

    /// The object whose DamageManager the zone damages, or nullptr.
    SceneObject* zoneManager(SceneObject& z, Component& zone) {
        if (auto p = printed(zone, "damageManage"); p && *p != "null") return findPath(*roots_, *p);
        SceneObject* root = nullptr;
        if (auto p = printed(zone, "RootObject"); p && *p != "null") root = findPath(*roots_, *p);
        if (!root) root = topmost(z);
        return componentNamed(*root, "DamageManager") ? root : nullptr;
    }

    /// Audio sources on a bus the mix has, at distances that make sense; the animal voices and
    /// footsteps have a source to play on and something to play.
    void sounds(SceneObject& o) {
        if (const auto* a = o.get<AudioSource>()) {
            if (!a->bus.empty() && !busNamed(a->bus))
                report(o, "AudioSource.bus \"" + a->bus + "\" is none of effects, voices, ambience, interface, music");
            if (!(a->referenceDistance > 0.f) || !(a->maxDistance > a->referenceDistance))
                report(o, "AudioSource needs 0 < referenceDistance < maxDistance");
        }
        for (const char* cls : {"RandomVoice", "Footsteps"}) {
            Component* c = componentNamed(o, cls);
            if (!c) continue;
            if (!o.get<AudioSource>()) report(o, std::string(cls) + " plays on an AudioSource, this object has none");
            if (auto clips = stringListField(*c, "clips"); !clips || clips->empty())
                report(o, std::string(cls) + ".clips is empty");
        }
    }

    void hitZone(SceneObject& z, Component& zone, const std::string& cls) {
        bool collider = false;
        for (const auto& c : z.components()) collider = collider || dynamic_cast<Collider*>(c.get()) != nullptr;
        if (!collider) report(z, cls + " needs a collider on its object for bullets to hit");
        if (!zoneManager(z, zone)) report(z, cls + " reaches no DamageManager (set damageManage), so its hits do no damage");
    }

    Engine& engine_;
    std::vector<std::string>& out_;
    std::string scene_;
    const Roots* roots_ = nullptr;
};

} // namespace

ValidatorConfig shippedScenes(const std::filesystem::path& scenesDir) {
    ValidatorConfig c;
    c.scenesDir = scenesDir;
    c.scenes.push_back({"splash", SceneCheck::Kind::Splash, {}});
    c.scenes.push_back({"MainMenu", SceneCheck::Kind::Menu, {}});
    std::map<std::string, std::vector<int>> byScene;
    for (int m = 1; m <= kMissionCount; ++m)
        if (const char* s = gameSceneForMission(m)) byScene[s].push_back(m);
    for (const auto& [name, missions] : byScene) c.scenes.push_back({name, SceneCheck::Kind::Game, missions});
    std::set<std::string> named;
    for (const auto& s : c.scenes) named.insert(s.name);
    std::vector<std::string> rest;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(scenesDir, ec)) {
        if (!e.is_regular_file() || e.path().extension() != ".json") continue;
        const std::string name = e.path().stem().string();
        if (!named.count(name)) rest.push_back(name);
    }
    std::sort(rest.begin(), rest.end());
    for (const auto& n : rest) c.scenes.push_back({n, SceneCheck::Kind::Template, {}});
    return c;
}

std::vector<std::string> validateScenes(const ValidatorConfig& config) {
    std::vector<std::string> out;
    EngineConfig ec;
    ec.scenesDir = config.scenesDir;
    Engine engine(ec);
    Checker checker(engine, out);
    for (const auto& s : config.scenes) checker.run(s);
    return out;
}

} // namespace tg
