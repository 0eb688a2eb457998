/*
 * Gathers plain meshes into one mesh whose vertices each follow up to four bones, and can pose it
 * on the CPU. append() cleans up the weights, and posed() relies on them adding up to 1.
 */
#include "app/render/SkinMesh.h"

#include <algorithm>

namespace tg {

void SkinMesh::append(const Mesh& mesh, const Binding& binding) {
    append(mesh, [&](std::size_t) { return binding; });
}

void SkinMesh::append(const Mesh& mesh, const std::function<Binding(std::size_t)>& bind) {
    // Taken before any vertex is added, so the new indices can be shifted past the existing ones.
    const auto base = std::uint32_t(vertices.size());
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        const Vertex& v = mesh.vertices[i];
        const Binding b = bind(i);
        float total = 0.f;
        for (const Influence& in : b) total += std::max(in.weight, 0.f);
        SkinVertex s{v.position, v.normal, v.color, Vec4(0), Vec4(0)};
        for (int k = 0; k < 4; ++k) {
            s.bones[k] = float(std::clamp(b[std::size_t(k)].bone, 0, kMaxBones - 1));
            // Weights of 2, 1, 1, 0 become 0.5, 0.25, 0.25, 0. Negative ones count as 0, and with
            // none left the first bone takes the whole vertex.
            s.weights[k] = total > 0.f ? std::max(b[std::size_t(k)].weight, 0.f) / total : (k == 0 ? 1.f : 0.f);
        }
        vertices.push_back(s);
    }
    for (std::uint32_t i : mesh.indices) indices.push_back(base + i);
}

Mesh::Bounds SkinMesh::bounds() const {
    Mesh::Bounds b;
    if (vertices.empty()) return b;
    b.min = b.max = vertices.front().position;
    for (const SkinVertex& v : vertices) {
        b.min = glm::min(b.min, v.position);
        b.max = glm::max(b.max, v.position);
    }
    return b;
}

Mesh SkinMesh::posed(std::span<const Mat4> skin) const {
    Mesh m;
    m.indices = indices;
    m.vertices.reserve(vertices.size());
    for (const SkinVertex& v : vertices) {
        Mat4 blend(0.f);
        for (int k = 0; k < 4; ++k) {
            const auto bone = std::size_t(v.bones[k]);
            // Bones past the end of skin add nothing, so the span must cover each bone in use for
            // the blend to keep its full weight.
            if (v.weights[k] > 0.f && bone < skin.size()) blend += skin[bone] * v.weights[k];
        }
        const Vec3 p(blend * Vec4(v.position, 1.f));
        const Vec3 n = glm::mat3(blend) * v.normal;
        // A blend that flattens the normal to nothing falls back to the unposed one.
        m.vertices.push_back({p, glm::length(n) > 1e-8f ? glm::normalize(n) : v.normal, v.color});
    }
    return m;
}

} // namespace tg
