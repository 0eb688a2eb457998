#pragma once
// The physics world. Placeholder until the Bullet world lands: steps nothing.

namespace tg {

class Engine;

class PhysicsWorld {
public:
    explicit PhysicsWorld(Engine& engine) : engine_(engine) {}
    /// One fixed step: move colliders to their objects, simulate, write bodies back, raise notices.
    void step(float dt) { (void)dt; (void)engine_; }

private:
    Engine& engine_;
};

} // namespace tg
