#pragma once
// Whether something is on screen this frame, by the rules the renderer draws by: the object is
// active in the tree; a widget's canvases are enabled, the canvas groups above it are not
// faded out and it draws something of its own (an image with colour, a text with letters, a
// slider); a button whose picture is switched off is off together with its label; a model in
// the world is drawn while it is enabled. An object that draws nothing itself is drawn when
// something below it is. Scripts and tests ask this; the interface layout follows the same rules.

namespace tg {

class SceneObject;

/// A button whose own picture is switched off is not there for the player: neither it nor
/// anything on it is drawn or pressed.
bool switchedOffButton(const SceneObject& o);

/// Whether the renderer would draw `o`, or something below it, this frame.
bool isDrawn(const SceneObject& o);

} // namespace tg
