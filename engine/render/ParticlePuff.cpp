/*
 * Ages the burst by frame time and destroys the owning object once `duration` is reached.
 */
#include "engine/render/ParticlePuff.h"

#include "engine/core/Runtime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine::render {

void ParticlePuff::Update() {
  age += Time::DeltaTime();
  if (age >= duration) engine::Destroy(Owner());
}

}  // namespace engine::render
