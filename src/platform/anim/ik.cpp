// The cyclic-coordinate-descent solver and the IkChain component and service that pose transforms with it.
#include "platform/anim/ik.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/codec.h"

namespace ph {

namespace {

constexpr float kDegrees = 57.29578f;
// Closer than this to a joint, the direction from the joint is not known: the joint is left as it is.
constexpr float kTiny = 1e-6f;
constexpr float kStallBend = 30.0f;  // degrees

glm::vec2 turned(glm::vec2 v, float degrees) {
  const float r = degrees / kDegrees;
  const float c = std::cos(r), s = std::sin(r);
  return {c * v.x - s * v.y, s * v.x + c * v.y};
}

// The angle brought within 180 degrees of `centre`.
float wrapNear(float angle, float centre) { return angle - 360.0f * std::round((angle - centre) / 360.0f); }

bool hasLimit(const IkChain2D& c, std::size_t i) { return i < c.limits.size() && c.limits[i].x <= c.limits[i].y; }

float limited(const IkChain2D& c, std::size_t i, float angle) {
  if (!hasLimit(c, i)) return wrapNear(angle, 0.0f);
  const glm::vec2 l = c.limits[i];
  return std::clamp(wrapNear(angle, (l.x + l.y) * 0.5f), l.x, l.y);
}

// The world position of joint `from` and of the effector, with the world turn of joint `from`.
struct Reach {
  glm::vec2 joint, tip;
};
Reach reachFrom(const IkChain2D& c, std::size_t from) {
  glm::vec2 p = c.base;
  float a = c.baseAngle;
  Reach r{};
  for (std::size_t i = 0; i < c.bones.size(); ++i) {
    a += c.angles[i];
    if (i == from) r.joint = p;
    p += turned(c.bones[i], a);
  }
  r.tip = p;
  return r;
}

float zAngle(const glm::quat& q) {
  const glm::vec3 x = q * glm::vec3(1.0f, 0.0f, 0.0f);
  return std::atan2(x.y, x.x) * kDegrees;
}

}  // namespace

std::vector<glm::vec2> ikJointPositions(const IkChain2D& chain) {
  std::vector<glm::vec2> out;
  out.reserve(chain.bones.size() + 1);
  glm::vec2 p = chain.base;
  float a = chain.baseAngle;
  out.push_back(p);
  for (std::size_t i = 0; i < chain.bones.size(); ++i) {
    a += i < chain.angles.size() ? chain.angles[i] : 0.0f;
    p += turned(chain.bones[i], a);
    out.push_back(p);
  }
  return out;
}

IkSolveResult ikSolveCcd(IkChain2D& chain, glm::vec2 target, int maxIterations, float tolerance) {
  chain.angles.resize(chain.bones.size(), 0.0f);
  for (std::size_t i = 0; i < chain.angles.size(); ++i) chain.angles[i] = limited(chain, i, chain.angles[i]);
  float reach = 0;
  for (const glm::vec2& b : chain.bones) reach += glm::length(b);
  const bool withinReach = glm::distance(chain.base, target) <= reach;

  IkSolveResult result;
  result.distance = glm::distance(reachFrom(chain, 0).tip, target);
  std::vector<float> best = chain.angles;
  float bestDistance = result.distance;
  std::size_t kicks = 0;
  while (result.distance > tolerance && result.iterations < maxIterations) {
    ++result.iterations;
    for (std::size_t j = chain.bones.size(); j-- > 0;) {
      const Reach r = reachFrom(chain, j);
      const glm::vec2 toTip = r.tip - r.joint, toTarget = target - r.joint;
      if (glm::length(toTip) < kTiny || glm::length(toTarget) < kTiny) continue;
      const float turn = (std::atan2(toTarget.y, toTarget.x) - std::atan2(toTip.y, toTip.x)) * kDegrees;
      chain.angles[j] = limited(chain, j, chain.angles[j] + wrapNear(turn, 0.0f));
    }
    const float d = glm::distance(reachFrom(chain, 0).tip, target);
    // A straight chain pointing at a target nearer than its tip turns no joint at all: each sees the
    // target dead ahead. Bend one joint (the next one up at each stall) and go on from there.
    if (d > tolerance && withinReach && result.distance - d < kTiny && !chain.bones.empty()) {
      const std::size_t j = chain.bones.size() - 1 - kicks++ % chain.bones.size();
      chain.angles[j] = limited(chain, j, chain.angles[j] + kStallBend);
    }
    result.distance = d;
    if (d < bestDistance) {
      bestDistance = d;
      best = chain.angles;
    }
  }
  // A stall bend made in the last sweep, or a worse pose after one, is not kept.
  if (bestDistance < glm::distance(reachFrom(chain, 0).tip, target)) chain.angles = best;
  result.distance = glm::distance(reachFrom(chain, 0).tip, target);
  result.reached = result.distance <= tolerance;
  return result;
}

// ---------------------------------------------------------------- IkChain

void IkChain::reflect(ClassBuilder<IkChain>& c) {
  c.field("target", &IkChain::target)
      .field("effector", &IkChain::effector)
      .field("chainLength", &IkChain::chainLength)
      .field("iterations", &IkChain::iterations)
      .field("tolerance", &IkChain::tolerance)
      .field("limits", &IkChain::limits);
  c.validate([](const IkChain& k, std::vector<std::string>& p) {
    if (k.chainLength < 1) p.push_back("chainLength: must be at least 1");
    else if (int(k.joints().size()) < k.chainLength)
      p.push_back("chainLength: the effector has only " + std::to_string(k.joints().size()) + " parents");
    if (k.iterations < 1) p.push_back("iterations: must be at least 1");
    if (!(k.tolerance >= 0)) p.push_back("tolerance: must not be negative");
    for (std::size_t i = 0; i < k.limits.size(); ++i)
      if (k.limits[i].x > k.limits[i].y) p.push_back("limits: item " + std::to_string(i) + ": min is above max");
  });
}

Transform* IkChain::effectorTransform() const { return effector ? effector.get() : &transform(); }

std::vector<Transform*> IkChain::joints() const {
  std::vector<Transform*> out;
  Transform* t = effectorTransform();
  for (int i = 0; t && i < chainLength; ++i) {
    t = t->parent();
    if (t) out.push_back(t);
  }
  std::reverse(out.begin(), out.end());
  return out;
}

bool IkChain::solve() {
  Transform* goal = target.get();
  Transform* tip = effectorTransform();
  const std::vector<Transform*> js = joints();
  if (!goal || !tip || js.empty()) return false;

  IkChain2D chain;
  chain.base = glm::vec2(js.front()->position());
  const Transform* above = js.front()->parent();
  chain.baseAngle = above ? zAngle(above->rotation()) : 0.0f;
  chain.limits = limits;
  float world = chain.baseAngle;
  for (std::size_t i = 0; i < js.size(); ++i) {
    const float local = zAngle(js[i]->localRotation());
    world += local;
    const glm::vec3 next = i + 1 < js.size() ? js[i + 1]->position() : tip->position();
    chain.bones.push_back(turned(glm::vec2(next - js[i]->position()), -world));
    chain.angles.push_back(local);
  }
  std::vector<float> before = chain.angles;
  result_ = ikSolveCcd(chain, glm::vec2(goal->position()), iterations, tolerance);
  for (std::size_t i = 0; i < js.size(); ++i) {
    const float turn = chain.angles[i] - before[i];
    if (turn != 0.0f)
      js[i]->setLocalRotation(glm::angleAxis(turn / kDegrees, glm::vec3(0, 0, 1)) * js[i]->localRotation());
  }
  solved_ = true;
  lastTarget_ = goal->position();
  lastTip_ = tip->position();
  lastBase_ = js.front()->position();
  return true;
}

void IkChain::solveIfMoved() {
  Transform* goal = target.get();
  Transform* tip = effectorTransform();
  const std::vector<Transform*> js = joints();
  if (!goal || !tip || js.empty()) return;
  // A chain at rest is not solved again: a target out of reach would otherwise keep it trembling
  // by rounding, and the window would redraw it every frame.
  if (solved_ && goal->position() == lastTarget_ && tip->position() == lastTip_ && js.front()->position() == lastBase_)
    return;
  solve();
}

void IkChain::onEnable() {
  if (IkSolver* s = IkSolver::current()) s->chainLive(*this);
}

// ---------------------------------------------------------------- IkSolver

IkSolver& IkSolver::install(Engine& engine) {
  return installBeforeLive<IkSolver, IkChain>(engine, "the IK solver is installed after chains went live");
}

IkSolver* IkSolver::current() { return Engine::hasInstance() ? Engine::get().system<IkSolver>() : nullptr; }

void IkSolver::chainLive(IkChain& chain) {
  for (const auto& r : chains_)
    if (r.get() == &chain) return;
  chains_.emplace_back(&chain);
}

void IkSolver::animation() {
  for (std::size_t i = 0; i < chains_.size(); ++i)
    if (IkChain* c = chains_[i].get(); c && c->isActiveAndEnabled() && !c->destroyed()) c->solveIfMoved();
  // Chains that went away or were switched off leave the list; they sign on again when enabled.
  chains_.erase(std::remove_if(chains_.begin(), chains_.end(),
                               [](const Ref<IkChain>& r) { return !r || !r->isActiveAndEnabled(); }),
                chains_.end());
}

}  // namespace ph
