#pragma once
// Switching the heart and brain markers of a mission's animals. A broken path stops the
// switch where it is, keeps what was done, and writes one line naming the mission, the path
// and the step.

namespace tg {

class SceneObject;

/// Activates (or deactivates) the markers of mission `mission` under its level object.
/// `levelObject` may be null (a level array too short): that is reported the same way.
/// Returns false when a path was broken.
bool switchMissionMarkers(SceneObject* levelObject, int mission, bool active);

} // namespace tg
