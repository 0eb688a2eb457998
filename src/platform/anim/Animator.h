#pragma once
// A state-machine animator reduced to what the game drives: an enabled flag and boolean
// parameters. The renderer reads the parameters to pick the pose.

#include "platform/Component.h"

#include <map>

namespace tg {

class Animator : public Component {
public:
    std::string controller;  // which look the renderer gives it ("clock", ...)
    void setBool(const std::string& name, bool v) { params_[name] = v; }
    bool getBool(const std::string& name) const {
        auto it = params_.find(name);
        return it != params_.end() && it->second;
    }
    const std::map<std::string, bool>& params() const { return params_; }

private:
    std::map<std::string, bool> params_;
};

} // namespace tg
