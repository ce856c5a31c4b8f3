// The sprite side of clip tracks: colour, alpha and picture keys.
#include "platform/anim/clip_internal.h"
#include "platform/core/codec.h"
#include "platform/render/render.h"

namespace ph::anim_internal {
namespace {

// Picture keys are read as scene data reads them; the folder comes from the render module.
class PictureContext : public ReadContext {
 public:
  void deferReference(const std::string&, std::function<std::string(SceneObject&)>) override {}
  const std::string& contentDir() const override { return ph::contentDir(); }
};

}  // namespace

std::string readPicture(const Json& v, Picture& out) {
  PictureContext ctx;
  std::string e = Codec<Picture>::read(out, v, ctx);
  return e.empty() ? out.problem() : e;
}

Object* spriteOf(SceneObject& o) { return o.getComponent<Sprite>(); }

void applyColor(Object& sprite, const glm::vec4& color, bool alphaOnly) {
  auto& s = static_cast<Sprite&>(sprite);
  if (alphaOnly)
    s.setAlpha(color.a);
  else
    s.setColor(color);
}

void applyPicture(Object& sprite, const Picture& picture) {
  auto& s = static_cast<Sprite&>(sprite);
  if (!(s.picture == picture)) s.setPicture(picture);
}

}  // namespace ph::anim_internal
