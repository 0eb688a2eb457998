/*
 * Puts one of the DeerMat materials on the deer of the current mission. The two public operations
 * pick the entry, and setMaterial reads the mission from the settings, takes the deer's child
 * indices from skinnedDeer and finds their level object through LevelManager. onStart publishes
 * this component as instance, and onFrame applies the normal skin once TextTyper::chkTrue is set.
 */
#include "targets/MaterialScript.h"

#include "mission/LevelManager.h"
#include "mission/TextTyper.h"
#include "platform/ContractCheck.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/render/SkinnedMesh.h"
#include "targets/InfraredTables.h"

namespace tg {

Ref<MaterialScript> MaterialScript::instance;

void MaterialScript::onStart() {
    instance = Ref<MaterialScript>(this);
    once = false;
}

void MaterialScript::onFrame() {
    if (TextTyper::chkTrue && !once) {
        MaterialActiveInStartFunc();
        // Set even when the switch failed, so a broken scene logs its error once here and not on
        // every frame.
        once = true;
    }
}

void MaterialScript::MaterialActiveInStartFunc() { setMaterial(0); }
void MaterialScript::MaterialActiveFunc() { setMaterial(1); }

void MaterialScript::setMaterial(std::size_t entry) {
    const int mission = engine().settings().getInt("StartDeerlevel");
    const auto& deer = skinnedDeer(mission);
    // Missions without such deer leave before the level manager is looked up, so they log nothing.
    if (deer.empty()) return;
    const std::string where = "infrared skins: mission " + std::to_string(mission) + ": ";
    LevelManager* lm = LevelManager::instance.get();
    if (!lm) {
        Log::error(where + "no level manager");
        return;
    }
    // Missions count from 1 and level entries from 0: mission 3 needs at least three entries and
    // uses level[2].
    SceneObject* levelObject = static_cast<std::size_t>(mission) <= lm->level.size()
                                   ? lm->level[static_cast<std::size_t>(mission - 1)].get()
                                   : nullptr;
    if (!levelObject) {
        Log::error(where + "no level entry " + std::to_string(mission - 1));
        return;
    }
    if (DeerMat.size() <= entry) {
        Log::error(where + "DeerMat has no entry " + std::to_string(entry));
        return;
    }
    for (int k : deer) {
        SceneObject* animal = levelObject->child(static_cast<std::size_t>(k));
        SceneObject* skin = animal ? animal->child(0) : nullptr;
        SkinnedMesh* mesh = skin ? skin->get<SkinnedMesh>() : nullptr;
        if (!mesh) {
            Log::error(where + "no skinned mesh at " + levelObject->path() + " " + std::to_string(k) + "/0");
            // Deer earlier in the list keep the material just given to them; the later ones are
            // not reached.
            return;
        }
        mesh->material = DeerMat[entry];
    }
}

void MaterialScript::checkContract(ContractCheck& check) const {
    if (DeerMat.size() < 2) check.problem("MaterialScript.DeerMat needs the normal and the infrared skin");
}

TG_COMPONENT(MaterialScript) {
    TG_FIELD(c, DeerMat);
    TG_STATIC_FIELD(c, instance);
    TG_OP(c, MaterialActiveInStartFunc);
    TG_OP(c, MaterialActiveFunc);
}

} // namespace tg
