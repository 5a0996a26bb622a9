#pragma once
// ModelGallery: a scene that shows every authored model side by side, for
// judging them by eye (`brindle --gallery`) and for the renderer's tests.
// The sixteen foods stand in a 4 × 4 grid on a tabletop, customers walk and
// carry beside them, and the belt, slot and lock pieces line the front; any
// other model of the library stands, shrunk to its cell, in rows at the back.
// Each model has its file name written under it.
//
// BuildModelGallery fills a live scene from `library`; models the library
// lacks are left out. It adds its own "MainCamera" object.
#include <string>
#include <vector>

#include "app/render/ModelLibrary.h"
#include "engine/core/Scene.h"

namespace brindle::render {

/// The food model names in kind order, as assets/models names them.
const std::vector<std::string>& FoodModelNames();

void BuildModelGallery(engine::Scene& scene, const ModelLibrary& library);

}  // namespace brindle::render
