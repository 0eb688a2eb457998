#pragma once
// The skin of an animal model: which material it is drawn with (normal or infrared).

#include "platform/Component.h"

namespace tg {

class SkinnedMesh : public Component {
public:
    std::string material;
};

} // namespace tg
