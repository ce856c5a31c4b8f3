#pragma once
// The content loader: project settings, the build list, scene files and templates (JSON) turned
// into scene objects, with references bound once the whole scene or template is read.
// Every content error names its place: "FILE: /OBJECT/PATH: Component.field: what is wrong".
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/codec.h"
#include "platform/core/content_files.h"

namespace ph {

class Engine;
class SceneObject;
class Transform;

// Reads an extra OBJECT key that a module defines ("rect" for UI placement). Runs after the
// object's components are attached. Returns "" or what is wrong with the value.
using ObjectKeyReader = std::function<std::string(SceneObject&, const Json&, ReadContext&)>;
// Writes that key back for copies of live objects; null when the object has none.
using ObjectKeyWriter = std::function<Json(const SceneObject&, const WriteContext&)>;
void registerObjectKey(const std::string& key, ObjectKeyReader reader, ObjectKeyWriter writer = {});  // once

// A component's reflected fields, bases first: {FIELD: VALUE, ...} in scene-file form.
Json componentFields(const Component& component, const WriteContext& ctx);

// The path of an object as scene files and the dump write it: "/room/table/point[1]".
std::string objectPath(const SceneObject& object);
// Every object under `roots` in hierarchy order (inactive ones too) with its path.
void walkObjects(const std::vector<Transform*>& roots,
                 const std::function<void(SceneObject&, const std::string&)>& visit);
// The object at an absolute path ("/a/b", "NAME[K]" for same-named siblings) among the live roots,
// else among the roots of a scene being built.
SceneObject* findByPath(const std::string& path);

class ContentLoader {
 public:
  explicit ContentLoader(std::string contentDir);  // the folder holding project.json and scenes.json
  ContentLoader(const ContentLoader&) = delete;
  ContentLoader& operator=(const ContentLoader&) = delete;

  const std::string& contentDir() const { return dir_; }

  // "" or "DIR: the content folder does not exist" (or "is not a folder").
  std::string folderProblem() const;
  // content/project.json into Engine::project(); a missing file keeps the defaults. "" or the
  // problems, one a line; with any, nothing changes.
  std::string loadProject(Engine& engine) const;
  // content/scenes.json into Engine::buildList(). "" or the problems, one a line.
  std::string loadBuildList(Engine& engine) const;
  // Sets this loader as the engine's scene builder and template factory; it must outlive their use.
  void install(Engine& engine);
  // Told of every content error the installed builder and factory meet (counted by the hosts).
  void setErrorListener(std::function<void(const std::string&)> listener) { onError_ = std::move(listener); }

  // A scene named by a file path (--scene FILE): its build index, adding it to the build list when
  // it is not there. -1 when the file does not exist.
  int addSceneFile(Engine& engine, const std::string& path);
  // The file a build-list name reads: content/scenes/NAME.json, or the file added for it.
  std::string sceneFile(const std::string& sceneName) const;

  // Builds a scene file's objects as roots of the scene being built. Returns the problems (empty
  // when it loaded); the objects made so far stay, for the caller to throw away.
  std::vector<std::string> buildScene(const std::string& file, std::vector<SceneObject*>* roots = nullptr);
  // Builds a content template under `parent`; null with the problems when it cannot be made.
  SceneObject* buildTemplate(const std::string& name, Transform* parent, std::vector<std::string>& problems);
  // Copies a live object with its hierarchy under `parent` (null: a root at the same world place);
  // references inside the copy point into the copy. The installed template factory names
  // copies NAME(Clone); these two keep the name.
  SceneObject* copyObject(SceneObject& original, Transform* parent, std::vector<std::string>& problems);

  // Applies every class's scene-data rules to the hierarchies under `roots`, one line per problem.
  static void validate(const std::vector<SceneObject*>& roots, const std::string& fileLabel,
                       std::vector<std::string>& problems);

  // A label for messages: the file relative to the content folder when inside it.
  std::string label(const std::string& file) const;
  // A content template's JSON, read once and kept; null when it cannot be read.
  const Json* templateFor(const std::string& name);
  // Drops the kept templates: each is read again when next used (a room reloaded as it is edited).
  void forgetTemplates() { templates_.clear(); }

 private:
  const Json* templateJson(const std::string& name, std::string& error);

  std::string dir_;
  std::function<void(const std::string&)> onError_;
  std::map<std::string, std::string> extraScenes_;  // build-list name -> scene file given by path
  struct CachedTemplate {
    Json json;
    std::string error;
  };
  std::map<std::string, CachedTemplate> templates_;
  friend class SceneReader;
};

}  // namespace ph
