#pragma once
// The love horoscope: drop one sign icon onto another and the pair's row of the sign-pair
// table is revealed by a short animation (the symbols change places, a percentage counter
// counts up, everything glides into place, then the names and the texts appear).
#include <string>
#include <vector>

#include "platform/runtime/behaviour.h"

namespace augur {

namespace love {
struct PairRow;
}

class RomanHoroscope : public Behaviour {
 public:
  std::string_view TypeName() const override { return "RomanHoroscope"; }
  void Reflect(Reflector& r) override;
  void Start() override;

  void OpenRomanceHoroscope();
  void ReturnToMM();
  void ProcessSelection(const std::string& const1, const std::string& const2);
  void ResetEverything();
  // Back to the twelve signs from a result, for the next pairing.
  void AnotherPair();
  // "Aries & Taurus": the pair as the result names it everywhere.
  std::string PairName() const;
  void Share();  // the pairing shown as a picture to send
  // A tap on a sign icon: the first marks it (a second tap on it takes the mark away), a tap on
  // another then pairs the two.
  void SignTapped(Node& icon);
  void Unmark();  // the first tapped sign waits no longer

  static constexpr float kSpeed = 450;          // units per second of every move
  static constexpr float kCounterStep = 0.45f;  // percent per frame
  static constexpr int kMaxFrames = 3000;

  // Set in the scene.
  std::vector<SpriteRef> signsSymbols;
  std::vector<Image*> selectedPair;
  Image* loveBar = nullptr;
  Label* percentageCalculator = nullptr;
  Node* resultScreen = nullptr;
  Node* masterScreen = nullptr;
  Node* selectionScreen = nullptr;
  Node* mainMenuScreen = nullptr;  // the navigator's menu when the scene leaves it out
  std::vector<Vec2> finalIconPosition;
  std::vector<Label*> signText;
  Node* scrollContentArea = nullptr;
  Label* overview = nullptr;
  Label* thePros = nullptr;
  Label* theCons = nullptr;
  Label* proHeader = nullptr;
  Label* conHeader = nullptr;
  VerticalLayout* verticalLayout = nullptr;
  Image* bestMatch1 = nullptr;
  Image* bestMatch2 = nullptr;
  Label* bestMatchName1 = nullptr;
  Label* bestMatchName2 = nullptr;
  Label* bestMatchHeader1 = nullptr;
  Label* bestMatchHeader2 = nullptr;
  Node* resultTextHolder = nullptr;
  Label* shareNote = nullptr;  // names the saved card

  // Taken at start.
  std::vector<Vec2> spritesOriginalPositions;
  std::vector<Vec2> destinationForIcons;
  // Written by the pairing.
  float matchPercentage = 0;
  Node* markedSign = nullptr;  // the icon tapped first, waiting for a second

  // One step toward `target` of at most `maxStep`, landing exactly on it when that close.
  static Vec2 StepToward(Vec2 from, Vec2 target, float maxStep);

 private:
  Routine ProcessAnimation();
  void MoveToward(Node* n, Vec2 target);
  const love::PairRow* shownRow_ = nullptr;  // its English goes into the journal
  static Vec2 Pos(const Node* n);
  static void SetPos(Node* n, Vec2 p);
};

// One on each sign icon of the selection screen: the icon follows the pointer while dragged,
// keeps every icon it lies over, lights the one a release would pair it with (the one under
// the pointer, else the one it covers most), pairs on release and springs back home.
class RomanHoroscopeIcons : public Behaviour {
 public:
  std::string_view TypeName() const override { return "RomanHoroscopeIcons"; }
  void Reflect(Reflector& r) override;
  void Awake() override;
  void Start() override;

  void Drag();
  void OnStopDragged();
  void Tap();
  void EnableMove() { hasIconBeenTouched = true; }
  void DisableMove() { hasIconBeenTouched = false; }
  // Overlap reports of the icon's trigger area.
  void OverlapBegan(Node& other);
  void OverlapEnded(Node& other);
  // The icon a release now would pair this one with; nullptr when it lies over none.
  Node* DropTarget() const;
  // Drawn warmer than the rest: the icon a drop would pair with, or the one tapped first.
  static void ShowLit(Node* icon, bool lit);

  RomanHoroscope* romanMainScript = nullptr;
  TriggerArea* colliderSelf = nullptr;
  std::string selection2;
  bool hasIconBeenTouched = false;
  Vec3 originalPos;

 private:
  void BringToFront();
  void Light(Node* target);
  Vec2 pointer_;             // the latest pointer position of the drag, in screen pixels
  std::vector<Node*> over_;  // the icons whose areas overlap this one's now
  Node* lit_ = nullptr;      // the icon shown as the one a release would pair with
  bool dragged_ = false;
};

}  // namespace augur
