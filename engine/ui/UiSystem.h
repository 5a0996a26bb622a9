#pragma once
// UI queries over a scene: layout, hit tests and the draw list.
//
// Order: canvases by sortingOrder (ties in creation order), then each canvas's
// objects depth-first, parents before children, siblings in order; later means
// in front. Only active objects under an enabled Canvas on an active object
// take part; a disabled Image or Text is skipped. Screen coordinates are pixels
// with the origin at the bottom-left, y up. Objects scaled to zero are neither
// drawn nor hit. Main thread only; none of these keeps pointers across calls.
#include "engine/core/Math.h"
#include "engine/ui/UiDraw.h"
#include "engine/ui/UiRect.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace engine::ui {

class Button;
class Canvas;
class RectTransform;

/// Fills `out` (cleared first) with every visible Image and Text, back to
/// front, in screen pixels; a Button tints the Image on its own object.
void CollectDrawList(const Scene& scene, UiDrawList& out);

/// The outermost Canvas on `object` or above it, or nullptr.
const Canvas* CanvasOf(const GameObject& object);
/// Screen pixels per canvas unit for `object` (1 when it is under no canvas).
float ScaleOf(const GameObject& object);

/// The screen-pixel bounding box of a RectTransform's rect (scale and
/// rotation applied), for bots and tests to know where to press.
UiRect ScreenRect(const RectTransform& rect);
/// The same for any object (a Canvas gives the whole screen).
UiRect ScreenRectOf(const GameObject& object);
/// Converts a canvas-unit world position under `object`'s canvas to screen pixels.
Vec2 CanvasToScreen(const GameObject& object, Vec3 canvasPosition);

/// The front-most UI object under `screenPoint` that catches the pointer (an
/// Image or Text with raycastTarget, or a Button), or nullptr.
GameObject* RaycastUI(const Scene& scene, Vec2 screenPoint);
/// The enabled Button on the front-most target or its nearest ancestor below
/// the canvas, or nullptr (also when the front-most target is no button's).
Button* ButtonAt(const Scene& scene, Vec2 screenPoint);
/// True when the primary pointer is over a UI object of the live scene that
/// catches the pointer; false with no engine or scene.
bool PointerOverUI();

/// Re-lays out every RectTransform under every Canvas of the scene (inactive
/// ones too), so anchored positions survive a resized screen. Skipped while
/// LayoutIsCurrent(scene).
void UpdateLayout(Scene& scene);
/// True when the last UpdateLayout was for this scene and since then no
/// RectTransform or Canvas was made, copied, destroyed, re-anchored, resized or
/// reparented, and no canvas changed size (screen size or its own settings).
bool LayoutIsCurrent(const Scene& scene);
/// The same for one object and its descendants.
void RelayoutTree(GameObject& root);

/// Forgets the UI's process-wide caches: what the last layout saw and the
/// current EventSystem (tests, between one engine and the next). The table of
/// which component types are UI kinds stays: it holds facts about types.
void ResetForTests();

}  // namespace engine::ui
