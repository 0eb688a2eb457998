#pragma once
// The rifle in the hunter's hands as pieces to draw: the rifle's parts and the gloved hands
// where RifleModel's motion puts them this frame, and the muzzle flash for a moment after a
// shot. The pass that draws them keeps the meshes by each piece's key.

#include "app/render/RifleModel.h"
#include "app/render/SceneView.h"

#include <string>
#include <vector>

namespace tg {

class RifleView {
public:
    struct Piece {
        std::string key;  // the mesh's cache key (the model's, with the part)
        int part = 0;     // a RifleModel part, or kFlash
        Mat4 world{1.f};
        float emission = 0.f;
        float heat = 0.f;  // through the thermal view: the gloved hands are warm, the steel not
    };
    static constexpr int kFlash = RifleModel::kParts;
    /// How long the flash shows after a shot, seconds.
    static constexpr double kFlashFor = 0.07;

    /// Whether `d` is a rifle drawn piece by piece.
    static bool draws(const ModelDraw& d) { return d.inHand && d.recipe.kind == "rifle"; }
    /// The pieces of rifle `d` `sinceShot` seconds after the last shot (below 0: none yet).
    static void pieces(const ModelDraw& d, double sinceShot, std::vector<Piece>& out);
    /// The mesh of a piece of `d` (built once per key by the caller's cache).
    static Mesh meshOf(const ModelDraw& d, int part);
};

} // namespace tg
