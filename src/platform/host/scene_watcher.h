#pragma once
// `playhouse play --watch`: while a room is built with the window open, the running scene is
// loaded again whenever one of its content files changes: the scene file, the templates it names
// (and those they name), the animation clips and sounds.json. The camera stays where it was. The
// checker's problems go to the log as warnings instead of stopping the game; a scene that no
// longer loads leaves the running one in place until the next change.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/host/runtime.h"

namespace ph {

class SceneWatcher {
 public:
  // Watches scene `index` of the runtime's build list.
  SceneWatcher(Runtime& runtime, int index);

  // The files watched now: the scene file, its templates, the clips and sounds.json.
  std::vector<std::string> files() const;
  // Reads the watched files; true when one changed (or appeared, or went) since the last look.
  // The first look only records what is there.
  bool poll();
  // Loads the scene again from the files as they are now, keeping the camera. True when it loaded.
  bool reload();
  // The window host's call between frames: looks at the files every `interval` seconds of real
  // time and reloads on a change; also puts the camera back once the reloaded scene has run a frame.
  void tick(double interval = 0.5);

 private:
  struct View {
    bool found = false;
    glm::vec3 position{0.0f};
    float size = 5.0f;
  };
  static View cameraView();
  static void setCameraView(const View& v);
  void templatesOf(const std::string& file, std::vector<std::string>& out, int depth) const;

  Runtime& runtime_;
  int index_;
  std::map<std::string, std::uint64_t> seen_;  // file -> fingerprint of its bytes; absent files are 0
  bool looked_ = false;
  View keep_;
  bool putBack_ = false;
  double lastLook_ = -1.0;
};

}  // namespace ph
