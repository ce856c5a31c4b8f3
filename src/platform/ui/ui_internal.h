#pragma once
// Inside the UI module: layout of the canvases, the painter the draw pass goes through, and
// click bindings.
#include <string>
#include <vector>

#include "platform/ui/ui.h"

namespace ph {

// One UI object as laid out this moment, in drawing order.
struct UiNode {
  SceneObject* object = nullptr;
  UiRect rect;        // on the screen, pixels
  float unit = 1.0f;  // screen pixels per reference pixel here (the screen scale times local scales)
};

struct UiLayoutAccess {
  // Every active object under every live root canvas, back to front. With `writeBack`, each
  // placement keeps its position and the transforms' local positions are brought in line.
  static std::vector<UiNode> layout(bool writeBack);

  static bool synced(const RectPlacement& r) { return r.synced_; }
  static glm::vec2 written(const RectPlacement& r) { return r.written_; }
  static void markWritten(RectPlacement& r, glm::vec2 local) {
    r.written_ = local;
    r.synced_ = true;
  }
};

// Live root canvases (no live canvas above them) in drawing order.
std::vector<Canvas*> rootCanvases();

// The control of a laid-out object: a live Button, else a live raycast-target Image; null if none.
Component* controlOf(SceneObject& object);

// The laid-out objects whose control contains `point`, topmost first.
std::vector<SceneObject*> hitsAt(const std::vector<UiNode>& nodes, glm::vec2 point);

// What the draw pass needs from a renderer; tests record it instead.
class UiPainter {
 public:
  virtual ~UiPainter() = default;
  virtual void picture(const Picture& picture, const UiRect& rect, const Color& tint) = 0;
  virtual void text(const std::string& text, const UiRect& rect, float sizePx, const Color& color) = 0;
  virtual void fill(const UiRect& rect, const Color& color) = 0;
};

// Lays out (writing back) and paints every canvas.
void paintUi(UiPainter& painter);

// "/path:Class.step(argument)" taken apart.
struct ClickBinding {
  std::string path;
  std::string className;
  std::string step;
  std::string argument;
  bool hasArgument = false;
};
// "" or what is wrong with the text.
std::string parseBinding(const std::string& text, ClickBinding& out);

}  // namespace ph
