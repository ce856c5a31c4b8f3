#pragma once
// Internal: the few engine and game services the play objects use, in the words of this module.
// Keeps the drop and drag code free of the service modules' call details.
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"

namespace playhouse {

// ---- physics ----
std::vector<ph::Collider*> physicsOverlapCircle(glm::vec2 point, float radius);  // default layers
std::vector<ph::Collider*> physicsOverlapCircle(glm::vec2 point, float radius, ph::LayerMask mask);
std::vector<ph::Collider*> physicsOverlapCollider(ph::Collider& c);  // any layer, triggers included
std::vector<ph::Collider*> physicsRaycastAll(glm::vec2 origin,
                                             glm::vec2 direction);  // unlimited, default layers, nearest first

// ---- drawing, pointer ----
glm::vec3 screenToWorld(glm::vec3 screen);  // through the main camera; the point itself without one
glm::vec3 pointerScreenPosition();          // (x, y, 0) pixels
ph::Camera* mainCamera();                   // the camera on the active object tagged "MainCamera"
ph::Transform* mainCameraTransform();
bool pointerOverUi();  // a UI ray cast at the pointer hits something

// ---- tweens (default ease, game time); `done` runs in the frame the tween ends ----
using Done = std::function<void()>;
void tweenMove(ph::Transform& t, glm::vec3 world, float seconds, Done done = {});
void tweenMoveLocal(ph::Transform& t, glm::vec3 local, float seconds, Done done = {});
void tweenMoveY(ph::Transform& t, float worldY, float seconds, Done done = {});
void tweenScale(ph::Transform& t, glm::vec3 scale, float seconds, Done done = {});
void tweenRotate(ph::Transform& t, glm::vec3 eulerDegrees, float seconds);
void pauseTweens(ph::Transform& t);  // every tween of the transform; their completions never run
void killTweens(ph::Transform& t);   // every tween of the transform, without their completions

// ---- animation ----
void playState(ph::SceneObject& o, const std::string& state);  // on the object's animation player
std::string firstClip(ph::SceneObject& o);                     // idle clip of its player, "" without

// ---- game ----
int sceneMinimumSortingOrder();  // the touch hub's minimumSortingOrderForScene, 0 without a hub
float sceneMaxHeightFromCenter();
bool gamePaused();                         // a popup holds the game
bool uiOrMiniGameHoldsTouch();             // GameManager ForUI or ForMiniGame
void setCameraStop(bool on);               // CameraController.stop
void playEffect(const std::string& clip);  // once on the effects player's effect source
void playLoop(const std::string& clip);    // on the effects player's loop source
void stopLoop();
void playNumberedSound(int n);  // the scene's numbered sound n

}  // namespace playhouse
