#pragma once
// A 2D inverse-kinematics chain solved by cyclic coordinate descent: the joints above an effector
// turn about their z axes, from the joint nearest the effector up to the top one, until the
// effector reaches its target, each joint kept within its angle limits. The solver is a pure
// function on a plain chain (ikSolveCcd); the IkChain component poses a chain of transforms with
// it, once a frame in the animation stage, after the animation players (docs/animation.md).
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/reflection.h"

namespace ph {

// A chain of joints in the plane. Joint i turns by angles[i] degrees against the joint before it
// (the first against baseAngle) and carries bones[i], the vector from it to the next joint in its
// own frame at angle 0; the end of the last bone is the effector.
struct IkChain2D {
  glm::vec2 base{0.0f};           // world position of the first joint
  float baseAngle = 0;            // degrees: the world turn of the frame the first joint sits in
  std::vector<glm::vec2> bones;   // one per joint, world units
  std::vector<float> angles;      // one per joint, degrees
  std::vector<glm::vec2> limits;  // per joint [min, max] degrees; a missing entry or min > max: free
};

struct IkSolveResult {
  int iterations = 0;    // sweeps over the chain made
  float distance = 0;    // from the effector to the target at the end, world units
  bool reached = false;  // distance <= tolerance
};

// Every joint's world position and, last, the effector's (bones.size() + 1 points).
std::vector<glm::vec2> ikJointPositions(const IkChain2D& chain);
// Turns the chain's joints until the effector is within `tolerance` of `target` or `maxIterations`
// sweeps are done. A target out of reach leaves the chain stretched towards it; limits hold always
// (an angle outside its limits at the start is brought inside). Angles come back within 180 degrees
// of the middle of their limits (of 0 when free).
IkSolveResult ikSolveCcd(IkChain2D& chain, glm::vec2 target, int maxIterations = 10, float tolerance = 0.01f);

// Poses a chain of transforms: the effector and the `chainLength` transforms above it (its parent,
// that one's parent, ...) are the joints; each turns about its local z axis so that the effector
// follows `target`. Joints are expected to turn about z only, with a uniform scale.
class IkChain : public Component {
  PH_CLASS(IkChain, Component)
  Ref<Transform> target;          // what the effector reaches for; none: the chain keeps its pose
  Ref<Transform> effector;        // the tip of the chain; none: this object
  int chainLength = 2;            // joints that turn, counted up from the effector's parent
  int iterations = 10;            // sweeps a frame at most
  float tolerance = 0.01f;        // world units: close enough
  std::vector<glm::vec2> limits;  // per joint, from the top joint down: [min, max] local z degrees

  // The joints from the top one down to the effector's parent; fewer when the hierarchy is shorter.
  std::vector<Transform*> joints() const;
  Transform* effectorTransform() const;
  // Solves now, whatever has changed; false when there is no target, effector or joint.
  bool solve();
  const IkSolveResult& lastResult() const { return result_; }

  void onEnable() override;

 private:
  friend class IkSolver;
  void solveIfMoved();  // the service's step: skips a chain whose target, base and tip stand where they were
  IkSolveResult result_;
  bool solved_ = false;
  glm::vec3 lastTarget_{0.0f}, lastTip_{0.0f}, lastBase_{0.0f};
};

// The engine service that solves every live IkChain once a frame, in the animation stage.
class IkSolver : public System {
 public:
  // The engine's solver, added when it is missing; install before any chain is enabled.
  static IkSolver& install(Engine& engine);
  static IkSolver* current();  // the running engine's solver, or null

  void animation() override;

 private:
  friend class IkChain;
  void chainLive(IkChain& chain);       // chains sign on when enabled
  std::vector<Ref<IkChain>> chains_;  // in the order they were enabled
};

}  // namespace ph
