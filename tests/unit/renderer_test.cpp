// The renderer draws turned and mirrored pictures the way their nodes say.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>
#include <functional>
#include <filesystem>
#include <string>

#include "platform/services/picture.h"
#include "platform/render/appearance.h"
#include "platform/render/renderer.h"
#include "platform/runtime/app.h"
#include "platform/scene/components.h"
#include "test_support.h"

namespace augur {
namespace {

using testing::TempDir;
using testing::TestApp;

enum Col { R, G, B, Y };
constexpr std::array<std::array<std::uint8_t, 3>, 4> kRgb = {{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}}};

// 64 x 32, seen upright: top-left red, top-right green, bottom-left blue, bottom-right yellow.
std::shared_ptr<Picture> Quadrants() {
  auto p = std::make_shared<Picture>(64, 32);
  for (int y = 0; y < 32; ++y)  // rows from the bottom
    for (int x = 0; x < 64; ++x) {
      const Col c = y >= 16 ? (x < 32 ? R : G) : (x < 32 ? B : Y);
      std::uint8_t* px = &p->rgba[(static_cast<size_t>(y) * 64 + x) * 4];
      px[0] = kRgb[c][0], px[1] = kRgb[c][1], px[2] = kRgb[c][2], px[3] = 255;
    }
  return p;
}

struct TurnCase {
  const char* what;
  Vec3 rotation;
  Vec3 scale;
  std::array<Col, 4> seen;  // top-left, top-right, bottom-left, bottom-right on screen
};
const TurnCase kTurnCases[] = {
    {"upright", {0, 0, 0}, {1, 1, 1}, {R, G, B, Y}},
    {"a quarter turn counterclockwise", {0, 0, 90}, {1, 1, 1}, {G, Y, R, B}},
    {"a quarter turn clockwise", {0, 0, -90}, {1, 1, 1}, {B, R, Y, G}},
    {"a half turn", {0, 0, -180}, {1, 1, 1}, {Y, B, G, R}},
    {"flipped, then turned clockwise", {0, 0, -90}, {1, -1, 1}, {R, B, G, Y}},
    {"half a turn about the vertical axis", {0, 180, 0}, {1, 1, 1}, {G, R, Y, B}},
};
const char* const kTurnScene = R"({"root": {"name": "Canvas",
    "components": [{"type": "CanvasScaler", "referenceResolution": [540, 960], "match": 0}],
    "children": [{"name": "Pic", "rect": {"size": [64, 32]}, "components": [{"type": "Image"}]}]}})";

// Samples 8 pixels diagonally in from the centre of the drawn picture (rows from the bottom).
// `green`: the green quadrant's level.
void ExpectCorners(const Picture& shot, const TurnCase& c, const std::string& how, std::uint8_t green = 255) {
  const int cx = shot.width / 2, cy = shot.height / 2;
  const std::array<std::pair<int, int>, 4> at = {
      {{cx - 8, cy + 8}, {cx + 8, cy + 8}, {cx - 8, cy - 8}, {cx + 8, cy - 8}}};
  for (int i = 0; i < 4; ++i) {
    const std::uint8_t* px = &shot.rgba[(static_cast<size_t>(at[i].second) * shot.width + at[i].first) * 4];
    auto want = kRgb[c.seen[i]];
    if (c.seen[i] == G) want[1] = green;
    EXPECT_EQ((std::array<std::uint8_t, 3>{px[0], px[1], px[2]}), want) << c.what << how << ", corner " << i;
  }
}

TEST(RendererTest, TurnsAndMirrorsPicturesAsTheirNodesDo) {
  for (const TurnCase& c : kTurnCases) {
    TestApp t(kTurnScene);
    ASSERT_EQ(t.Run({"start"}), "");
    Node* pic = t.app().root()->FindPath("Pic");
    pic->Get<Image>()->raw = Quadrants();
    pic->rotation = c.rotation;
    pic->scale = c.scale;
    TempDir dir;
    const auto file = dir.path() / "shot.png";
    ASSERT_EQ(t.Run({"screenshot \"" + file.string() + "\""}), "");
    const auto shot = LoadPictureFile(file);
    ASSERT_TRUE(shot);
    ExpectCorners(*shot, c, "");
  }
}

// A picture that changes every frame (a camera feed) is uploaded as it comes and turned by the
// draw: it must look the same as a still picture does, also while it keeps changing.
TEST(RendererTest, LivePicturesAreTurnedAndMirroredAtDrawTimeLikeStillOnes) {
  for (const TurnCase& c : kTurnCases) {
    TestApp t(kTurnScene);
    ASSERT_EQ(t.Run({"start"}), "");
    Node* pic = t.app().root()->FindPath("Pic");
    auto feed = Quadrants();
    pic->Get<Image>()->raw = feed;
    pic->rotation = c.rotation;
    pic->scale = c.scale;
    OffscreenTarget target(540, 960);
    Renderer renderer(target.renderer(), t.app().fonts());
    EXPECT_FALSE(renderer.LivePictures()) << "a software renderer turns pictures slowly";
    renderer.SetLivePictures(true);  // as with a hardware renderer
    for (int frame = 0; frame < 6; ++frame) {
      // New pixels each frame: the green corner dims and comes back, so a stale upload shows.
      const std::uint8_t green = frame % 2 ? 200 : 255;
      for (size_t i = 0; i < feed->rgba.size(); i += 4)
        if (feed->rgba[i] == 0 && feed->rgba[i + 2] == 0 && feed->rgba[i + 1] >= 200) feed->rgba[i + 1] = green;
      feed->Touch();
      renderer.Draw(t.app().root(), 540, 960, t.app().canvasScale());
    }
    ExpectCorners(target.Read(), c, " (live, last frame)", 200);
  }
}

// Textures of a screen that is hidden stay for its return, within the budget, where the least
// recently drawn go first.
TEST(RendererTest, HiddenScreensKeepTheirTexturesWithinTheBudget) {
  const std::string scene = R"({"root": {"name": "Canvas",
      "components": [{"type": "CanvasScaler", "referenceResolution": [540, 960], "match": 0}],
      "children": [{"name": "A", "rect": {"size": [64, 32]}, "components": [{"type": "Image"}]},
                   {"name": "B", "rect": {"size": [64, 32]}, "components": [{"type": "Image"}]},
                   {"name": "C", "rect": {"size": [64, 32]}, "components": [{"type": "Image"}]}]}})";
  struct Case {
    const char* what;
    int budgetTextures;
    std::string shown;       // one letter per frame: the only screen shown then
    std::uint64_t rebuilds;  // textures built after each screen's first frame
  };
  const Case cases[] = {
      {"room for all: coming back builds nothing", 3, "ABCABC", 0},
      {"room for two: the least recently drawn went", 2, "ABCA", 1},
      {"room for two: the two latest stay", 2, "ABCBC", 0},
      {"room for one: every return builds", 1, "ABAB", 2},
  };
  for (const Case& c : cases) {
    TestApp t(scene);
    ASSERT_EQ(t.Run({"start"}), "");
    for (const char* n : {"A", "B", "C"}) t.app().root()->FindPath(n)->Get<Image>()->raw = Quadrants();
    OffscreenTarget target(540, 960);
    Renderer renderer(target.renderer(), t.app().fonts());
    const std::int64_t one = 64 * 32 * 4;  // a texture at the drawn size, 1:1 here
    renderer.SetTextureBudget(one * c.budgetTextures, 100);
    std::string firsts;
    std::uint64_t rebuilds = 0;
    for (char shown : c.shown) {
      for (const char* n : {"A", "B", "C"}) t.app().root()->FindPath(n)->SetActive(n[0] == shown);
      const std::uint64_t before = renderer.TexturesBuilt();
      renderer.Draw(t.app().root(), 540, 960, t.app().canvasScale());
      const bool first = firsts.find(shown) == std::string::npos;
      if (first) {
        firsts += shown;
        EXPECT_EQ(renderer.TexturesBuilt(), before + 1) << c.what;
      } else {
        rebuilds += renderer.TexturesBuilt() - before;
      }
      EXPECT_LE(renderer.TexturesHeld(), static_cast<size_t>(std::max(c.budgetTextures, 1))) << c.what;
    }
    EXPECT_EQ(rebuilds, c.rebuilds) << c.what;
  }
}

// A screen opened over others hides them, and they are not drawn at all; one that lets them show
// through (a dim, a panel with its corners, a letterboxed picture) does not.
TEST(RendererTest, ScreensHiddenUnderAnOpaqueScreenAreNotDrawn) {
  const std::string scene = R"({"root": {"name": "Canvas",
      "components": [{"type": "CanvasScaler", "referenceResolution": [540, 960], "match": 0}],
      "children": [{"name": "Under", "rect": {"size": [64, 32]}, "components": [{"type": "Image"}]},
                   {"name": "Screens", "rect": {"anchor": "stretch"},
                    "children": [{"name": "Over", "rect": {"anchor": "stretch"}, "components": [{"type": "Image"}]}]}]}})";
  struct Case {
    const char* what;
    std::string color;    // the covering screen's colour
    bool picture;         // an opaque picture in it instead of a plain colour
    bool preserveAspect;  // the picture letterboxed inside its rect
    bool underDrawn;
  } cases[] = {
      {"an opaque colour hides what is under it", "#07050FFF", false, false, false},
      {"an opaque picture hides what is under it", "#FFFFFFFF", true, false, false},
      {"a dim lets it show through", "#0C0920D8", false, false, true},
      {"a letterboxed picture leaves the sides open", "#FFFFFFFF", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestApp t(scene);
    ASSERT_EQ(t.Run({"start"}), "");
    Node* under = t.app().root()->FindPath("Under");
    under->Get<Image>()->raw = Quadrants();
    Image* over = t.app().root()->FindPath("Screens/Over")->Get<Image>();
    over->color = *scenevalue::ParseColor(nlohmann::json(c.color));
    over->preserveAspect = c.preserveAspect;
    if (c.picture) over->raw = Quadrants();
    OffscreenTarget target(540, 960);
    Renderer renderer(target.renderer(), t.app().fonts());
    renderer.Draw(t.app().root(), 540, 960, t.app().canvasScale());
    // Only the covering picture's texture when the one under it is hidden.
    EXPECT_EQ(renderer.TexturesBuilt(), (c.picture ? 1u : 0u) + (c.underDrawn ? 1u : 0u));
    // Closing the covering screen shows the one under it again.
    t.app().root()->FindPath("Screens/Over")->SetActive(false);
    const std::uint64_t before = renderer.TexturesBuilt();
    renderer.Draw(t.app().root(), 540, 960, t.app().canvasScale());
    EXPECT_EQ(renderer.TexturesBuilt(), before + (c.underDrawn ? 0u : 1u));
  }
}

// A one-line caption that fits by shrinking stays on one line while it fits at some size; one
// still too wide at the least size wraps at its spaces inside its box, and the probe tells a
// word cut because no line could hold it.
TEST(RendererTest, AOneLineCaptionTooWideAtItsLeastSizeWrapsInsideItsBox) {
  const std::string scene = R"({"root": {"name": "Canvas",
      "components": [{"type": "CanvasScaler", "referenceResolution": [540, 960], "match": 0}],
      "children": [{"name": "Caption", "rect": {"size": [60, 60]},
                    "components": [{"type": "Label", "text": "x", "fontSize": 40, "wrap": false, "shrink": true}]}]}})";
  struct Case {
    const char* text;
    bool oneLine, cutWord;
  } cases[] = {
      {"Again", true, false},
      {"Take the photo again", false, false},
      {"Unbreakablewordsforever", false, true},
  };
  TestApp t(scene);
  ASSERT_EQ(t.Run({"start"}), "");
  Label* label = t.app().root()->FindPath("Caption")->Get<Label>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    label->text = c.text;
    OffscreenTarget target(540, 960);
    Renderer renderer(target.renderer(), t.app().fonts());
    Renderer::DrawnText drawn;
    renderer.SetTextProbe([&](const Renderer::DrawnText& d) { drawn = d; }, false);
    renderer.Draw(t.app().root(), 540, 960, t.app().canvasScale());
    ASSERT_NE(drawn.node, nullptr);
    EXPECT_LE(drawn.w, drawn.boxW + 1);
    EXPECT_EQ(drawn.cutWord, c.cutWord);
    const TextLayout& line = t.app().fonts().Layout(c.text, false, false, drawn.px, 0);
    EXPECT_EQ(drawn.h == line.height, c.oneLine) << drawn.h << " drawn, a line is " << line.height;
  }
}

// A button held down is drawn a shade darker than when it is up.
TEST(RendererTest, ButtonsHeldDownLookPressed) {
  const std::string scene = R"({"root": {"name": "Canvas",
      "components": [{"type": "CanvasScaler", "referenceResolution": [540, 960], "match": 0}],
      "children": [{"name": "Knob", "rect": {"size": [100, 100]},
                    "components": [{"type": "Image", "color": "#C0C0C0"}, {"type": "Button"}]}]}})";
  TestApp t(scene);
  ASSERT_EQ(t.Run({"start"}), "");
  auto centre = [&] {
    OffscreenTarget target(540, 960);
    Renderer renderer(target.renderer(), t.app().fonts());
    renderer.Draw(t.app().root(), 540, 960, t.app().canvasScale());
    const Picture p = target.Read();
    return static_cast<int>(p.rgba[(static_cast<size_t>(480) * 540 + 270) * 4]);
  };
  const int up = centre();
  t.app().root()->FindPath("Knob")->Get<Button>()->pressedLook = true;
  const int down = centre();
  EXPECT_EQ(up, 0xC0);
  EXPECT_LT(down, up - 30);
}

}  // namespace
}  // namespace augur

namespace augur {
namespace {

TEST(FontLayoutTest, WrappedTextKeepsEveryCharacterInLinesThatFit) {
  FontLibrary fonts;
  ASSERT_TRUE(fonts.ok());
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"words", "the quick brown fox jumps over the lazy dog again and again"},
      {"one long word", std::string(5000, 'x')},
      {"a long word between words", "start " + std::string(3000, 'm') + " end"},
      {"multi-byte letters", std::string(600, 'a') + "\xC3\xA9\xC3\xA9\xC3\xA9" + std::string(600, 'b')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TextLayout& l = fonts.Layout(c.text, false, false, 40, 300);
    ASSERT_FALSE(l.lines.empty());
    std::string joined;
    for (size_t i = 0; i < l.lines.size(); ++i) {
      EXPECT_LE(l.widths[i], 300) << "line " << i;
      joined += l.lines[i];
    }
    std::string letters;
    for (char ch : c.text)
      if (ch != ' ') letters += ch;
    std::string joinedLetters;
    for (char ch : joined)
      if (ch != ' ') joinedLetters += ch;
    EXPECT_EQ(joinedLetters, letters);
  }
}

}  // namespace
}  // namespace augur

namespace augur {
namespace {

// Sprites laid out ahead on the workers (the first screen during the start, a screen that
// opens while its frame is drawn) draw exactly the pixels a renderer laying them out itself
// draws, and every staged layout is taken by the draw that shows it.
TEST(RendererTest, StagedSpritesDrawWhatTheDrawWouldLayOutItself) {
  const std::string scene = R"({"root": {"name": "Canvas",
      "components": [{"type": "CanvasScaler", "referenceResolution": [540, 960], "match": 0}],
      "children": [
        {"name": "Background", "rect": {"anchor": "stretch"}, "components": [{"type": "Image", "sprite": "Background"}]},
        {"name": "Panel", "rect": {"size": [300, 170]}, "components": [{"type": "Image", "sprite": "PanelRound", "slice": 40}]},
        {"name": "Later", "active": false, "rect": {"size": [200, 260], "pos": [0, 200]},
         "components": [{"type": "Image", "sprite": "FaceOutline", "preserveAspect": true}]},
        {"name": "Turned", "rect": {"size": [120, 90], "pos": [0, -300], "rotation": [0, 0, 90]},
         "components": [{"type": "Image", "sprite": "HandOutline"}]}]}})";
  struct Case {
    const char* what;
    ScreenMetrics screen;
  };
  const Case cases[] = {{"phone", {1080, 1920, 420}}, {"landscape window", {1280, 720, 96}}};
  for (const Case& c : cases) {
    TestApp t(scene, c.screen);
    ASSERT_EQ(t.Run({"start"}), "");
    SpriteLibrary& sprites = t.app().sprites();
    const int w = c.screen.width, h = c.screen.height;
    EXPECT_GT(sprites.StagedBytes(), 0) << c.what << ": the start laid nothing out";
    OffscreenTarget ahead(w, h), itself(w, h);
    Renderer staged(ahead.renderer(), t.app().fonts()), plain(itself.renderer(), t.app().fonts());
    staged.Draw(t.app().root(), w, h, t.app().canvasScale());
    EXPECT_EQ(sprites.StagedBytes(), 0) << c.what << ": the first frame left staged pixels";
    t.app().root()->FindPath("Later")->SetActive(true);
    staged.Draw(t.app().root(), w, h, t.app().canvasScale());
    EXPECT_EQ(sprites.StagedBytes(), 0) << c.what << ": the opening screen left staged pixels";
    // The second renderer holds nothing and nothing is staged for it: it lays out in its draw.
    plain.Draw(t.app().root(), w, h, t.app().canvasScale());
    t.app().services().workers->WaitIdle();
    staged.Draw(t.app().root(), w, h, t.app().canvasScale());
    EXPECT_EQ(ahead.Read().rgba, itself.Read().rgba) << c.what;
  }
}

}  // namespace
}  // namespace augur

namespace augur {
namespace {

// A library of the built pictures whose workers run only when the test says.
struct HeldWorkers {
  explicit HeldWorkers(std::int64_t budget = SpriteLibrary::kDefaultBudgetBytes)
      : library({std::filesystem::path(AUGUR_BUILD_ASSETS) / "images"}, budget) {
    library.Preload([this](std::function<void()> job) { jobs.push_back(std::move(job)); });
  }
  void RunAll() {
    while (!jobs.empty()) {
      auto job = std::move(jobs.back());
      jobs.pop_back();
      job();
    }
  }
  SpriteLibrary library;
  std::vector<std::function<void()>> jobs;
};

// The window leaves OpenGL for SDL's software renderer only when Mesa draws it on the CPU.
// A draw that may hold keeps the last frame while the workers lay out an opening screen's
// pictures, a few frames at most, then draws what a plain draw draws; right after a hold it does
// not hold again.
TEST(RendererTest, AHeldDrawWaitsAFewFramesForTheWorkersThenDrawsTheScreenWhole) {
  const std::string scene = R"({"root": {"name": "Canvas",
      "components": [{"type": "CanvasScaler", "referenceResolution": [540, 960], "match": 0}],
      "children": [
        {"name": "Menu", "rect": {"anchor": "stretch"}, "components": [{"type": "Image", "color": [0.2, 0.3, 0.4, 1]}]},
        {"name": "Later", "active": false, "rect": {"anchor": "stretch"}, "components": [{"type": "Image"}]},
        {"name": "Next", "active": false, "rect": {"size": [200, 260]}, "components": [{"type": "Image"}]}]}})";
  struct Case {
    const char* what;
    int heldBeforeWork;  // draws held before the workers run their jobs (-1: never run)
    int held;            // draws that hold in all
  };
  const Case cases[] = {{"the workers finish in the second frame", 1, 1},
                        {"the workers never begin", -1, Renderer::kMaxHeldFrames}};
  for (const Case& c : cases) {
    TestApp t(scene);
    ASSERT_EQ(t.Run({"start"}), "");
    HeldWorkers workers;
    SpriteLibrary& library = workers.library;
    Node* root = t.app().root();
    root->FindPath("Later")->Get<Image>()->sprite = library.Find("Background");
    root->FindPath("Next")->Get<Image>()->sprite = library.Find("FaceOutline");
    OffscreenTarget target(540, 960), plainTarget(540, 960);
    Renderer held(target.renderer(), t.app().fonts()), plain(plainTarget.renderer(), t.app().fonts());
    held.SetHoldForPictures(true);
    ASSERT_TRUE(held.Draw(root, 540, 960, t.app().canvasScale())) << c.what << ": the first frame is never held";
    const Picture menu = target.Read();
    root->FindPath("Later")->SetActive(true);
    int heldDraws = 0;
    for (int i = 0; i < Renderer::kMaxHeldFrames + 1; ++i) {
      if (i == c.heldBeforeWork) workers.RunAll();
      const std::uint64_t built = held.TexturesBuilt();
      if (held.Draw(root, 540, 960, t.app().canvasScale())) break;
      ++heldDraws;
      EXPECT_EQ(held.TexturesBuilt(), built) << c.what;
      EXPECT_EQ(target.Read().rgba, menu.rgba) << c.what << ": a held draw changed the output";
    }
    EXPECT_EQ(heldDraws, c.held) << c.what;
    plain.Draw(root, 540, 960, t.app().canvasScale());
    EXPECT_EQ(target.Read().rgba, plainTarget.Read().rgba) << c.what;
    // Another opening right after: drawn at once.
    root->FindPath("Next")->SetActive(true);
    EXPECT_TRUE(held.Draw(root, 540, 960, t.app().canvasScale())) << c.what;
  }
}

// The rest after a hold is time, not drawn frames: a window that draws only what changes may
// draw a handful of frames in a second, and the next screen opened after the rest holds again.
TEST(RendererTest, AnOpeningAfterTheRestHoldsAgainOneWithinItDrawsAtOnce) {
  const std::string scene = R"({"root": {"name": "Canvas",
      "components": [{"type": "CanvasScaler", "referenceResolution": [540, 960], "match": 0}],
      "children": [
        {"name": "Menu", "rect": {"anchor": "stretch"}, "components": [{"type": "Image", "color": [0.2, 0.3, 0.4, 1]}]},
        {"name": "First", "active": false, "rect": {"size": [300, 300]}, "components": [{"type": "Image"}]},
        {"name": "Second", "active": false, "rect": {"size": [200, 260]}, "components": [{"type": "Image"}]}]}})";
  using std::chrono::milliseconds;
  struct Case {
    milliseconds after;  // from the first opening's last held frame to the second opening
    bool held;
  };
  const Case cases[] = {{milliseconds(0), false},
                        {Renderer::kHoldRest - milliseconds(1), false},
                        {Renderer::kHoldRest, true},
                        {Renderer::kHoldRest * 10, true}};
  for (const Case& c : cases) {
    TestApp t(scene);
    ASSERT_EQ(t.Run({"start"}), "");
    HeldWorkers workers;
    Node* root = t.app().root();
    for (const auto& [node, picture] : {std::pair{"First", "FaceOutline"}, std::pair{"Second", "HandOutline"}})
      root->FindPath(node)->Get<Image>()->sprite = workers.library.Find(picture);
    OffscreenTarget target(540, 960);
    Renderer renderer(target.renderer(), t.app().fonts());
    auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    renderer.SetHoldForPictures(true, [&now] { return now; });
    ASSERT_TRUE(renderer.Draw(root, 540, 960, t.app().canvasScale()));
    root->FindPath("First")->SetActive(true);
    EXPECT_FALSE(renderer.Draw(root, 540, 960, t.app().canvasScale())) << "the first opening holds";
    workers.RunAll();
    ASSERT_TRUE(renderer.Draw(root, 540, 960, t.app().canvasScale()));
    now += c.after;
    root->FindPath("Second")->SetActive(true);
    EXPECT_EQ(!renderer.Draw(root, 540, 960, t.app().canvasScale()), c.held) << c.after.count() << " ms after";
    workers.RunAll();
    EXPECT_TRUE(renderer.Draw(root, 540, 960, t.app().canvasScale())) << c.after.count() << " ms after";
  }
}

// A button may name the pictures of the screen it opens: pressing it has them decoded on a
// worker, before what it does itself; one without them asks for nothing.
TEST(RendererTest, AButtonsPicturesAheadAreDecodedWhenItIsPressed) {
  const std::string scene = R"({"root": {"name": "Canvas",
      "components": [{"type": "CanvasScaler", "referenceResolution": [540, 960], "match": 0}],
      "children": [
        {"name": "Go", "rect": {"size": [200, 100]},
         "components": [{"type": "Image"}, {"type": "Button", "ahead": ["FaceOutline", "HandOutline"]}]},
        {"name": "Plain", "rect": {"size": [200, 100]}, "components": [{"type": "Image"}, {"type": "Button"}]}]}})";
  TestApp t(scene);
  ASSERT_EQ(t.Run({"start"}), "");
  std::vector<std::string> names;
  for (SpriteRef s : t.app().root()->FindPath("Go")->Get<Button>()->ahead) names.push_back(s->name());
  EXPECT_EQ(names, (std::vector<std::string>{"FaceOutline", "HandOutline"}));
  struct Case {
    const char* button;
    bool decoded;
  };
  for (const Case& c : {Case{"Plain", false}, Case{"Go", true}}) {
    HeldWorkers workers(0);  // a zero budget preloads nothing
    SpriteLibrary& library = workers.library;
    // As loaded, with the pictures of this library.
    Button button;
    for (SpriteRef s : t.app().root()->FindPath(c.button)->Get<Button>()->ahead)
      button.ahead.push_back(library.Find(s->name()));
    SpriteRef face = library.Find("FaceOutline"), hand = library.Find("HandOutline");
    library.Trim();
    bool pressed = false;
    button.onPress = [&] {
      pressed = true;
      EXPECT_FALSE(face->Decoded()) << "decoded on the pressing thread";
    };
    button.Press();
    EXPECT_TRUE(pressed) << c.button;
    workers.RunAll();
    EXPECT_EQ(face->Decoded(), c.decoded) << c.button;
    EXPECT_EQ(hand->Decoded(), c.decoded) << c.button;
  }
}

TEST(RendererTest, SoftwareRasterizersAreToldFromGpuRenderers) {
  struct Case {
    const char* glRenderer;
    bool software;
  };
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Mesa DRI Software Rasterizer", true},
      {"LLVMPIPE", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSoftwareRasterizer(c.glRenderer), c.software) << c.glRenderer;
}

// The focus ring shows all four sides also on a control at the window's edge, at the edge of
// the portrait column of a landscape window, and at the edge of a list that clips it.
TEST(RendererTest, TheFocusRingIsNeverCutByTheWindowTheColumnOrAList) {
  const std::string scene = R"({"root": {"name": "Canvas",
      "components": [{"type": "CanvasScaler", "referenceResolution": [540, 960], "match": 0}],
      "children": [
        {"name": "Backdrop", "rect": {"anchor": "stretch"}, "components": [{"type": "Image", "color": "#000000"}]},
        {"name": "Edge", "rect": {"anchorMin": [1, 0.5], "anchorMax": [1, 0.5], "pivot": [1, 0.5], "pos": [0, 200], "size": [80, 80]},
         "components": [{"type": "Image", "color": "#0000FF"}, {"type": "Button"}]},
        {"name": "List", "rect": {"pos": [0, -150], "size": [300, 200]},
         "components": [{"type": "Image", "color": "#000000"}, {"type": "ScrollView", "content": "Content", "horizontal": false, "vertical": true}],
         "children": [{"name": "Content", "rect": {"anchor": "stretch"},
           "children": [{"name": "InList", "rect": {"anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5], "size": [80, 80]},
                         "components": [{"type": "Image", "color": "#0000FF"}, {"type": "Button"}]}]}]}]}})";
  const Color want = Appearance::kNormalFocusRing;
  const std::array<std::uint8_t, 3> ring = {static_cast<std::uint8_t>(std::lround(want.r * 255)),
                                            static_cast<std::uint8_t>(std::lround(want.g * 255)),
                                            static_cast<std::uint8_t>(std::lround(want.b * 255))};
  struct Case {
    const char* what;
    ScreenMetrics screen;
  };
  const Case cases[] = {{"phone", {540, 960, 160}}, {"landscape window", {1280, 720, 96}}};
  for (const Case& c : cases) {
    TestApp t(scene, c.screen);
    ASSERT_EQ(t.Run({"start"}), "");
    const int w = c.screen.width, h = c.screen.height;
    for (const char* name : {"Edge", "List/Content/InList"}) {
      SCOPED_TRACE(std::string(c.what) + ", " + name);
      Node* control = t.app().root()->FindPath(name);
      control->Get<Button>()->focused = true;
      OffscreenTarget target(w, h);
      Renderer renderer(target.renderer(), t.app().fonts());
      renderer.Draw(t.app().root(), w, h, t.app().canvasScale());
      const Picture shot = target.Read();
      control->Get<Button>()->focused = false;
      auto isRing = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) return false;
        const std::uint8_t* px = &shot.rgba[(static_cast<size_t>(y) * shot.width + x) * 4];
        return std::array<std::uint8_t, 3>{px[0], px[1], px[2]} == ring;
      };
      const Rect r = control->WorldRect();
      const int cx = static_cast<int>(r.x + r.w / 2), cy = static_cast<int>(r.y + r.h / 2);
      bool left = false, right = false, below = false, above = false;
      for (int x = 0; x < shot.width; ++x)
        if (isRing(x, cy)) (x < cx ? left : right) = true;
      for (int y = 0; y < shot.height; ++y)
        if (isRing(cx, y)) (y < cy ? below : above) = true;
      EXPECT_TRUE(left && right && below && above)
          << "sides seen: left " << left << ", right " << right << ", bottom " << below << ", top " << above;
    }
  }
}

}  // namespace
}  // namespace augur
