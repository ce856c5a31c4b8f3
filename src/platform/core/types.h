#pragma once
// Value types that component fields use beyond numbers, texts and vectors.
#include <cstdint>
#include <string>

#include <glm/vec4.hpp>

#include "platform/core/object.h"

namespace ph {

class SceneObject;

using Color = glm::vec4;  // r, g, b, a in 0..1

// A set of physics layers; in data a list of layer names.
struct LayerMask {
  std::uint32_t bits = 0xFFFFFFFFu;
  bool contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
  bool operator==(const LayerMask&) const = default;
};

// A template to copy: a content template by name, or a live scene object.
struct TemplateRef {
  std::string name;         // content/templates/NAME.json
  Ref<SceneObject> object;  // or an object of the scene
  bool empty() const;       // neither a name nor a live object
};

// Names of an enum's values in data: specialise EnumNames<E>::values with {"name", value} pairs.
template <class E>
struct EnumNames;

}  // namespace ph
