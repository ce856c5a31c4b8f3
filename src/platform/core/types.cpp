/*
 * Defines the emptiness test where SceneObject is a complete type.
 */
#include "platform/core/types.h"

#include "platform/core/scene_object.h"

namespace ph {

bool TemplateRef::empty() const { return name.empty() && !object; }

}  // namespace ph
