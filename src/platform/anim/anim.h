#pragma once
// Animation: clips as data (content/clips/NAME.json, see docs/animation.md) and animation players
// that play them as states. A player's clip list names its states (the first is the idle state);
// boolean parameters switch states through transitions given in data; clip events call a step of
// the object's behaviours by name. Players advance in the frame's animation stage, after tweens.
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/reflection.h"
#include "platform/core/types.h"
#include "platform/render/render.h"

namespace ph {

// What a track drives on its object: local position, local Euler rotation (degrees), local scale,
// the sprite's colour or only its alpha, the sprite's picture, or the object's active switch.
enum class TrackProperty { Position, Rotation, Scale, Color, Alpha, Picture, Active };

// Keyframes on one property of the object at `path` (relative to the player's object; "" is the
// object itself). Numbers interpolate linearly; pictures and the active switch step.
struct AnimationTrack {
  std::string path;
  TrackProperty property = TrackProperty::Position;
  int axis = -1;                  // -1: every axis; 0..2: only x, y or z ("position.x")
  std::vector<float> times;       // ascending, seconds
  std::vector<glm::vec4> values;  // per key; the active switch is 0 or 1
  std::vector<Picture> pictures;  // per key, for picture tracks
};

// A call of a step by name on the player's object when the clip passes `time`.
struct AnimationEvent {
  float time = 0;
  std::string step;
  std::string argument;
};

struct AnimationClip {
  std::string name;
  float length = 0;  // seconds
  bool loop = false;
  std::vector<AnimationTrack> tracks;
  std::vector<AnimationEvent> events;  // by time
};

// A clip named in data, with the folder it is read from (the content's clips folder).
struct AnimationClipRef {
  std::string name;
  std::string folder;  // empty: the default folder (setAnimationClipFolder)
  bool empty() const { return name.empty(); }
  bool operator==(const AnimationClipRef& o) const { return name == o.name; }
};

// Reads a clip's JSON; "" or what is wrong ("tracks: item 2: unknown property \"size\"").
[[nodiscard]] std::string parseAnimationClip(const Json& json, const std::string& name, AnimationClip& out);
// The clip of that name from its folder, read once and kept; null (logged once) when the file is
// missing or bad. Clips added in code (addAnimationClip) come first.
const AnimationClip* findAnimationClip(const AnimationClipRef& ref);
// "" when the clip can be played, else what is wrong, for the content checker.
[[nodiscard]] std::string animationClipProblem(const AnimationClipRef& ref);
void setAnimationClipFolder(const std::string& folder);            // where clips of players made in code are read
void addAnimationClip(std::shared_ptr<const AnimationClip> clip);  // a clip made in code, found by its name
void forgetAnimationClips();                                       // drops every cached and added clip (tests)

// A switch of state when a parameter takes a value; `from`, when set, limits it to that state.
struct AnimationTransition {
  std::string parameter;
  bool value = true;
  std::string state;
  std::string from;
};

// The component that plays clips on its object and the object's descendants.
class AnimationPlayer : public Component {
  PH_CLASS(AnimationPlayer, Component)
  std::vector<AnimationClipRef> clips;           // the states; the first is the idle state
  std::map<std::string, bool> parameters;        // boolean parameters and their starting values
  std::vector<AnimationTransition> transitions;  // checked in order; the first match wins
  bool unscaledTime = false;                     // advance with real time (menus shown while paused)

  // Plays a state by its clip's name from its start; the state already playing goes on.
  // An unknown state or a clip that cannot be read does nothing (logged once).
  void play(const std::string& state);
  // Sets a parameter and takes the first transition that matches. An unknown one does nothing.
  void setBool(const std::string& name, bool value);
  bool getBool(const std::string& name) const;                // false for an unknown parameter
  const std::string& currentState() const { return state_; }  // empty before the first frame
  float stateTime() const { return float(time_); }            // seconds into the current state
  bool stateFinished() const;                                 // a clip that does not loop has reached its end
  std::string idleState() const;                              // the first clip's name, or ""

  void onCreate() override;
  void onDestroy() override;

 private:
  friend class Animator;
  // The Animator's step: moves the current state on by `dt` seconds and poses the objects.
  void advance(float dt);
  void bind();
  void sample();
  void fireEvents(double from, double to, bool includeFrom);
  void warnOnce(const std::string& key, const std::string& text);

  std::string state_;
  std::shared_ptr<const AnimationClip> clipHold_;
  const AnimationClip* clip_ = nullptr;
  double time_ = 0;
  bool fresh_ = false;  // the state began since the last advance
  unsigned long playCount_ = 0;
  std::vector<Ref<Object>> bindings_;  // per track: the transform or sprite it drives
  std::set<std::string> warned_;
};

// The engine service that advances every live animation player.
class Animator : public System {
 public:
  // The engine's Animator, added when it is missing; call before any player is created.
  static Animator& install(Engine& engine);
  static Animator* current();  // the running engine's Animator, or null

  void animation() override;
  void dumpState(Json& root, const WriteContext& ctx) const override;

 private:
  friend class AnimationPlayer;
  void add(AnimationPlayer& p);     // players add themselves when created
  void remove(AnimationPlayer& p);  // and leave when destroyed

  std::vector<Ref<AnimationPlayer>> players_;  // in creation order
};

template <>
struct Codec<AnimationClipRef> {
  static const char* typeName() { return "animation clip"; }
  static std::string read(AnimationClipRef& out, const Json& v, ReadContext& ctx);
  static Json write(const AnimationClipRef& v, const WriteContext&);
};
template <>
struct Codec<AnimationTransition> {
  static const char* typeName() { return "transition"; }
  static std::string read(AnimationTransition& out, const Json& v, ReadContext& ctx);
  static Json write(const AnimationTransition& v, const WriteContext&);
};
template <>
struct Codec<std::map<std::string, bool>> {
  static const char* typeName() { return "parameters"; }
  static std::string read(std::map<std::string, bool>& out, const Json& v, ReadContext& ctx);
  static Json write(const std::map<std::string, bool>& v, const WriteContext&);
};

void registerAnimClasses();  // AnimationPlayer and IkChain (platform/anim/ik.h)

}  // namespace ph
