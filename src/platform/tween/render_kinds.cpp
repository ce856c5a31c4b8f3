// Sprite colour and alpha, camera size.
#include "platform/tween/tween_record.h"

namespace ph::tweenkinds {
void startRender(Tweens::Record&, Object&) {}
void applyRender(Tweens::Record&, Object&, const glm::vec4&) {}
}  // namespace ph::tweenkinds
