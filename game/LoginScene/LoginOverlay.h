#pragma once
// AddLoginOverlay: puts the login screen over a scene being built: a canvas
// object "LoginScene" with the LoginScene component and a bar of four controls
// (objects "toLogin", "startAnti", "loginOut", "TiaoZHuan", bound to those
// operations). It covers only a bar along the top of the screen, so play goes
// on beneath it and nothing waits for it. The game scene builder calls it for
// the first scene of the process only (TakeFirstSceneLoginOverlay tells
// which): later loads do not bring it back.
#include "engine/core/Scene.h"

void AddLoginOverlay(engine::Scene& scene);

/// True exactly once per process: the builder asks it whether this scene gets
/// the overlay.
bool TakeFirstSceneLoginOverlay();
/// Back to a fresh process (the next scene gets the overlay), or, with
/// `alreadyShown`, to one whose first scene has been built (no overlay: game
/// tests that are not about logging in stay quiet).
void ResetLoginOverlayForTests(bool alreadyShown = false);
