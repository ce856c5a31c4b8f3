// The drawing components: sprites, the camera, line drawers, world text and particle effects,
// their data declarations, the sorting rule and the dump's "sprites".
#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/codec.h"
#include "platform/core/dump.h"
#include "platform/core/random.h"
#include "platform/core/screen.h"
#include "platform/render/render.h"
#include "platform/render/render_internal.h"

namespace ph {

namespace {
// Checks the layer name against the project's list, so it needs a running engine. Without one the
// name passes unchecked.
void sortingRule(const Drawable& d, std::vector<std::string>& problems) {
  if (Engine::hasInstance() && Engine::get().project().sortingLayer(d.sortingLayer) < 0)
    problems.push_back("sortingLayer: unknown sorting layer \"" + d.sortingLayer + "\"");
}
// Adds at most one problem per picture. The picture's own complaint ends the check, and only a
// well-formed picture goes on to the file or glyph test.
void pictureRule(const char* field, const Picture& p, std::vector<std::string>& problems) {
  if (std::string why = p.problem(); !why.empty()) {
    problems.push_back(std::string(field) + ": " + why);
    return;
  }
  if (p.kind == Picture::Kind::Image) {
    // The path in imagePath is tested when it is filled, otherwise the image name. The message
    // shows the image name either way.
    std::string why = render_detail::imageProblem(p.imagePath.empty() ? p.image : p.imagePath);
    if (!why.empty()) problems.push_back(std::string(field) + ": the picture file \"" + p.image + "\" " + why);
  }
  if (p.kind == Picture::Kind::Emoji) {
    if (!render_detail::emojiAvailable(p.emoji)) problems.push_back(std::string(field) + ": the emoji font has no glyph for \"" + p.emoji + "\"");
  }
}
}  // namespace

void Drawable::reflect(ClassBuilder<Drawable>& c) {
  c.field("sortingLayer", &Drawable::sortingLayer).field("sortingOrder", &Drawable::sortingOrder);
  c.validate([](const Drawable& d, std::vector<std::string>& p) { sortingRule(d, p); });
}

// Always gives a usable index: an unknown layer name, or no engine, falls back to layer 0, so the
// drawable still takes part in sorting.
int Drawable::sortingLayerIndex() const {
  if (!Engine::hasInstance()) return 0;
  int i = Engine::get().project().sortingLayer(sortingLayer);
  return i < 0 ? 0 : i;
}

// ---- Sprite ----

void Sprite::reflect(ClassBuilder<Sprite>& c) {
  c.field("picture", &Sprite::picture)
      .field("color", &Sprite::color)
      .field("drawMode", &Sprite::drawMode)
      .field("size", &Sprite::size);
  c.validate([](const Sprite& s, std::vector<std::string>& p) {
    pictureRule("picture", s.picture, p);
    if (s.drawMode == DrawMode::Sliced && (s.size.x < 0 || s.size.y < 0)) p.push_back("size: must not be negative");
  });
}

void Sprite::setDrawMode(DrawMode m) {
  // Going from Simple to Sliced copies the picture's natural size, so the sprite does not change
  // size at the switch. This reads the old mode, so it must come before the assignment. Setting
  // Sliced again keeps the current size.
  if (m == DrawMode::Sliced && drawMode == DrawMode::Simple) size = picture.worldSize();
  drawMode = m;
}

glm::vec2 Sprite::drawnSize() const {
  if (drawMode == DrawMode::Sliced) return size;
  return picture.worldSize();
}

namespace {
// Gives the upright world box around a rotated or scaled rectangle by transforming its four
// corners. A 2 by 1 rectangle turned 90 degrees about Z gets extents of 0.5 by 1.
Bounds boxOf(const glm::mat4& m, glm::vec2 size) {
  glm::vec2 h = size * 0.5f;
  // Starting from the infinities lets the first corner replace both limits.
  glm::vec3 lo(INFINITY), hi(-INFINITY);
  for (glm::vec2 c : {glm::vec2(-h.x, -h.y), glm::vec2(h.x, -h.y), glm::vec2(h.x, h.y), glm::vec2(-h.x, h.y)}) {
    glm::vec3 w = glm::vec3(m * glm::vec4(c, 0.0f, 1.0f));
    lo = glm::min(lo, w);
    hi = glm::max(hi, w);
  }
  Bounds b;
  b.center = (lo + hi) * 0.5f;
  b.extents = (hi - lo) * 0.5f;
  // The box is kept flat at the object's own depth, even when a tilt moves the corners along Z.
  b.extents.z = 0;
  b.center.z = glm::vec3(m[3]).z;
  return b;
}
}  // namespace

Bounds Sprite::bounds() const {
  // With no picture a Simple sprite has no size, so the box is a point at its position. A Sliced
  // one still has its size field and takes the normal path.
  if (picture.empty() && drawMode == DrawMode::Simple) {
    Bounds b;
    b.center = transform().position();
    return b;
  }
  return boxOf(transform().localToWorld(), drawnSize());
}

// ---- Camera ----

void Camera::reflect(ClassBuilder<Camera>& c) {
  c.field("orthographicSize", &Camera::orthographicSize).field("background", &Camera::background);
  c.validate([](const Camera& cam, std::vector<std::string>& p) {
    // Written as a negated test so that a non-number is reported too, since every comparison with
    // one is false.
    if (!(cam.orthographicSize > 0)) p.push_back("orthographicSize: must be above 0");
  });
}

// Returns the first tagged object's camera that is active and enabled, passing over switched-off
// ones. The result is null without an engine or a usable camera, so callers must check it.
Camera* Camera::main() {
  if (!Engine::hasInstance()) return nullptr;
  for (SceneObject* o : Engine::get().findAllWithTag("MainCamera"))
    if (Camera* c = o->getComponent<Camera>())
      if (c->isActiveAndEnabled()) return c;
  return nullptr;
}

float Camera::aspect() const { return float(screen::width()) / float(std::max(screen::height(), 1)); }

// Zero or below would divide by zero and a non-number would spread into every position mapped.
float Camera::viewSize() const {
  return std::isfinite(orthographicSize) ? std::max(orthographicSize, 1e-4f) : 5.0f;
}

namespace {
// The camera's placement without scale: its position and rotation only.
glm::mat4 cameraToWorld(const Camera& c) {
  // Leaving scale out means a scaled object or parent does not change how much the camera shows,
  // which depends on orthographicSize and the screen shape alone.
  glm::mat4 m = glm::mat4_cast(c.transform().rotation());
  m[3] = glm::vec4(c.transform().position(), 1.0f);
  return m;
}
}  // namespace

// Maps pixels to -1..1, stretches that to the half view and places it with the camera. At 800 by
// 600 and size 5, half the width is 6.67, so pixel (800, 300) becomes local (6.67, 0). The z
// passed in is an offset along the camera's local Z.
glm::vec3 Camera::screenToWorld(const glm::vec3& s) const {
  float h = float(std::max(screen::height(), 1)), w = float(std::max(screen::width(), 1));
  float halfH = viewSize(), halfW = halfH * w / h;
  glm::vec3 local((s.x / w * 2.0f - 1.0f) * halfW, (s.y / h * 2.0f - 1.0f) * halfH, s.z);
  return glm::vec3(cameraToWorld(*this) * glm::vec4(local, 1.0f));
}

// The exact reverse of screenToWorld, so both must use the same clamped screen size and viewSize.
// The returned z is the point's local Z as seen from the camera.
glm::vec3 Camera::worldToScreen(const glm::vec3& p) const {
  float h = float(std::max(screen::height(), 1)), w = float(std::max(screen::width(), 1));
  float halfH = viewSize(), halfW = halfH * w / h;
  glm::vec3 local = glm::vec3(glm::inverse(cameraToWorld(*this)) * glm::vec4(p, 1.0f));
  return {(local.x / halfW + 1.0f) * 0.5f * w, (local.y / halfH + 1.0f) * 0.5f * h, local.z};
}

Bounds Camera::visibleBounds() const {
  Bounds b;
  b.center = transform().position();
  // Extents are half sizes: a view size of 5 with an aspect of 1.6 gives 8 by 5. The camera's
  // rotation plays no part.
  b.extents = glm::vec3(viewSize() * aspect(), viewSize(), 0.0f);
  return b;
}

// ---- LineDrawer ----

void LineDrawer::reflect(ClassBuilder<LineDrawer>& c) {
  c.field("points", &LineDrawer::points)
      .field("width", &LineDrawer::width)
      .field("endWidth", &LineDrawer::endWidth)
      .field("color", &LineDrawer::color)
      .field("endColor", &LineDrawer::endColor)
      .field("material", &LineDrawer::material);
  c.validate([](const LineDrawer& l, std::vector<std::string>& p) {
    // Only width is checked, because a negative endWidth is valid and means the same width all
    // along.
    if (l.width < 0) p.push_back("width: must not be negative");
  });
}

void LineDrawer::setPosition(int index, const glm::vec3& p) {
  // An index outside the list is ignored; the call does not lengthen the line.
  if (index >= 0 && std::size_t(index) < points.size()) points[std::size_t(index)] = p;
}

// Blends from start to end, with t held to 0..1. Width 0.2 and endWidth 0.6 give 0.4 at t 0.5.
float LineDrawer::widthAt(float t) const { return glm::mix(width, endWidth < 0 ? width : endWidth, std::clamp(t, 0.0f, 1.0f)); }

Color LineDrawer::colorAt(float t) const {
  // A negative alpha in endColor marks it as unset, and the line then keeps its start colour
  // throughout.
  return glm::mix(color, endColor.a < 0 ? color : endColor, std::clamp(t, 0.0f, 1.0f));
}

// ---- WorldText ----

void WorldText::reflect(ClassBuilder<WorldText>& c) {
  c.field("text", &WorldText::text).field("color", &WorldText::color).field("size", &WorldText::size);
  c.validate([](const WorldText& t, std::vector<std::string>& p) {
    if (!(t.size > 0)) p.push_back("size: must be above 0");
  });
}

// ---- ParticleEffect ----

void ParticleEffect::reflect(ClassBuilder<ParticleEffect>& c) {
  c.field("picture", &ParticleEffect::picture)
      .field("duration", &ParticleEffect::duration)
      .field("loop", &ParticleEffect::loop)
      .field("playOnAwake", &ParticleEffect::playOnAwake)
      .field("rate", &ParticleEffect::rate)
      .field("burst", &ParticleEffect::burst)
      .field("lifetime", &ParticleEffect::lifetime)
      .field("speed", &ParticleEffect::speed)
      .field("spread", &ParticleEffect::spread)
      .field("gravity", &ParticleEffect::gravity)
      .field("startSize", &ParticleEffect::startSize)
      .field("color", &ParticleEffect::color)
      .field("maxParticles", &ParticleEffect::maxParticles)
      .step("Play", &ParticleEffect::play)
      .step("Stop", &ParticleEffect::stop);
  c.validate([](const ParticleEffect& fx, std::vector<std::string>& p) {
    pictureRule("picture", fx.picture, p);
    if (fx.duration < 0) p.push_back("duration: must not be negative");
    if (fx.rate < 0) p.push_back("rate: must not be negative");
    if (!(fx.lifetime > 0)) p.push_back("lifetime: must be above 0");
  });
}

// Restarts the cycle from zero and fires the burst at once. Particles already alive stay, and they
// count towards maxParticles.
void ParticleEffect::play() {
  playing_ = emitting_ = true;
  elapsed_ = 0;
  pending_ = 0;
  if (burst > 0) emit(burst);
}

// Ends emission only. Living particles keep moving and ageing in advance until they expire or
// clear removes them.
void ParticleEffect::stop() {
  emitting_ = false;
  playing_ = false;
}

void ParticleEffect::clear() { particles_.clear(); }

void ParticleEffect::onEnable() {
  // Signing on is what gets advance called each frame, and animation drops disabled effects, so it
  // has to happen at every enable.
  if (RenderSystem* rs = RenderSystem::current()) rs->effectLive(*this);
  if (playOnAwake) play();
}

void ParticleEffect::onDisable() {
  stop();
  clear();
}

// Adds particles at the object's position until count or maxParticles is reached; the surplus is
// dropped, not saved for later. A negative maxParticles counts as zero.
void ParticleEffect::emit(int count) {
  const Transform& t = transform();
  glm::vec3 origin = t.position();
  glm::quat rot = t.rotation();
  for (int i = 0; i < count && int(particles_.size()) < std::max(maxParticles, 0); ++i) {
    // Angles from the one seeded source, so a run emits the same particles every time.
    float a = glm::radians(random::range(-spread * 0.5f, spread * 0.5f));
    // Angle 0 points along the object's local up, and spread is the full fan: 30 gives directions
    // from -15 to 15 degrees.
    glm::vec3 dir = rot * glm::vec3(-std::sin(a), std::cos(a), 0.0f);
    Particle p;
    p.position = origin;
    p.velocity = dir * speed;
    p.life = std::max(lifetime, 1e-3f);
    particles_.push_back(p);
  }
}

// Moves and expires the old particles first, then emits. New particles therefore stay at the
// origin until the next step, and expired ones free room under the cap.
void ParticleEffect::advance(float dt) {
  if (dt <= 0) return;
  glm::vec2 g = Engine::hasInstance() ? Engine::get().project().gravity : glm::vec2(0, -9.81f);
  glm::vec3 accel(g * gravity, 0.0f);
  for (Particle& p : particles_) {
    p.age += dt;
    // Velocity is updated before position, so this step's acceleration already counts in this
    // step's move.
    p.velocity += accel * dt;
    p.position += p.velocity * dt;
  }
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.life; }),
                   particles_.end());
  if (!emitting_) {
    // After a one-shot effect stops emitting, playing_ stays true until its last particle is gone.
    if (playing_ && particles_.empty()) playing_ = false;
    return;
  }
  float step = dt;
  // Splits the step at cycle ends. With duration 1, elapsed 0.75 and dt 0.5, a looping effect
  // emits for 0.25, fires its burst, then emits for 0.25 in the new cycle.
  while (step > 0) {
    // Emission stops at the end of a cycle; a looping effect starts the next one at once.
    float left = duration > 0 ? duration - elapsed_ : step;
    float part = std::min(step, std::max(left, 0.0f));
    // The fraction is carried over, so low rates still add up across short frames. Rate 10 over
    // 0.125 gives 1.25: one particle now, 0.25 kept.
    pending_ += rate * part;
    int n = int(pending_);
    pending_ -= float(n);
    emit(n);
    elapsed_ += part;
    step -= part;
    if (duration > 0 && elapsed_ >= duration) {
      if (loop) {
        elapsed_ = 0;
        if (burst > 0) emit(burst);
        if (part <= 0) break;
      } else {
        emitting_ = false;
        if (particles_.empty()) playing_ = false;
        break;
      }
    }
    if (duration <= 0) break;
  }
}

// ---- LightningEffect ----

void LightningEffect::reflect(ClassBuilder<LightningEffect>& c) {
  // No rule is declared for these fields; boltPoints clamps bolts, segments and flicker each time
  // it reads them.
  c.field("color", &LightningEffect::color)
      .field("width", &LightningEffect::width)
      .field("bolts", &LightningEffect::bolts)
      .field("segments", &LightningEffect::segments)
      .field("flicker", &LightningEffect::flicker);
}

// Builds the bolts afresh on each call and stores nothing. They cross the sprite's box, or a 1 by
// 1 box around the object when there is no sprite or the box is only a point.
std::vector<std::vector<glm::vec3>> LightningEffect::boltPoints() const {
  std::vector<std::vector<glm::vec3>> out;
  Bounds b;
  if (const Sprite* s = object().getComponent<Sprite>())
    b = s->bounds();
  else
    b.center = transform().position();
  if (b.extents.x <= 0 && b.extents.y <= 0) b.extents = {0.5f, 0.5f, 0};
  // Its own small hash of the object and the flicker step: the shapes repeat run after run and
  // take nothing from the game's random source.
  const double t = Engine::hasInstance() ? Engine::get().time().time : 0.0;
  // The shape changes when the floored product does: with flicker 10, times from 0.2 up to 0.3
  // share step 2. A flicker of zero or below freezes it. The added 1 keeps slot 0 at step 0 from
  // seeding with zero, a state the shifts below could never leave.
  std::uint32_t state = slot() * 2654435761u + std::uint32_t(std::floor(t * std::max(flicker, 0.0f))) * 40503u + 1u;
  // Returns a value from 0 to 1 and advances the state, so adding, removing or reordering calls
  // changes every shape that follows.
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return float(state & 0xFFFFFF) / float(0xFFFFFF);
  };
  // At least one segment is needed because n divides below.
  const int n = std::clamp(segments, 1, 64);
  for (int k = 0; k < std::clamp(bolts, 0, 16); ++k) {
    // From a point on the left or bottom edge to one on the opposite edge, kinked on the way.
    const bool across = next() < 0.5f;
    glm::vec3 lo = b.min(), hi = b.max();
    glm::vec3 from = across ? glm::vec3(lo.x, glm::mix(lo.y, hi.y, next()), b.center.z)
                            : glm::vec3(glm::mix(lo.x, hi.x, next()), lo.y, b.center.z);
    glm::vec3 to = across ? glm::vec3(hi.x, glm::mix(lo.y, hi.y, next()), b.center.z)
                          : glm::vec3(glm::mix(lo.x, hi.x, next()), hi.y, b.center.z);
    glm::vec3 side = glm::normalize(glm::vec3(-(to - from).y, (to - from).x, 0.0f));
    // The largest sideways shift is 60 percent of a segment's length: a bolt 10 long in 5 segments
    // bends by up to 1.2 either way.
    const float jitter = glm::length(to - from) / float(n) * 0.6f;
    std::vector<glm::vec3> bolt;
    for (int i = 0; i <= n; ++i) {
      glm::vec3 p = glm::mix(from, to, float(i) / float(n));
      // Only inner points are shifted, so both ends stay on the box edges.
      if (i > 0 && i < n) p += side * (next() * 2.0f - 1.0f) * jitter;
      bolt.push_back(p);
    }
    out.push_back(std::move(bolt));
  }
  return out;
}

void RenderSystem::effectLive(ParticleEffect& fx) {
  // Being listed twice would advance the effect twice per frame, so an effect already present is
  // left alone.
  for (const auto& r : effects_)
    if (r.get() == &fx) return;
  effects_.emplace_back(&fx);
}

void RenderSystem::animation() {
  // Requires a running engine, unlike current, which checks for one.
  const float dt = Engine::get().time().deltaTime;
  // Effects that went away or were switched off leave the list; they sign on again when enabled.
  std::erase_if(effects_, [](const Ref<ParticleEffect>& r) {
    ParticleEffect* fx = r.get();
    return !fx || fx->destroyed() || !fx->isActiveAndEnabled();
  });
  // Index by index: an effect's step may enable another, which joins the end of the list.
  for (std::size_t i = 0; i < effects_.size(); ++i)
    if (ParticleEffect* fx = effects_[i].get(); fx && fx->isActiveAndEnabled()) fx->advance(dt);
}

RenderSystem& RenderSystem::install(Engine& engine) {
  // Must run before any effect is enabled, because effects sign on in onEnable and one that finds
  // no render system is not listed.
  return installBeforeLive<RenderSystem, ParticleEffect>(engine, "the render service is installed after effects went live");
}

RenderSystem* RenderSystem::current() { return Engine::hasInstance() ? Engine::get().system<RenderSystem>() : nullptr; }

// ---- the sorting rule ----

namespace render_detail {

// Smaller comes first and is drawn further back: layer decides, then order, then place in the
// hierarchy.
bool drawsBefore(const DrawItem& a, const DrawItem& b) {
  if (a.layer != b.layer) return a.layer < b.layer;
  if (a.order != b.order) return a.order < b.order;
  return a.sequence < b.sequence;
}

namespace {
void collect(const Transform& t, std::vector<DrawItem>& out, int& seq) {
  const SceneObject& o = t.object();
  // An inactive object hides its whole subtree, since the walk to its children is below this
  // return.
  if (!o.activeSelf()) return;
  const std::size_t first = out.size();
  for (const auto& c : o.components())
    if (auto* d = dynamic_cast<Drawable*>(c.get()); d && !d->destroyed() && d->isActiveAndEnabled()) {
      out.push_back({d->sortingLayerIndex(), d->sortingOrder, seq, d});
      // Steps of two leave a free number after each drawable. A sprite at 4 lets its lightning
      // take 5, still ahead of the next drawable at 6.
      seq += 2;
    }
  // A lightning effect is drawn just in front of its object's sprite, wherever that sprite goes.
  for (std::size_t i = first; i < out.size(); ++i) {
    if (!dynamic_cast<LightningEffect*>(out[i].drawable)) continue;
    // Searching from first keeps the match within this object. The first sprite found wins, and
    // lightning without one keeps its own place.
    for (std::size_t j = first; j < out.size(); ++j)
      if (dynamic_cast<Sprite*>(out[j].drawable)) {
        out[i].layer = out[j].layer;
        out[i].order = out[j].order;
        out[i].sequence = out[j].sequence + 1;
        break;
      }
  }
  // Children are numbered after their parent, so with equal layer and order they are drawn over
  // it.
  for (const Transform* ch : t.children()) collect(*ch, out, seq);
}
}  // namespace

std::vector<DrawItem> drawList(const Engine& engine) {
  std::vector<DrawItem> out;
  int seq = 0;
  for (const Transform* r : engine.roots()) collect(*r, out, seq);
  // Two lightning effects on one object can share a sequence number; the stable sort keeps them in
  // component order.
  std::stable_sort(out.begin(), out.end(), drawsBefore);
  return out;
}

}  // namespace render_detail

namespace {
// The draw position of one drawable, with path and component standing in for the sequence number
// of a full list. While any is false nothing has been found and the other members mean nothing.
struct Rank {
  int layer = 0, order = 0;
  std::vector<std::size_t> path;
  std::size_t component = 0;
  bool any = false;
};

bool rankBefore(const Rank& a, const Rank& b) {
  if (a.layer != b.layer) return a.layer < b.layer;
  if (a.order != b.order) return a.order < b.order;
  if (a.path != b.path) return a.path < b.path;  // preorder: a parent comes before its children
  return a.component < b.component;
}

// Keeps in best the drawable that is drawn last, carrying it through the recursion so that
// children compete with what was found so far.
void topmost(const SceneObject& o, Rank& best, bool descend) {
  if (!o.activeInHierarchy()) return;
  for (std::size_t i = 0; i < o.components().size(); ++i) {
    auto* d = dynamic_cast<const Drawable*>(o.components()[i].get());
    if (!d || d->destroyed() || !d->isActiveAndEnabled()) continue;
    Rank r{d->sortingLayerIndex(), d->sortingOrder, hierarchyPath(o), i, true};
    if (!best.any || rankBefore(best, r)) best = r;
  }
  if (descend)
    for (const Transform* c : o.transform().children()) topmost(c->object(), best, true);
}

// The object's own drawables decide when it has some. Only an object without one is represented by
// its descendants.
Rank rankOf(const SceneObject& o) {
  Rank r;
  topmost(o, r, false);
  if (!r.any) topmost(o, r, true);
  return r;
}
}  // namespace

// Returns 1 when a is in front, -1 when b is, and 0 for a tie. An object with nothing to draw is
// behind one that has something. A parent without drawables ties with its only drawing child, as
// both resolve to the same drawable.
int compareDrawOrder(const SceneObject& a, const SceneObject& b) {
  Rank ra = rankOf(a), rb = rankOf(b);
  if (!ra.any && !rb.any) return 0;
  if (!ra.any) return -1;
  if (!rb.any) return 1;
  if (rankBefore(rb, ra)) return 1;
  if (rankBefore(ra, rb)) return -1;
  return 0;
}

// ---- registration ----

void registerRenderClasses() {
  registerClass<Sprite>();
  registerClass<Camera>();
  registerClass<LineDrawer>();
  registerClass<WorldText>();
  registerClass<ParticleEffect>();
  registerClass<LightningEffect>();
  addObjectDumper("sprites", [](const SceneObject& o, Json& entry, const WriteContext& ctx) {
    Json list = Json::array();
    for (const Sprite* s : o.getComponents<Sprite>())
      list.push_back({{"layer", s->sortingLayer},
                      {"order", s->sortingOrder},
                      {"color", Codec<glm::vec4>::write(s->color, ctx)},
                      {"picture", s->picture.key()}});
    // The key is written only when there is a sprite, so other objects' entries carry no empty
    // list.
    if (!list.empty()) entry["sprites"] = std::move(list);
  });
}

}  // namespace ph
