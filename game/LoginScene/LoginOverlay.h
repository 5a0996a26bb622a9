#pragma once
// AddLoginOverlay: puts the login screen over a scene being built: a canvas
// object "LoginScene" with the LoginScene component and a bar of four controls
// (objects "toLogin", "startAnti", "loginOut", "TiaoZHuan", bound to those
// operations). It covers only a bar along the top of the screen, in the band
// above the HUD's boxes (its height is taken from the scene's "HUD" when there
// is one, with the HUD canvas's scaling), so it never covers them; play goes on
// beneath it and nothing waits for it. Under the HUD a "Notice" line
// (LoginNotice) shows each outcome for a moment. The game scene builder calls it for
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
