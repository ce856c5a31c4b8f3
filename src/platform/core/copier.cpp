// Copies of live objects: written as scene data and read back, so that a field added to
// `reflect()` is copied like it is loaded, dumped and checked.
#include "platform/core/engine.h"
#include "platform/core/loader_internal.h"

namespace ph {

Json componentFields(const Component& c, const WriteContext& ctx) {
  Json out = Json::object();
  std::vector<const ClassInfo*> chain;
  for (const ClassInfo* i = &c.classInfo(); i; i = i->base) chain.push_back(i);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (const auto& f : (*it)->fields) out[f.name] = f.write(c, ctx);
  return out;
}

namespace {
// Paths inside the copied hierarchy are written relative to the object holding the reference,
// so they land in the copy; paths outside it stay absolute and point at the live scene.
class CopyWriter final : public WriteContext {
 public:
  explicit CopyWriter(const Transform& root) : root_(root) {}
  const Transform* holder = nullptr;
  std::string pathOf(const SceneObject& target) const override {
    const Transform* t = &target.transform();
    if (!holder || !t->isChildOf(&root_)) return objectPath(target);
    // Up from the holder to the nearest ancestor of the target, then down by names.
    std::string up;
    const Transform* common = holder;
    while (!t->isChildOf(common)) {
      common = common->parent();
      up += "../";
    }
    std::vector<std::string> down;
    for (const Transform* at = t; at != common; at = at->parent())
      down.push_back(pathSegment(at->object().name(), at->parent()->children(), at));
    std::string out = up.empty() ? "./" : up;
    for (auto it = down.rbegin(); it != down.rend(); ++it) out += *it + "/";
    if (out.size() > 1 && out.back() == '/' && !down.empty()) out.pop_back();
    return out;
  }

 private:
  const Transform& root_;
};

// Recurses once per level: the caller bounds the height of what it writes.
Json writeObject(const SceneObject& o, CopyWriter& ctx) {
  const Transform& t = o.transform();
  Json j = {{"name", o.name()}, {"tag", o.tag()}, {"active", o.activeSelf()}};
  const auto& layers = Engine::get().project().physicsLayers;
  if (o.layer() >= 0 && o.layer() < int(layers.size())) j["layer"] = layers[std::size_t(o.layer())];
  const glm::vec3 p = t.localPosition(), s = t.localScale(), r = t.localEulerAngles();
  j["position"] = {p.x, p.y, p.z};
  j["rotation"] = {r.x, r.y, r.z};
  j["scale"] = {s.x, s.y, s.z};
  ctx.holder = &t;
  Json comps = Json::array();
  for (const auto& c : o.components()) {
    if (c->destroyed()) continue;
    Json cj = componentFields(*c, ctx);
    cj["type"] = c->classInfo().name;
    cj["enabled"] = c->enabled();
    comps.push_back(std::move(cj));
  }
  j["components"] = std::move(comps);
  for (const auto& [key, k] : objectKeys())
    if (k.write) {
      Json v = k.write(o, ctx);
      if (!v.is_null()) j[key] = std::move(v);
    }
  Json kids = Json::array();
  for (const Transform* c : t.children())
    if (!c->object().destroyed()) kids.push_back(writeObject(c->object(), ctx));
  j["children"] = std::move(kids);
  return j;
}
}  // namespace

SceneObject* ContentLoader::copyObject(SceneObject& original, Transform* parent, std::vector<std::string>& problems) {
  const std::string path = objectPath(original);
  const int depth = hierarchyDepth(parent) + 1;
  // Hierarchies made at run time can be deeper than any file may be: refuse before writing.
  if (depth - 1 + hierarchyHeight(original.transform()) > kMaxHierarchyDepth) {
    problems.push_back("copy of " + path + ": " + path + ": the hierarchy is more than " +
                       std::to_string(kMaxHierarchyDepth) + " objects deep; nothing is copied");
    return nullptr;
  }
  CopyWriter writer(original.transform());
  const Json j = writeObject(original, writer);
  SceneReader reader(*this, problems);
  // The writer made every path into the copy relative, so absolute ones all mean the live scene.
  auto scope = std::make_shared<Scope>();
  const std::string& file = reader.keep("copy of " + path);
  SceneObject* o = reader.readObject(j, parent, {file, reader.keep(path), scope, 0, depth});
  if (!o) return nullptr;
  if (!parent) {  // a root copy stands where the original stands
    o->transform().setPosition(original.transform().position());
    o->transform().setRotation(original.transform().rotation());
  }
  reader.checkWorldPoses(o->transform(), path, file);
  reader.resolveAll();
  return o;
}

}  // namespace ph
