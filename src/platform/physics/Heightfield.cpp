/*
 * Answers height, range, sweep and depth questions about a terrain grid by working on its
 * triangles directly. The view's constructor fixes the world position of sample (0, 0), and the
 * later questions measure from that corner. Area questions first turn their rectangle into a
 * clipped range of cells, then visit the two triangles of each cell and keep the extreme, earliest
 * or deepest answer. The view holds a reference to the grid, so the grid must outlive it. The free
 * functions ahead of it do the geometry for a single triangle.
 */
#include "platform/physics/Heightfield.h"


#include <algorithm>
#include <cmath>
#include <limits>

namespace tg::detail {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// Ericson, Real-Time Collision Detection, 5.1.5.
Vec3 closestOnTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
    // The dot products tell which region p projects into. Corners and edges are ruled out one
    // after another, and only what is left lies over the face, so the order of the tests matters.
    const Vec3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0.f && d2 <= 0.f) return a;
    const Vec3 bp = p - b;
    const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0.f && d4 <= d3) return b;
    const float vc = d1 * d4 - d3 * d2;
    // d1 - d3 is the squared length of ab, so the quotient is the fraction along it: with ab 4
    // long and p 1 past a, d1 = 4 and d3 = -12 give 4 / 16 = 0.25.
    if (vc <= 0.f && d1 >= 0.f && d3 <= 0.f) return a + ab * (d1 / (d1 - d3));
    const Vec3 cp = p - c;
    const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0.f && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.f && d2 >= 0.f && d6 <= 0.f) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.f && (d4 - d3) >= 0.f && (d5 - d6) >= 0.f) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const float denom = 1.f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

// `n` must follow the winding a, b, c, or inside and outside swap. The cross products are not
// divided by the edge length, so the tolerance is an area rather than a distance.
bool insideTriangle(const Vec3& q, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& n) {
    constexpr float kEdge = -1e-7f;
    return glm::dot(glm::cross(b - a, q - a), n) >= kEdge && glm::dot(glm::cross(c - b, q - b), n) >= kEdge &&
           glm::dot(glm::cross(a - c, q - c), n) >= kEdge;
}

// First t in [0, 1] at which |m + t d| = r, for a start outside (|m| > r).
bool firstReach(const Vec3& m, const Vec3& d, float r, float& t) {
    // Solves a t^2 + 2 b t + c = 0 and takes the smaller root, the moment of entry. With m = (3,
    // 0, 0), d = (-4, 0, 0) and r = 1: a = 16, b = -12, c = 8, disc = 16, so t = (12 - 4) / 16 =
    // 0.5.
    const float a = glm::dot(d, d);
    if (a < 1e-20f) return false;
    const float b = glm::dot(m, d);
    const float c = glm::dot(m, m) - r * r;
    if (c <= 0.f || b >= 0.f) return false;  // already within, or moving away
    const float disc = b * b - a * c;
    if (disc < 0.f) return false;
    t = (-b - std::sqrt(disc)) / a;
    return t >= 0.f && t <= 1.f;
}

/// A sphere of radius r from `a` along `d` (t in 0..1) against one triangle: the first touch.
bool sweepTriangle(const Vec3& a, const Vec3& d, float r, const Vec3& p0, const Vec3& p1, const Vec3& p2, float& t,
                   Vec3& point) {
    Vec3 n = glm::cross(p1 - p0, p2 - p0);
    const float nl = glm::length(n);
    // A triangle without area has no normal to divide out and counts as never touched.
    if (nl < 1e-12f) return false;
    n /= nl;
    const float d0 = glm::dot(a - p0, n);
    // `s` flips distances so that the start is on the positive side, which makes the triangle
    // solid from above and below alike.
    const float s = d0 >= 0.f ? 1.f : -1.f;
    const float sd0 = s * d0;
    const float sd1 = s * glm::dot(a + d - p0, n);
    float from = 0.f;
    if (sd0 > r) {
        if (sd1 > r) return false;  // never comes within reach of the triangle's plane
        // Here sd0 > r >= sd1, so the divisor is positive. Starting 3 away and ending 1 beyond the
        // plane with r = 1 gives tp = 2 / 4 = 0.5, when the centre is exactly 1 away.
        const float tp = (sd0 - r) / (sd0 - sd1);
        const Vec3 q = a + d * tp - n * (s * r);
        if (insideTriangle(q, p0, p1, p2, n)) {
            t = tp;
            point = q;
            return true;
        }
        // No edge or corner can be met before the sphere reaches the plane, so tp becomes the
        // lower limit for the search below.
        from = tp;
    } else {
        // The start is already within r of the plane, which need not mean within r of the
        // triangle, so the real distance decides whether this is a touch at 0.
        const Vec3 c = closestOnTriangle(a, p0, p1, p2);
        if (glm::dot(a - c, a - c) <= r * r) {
            t = 0.f;
            point = c;
            return true;
        }
    }
    // Not through the face: the first touch is on an edge or a corner.
    float best = kInf;
    const Vec3* v[3] = {&p0, &p1, &p2};
    for (int i = 0; i < 3; ++i) {
        const Vec3& e0 = *v[i];
        const Vec3& e1 = *v[(i + 1) % 3];
        const Vec3 e = e1 - e0;
        const float el2 = glm::dot(e, e);
        if (el2 > 1e-20f) {
            // The cylinder round the edge's line, then kept to the edge itself.
            const Vec3 m = a - e0;
            // Removing the parts along the edge turns the endless cylinder into a circle that
            // firstReach can solve. Where the touch falls along the edge is checked afterwards,
            // and the corners cover what lies past its ends.
            const Vec3 mp = m - e * (glm::dot(m, e) / el2);
            const Vec3 dp = d - e * (glm::dot(d, e) / el2);
            float te = 0.f;
            if (firstReach(mp, dp, r, te) && te < best) {
                const float along = glm::dot(m + d * te, e) / el2;
                if (along >= 0.f && along <= 1.f) {
                    best = te;
                    point = e0 + e * along;
                }
            }
        }
        float tv = 0.f;
        // Each corner is e0 of exactly one edge, so three rounds test all three corners once.
        if (firstReach(a - e0, d, r, tv) && tv < best) {
            best = tv;
            point = e0;
        }
    }
    // `best` is still infinite when nothing was met, so the first comparison covers that too. The
    // small slack absorbs rounding when an edge is met just as the plane is.
    if (best > 1.f || best < from - 1e-6f) return false;
    t = best;
    return true;
}

} // namespace

// ---- the view ----------------------------------------------------------------------------

HeightfieldView::HeightfieldView(const HeightGrid& grid, const Vec3& centre) : grid_(grid) {
    // Bullet puts sample (x, z) at centre + ((x - (n - 1) / 2) * cellX, h - (lo + hi) / 2, ...).
    const float half = static_cast<float>(grid.samples - 1) * 0.5f;
    // There is one cell fewer than samples along a side: 5 samples with cellX 2 around x = 10 put
    // the corner at 6 and make extentX_ 8. Subtracting the middle of lo and hi lets raw sample
    // heights be added to corner_.y.
    corner_ = Vec3(centre.x - half * grid.cellX, centre.y - 0.5f * (grid.lo + grid.hi), centre.z - half * grid.cellZ);
    extentX_ = static_cast<float>(grid.samples - 1) * grid.cellX;
    extentZ_ = static_cast<float>(grid.samples - 1) * grid.cellZ;
}

Vec3 HeightfieldView::vertex(int x, int z) const {
    return Vec3(corner_.x + static_cast<float>(x) * grid_.cellX, corner_.y + sample(x, z),
                corner_.z + static_cast<float>(z) * grid_.cellZ);
}

bool HeightfieldView::contains(float x, float z) const {
    return grid_.samples >= 2 && x >= corner_.x && z >= corner_.z && x <= corner_.x + extentX_ &&
           z <= corner_.z + extentZ_;
}

float HeightfieldView::cellHeight(int ix, int iz, float u, float v) const {
    const float h00 = sample(ix, iz), h10 = sample(ix + 1, iz), h01 = sample(ix, iz + 1);
    // The diagonal is u + v = 1, and both formulas agree on it, so the ground has no step there.
    // With h00 = 0, h10 = 2, h01 = 4, h11 = 10, the point (0.25, 0.25) gives 1.5 and (0.75, 0.75)
    // gives 10 - 1.5 - 2 = 6.5.
    if (u + v <= 1.f) return h00 + (h10 - h00) * u + (h01 - h00) * v;
    const float h11 = sample(ix + 1, iz + 1);
    return h11 + (h01 - h11) * (1.f - u) + (h10 - h11) * (1.f - v);
}

float HeightfieldView::surfaceY(float x, float z) const {
    const int last = grid_.samples - 2;
    const float fx = (x - corner_.x) / grid_.cellX, fz = (z - corner_.z) / grid_.cellZ;
    // A point on the far border belongs to the last cell: with 5 samples fx = 4 becomes cell 3 at
    // fraction 1, and no sample past the row is read.
    const int ix = std::clamp(static_cast<int>(std::floor(fx)), 0, last);
    const int iz = std::clamp(static_cast<int>(std::floor(fz)), 0, last);
    return corner_.y + cellHeight(ix, iz, fx - static_cast<float>(ix), fz - static_cast<float>(iz));
}

bool HeightfieldView::cellRange(float x0, float z0, float x1, float z1, int& ix0, int& iz0, int& ix1, int& iz1) const {
    if (grid_.samples < 2) return false;
    x0 = std::max(x0, corner_.x);
    z0 = std::max(z0, corner_.z);
    x1 = std::min(x1, corner_.x + extentX_);
    z1 = std::min(z1, corner_.z + extentZ_);
    // After clipping, a rectangle off the grid has its ends crossed. Written as a negation, the
    // test refuses NaN as well.
    if (!(x0 <= x1 && z0 <= z1)) return false;
    const int last = grid_.samples - 2;
    ix0 = std::clamp(static_cast<int>(std::floor((x0 - corner_.x) / grid_.cellX)), 0, last);
    ix1 = std::clamp(static_cast<int>(std::floor((x1 - corner_.x) / grid_.cellX)), 0, last);
    iz0 = std::clamp(static_cast<int>(std::floor((z0 - corner_.z) / grid_.cellZ)), 0, last);
    iz1 = std::clamp(static_cast<int>(std::floor((z1 - corner_.z) / grid_.cellZ)), 0, last);
    return true;
}

bool HeightfieldView::rangeUnder(float x0, float z0, float x1, float z1, float& lowY, float& highY) const {
    int ix0, iz0, ix1, iz1;
    if (!cellRange(x0, z0, x1, z1, ix0, iz0, ix1, iz1)) return false;
    // The rectangle clipped to the grid, measured in cells; subtracting a cell's index gives
    // fractions within that cell.
    const float fx0 = (std::max(x0, corner_.x) - corner_.x) / grid_.cellX;
    const float fx1 = (std::min(x1, corner_.x + extentX_) - corner_.x) / grid_.cellX;
    const float fz0 = (std::max(z0, corner_.z) - corner_.z) / grid_.cellZ;
    const float fz1 = (std::min(z1, corner_.z + extentZ_) - corner_.z) / grid_.cellZ;
    // A successful cellRange yields at least one cell, so both infinities are replaced before they
    // are used.
    float lo = kInf, hi = -kInf;
    for (int iz = iz0; iz <= iz1; ++iz)
        for (int ix = ix0; ix <= ix1; ++ix) {
            // The rectangle's part of this cell; the ground is flat on each triangle, so its
            // highest and lowest points there are corners of that part or where it crosses
            // the diagonal.
            const float ua = std::clamp(fx0 - static_cast<float>(ix), 0.f, 1.f);
            const float ub = std::clamp(fx1 - static_cast<float>(ix), 0.f, 1.f);
            const float va = std::clamp(fz0 - static_cast<float>(iz), 0.f, 1.f);
            const float vb = std::clamp(fz1 - static_cast<float>(iz), 0.f, 1.f);
            auto at = [&](float u, float v) {
                const float h = cellHeight(ix, iz, u, v);
                lo = std::min(lo, h);
                hi = std::max(hi, h);
            };
            at(ua, va);
            at(ub, va);
            at(ua, vb);
            at(ub, vb);
            // Along the side v = va the diagonal is at u = 1 - va. For va = 0.3 and u from 0.2 to
            // 0.9 that is 0.7, a point where a ridge or valley may peak between the corners.
            if (1.f - va >= ua && 1.f - va <= ub) at(1.f - va, va);
            if (1.f - vb >= ua && 1.f - vb <= ub) at(1.f - vb, vb);
            if (1.f - ua >= va && 1.f - ua <= vb) at(ua, 1.f - ua);
            if (1.f - ub >= va && 1.f - ub <= vb) at(ub, 1.f - ub);
        }
    lowY = corner_.y + lo;
    highY = corner_.y + hi;
    return true;
}

bool HeightfieldView::sweepSphere(const Vec3& from, const Vec3& to, float radius, GroundHit& hit) const {
    const Vec3 d = to - from;
    const float len = glm::length(d);
    // A sweep without length has no direction to compare normals with, so it reports no hit, even
    // inside the ground; sphereDepth answers that case.
    if (len < 1e-9f) return false;
    const Vec3 dir = d / len;
    // The box round the whole sweep limits the cells visited, and its height lets cells entirely
    // above or below be skipped.
    const Vec3 lo = glm::min(from, to) - Vec3(radius), hi = glm::max(from, to) + Vec3(radius);
    int ix0, iz0, ix1, iz1;
    if (!cellRange(lo.x, lo.z, hi.x, hi.z, ix0, iz0, ix1, iz1)) return false;
    bool found = false;
    float best = kInf;
    for (int iz = iz0; iz <= iz1; ++iz)
        for (int ix = ix0; ix <= ix1; ++ix) {
            const Vec3 v00 = vertex(ix, iz), v10 = vertex(ix + 1, iz), v01 = vertex(ix, iz + 1), v11 = vertex(ix + 1, iz + 1);
            const float cellLo = std::min(std::min(v00.y, v10.y), std::min(v01.y, v11.y));
            const float cellHi = std::max(std::max(v00.y, v10.y), std::max(v01.y, v11.y));
            if (cellHi < lo.y || cellLo > hi.y) continue;
            // This order of corners makes the cross product of a triangle's sides point up when
            // the cell sizes are positive, which the fallback normal below relies on.
            const Vec3* tris[2][3] = {{&v00, &v01, &v10}, {&v10, &v01, &v11}};
            for (const auto& tri : tris) {
                float t = 0.f;
                Vec3 point(0.f);
                if (!sweepTriangle(from, d, radius, *tri[0], *tri[1], *tri[2], t, point) || t >= best) continue;
                const Vec3 centre = from + d * t;
                const Vec3 away = centre - point;
                const float al = glm::length(away);
                // With the centre practically on the triangle there is no direction away from it,
                // so the face's own normal stands in.
                Vec3 n = al > 1e-6f ? away / al : glm::normalize(glm::cross(*tri[1] - *tri[0], *tri[2] - *tri[0]));
                // This comes before `best` is updated, so a triangle the sphere is leaving cannot
                // hide a later one that it runs into.
                if (glm::dot(n, dir) > -1e-3f) continue;  // moving away from it or along it
                best = t;
                hit.fraction = t;
                hit.point = point;
                hit.normal = n;
                found = true;
            }
        }
    return found;
}

float HeightfieldView::sphereDepth(const Vec3& centre, float radius, Vec3& push) const {
    if (contains(centre.x, centre.z)) {
        const float ground = surfaceY(centre.x, centre.z);
        // The nearest triangle point would give a push further down from here, so a buried centre
        // is handled first. At 0.5 below the ground with radius 0.3 the depth is 0.8, which lifts
        // the centre to 0.3 above it.
        if (centre.y < ground) {
            push = Vec3(0.f, 1.f, 0.f);
            return ground - centre.y + radius;
        }
    }
    int ix0, iz0, ix1, iz1;
    if (!cellRange(centre.x - radius, centre.z - radius, centre.x + radius, centre.z + radius, ix0, iz0, ix1, iz1))
        return 0.f;
    float deepest = 0.f;
    for (int iz = iz0; iz <= iz1; ++iz)
        for (int ix = ix0; ix <= ix1; ++ix) {
            const Vec3 v00 = vertex(ix, iz), v10 = vertex(ix + 1, iz), v01 = vertex(ix, iz + 1), v11 = vertex(ix + 1, iz + 1);
            const Vec3* tris[2][3] = {{&v00, &v01, &v10}, {&v10, &v01, &v11}};
            for (const auto& tri : tris) {
                const Vec3 q = closestOnTriangle(centre, *tri[0], *tri[1], *tri[2]);
                const Vec3 away = centre - q;
                const float dist2 = glm::dot(away, away);
                // A sphere that just touches is not in the ground. When no triangle passes this
                // test the result is 0 and `push` keeps the caller's value.
                if (dist2 >= radius * radius) continue;
                const float dist = std::sqrt(dist2);
                const float depth = radius - dist;
                // Depths are not added up: the deepest triangle alone decides both the result and
                // the push, and on a tie the first one found stays.
                if (depth <= deepest) continue;
                deepest = depth;
                push = dist > 1e-6f ? away / dist : glm::normalize(glm::cross(*tri[1] - *tri[0], *tri[2] - *tri[0]));
            }
        }
    return deepest;
}

} // namespace tg::detail
