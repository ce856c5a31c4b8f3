// The loader: scenes of the build list and content templates built into the engine, and the
// scene-data rules applied to what was built.
#include "platform/core/loader.h"

#include "platform/core/engine.h"
#include "platform/core/files.h"
#include "platform/core/loader_internal.h"
#include "platform/core/log.h"

namespace ph {

std::vector<std::string> ContentLoader::buildScene(const std::string& file, std::vector<SceneObject*>* roots) {
  std::vector<std::string> problems;
  const std::string lab = label(file);
  if (files::kind(file) == files::Kind::None) {
    problems.push_back(lab + ": the scene has no file");
    return problems;
  }
  Json j;
  if (std::string err = readJsonFile(file, lab, j); !err.empty()) {
    problems.push_back(err);
    return problems;
  }
  if (!j.is_object()) {
    problems.push_back(lab + ": expected {\"name\": ..., \"objects\": [...]}, got " + describeJson(j));
    return problems;
  }
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "name" && it.key() != "objects") problems.push_back(lab + ": unknown key \"" + it.key() + "\"");
  auto objects = j.find("objects");
  if (objects == j.end() || !objects->is_array()) {
    problems.push_back(lab + ": expected an \"objects\" list");
    return problems;
  }
  SceneReader reader(*this, problems);
  auto scope = std::make_shared<Scope>();
  scope->kind = Scope::Kind::Scene;
  // Root paths in messages: same-named roots get [K], as in the dump.
  std::vector<std::string_view> names;
  for (const Json& o : *objects) names.push_back(entryName(o, *this));
  auto paths = entryPaths("", {}, names);
  for (std::size_t i = 0; i < objects->size(); ++i) {
    const std::string& path = reader.keep(std::move(paths[i]));
    if (SceneObject* o = reader.readObject((*objects)[i], nullptr, {lab, path, scope})) {
      scope->roots.push_back(&o->transform());
      reader.checkWorldPoses(o->transform(), path, lab);
      if (roots) roots->push_back(o);
    }
    // Each root's part of the file goes as soon as it is built: a large scene then never holds
    // its whole parse tree and its objects at once, and the memory freed is still in the cache.
    (*objects)[i] = Json();
  }
  reader.resolveAll();
  return problems;
}

SceneObject* ContentLoader::buildTemplate(const std::string& name, Transform* parent,
                                          std::vector<std::string>& problems) {
  std::string err;
  if (!templateJson(name, err)) {
    // A file that does not read names itself; a missing one is named by the template.
    problems.push_back(err.find(".json:") != std::string::npos ? err : "template \"" + name + "\": " + err);
    return nullptr;
  }
  SceneReader reader(*this, problems);
  auto scope = std::make_shared<Scope>();  // the live scene: a template may point at scene objects
  const Json instance = {{"template", name}};
  const std::string& path = reader.keep("/" + name);
  const std::string& file = reader.keep("template " + name);
  SceneObject* o = reader.readObject(instance, parent, {file, path, scope, 0, hierarchyDepth(parent) + 1});
  if (o) reader.checkWorldPoses(o->transform(), path, file);
  reader.resolveAll();
  return o;
}

void ContentLoader::validate(const std::vector<SceneObject*>& roots, const std::string& fileLabel,
                             std::vector<std::string>& problems) {
  std::vector<Transform*> list;
  for (SceneObject* r : roots) list.push_back(&r->transform());
  walkObjects(list, [&](SceneObject& o, const std::string& path) {
    for (const auto& c : o.components()) {
      std::vector<std::string> found;
      c->classInfo().validateAll(*c, found);
      for (const auto& p : found) {
        // A rule's "field: why" reads "Class.field: why", like the loader's own messages.
        const std::string& cls = c->classInfo().name;
        const auto colon = p.find(": ");
        const std::string head = colon == std::string::npos ? "" : p.substr(0, p.find_first_of("[.:"));
        const bool onField = !head.empty() && c->classInfo().findField(head);
        problems.push_back(fileLabel + ": " + path + ": " + cls + (onField ? "." : ": ") + p);
      }
    }
  });
}

void ContentLoader::install(Engine& engine) {
  engine.setSceneBuilder([this](const SceneInfo& info) {
    std::string err = joinLines(buildScene(sceneFile(info.name)));
    if (!err.empty() && onError_) onError_(err);
    return err;
  });
  engine.setTemplateFactory([this](const TemplateRef& t, Transform* parent) -> SceneObject* {
    std::vector<std::string> problems;
    SceneObject* o = nullptr;
    if (SceneObject* original = t.object.get())
      o = copyObject(*original, parent, problems);
    else
      o = buildTemplate(t.name, parent, problems);
    if (!problems.empty()) {
      for (const auto& p : problems) {
        log::error(p);
        if (onError_) onError_(p);
      }
      if (o) Engine::get().destroy(*o);  // still waiting in the load scope: no step of it runs
      return nullptr;
    }
    if (o) o->setName(o->name() + "(Clone)");
    return o;
  });
}

}  // namespace ph
