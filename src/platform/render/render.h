#pragma once
// Drawing: pictures (emoji glyphs, flat shapes, PNG files), sprites, the orthographic camera, line
// drawers, world text, particle and lightning effects, drawn back to front by the sorting rule (sorting layer,
// then sorting order, then hierarchy order). SDL stays behind this header: the window host and
// the headless PNG shots both draw through a Renderer.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/reflection.h"
#include "platform/core/types.h"

namespace ph {

enum class ShapeKind { Rect, Rounded, Circle, Polygon };

// What a sprite shows. World units throughout; the picture is centred on its object's position.
struct Picture {
  enum class Kind { None, Emoji, Shape, Image };
  Kind kind = Kind::None;
  // Emoji: a glyph of the colour emoji font, `height` world units high (square).
  std::string emoji;
  float height = 1.0f;
  // Shape: a flat shape of `size` with a fill and an optional outline (`outlineWidth` world units).
  ShapeKind shape = ShapeKind::Rect;
  glm::vec2 size{1.0f, 1.0f};
  Color fill{1.0f, 1.0f, 1.0f, 1.0f};
  Color outline{0.0f, 0.0f, 0.0f, 0.0f};
  float outlineWidth = 0.0f;
  float radius = 0.1f;                // corner radius of "rounded"
  std::vector<glm::vec2> points;      // "polygon", around the centre
  // Image: a PNG file of the content folder, `pixelsPerUnit` pixels to one world unit.
  std::string image;                  // as written in data ("pictures/cup.png")
  std::string imagePath;              // resolved against the content folder when read from data
  float pixelsPerUnit = 100.0f;

  static Picture ofEmoji(std::string text, float height = 1.0f);
  static Picture ofShape(ShapeKind kind, glm::vec2 size, Color fill, Color outline = {0, 0, 0, 0}, float outlineWidth = 0);
  static Picture ofPolygon(std::vector<glm::vec2> points, Color fill);
  static Picture ofImage(std::string file, float pixelsPerUnit = 100.0f);  // a path or a content-relative file

  bool empty() const { return kind == Kind::None; }
  // Natural size in world units (an image is read once to learn its pixel size; 1x1 when it cannot be).
  glm::vec2 worldSize() const;
  // A short text naming the picture, for the dump and for caches ("emoji:🍎", "emoji:🧸@3", "shape:rect 2x1 ...").
  std::string key() const;
  // What is wrong with it as data ("" when fine): a polygon of fewer than three points, a size <= 0.
  [[nodiscard]] std::string problem() const;
  bool operator==(const Picture& o) const;
};

template <>
struct Codec<Picture> {
  static const char* typeName() { return "picture"; }
  static std::string read(Picture& out, const Json& v, ReadContext& ctx);
  static Json write(const Picture& v, const WriteContext& ctx);
};

// World-space axis-aligned box (x, y; z ignored for containment tests).
struct Bounds {
  glm::vec3 center{0.0f};
  glm::vec3 extents{0.0f};  // half the size
  glm::vec3 min() const { return center - extents; }
  glm::vec3 max() const { return center + extents; }
  glm::vec3 size() const { return extents * 2.0f; }
  bool contains(const glm::vec3& p) const;  // in x and y, edges included
  bool operator==(const Bounds&) const = default;
};

// A stamp of how something looks on screen: every value that shows is added, so an equal stamp
// means the same pixels (a 64-bit FNV-1a mix of the values' bytes).
class DrawStamp {
 public:
  void bytes(const void* p, std::size_t n);
  template <class T>
    requires std::is_trivially_copyable_v<T>
  void add(const T& v) {
    bytes(&v, sizeof v);
  }
  void add(const std::string& s);
  void add(const Picture& p);
  std::uint64_t value() const { return h_; }

 private:
  std::uint64_t h_ = 1469598103934665603ull;
};

enum class DrawMode { Simple, Sliced };
template <>
struct EnumNames<DrawMode> {
  static constexpr std::pair<const char*, DrawMode> values[] = {{"simple", DrawMode::Simple}, {"sliced", DrawMode::Sliced}};
};

// Anything drawn in the scene with a place in the sorting rule.
class Drawable : public Component {
  PH_CLASS(Drawable, Component)
  std::string sortingLayer = "Default";  // a name of the project's sorting layers
  int sortingOrder = 0;                  // higher is drawn in front within the layer

  int sortingLayerIndex() const;  // index in Engine::project().sortingLayers; unknown names draw as "Default"

  // What the renderer asks of every drawable each frame, so that it draws again only the part of
  // the screen that changed: the world box of everything it draws (with z), and a stamp of how it
  // looks (its place in the draw order is followed apart). A drawable class overrides both; one
  // that does not is drawn again, with the whole screen, every frame.
  virtual Bounds drawnBounds() const;
  virtual void stampLook(DrawStamp& stamp) const;
};

// A picture drawn at its object, tinted by `color`.
class Sprite : public Drawable {
  PH_CLASS(Sprite, Drawable)
  Picture picture;
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  DrawMode drawMode = DrawMode::Simple;
  glm::vec2 size{1.0f, 1.0f};  // drawing size in world units when "sliced"; ignored when "simple"

  void setPicture(const Picture& p) { picture = p; }
  void setColor(const Color& c) { color = c; }
  void setAlpha(float a) { color.a = a; }
  void setSortingLayer(const std::string& name) { sortingLayer = name; }
  void setSortingOrder(int order) { sortingOrder = order; }
  // Switching from "simple" to "sliced" starts the drawing size at the picture's size, so the
  // sprite looks the same until `size` is changed.
  void setDrawMode(DrawMode m);
  void setSize(glm::vec2 s) { size = s; }
  glm::vec2 drawnSize() const;  // local size before the transform: the picture's or, sliced, `size`
  Bounds bounds() const;        // world box of the drawn picture, with rotation (also 3D) and scale
  Bounds drawnBounds() const override;
  void stampLook(DrawStamp& stamp) const override;
};

// The orthographic camera. The main camera is the one on the active object tagged "MainCamera".
class Camera : public Component {
  PH_CLASS(Camera, Component)
  float orthographicSize = 5.0f;              // half the visible height, world units
  Color background{0.96f, 0.93f, 0.86f, 1.0f};  // clears the screen before the scene is drawn

  static Camera* main();  // null when no active "MainCamera" object carries an enabled camera
  float aspect() const;   // screen width / height
  float viewSize() const;  // the half height as drawn: a size gone wrong in code draws as a sound one
  // Screen pixels from the bottom-left (z: distance in front of the camera) to a world point.
  glm::vec3 screenToWorld(const glm::vec3& screen) const;
  // A world point to screen pixels from the bottom-left; z is its distance in front of the camera.
  glm::vec3 worldToScreen(const glm::vec3& world) const;
  Bounds visibleBounds() const;  // the world box the camera shows
};

// A polyline through world points with a width and a colour gradient from start to end.
// `width` and `color` are the start values; the end takes them too unless set on its own.
class LineDrawer : public Drawable {
  PH_CLASS(LineDrawer, Drawable)
  std::vector<glm::vec3> points;  // world positions
  float width = 0.1f;             // world units at the first point
  float endWidth = -1.0f;         // at the last point; < 0: the same as `width`
  Color color{1.0f, 1.0f, 1.0f, 1.0f};     // at the first point
  Color endColor{-1.0f, -1.0f, -1.0f, -1.0f};  // at the last point; alpha < 0: the same as `color`
  std::string material;  // kept for scene data; lines are drawn flat

  void setPositionCount(int n) { points.resize(n < 0 ? 0 : std::size_t(n)); }
  int positionCount() const { return int(points.size()); }
  void setPosition(int index, const glm::vec3& p);  // out of range does nothing
  void setWidths(float start, float end) { width = start; endWidth = end; }
  void setColors(const Color& start, const Color& end) { color = start; endColor = end; }
  float widthAt(float t) const;  // t from 0 (first point) to 1 (last)
  Color colorAt(float t) const;
  Bounds drawnBounds() const override;
  void stampLook(DrawStamp& stamp) const override;
};

// A line of text in the world, centred on its object, `size` world units high.
class WorldText : public Drawable {
  PH_CLASS(WorldText, Drawable)
  std::string text;
  Color color{0.2f, 0.2f, 0.25f, 1.0f};
  float size = 0.5f;
  Bounds drawnBounds() const override;  // a glyph is taken as at most one `size` wide
  void stampLook(DrawStamp& stamp) const override;
};

// Emits small pictures from its object upwards (its local +y) within a cone of `spread` degrees.
class ParticleEffect : public Drawable {
  PH_CLASS(ParticleEffect, Drawable)
  Picture picture;
  float duration = 1.0f;     // seconds of game time of one emission cycle
  bool loop = false;         // start a new cycle when one ends
  bool playOnAwake = false;  // play when the object becomes active
  float rate = 20.0f;        // particles a second
  int burst = 0;             // particles emitted at once when a cycle starts
  float lifetime = 1.0f;     // seconds
  float speed = 2.0f;        // world units a second
  float spread = 45.0f;      // degrees of the emission cone
  float gravity = 0.0f;      // times the project's gravity
  float startSize = 0.2f;    // world units, the picture scaled to it
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  int maxParticles = 500;

  void play();   // starts a cycle from the beginning (existing particles live on)
  void stop();   // stops emitting; particles already out live on until their lifetime ends
  void clear();  // removes every particle
  bool isPlaying() const { return playing_; }  // emitting, or a finished cycle's particles still out
  int particleCount() const { return int(particles_.size()); }

  struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    float age = 0;
    float life = 1;
  };
  const std::vector<Particle>& particles() const { return particles_; }
  void advance(float dt);  // the render service calls it once a frame with the game time step
  Bounds drawnBounds() const override;
  void stampLook(DrawStamp& stamp) const override;

  void onEnable() override;
  void onDisable() override;

 private:
  void emit(int count);
  std::vector<Particle> particles_;
  bool playing_ = false;
  bool emitting_ = false;
  float elapsed_ = 0;
  float pending_ = 0;  // fractional particles owed by the rate
};

// Crackling bolts over the sprite of its object, switched on and off with the component's enabled
// switch (the battery charger's lightning). Drawn just in front of that sprite.
class LightningEffect : public Drawable {
  PH_CLASS(LightningEffect, Drawable)
  Color color{0.2f, 0.5f, 1.0f, 1.0f};
  float width = 0.06f;    // world units
  int bolts = 2;          // zigzags at a time
  int segments = 6;       // kinks in each
  float flicker = 12.0f;  // new shapes a second (game time)

  // The bolts now, in world points; the same time gives the same shapes.
  std::vector<std::vector<glm::vec3>> boltPoints() const;
  Bounds drawnBounds() const override;
  void stampLook(DrawStamp& stamp) const override;
};

// A screen rectangle in pixels, from the bottom-left corner of the screen.
struct ScreenRect {
  float x = 0, y = 0, w = 0, h = 0;
};

// Draws into a window or an offscreen picture. Screen-space calls take pixels from the bottom-left.
class Renderer {
 public:
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // An offscreen software renderer of w x h pixels (headless shots, tests, benchmarks).
  static std::unique_ptr<Renderer> offscreen(int w, int h);

  int width() const;
  int height() const;
  void resize(int w, int h);  // offscreen: a new target of that size

  // Brings the picture up to date with the frame: background of the main camera, the scene, then
  // the overlay passes. Only the part of the screen that differs from the frame this renderer
  // last drew is drawn again (the boxes of what moved, appeared, went, changed its look or its
  // place in the order); a moved camera, a new size or lost pixels draw the whole screen.
  void drawFrame(Engine& engine);
  // The same; false when nothing differed and nothing was drawn, so the window need not be shown.
  [[nodiscard]] bool drawFrameIfChanged(Engine& engine);
  // The picture's pixels were lost (a window uncovered or resized): the next frame draws it whole.
  void invalidate();
  // The parts of the screen the last frame drew (pixels from the bottom-left); empty when nothing
  // had changed.
  std::vector<ScreenRect> redrawnRects() const;
  // A picture in a screen rectangle, tinted, turned by `rotation` degrees (counter-clockwise).
  void drawScreenPicture(const Picture& picture, const ScreenRect& rect, const Color& tint, float rotation = 0);
  // Text with the friendly text font, `sizePx` pixels high, centred in `rect` (or starting at its left when !centred).
  void drawScreenText(const std::string& text, const ScreenRect& rect, float sizePx, const Color& color, bool centred = true);
  glm::vec2 measureText(const std::string& text, float sizePx);  // pixels
  void fillScreenRect(const ScreenRect& rect, const Color& color);

  // Reads the pixel at (x, y) from the bottom-left as RGBA bytes (after drawFrame).
  glm::u8vec4 pixel(int x, int y) const;
  [[nodiscard]] bool savePng(const std::string& path) const;  // false (and a logged error) when it cannot be written
  long scenesDrawn() const;   // frames that drew something (the whole screen or a part of it)
  long scenesReused() const;  // frames in which nothing had changed, so nothing was drawn
  std::size_t texturesHeld() const;  // pictures and texts this renderer keeps for drawing
  // Forgets every texture it holds; they are made again as they are drawn. For a graphics device
  // that lost them (a phone's context reset while in the background) or memory running low.
  void dropTextures();

 private:
  friend struct RendererAccess;  // the window renderer is built inside the module (render_internal.h)
  struct Impl;
  explicit Renderer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// The UI layer's pass, drawn above the scene in the window and in shots (the pass named "ui", order 0).
void setOverlayPass(std::function<void(Renderer&)> pass);
// A named screen pass above the scene; passes run by ascending order (adverts above the UI, say).
// Setting a name again replaces its pass; an empty function removes it.
void setOverlayPass(const std::string& name, int order, std::function<void(Renderer&)> pass);

// Advances particle effects in the animation stage. The runtime installs it in every engine.
class RenderSystem : public System {
 public:
  // The engine's render service, added when it is missing; call before any effect is enabled.
  static RenderSystem& install(Engine& engine);
  static RenderSystem* current();  // the running engine's render service, or null

  void animation() override;

 private:
  friend class ParticleEffect;
  void effectLive(ParticleEffect& fx);        // effects sign on when enabled, so no frame walks the scene
  std::vector<Ref<ParticleEffect>> effects_;  // in the order they were enabled
};

// Draw order of two objects, by the topmost drawable of each (own drawables, else descendants):
// > 0 when `a` is drawn above `b`, < 0 below, 0 when equal or neither draws anything.
int compareDrawOrder(const SceneObject& a, const SceneObject& b);

// Writes the engine's current frame as a PNG at the current screen size (software renderer).
// Returns false and logs an error when the file cannot be written.
[[nodiscard]] bool renderToPng(Engine& engine, const std::string& path);

// Reads every file of the file layer (core/files.h) through SDL's files, which on a phone also
// reach the app package's assets. The runtime and the checker call it before reading content.
void useSdlFiles();

// Where pictures and fonts are looked for. The runtime sets the content folder.
void setContentDir(const std::string& dir);
const std::string& contentDir();
std::string emojiFontPath();  // "" when no colour emoji font is installed
std::string textFontPath();   // "" when no text font is installed

// Registers Sprite, Camera, LineDrawer, WorldText, ParticleEffect, LightningEffect and the dump's "sprites".
void registerRenderClasses();

}  // namespace ph
