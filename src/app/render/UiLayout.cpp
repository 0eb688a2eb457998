/*
 * Turns the scene's tree of interface objects into a flat list of nodes in window pixels, and
 * answers pointer and lookup questions from that list. build() starts a walk at each outermost
 * canvas, passing rectangle, alpha and pointer permission down from parent to child. Parents enter
 * the list before their children, so reading it forwards gives the drawing order and backwards the
 * topmost first. Text wrapping and placing stand apart from the list: they need only the font
 * atlases and a box.
 */
#include "app/render/UiLayout.h"

#include "app/render/FontAtlas.h"
#include "platform/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Raycaster.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Visibility.h"

#include <algorithm>

namespace tg {

namespace {

bool insideAnotherCanvas(const SceneObject& o) {
    // Starts at the parent, so a canvas does not find itself. Nested canvases are left out of
    // build()'s list because the walk of the outer one reaches them; listing them too would lay
    // them out twice.
    for (const SceneObject* p = o.parent(); p; p = p->parent())
        if (p->get<Canvas>()) return true;
    return false;
}

bool hasActiveRaycaster(const SceneObject& o) {
    const Raycaster* r = o.get<Raycaster>();
    return r && r->isActiveAndEnabled();
}

} // namespace

float UiLayout::scaleFor(Vec2 reference, int width, int height) {
    if (reference.x <= 0 || reference.y <= 0) return 1.f;
    // The smaller ratio lets the whole reference area fit. For 1280 x 720 on a 1920 x 1200 window
    // the ratios are 1.5 and 1.67, so the scale is 1.5.
    return std::min(float(width) / reference.x, float(height) / reference.y);
}

void UiLayout::build(const Engine& engine, int width, int height) {
    nodes_.clear();
    width_ = width;
    height_ = height;
    std::vector<Canvas*> canvases;
    for (Component* c : engine.liveComponents())
        if (auto* canvas = dynamic_cast<Canvas*>(c); canvas && canvas->isActiveAndEnabled() &&
                                                     !insideAnotherCanvas(canvas->object()))
            canvases.push_back(canvas);
    // Creation order follows the scene's order, which breaks ties between equal sort orders.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    for (Canvas* canvas : canvases) {
        const float s = scaleFor(canvas->referenceResolution, width, height);
        // The root is in reference units but has the window's shape: at scale 1.5 a 1920 x 1200
        // window gives 1280 x 800, so the spare height goes to the layout instead of becoming
        // empty bars.
        const ScreenRect root{0, 0, float(width) / s, float(height) / s};
        visit(canvas->object(), root, 1.f, hasActiveRaycaster(canvas->object()), s, 0);
    }
}

void UiLayout::visit(SceneObject& o, const ScreenRect& parent, float alpha, bool takesPointer, float s, int depth) {
    // A button with its picture switched off is gone with its label (a rifle not yet owned
    // has no SELECT); the same rule answers scripts that ask what is drawn.
    if (!o.activeSelf() || switchedOffButton(o)) return;
    // The outermost canvas was already checked in build(); a nested one that is switched off hides
    // its whole subtree here.
    if (depth > 0)
        if (const Canvas* inner = o.get<Canvas>(); inner && !inner->enabled()) return;
    // Groups add up on the way down: two of alpha 0.5 leave 0.25. Once one group refuses the
    // pointer, nothing below can take it back. A disabled group changes neither.
    if (const CanvasGroup* g = o.get<CanvasGroup>(); g && g->enabled()) {
        alpha *= g->alpha;
        takesPointer = takesPointer && g->interactable;
    }
    // The canvas object itself spans the whole window; widgets below lay out inside it.
    ScreenRect r = parent;
    if (depth > 0)
        if (const RectBox* box = o.get<RectBox>()) r = box->layout(parent);

    UiNode n;
    n.object = &o;
    // Only the node's copy is turned into pixels. Children receive r, still in reference units;
    // passing them the scaled rectangle would apply the scale again at each level.
    n.rect = {r.x * s, r.y * s, r.w * s, r.h * s};
    n.alpha = alpha;
    n.scale = s;
    n.depth = depth;
    n.takesPointer = takesPointer;
    if (Image* img = o.get<Image>(); img && img->enabled()) n.image = img;
    if (Text* t = o.get<Text>(); t && t->enabled()) n.text = t;
    // A button is noted whatever its enabled state, since hit() asks pressable() itself.
    if (Button* b = o.get<Button>()) n.button = b;
    if (Slider* sl = o.get<Slider>(); sl && sl->enabled()) n.slider = sl;
    // An object that merely holds others gets no node, so find() returns nullptr for it, yet its
    // children are still visited.
    if (n.image || n.text || n.button || n.slider) nodes_.push_back(n);

    for (const auto& child : o.children()) visit(*child, r, alpha, takesPointer, s, depth + 1);
}

UiHit UiLayout::hit(Vec2 p) const {
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
        const UiNode& n = *it;
        if (!n.takesPointer || !n.rect.contains(p)) continue;
        const bool answers = (n.button && n.button->pressable()) || (n.slider && n.slider->movable());
        const bool catches = n.image && n.image->raycastTarget;
        // A widget that neither answers nor catches lets the pointer through to what lies beneath,
        // as a label without a button of its own does.
        if (!answers && !catches) continue;
        UiHit h;
        // The node points into nodes_, so the hit holds only until the next build().
        h.node = &n;
        // A touch on a button's picture or label is a touch on the button.
        for (const SceneObject* o = n.object; o; o = o->parent()) {
            if (Button* b = o->get<Button>(); b && b->pressable()) {
                h.button = b;
                break;
            }
            if (Slider* s = o->get<Slider>(); s && s->movable()) {
                h.slider = s;
                break;
            }
            // The search ends at the nearest canvas, after that object's own button and slider
            // have been tried, so a button outside a nested canvas does not answer for widgets
            // inside it.
            if (o->get<Canvas>()) break;
        }
        return h;
    }
    return {};
}

const UiNode* UiLayout::find(const SceneObject* object) const {
    for (const UiNode& n : nodes_)
        if (n.object == object) return &n;
    return nullptr;
}

std::vector<std::string> wrapText(const FontAtlas& font, std::string_view text, float size, float width) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The <= lets an empty text give one empty line, and a text ending in a newline give an empty
    // last line: "a\n" becomes "a" and "". placeText() relies on getting at least one line.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view paragraph = text.substr(start, end - start);
        std::string line;
        std::size_t i = 0;
        bool any = false;
        while (i < paragraph.size()) {
            std::size_t j = paragraph.find(' ', i);
            if (j == std::string_view::npos) j = paragraph.size();
            const std::string_view word = paragraph.substr(i, j - i);
            const std::string tried = line.empty() ? std::string(word) : line + " " + std::string(word);
            // The width is tested only when the line already holds something, so a word that is
            // too wide is still placed and the loop moves on. If "aa bb" fits and "aa bb cc" does
            // not, the result is "aa bb" and "cc".
            if (!line.empty() && font.measure(tried, size) > width) {
                lines.push_back(line);
                line = std::string(word);
            } else {
                line = tried;
            }
            any = true;
            i = j + 1;
        }
        if (any || paragraph.empty()) lines.push_back(line);
        if (end == text.size()) break;
        start = end + 1;
    }
    return lines;
}

PlacedText placeText(const FontAtlas& regular, const FontAtlas& heavy, std::string_view text, const ScreenRect& box,
                     float size, int alignment) {
    PlacedText p;
    p.heavy = size >= kHeavyTextFrom;
    p.size = size;
    const FontAtlas& font = p.heavy ? heavy : regular;
    const auto lines = wrapText(font, text, size, std::max(box.w, size));
    const float lineHeight = font.lineHeight(size), ascent = font.ascent(size);
    // The height from the top of the first line to the last baseline. With ascent 20 in a box 40
    // high at y 0, one line has its baseline at 20 + 10 - 20 = 10 and so fills 10 to 30, evenly in
    // the middle.
    const float block = float(lines.size() - 1) * lineHeight + ascent;
    // A box that holds several lines reads from its top, so typed text does not jump about;
    // a line or two sits in the middle.
    float baseline;
    if (lines.size() > 2 || block > box.h) baseline = box.y + box.h - ascent - size * 0.1f;
    else baseline = box.y + box.h * 0.5f + block * 0.5f - ascent;
    for (const std::string& line : lines) {
        const float w = font.measure(line, size);
        // Each line is aligned by its own width; an alignment other than 1 or 2 starts at the left
        // edge.
        float x = box.x;
        if (alignment == 1) x = box.x + (box.w - w) * 0.5f;
        else if (alignment == 2) x = box.x + box.w - w;
        p.lines.push_back({line, {x, baseline}});
        baseline -= lineHeight;
    }
    return p;
}

// The face comes from the flag placeText() stored, so both atlases must be given in the same order
// as there.
ScreenRect inkOf(const FontAtlas& regular, const FontAtlas& heavy, const PlacedText& placed) {
    const FontAtlas& font = placed.heavy ? heavy : regular;
    std::vector<GlyphQuad> quads;
    for (const PlacedText::Line& line : placed.lines) font.layout(line.text, line.pen, placed.size, quads);
    if (quads.empty()) return {};
    Vec2 lo = quads.front().min, hi = quads.front().max;
    for (const GlyphQuad& q : quads) {
        lo = glm::min(lo, q.min);
        hi = glm::max(hi, q.max);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

} // namespace tg
