#pragma once
// Shared by the loader's files: path segments and lookups, the object-key registry, and the scene
// reader that turns JSON into objects.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/loader.h"
#include "platform/core/transform.h"

namespace ph {

// ---------------------------------------------------------------- paths (loader_paths.cpp)

struct PathSegment {
  std::string name;
  int index = -1;  // NAME[K]; -1 when no index was written (the first of that name)
};

// "" or what is wrong with the segment: an empty name, an index that is malformed or too large.
std::string parseSegment(std::string_view text, PathSegment& out);
// The K-th live object of that name in a sibling list.
Transform* pickNamed(const std::vector<Transform*>& list, const PathSegment& seg);
std::vector<std::string_view> splitPath(std::string_view path);
// Walks segments (".", "..", NAME, NAME[K]) from `from`; null with `error` set when one fails.
// `base` names `from` in messages.
Transform* descend(Transform* from, const std::vector<std::string_view>& segments, std::size_t first,
                   std::string& error, const std::string& base = "");
// NAME, or NAME[K] when other siblings share the name.
std::string pathSegment(const std::string& name, const std::vector<Transform*>& siblings, const Transform* self);

// ---------------------------------------------------------------- object keys (loader_keys.cpp)

struct ObjectKey {
  ObjectKeyReader read;
  ObjectKeyWriter write;
};
const std::map<std::string, ObjectKey>& objectKeys();

// ---------------------------------------------------------------- limits

// Templates inside templates; deeper means a template that includes itself.
constexpr int kMaxTemplateDepth = 16;
// Objects from a root down to the deepest child. Reading and copying recurse once per level, so
// a deeper hierarchy is refused before it can exhaust the stack.
constexpr int kMaxHierarchyDepth = 256;
// Local transform values the physics and the renderer can still work with.
constexpr double kMaxPosition = 1e6;  // world units from the parent
constexpr double kMaxScale = 1e4;

// How many objects stand from the top of the hierarchy down to `t` (a root counts 1; null 0).
int hierarchyDepth(const Transform* t);
// How many levels the hierarchy under `t` has (`t` alone counts 1), without recursion.
int hierarchyHeight(const Transform& t);
// "" or what is wrong with a live object's world pose under the limits above, for `path`.
std::string worldPoseProblem(const Transform& t);

// ---------------------------------------------------------------- the scene reader (scene_reader.cpp)

// Where references of one file resolve: a scene's roots, a template's root, or the live scene.
struct Scope {
  enum class Kind { Scene, Template, Live } kind = Kind::Live;
  std::vector<Ref<Transform>> roots;
  std::string rootName;  // a template's root as its file names it
  std::shared_ptr<Scope> outer;
};

std::string joinLines(const std::vector<std::string>& lines);
// The name an entry of a children (or objects) list will have: its own, else its template's.
std::string_view entryName(const Json& j, ContentLoader& loader);
// Paths of a list's entries in messages: PREFIX/NAME, or PREFIX/NAME[K] where siblings (those
// already there and the list's) share a name.
std::vector<std::string> entryPaths(const std::string& prefix, const std::vector<std::string_view>& existing,
                                    const std::vector<std::string_view>& names);

// Where the object being read stands: its file and path for messages, the scope its references
// resolve in, how many templates it is inside and how deep in the hierarchy it is.
struct ReadPlace {
  const std::string& file;
  const std::string& path;
  const std::shared_ptr<Scope>& scope;
  int templates = 0;
  int depth = 1;  // a root is 1
};

// Reads objects of one scene, template or copy; references are bound at the end, all at once.
class SceneReader {
 public:
  SceneReader(ContentLoader& loader, std::vector<std::string>& problems) : loader_(loader), problems_(problems) {}

  // Reads an OBJECT (or a template instance) under `parent`; null when it could not be made.
  SceneObject* readObject(const Json& j, Transform* parent, const ReadPlace& at);
  // Names every object under `root` (read at `rootPath` of `file`) whose world pose is out of range.
  void checkWorldPoses(Transform& root, const std::string& rootPath, const std::string& file);
  // Binds every deferred reference; problems for those that do not resolve.
  void resolveAll();
  // Paths and file labels that messages made later point at; a deque keeps them in place.
  const std::string& keep(std::string text) {
    strings_.push_back(std::move(text));
    return strings_.back();
  }

 private:
  // Where a value being read stands: "FILE: /PATH" or "FILE: /PATH: Class.field".
  struct Where {
    const std::string* file = nullptr;
    const std::string* path = nullptr;
    const std::string* type = nullptr;
    const std::string* key = nullptr;
    std::string text() const;
  };
  // What a field or object-key reader sees while it reads one value.
  class ValueContext;
  struct Deferred {
    std::string path;
    Ref<SceneObject> holder;
    std::shared_ptr<Scope> scope;
    std::function<std::string(SceneObject&)> bind;
    Where at;
    const Component* owner = nullptr;
    const std::string* field = nullptr;
    bool dropped = false;
  };

  void problem(const std::string& file, const std::string& path, const std::string& what);
  void defer(const ValueContext& ctx, const std::string& path, std::function<std::string(SceneObject&)> bind);
  void applyKeys(SceneObject& o, const Json& j, bool patch, const ReadPlace& at);
  void readTransform(SceneObject& o, const std::string& key, const Json& v, const ReadPlace& at);
  void readChildren(SceneObject& o, const Json& list, const ReadPlace& at);
  void readOverrides(SceneObject& o, const Json& v, const ReadPlace& at);
  void readComponent(SceneObject& o, const Json& cj, bool patch, std::unordered_map<std::string, int>& typeSeen,
                     const ReadPlace& at);
  SceneObject* resolve(const Deferred& d, std::string& err);
  static Transform* findRoot(const Scope* s, const PathSegment& first);

  ContentLoader& loader_;
  std::vector<std::string>& problems_;
  std::deque<std::string> strings_;
  std::vector<Deferred> deferred_;
  std::unordered_map<const Component*, std::vector<std::size_t>> byOwner_;  // indices into deferred_
};

}  // namespace ph
