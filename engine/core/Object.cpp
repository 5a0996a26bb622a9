/*
 * Gives every object, copies included, its own life token and an id counted up from 1.
 */
#include "engine/core/Object.h"

namespace engine {
namespace {
uint64_t g_nextInstanceId = 1;
}

Object::Object() : life_(std::make_shared<char>(0)), id_(g_nextInstanceId++) {}
Object::Object(const Object&) : Object() {}
Object::~Object() = default;

}  // namespace engine
