// The UI drawn through the renderer's overlay pass, above the scene.
#include "platform/ui/ui_internal.h"

namespace ph {

namespace {

ScreenRect toScreen(const UiRect& r) { return {r.min.x, r.min.y, r.size.x, r.size.y}; }

// Adapter for one overlay call: it passes each paint request on to the renderer with the
// rectangle's corner and size unchanged. It keeps a reference, so the renderer must outlive it.
class RendererPainter : public UiPainter {
 public:
  explicit RendererPainter(Renderer& r) : r_(r) {}
  void picture(const Picture& p, const UiRect& rect, const Color& tint) override {
    r_.drawScreenPicture(p, toScreen(rect), tint);
  }
  void text(const std::string& t, const UiRect& rect, float sizePx, const Color& color) override {
    r_.drawScreenText(t, toScreen(rect), sizePx, color, true);
  }
  void fill(const UiRect& rect, const Color& color) override { r_.fillScreenRect(toScreen(rect), color); }

 private:
  Renderer& r_;
};

}  // namespace

UiSystem& UiSystem::install(Engine& engine) {
  // Set before the lookup, so a repeated install sets the pass again but still returns the service
  // already there.
  setOverlayPass([](Renderer& r) {
    RendererPainter painter(r);
    paintUi(painter);
  });
  if (UiSystem* ui = engine.system<UiSystem>()) return *ui;
  return engine.addSystem(std::make_unique<UiSystem>());
}

}  // namespace ph
