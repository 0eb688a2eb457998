#pragma once
// The scene's trees (Models of kind "tree"): near ones whole, instanced by kind (a trunk of
// bark and a crown of leaf cards, swaying in the wind, the crown fluttering; snow on their
// tops where snow lies), far ones as a flat picture of the same tree turned toward the eye,
// taken once per kind when it is first needed, bare and under snow. Both are lit by the sun (the shadow map near
// the eye, the ground's baked shade at the root), the sky and the haze.

#include "app/render/Bitmap.h"
#include "app/render/FrameContext.h"
#include "app/render/InstancedMesh.h"
#include "app/render/RenderTarget.h"
#include "app/render/Shader.h"
#include "app/render/Texture.h"

#include <future>
#include <map>
#include <string>
#include <vector>

namespace tg {

class GroundPass;

class TreePass {
public:
    TreePass() = default;
    ~TreePass();
    TreePass(const TreePass&) = delete;
    TreePass& operator=(const TreePass&) = delete;

    bool init(int shadowTaps);
    /// Sorts this frame's trees into whole ones and pictures, culled to the view.
    void prepare(const FrameContext& f, const GroundPass& ground);
    void draw(const FrameContext& f);
    /// Whole trees near the eye into the shadow map (their crowns cut out by the leaf picture).
    void drawDepth(const FrameContext& f, const Mat4& lightViewProjection, float reach);
    /// Whether drawDepth() would draw any tree this frame (after prepare()).
    bool castsShadow() const;

private:
    struct Kind {
        InstancedMesh trunk, crown, picture;
        std::vector<Instance> near, far, casters;
        Texture captured, capturedSnow;  // its picture bare and under snow
        bool needles = false;
        bool capturedDone = false;
        float width = 1.f;  // the picture's width against the tree's height
    };
    Kind& kind(const ModelDraw& d);
    /// Takes both of a kind's pictures the first time they are wanted.
    void capture(Kind& k);
    void capture(Kind& k, Texture& into, float snow);

    Shader trunk_, crown_, picture_, depth_;
    RenderTarget easel_;  // where the far pictures are drawn, before they are read back
    std::map<std::string, Kind> kinds_;
    Texture bark_, broadLeaves_, needles_;
    bool picturesReady_ = false;
    struct Pictures {
        std::vector<Bitmap> bark, broad, needles;
    };
    std::future<Pictures> picturesJob_;
    std::vector<std::string> order_;  // kinds in the order first seen, for a steady draw order
};

} // namespace tg
