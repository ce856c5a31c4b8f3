#pragma once
// Internal to the animation module: the clip cache and the sprite side of tracks.
#include <memory>
#include <string>

#include "platform/anim/anim.h"

namespace ph::anim_internal {

// The clip from the cache (read on first use); null with `error` set when it cannot be played.
std::shared_ptr<const AnimationClip> load(const AnimationClipRef& ref, std::string& error);
// The same for playing: a failure is logged once per clip file.
std::shared_ptr<const AnimationClip> loadForPlay(const AnimationClipRef& ref);

// In sprite_tracks.cpp: the parts of a track that need the sprite.
std::string readPicture(const Json& v, Picture& out);  // as scene data reads it; "" or the error
Object* spriteOf(SceneObject& o);                      // the object's sprite, or null
void applyColor(Object& sprite, const glm::vec4& color, bool alphaOnly);
void applyPicture(Object& sprite, const Picture& picture);

}  // namespace ph::anim_internal
