#pragma once
// One running instance of the application: its scene, controllers, services and frame loop.
#include <filesystem>
#include <functional>
#include <optional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/appearance.h"
#include "platform/runtime/motion.h"
#include "platform/render/fonts.h"
#include "platform/services/picture.h"
#include "platform/runtime/behaviour.h"
#include "platform/runtime/event_system.h"
#include "platform/runtime/narrator.h"
#include "platform/runtime/routine.h"
#include "platform/scene/node.h"
#include "platform/services/catalogue.h"
#include "platform/services/result.h"
#include "platform/services/screen.h"

namespace augur {

class Label;
class SettingsStore;
class DataFolder;
class Clock;
class Random;
class AnalyticsClient;
class CameraService;
class CameraPermission;
class ConsentService;
class AdsService;
class UrlOpener;
class HttpClient;
class Journal;
class ShareService;
class Speech;

// The Display screen's Language choice: a catalogue folder name ("es"), "en", or absent for the
// environment's.
inline constexpr const char* kLanguageKey = "Language";

// The services an instance runs on; owned by the host, which outlives instances.
struct Services {
  SettingsStore* settings = nullptr;
  DataFolder* data = nullptr;
  Clock* clock = nullptr;
  Random* random = nullptr;
  AnalyticsClient* analytics = nullptr;
  CameraService* camera = nullptr;
  CameraPermission* cameraPermission = nullptr;
  WorkerPool* workers = nullptr;
  ConsentService* consent = nullptr;
  AdsService* ads = nullptr;
  UrlOpener* urlOpener = nullptr;
  HttpClient* http = nullptr;
  Journal* journal = nullptr;
  ShareService* share = nullptr;
  Speech* speech = nullptr;
  ScreenMetrics screen;
  // The languages the environment asks for, best first (LanguagesFromEnvironment).
  std::vector<std::string> languages;
  // What the desktop says of animations (true: play them), asked off the user-interface thread;
  // nullopt when it says nothing. Only the window has it: scripted runs never ask the desktop.
  std::function<std::optional<bool>()> desktopAnimations;
  // The factor the desktop enlarges its text by, asked the same way; nullopt when it says nothing.
  std::function<std::optional<double>()> desktopTextScale;
  // Headless runs: every frame waits for the off-thread work already started before it resumes
  // the routines waiting on it, so a script sees the same frames on any machine.
  bool settleWorkEachFrame = false;
};

// Shows and hides the main menu, so features never reach into the
// shell's or each other's panels.
class Navigator {
 public:
  void SetMenu(Node* menu) { menu_ = menu; }
  Node* menu() const { return menu_; }
  void ShowMenu(bool shown = true) {
    if (menu_) menu_->SetActive(shown);
  }

 private:
  Node* menu_ = nullptr;
};

struct ControllerEntry {
  std::string name;  // registry name: the given name, or the scene's alias
  Behaviour* behaviour = nullptr;
  Reflector reflector;
  const FieldInfo* FindField(const std::string& field) const;
  const OperationInfo* FindOperation(const std::string& op) const;
};

class App {
 public:
  App(Services services, std::filesystem::path assetDir, const ControllerFactory& factory);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Loads and validates the scene; a failure names the file and node.
  Result<void> Load(const std::string& sceneFile);
  // Creation steps, enable, start steps.
  void StartUp();
  // One frame of `dt` seconds. `render` runs in the render phase (with drawOnlyChanges, only when
  // something may have changed since the last render, see MarkActivity); returns whether it ran.
  bool Frame(double dt, const std::function<void()>& render = {});
  // "Something may have changed": input arrived, the window was resized or uncovered. Routines
  // that ran (in a frame or not), moving scroll views and animating per-frame steps count by
  // themselves.
  void MarkActivity() { ++activity_; }
  // Called by a `render` that drew nothing and kept the last picture (its pictures not laid out
  // yet): the frame counts as not drawn, and the next one draws again.
  void HoldFrame() { held_ = true; }
  // How long the window may sleep before the next frame is due: 0 while something moves or
  // polls every frame, the time to the next timed wait, or a negative value for "until an
  // event" (off-thread completions wake the loop through the scheduler's callback).
  double IdleWait() const;
  // The window's rule: frames in which nothing may have changed keep the last picture.
  bool drawOnlyChanges = false;
  // Draws the frames run without a `render` of their own (benchmarks of scripted flows).
  std::function<void()> drawHook;
  void Focus(bool hasFocus);
  void Quit();
  void Pinch(Vec2 at, float spread);
  // Tells every controller that the user's photos were deleted (OnPhotosDeleted).
  void PhotosDeleted();

  // --- access
  Node* root() const { return root_.get(); }
  Services& services() { return services_; }
  Scheduler& scheduler() { return scheduler_; }
  EventSystem& events() { return events_; }
  SpriteLibrary& sprites() { return sprites_; }
  FontLibrary& fonts() { return fonts_; }
  // The text size and theme every screen is measured and drawn with; changes show next frame.
  Appearance& appearance() { return appearance_; }
  // Whether glides and flights play or arrive at once; every tween asks it.
  Motion& motion() { return motion_; }
  const std::vector<std::unique_ptr<ControllerEntry>>& controllers() const { return controllers_; }
  ControllerEntry* FindController(const std::string& name) const;
  template <class T>
  T* Controller() const {
    for (auto& c : controllers_)
      if (auto* t = dynamic_cast<T*>(c->behaviour)) return t;
    return nullptr;
  }

  Navigator& navigator() { return navigator_; }
  // Every text the user sees or hears, in the user's language (English when none is found).
  const Catalogue& texts() const { return *texts_; }
  // The same, for work that outlives a change of language (a page written on another thread).
  std::shared_ptr<const Catalogue> sharedTexts() const { return texts_; }
  // The catalogue for `language` ("" follows the environment); a file is read when first asked.
  void UseLanguage(const std::string& language);
  // Read aloud: what each frame newly shows is said through the speech service.
  Narrator& narrator() { return narrator_; }
  // The exception barrier: runs `fn`; whatever it throws is logged as "WHAT failed: …" and the
  // app carries on. Presses, driver calls, per-frame steps, drags and overlaps all pass here.
  void Invoke(const std::string& what, const std::function<void()>& fn);
  // The analytics bridge every feature reports to; the shell's analytics controller connects it.
  using EventSink = std::function<void(const std::string& action, const std::string& param, int value)>;
  void SetEventSink(EventSink sink) { eventSink_ = std::move(sink); }
  void LogEvent(const std::string& action, const std::string& param, int value) const {
    if (eventSink_) eventSink_(action, param, value);
  }
  // The screen classification, set once before the menu starts and only read afterwards.
  bool IsTablet() const { return isTablet_; }
  void SetTablet(bool tablet) { isTablet_ = tablet; }

  double time() const { return time_; }  // unscaled seconds since start
  double deltaTime() const { return deltaTime_; }
  std::uint64_t frameCount() const { return frame_; }
  float canvasScale() const { return canvasScale_; }
  // The least canvas height, in units of a 1920-high reference, the screens are laid out for; a
  // tablet in portrait (1576 at its 0.314 match) still fills its screen.
  static constexpr float kMinCanvasHeight = 1560;
  // The least pixels per unit a wide window's column draws text at: a 540-pixel-wide phone's.
  static constexpr float kMinColumnTextScale = 0.5f;
  // How far a column's text and width grow at most: a window too short even for that (a
  // 480×320 one) keeps its small text rather than a column of a few huge words.
  static constexpr float kMaxColumnTextBoost = 1.6f;
  // Lays out the canvas for the current screen (anchors, fitters, lists) of the shown tree, or
  // of the whole tree; done every frame, callable any time.
  void Layout(bool includeHidden = false);
  // A list entry's height at the given width: a list's own, or a label's text at the user's size.
  float MeasureHeight(Node& n, float width);
  // The height of one of a label's lines as drawn, in canvas units, at the user's text size.
  float LineUnits(const Label& label);

  // Used by the scene loader.
  ControllerEntry& Register(Behaviour* b, std::string name);
  void SetRoot(std::unique_ptr<Node> root);
  const ControllerFactory& factory() const { return factory_; }
  const std::filesystem::path& assetDir() const { return assetDir_; }

 private:
  std::vector<Behaviour*> OrderedBehaviours() const;
  // A label's size in pixels at the user's text size, before any fitting to its box.
  int DrawnPx(const Label& label) const;

  Services services_;
  std::filesystem::path assetDir_;
  const ControllerFactory& factory_;
  std::unique_ptr<Node> root_;
  Node* rootPtr_ = nullptr;
  Navigator navigator_;
  std::shared_ptr<const Catalogue> texts_;
  Narrator narrator_;
  EventSink eventSink_;
  bool isTablet_ = false;
  Scheduler scheduler_;
  EventSystem events_;
  SpriteLibrary sprites_;
  FontLibrary fonts_;
  Appearance appearance_;
  Motion motion_;
  std::vector<std::unique_ptr<ControllerEntry>> controllers_;
  double time_ = 0;
  double deltaTime_ = 0;
  std::uint64_t frame_ = 0;
  float canvasScale_ = 1;
  bool started_ = false;
  bool quit_ = false;
  // Marks and routine resumptions so far; a frame draws when they moved on since the last one.
  std::uint64_t Changes() const { return activity_ + scheduler_.resumes(); }
  std::uint64_t activity_ = 1;  // the first frame always draws
  std::uint64_t drawnChanges_ = 0;
  std::uint64_t drawnState_ = 0;  // DrawnState of the last drawn frame
  bool held_ = false;             // the render of this frame kept the last picture
  bool moving_ = false;           // the last frame moved something: the next one is due at once
};

}  // namespace augur
