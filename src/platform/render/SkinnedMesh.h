#pragma once
// The skin of an animal model: which material it is drawn with (normal or infrared), and the
// skeleton it is drawn on. The renderer draws each part of the model at the bone below
// `rootBone` that the part follows (the bone names are in tools/scenes/skeletons.py); without
// a skeleton the model stands at rest.

#include "platform/Component.h"

namespace tg {

class SkinnedMesh : public Component {
public:
    std::string material;
    Ref<SceneObject> rootBone;
};

} // namespace tg
