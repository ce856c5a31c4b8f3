#pragma once
// The character drawer: a panel below the bottom edge of the screen holding the scene's characters
// on a row of standing points. Its button raises it while the camera moves down by its height; the
// row scrolls sideways with the finger; a character dragged out leaves at full size, and one
// dragged back makes the others slide along and stands on the nearest free point.
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/core.h"
#include "platform/render/render.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"

namespace playhouse {

class CharacterManager;

class CharacterBarController : public ph::Behaviour {
  PH_CLASS(CharacterBarController, ph::Behaviour)
  static ph::Ref<CharacterBarController> instance;            // the drawer of the scene
  bool it_have_backbtn = false;                               // kept for the data; nothing reads it
  bool isScrollingOff = false;                                // stretch the background to the screen once: no scrolling
  bool stop_playing_first_time = false;                       // the closing sound plays only once this is set (2 s in)
  bool isCharacterPanelOpen = false;                          // finished opening; false once finished closing
  bool isAutoGetStandingPoints = false;                       // the standing points are the drawer's direct children
  std::vector<ph::Ref<ph::Transform>> arrayOfStandingPoints;  // in row order; each holds one character at most
  float CharacterScalingUpFactor = 0.7f;                      // scale of a character in the open drawer
  float CharacterScalingDownFactor = 0.1f;                    // scale of a character in the closed drawer
  bool MakeScalingUpFactor_CharacterScale = false;            // the drawer's characters start at the up factor
  ph::Ref<ph::Transform> characterPanelTransform;             // the open/close button
  float ButtonYPositionWithHiddenPanel = 0;                   // button local y while closed (reference pixels)
  float ButtonYPositionWithShowingPanel = 0;                  // button local y while open

 private:
  ph::Ref<ph::Button> characterPanelButton;
  ph::Ref<ph::Camera> myCamera;

 public:
  ph::Ref<ph::Sprite> myBarRenderer;  // the background; its bounds are the drawer's touch area

 private:
  bool stop = true;  // closed, opening or closing: touches are ignored
  glm::vec3 location{0.0f};
  bool onTouchMove = false;
  float panelHeight = 0;
  float originalPositionY = 0;
  float cameraInitPositionY = 0;
  float minimum_CameraX = 0, maximum_CameraX = 0;
  glm::vec3 TouchStartingPosition{0.0f};
  glm::vec3 currentTouchPosition{0.0f};
  glm::vec3 PanelStartingPostion{0.0f};
  bool isFirstTime = false;
  // The moves of the last opening or closing: a new one takes over from them.
  ph::Tween cameraMove_, drawerMove_, buttonMove_;

 public:
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void onStart() override;

  void PanelButtonFunction();  // the button: opens or closes
  void OpenPanel();
  void ClosePanel();
  void OnTouchBegin(glm::vec3 screenPosition);
  void OnTouchMoved();
  void OnTouchEnded();
  int FindTheNearestChild_WithoutParent(ph::Transform& character);  // nearest free standing point
  void CalculatePositionsData();                                    // the closed drawer's local y and the camera's y
  void stopfirsttime();                                             // from now on closing plays its sound

  bool isStopped() const { return stop; }
  float scrollMinimum() const { return minimum_CameraX; }
  float scrollMaximum() const { return maximum_CameraX; }
  CharacterManager* characterOn(std::size_t point) const;  // the character standing there, or null

 private:
  void SetPanelRelatedSettings();
  int FindTheNearestChildPoint(const glm::vec3& position) const;
  void makeRoom(ph::SceneObject& dragged);
  void takeIn(ph::SceneObject& character);
  bool barContains(const glm::vec3& p) const;
  void setButtonInteractable(bool on);
  void tweenButtonY(float y);
  void stopPanelMoves();
};

}  // namespace playhouse
