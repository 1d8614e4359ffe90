// The text size and the high-contrast theme: text re-laid out inside its box at every size, a
// list growing to hold larger text, the colours the renderer draws in each theme, and the
// Display screen's choices kept across a restart.
#include <gtest/gtest.h>

#include <map>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/render/appearance.h"
#include "platform/render/fonts.h"
#include "platform/services/picture.h"
#include "platform/render/renderer.h"
#include "platform/runtime/app.h"
#include "platform/scene/components.h"
#include "platform/services/settings_store.h"
#include "test_support.h"

namespace augur {
namespace {

using testing::TestApp;

// The scales stand in rising order, and the tests that compare a size with the previous one depend
// on it.
const float kScales[] = {1.0f, 1.25f, 1.5f};

TEST(DisplayTextSizeTest, TextIsReLaidOutInsideItsBoxAtEverySize) {
  FontLibrary fonts;
  ASSERT_TRUE(fonts.ok());
  // One text with the label settings and box it is fitted to. `shrink` lets the text go below `px`
  // to fit; without it `px` is the least size it may be drawn at.
  struct Case {
    const char* what;
    std::string text;
    bool serif, wrap, shrink;
    int px, boxW, boxH;
    bool roomy;  // the box holds the text at 150 %: it must be drawn that large
  };
  const Case cases[] = {
      {"a paragraph in a tall box", "Trust the small signs around you and let someone you love in on your plans.",
       false, true, false, 36, 600, 1200, true},
      {"a paragraph in a box of its 100 % height", "Trust the small signs around you and let someone you love in.",
       false, true, false, 36, 600, 130, false},
      {"a caption that must shrink", "Psychology", false, true, true, 28, 150, 44, false},
      {"a title on one line", "Your magic animal", true, false, false, 50, 520, 80, false},
      {"a long word in a narrow box", std::string(40, 'm'), false, true, false, 40, 200, 2000, false},
      {"a button label", "150 %", false, true, true, 44, 280, 114, true},
      {"a header title with room for a second line", "Daily Horoscope", true, true, true, 28, 370, 100, false},
      {"a one-word button with room for a second line", "Tomorrow", false, true, true, 22, 150, 80, false},
      {"a subtitle that may take a second line", "See yourself at 50, 70 and 90 years", false, true, true, 16, 370, 60,
       true},
  };
  for (const Case& c : cases) {
    // The fit at 100 % is the yardstick for the larger scales: they may not draw smaller than it,
    // nor break the text into more pieces.
    const auto& base = fonts.Fit(c.text, c.serif, false, c.px, 1.0f, c.wrap, c.shrink, c.boxW, c.boxH);
    // One pixel of slack is given on the width but none on the height, the same as in the checks
    // on the larger sizes below.
    const bool fitsAtBase = base.layout->height <= c.boxH && base.layout->width <= c.boxW + 1;
    for (float scale : kScales) {
      SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(scale));
      const auto fitted = fonts.Fit(c.text, c.serif, false, c.px, scale, c.wrap, c.shrink, c.boxW, c.boxH);
      ASSERT_NE(fitted.layout, nullptr);
      ASSERT_FALSE(fitted.layout->lines.empty());
      // What is drawn is the layout at the size returned.
      EXPECT_EQ(&fonts.Layout(c.text, c.serif, false, fitted.px, c.wrap ? c.boxW : 0), fitted.layout);
      // Staying inside the box can only be asked of a text that fits at 100 %. One that is too big
      // already keeps its least size and may overflow at every scale.
      if (fitsAtBase) {
        for (size_t i = 0; i < fitted.layout->widths.size(); ++i)
          EXPECT_LE(fitted.layout->widths[i], c.boxW + 1) << "line " << i << ": " << fitted.layout->lines[i];
        EXPECT_LE(fitted.layout->height, c.boxH);
      }
      if (!c.shrink) {
        EXPECT_GE(fitted.px, c.px) << "larger text never draws smaller than the scene says";
      }
      EXPECT_GE(fitted.px, base.px) << "no text draws smaller than it does at 100 %";
      // A word split over two lines counts as one more piece, so a larger size that had to cut a
      // word would raise the number. A shrinking label has to take a smaller size instead.
      if (c.shrink && fitsAtBase) {
        EXPECT_LE(FontLibrary::Pieces(*fitted.layout), FontLibrary::Pieces(*base.layout)) << "no word cut in two";
        if (c.serif) {
          EXPECT_EQ(fitted.layout->lines.size(), base.layout->lines.size()) << "a title keeps its lines";
        }
      }
      // A roomy box must give the full scaled size, rounded to a whole pixel: 36 px becomes 45 at
      // 1.25 and 54 at 1.5. Without this check a Fit that ignored the scale would pass all the
      // others.
      if (c.roomy) {
        EXPECT_EQ(fitted.px, static_cast<int>(std::lround(c.px * scale)));
      }
    }
  }
}

// A fitted size is also held at the least it is given (what the label shows at 100 % in a window
// whose column draws text larger), in a box too small for it.
TEST(DisplayTextSizeTest, AFittedSizeKeepsTheLeastItIsGiven) {
  // The scale asks for 45 px (30 × 1.5), far too much for a box of 100 × 40. The first fit shows
  // that the box alone would lead below 38 px, so the 38 of the second can only come from the
  // least size passed as the last argument.
  FontLibrary fonts;
  ASSERT_TRUE(fonts.ok());
  for (bool shrink : {false, true}) {
    const auto free = fonts.Fit("Three cards for your day", false, false, 30, 1.5f, true, shrink, 100, 40);
    const auto held = fonts.Fit("Three cards for your day", false, false, 30, 1.5f, true, shrink, 100, 40, 38);
    EXPECT_LT(free.px, 38) << "the box is too small for 38 px";
    EXPECT_EQ(held.px, 38);
    // The addresses are compared: the same text, font, size and wrap width must give the very
    // layout object that Fit returned, here wrapped at the box's width of 100.
    EXPECT_EQ(held.layout, &fonts.Layout("Three cards for your day", false, false, 38, 100));
  }
}

// A list measures its labels at the chosen size: at 150 % the wrapped text grows the entry, whose
// lines still fit its width.
TEST(DisplayTextSizeTest, ListsGrowToHoldLargerText) {
  // The entry's declared height of 40 is too small for this sentence, so a height that follows the
  // text has to come from the layout and not from the scene.
  const std::string scene = R"({"root": {"name": "Canvas",
      "components": [{"type": "CanvasScaler", "referenceResolution": [540, 960], "match": 0}],
      "children": [{"name": "List", "rect": {"anchor": "top", "size": [-40, 0]},
                    "components": [{"type": "VerticalLayout", "spacing": 10}],
                    "children": [{"name": "Text", "rect": {"size": [0, 40]},
                                  "components": [{"type": "Label", "text": "Both choices change every screen at once and are kept for the next time you open the app.", "fontSize": 24, "align": "left", "valign": "top"}]}]}]}})";
  TestApp t(scene);
  ASSERT_EQ(t.Run({"start", "frames 1"}), "");
  App& app = t.app();
  Node* text = app.root()->FindPath("List/Text");
  ASSERT_NE(text, nullptr);
  const Label& label = *text->Get<Label>();
  // Starting at 0 lets any height pass at the first scale. After that each one must be more than a
  // tenth taller, which is less than the scale's own steps of 25 % and 20 %.
  float previous = 0;
  for (float scale : kScales) {
    SCOPED_TRACE(scale);
    app.appearance().textScale = scale;
    // The scale is written straight into the appearance, so a frame has to run before the node's
    // size is read; otherwise the size would still be that of the previous scale.
    app.Frame(1.0 / 60);
    const Vec2 size = text->Size();
    EXPECT_GT(size.y, previous * 1.1f) << "the entry grew with the text";
    previous = size.y;
    // The fit is repeated with the size the list gave the entry. The height is rounded down so
    // that a fraction of a pixel is not counted as room. The full size must come back, 30 px at
    // 1.25 and 36 px at 1.5, or the entry has grown too little.
    const auto fitted = app.fonts().Fit(label.text, false, false, 24, scale, true, false, static_cast<int>(size.x),
                                        static_cast<int>(std::floor(size.y)));
    EXPECT_EQ(fitted.px, static_cast<int>(std::lround(24 * scale))) << "drawn at the chosen size, not shrunk";
    for (int w : fitted.layout->widths) EXPECT_LE(w, size.x);
  }
}

using Rgb = std::array<int, 3>;

// The colour of one pixel, without its alpha. World units are taken as picture pixels, cut to
// whole numbers: (20, 940) in a picture 540 wide starts at byte (940 × 540 + 20) × 4 = 2030480.
// The point must lie inside the picture, as nothing here checks it.
Rgb At(const Picture& p, Vec2 world) {
  const int x = static_cast<int>(world.x), y = static_cast<int>(world.y);
  const std::uint8_t* px = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
  return {px[0], px[1], px[2]};
}

// Channels from 0 to 1 are rounded, not cut, to 0 to 255, since the tests compare for equality:
// 0.5 becomes 128. Alpha is dropped, so this suits opaque colours.
Rgb ToRgb(const Color& c) {
  auto b = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
  return {b(c.r), b(c.g), b(c.b)};
}

// The brightest and the darkest pixel in a rect (by the sum of the channels).
std::pair<Rgb, Rgb> Extremes(const Picture& p, const Rect& r) {
  // The starting sums, -3 and 768, lie outside the 0 to 765 a pixel can have, so the first pixel
  // replaces both. If the rect is too small to scan any, they come back unchanged and equal no
  // real colour.
  Rgb hi{-1, -1, -1}, lo{256, 256, 256};
  // The outermost pixels are left out, since a rect with a fractional position covers those only
  // in part and they could show what lies beside it.
  for (int y = static_cast<int>(r.y) + 1; y < static_cast<int>(r.y + r.h) - 1; ++y)
    for (int x = static_cast<int>(r.x) + 1; x < static_cast<int>(r.x + r.w) - 1; ++x) {
      const Rgb c = At(p, {static_cast<float>(x), static_cast<float>(y)});
      if (c[0] + c[1] + c[2] > hi[0] + hi[1] + hi[2]) hi = c;
      if (c[0] + c[1] + c[2] < lo[0] + lo[1] + lo[2]) lo = c;
    }
  return {hi, lo};
}

// The app's frame at 540×960 in the normal theme or in high contrast.
Picture DrawAt540x960(App& app, bool highContrast) {
  // The choice stays set in the app after the draw. Callers that want both themes draw each
  // through this function, so neither depends on what the last call left behind.
  app.appearance().highContrast = highContrast;
  // The frame applies pending changes, such as a new text scale, to the layout before anything is
  // drawn.
  app.Frame(1.0 / 60);
  OffscreenTarget target(540, 960);
  Renderer renderer(target.renderer(), app.fonts());
  // The renderer is given the address of the app's own appearance, so it draws with the theme and
  // text scale set there.
  renderer.SetAppearance(&app.appearance());
  renderer.Draw(app.root(), 540, 960, app.canvasScale());
  return target.Read();
}

// A scene of a 540×960 canvas with the sky behind the given children (JSON list items).
std::string OnTheSky540x960(const std::string& children) {
  // The children are pasted in as text after a comma, so they must be one or more JSON objects
  // with no comma after the last. They come after the background and so are drawn over it.
  return R"({"root": {"name": "Canvas",
      "components": [{"type": "CanvasScaler", "referenceResolution": [540, 960], "match": 0}],
      "children": [
        {"name": "Background", "rect": {"anchor": "stretch"}, "components": [{"type": "Image", "sprite": "Background", "role": "background", "raycast": false}]},)" +
         children + "]}}";
}

TEST(DisplayThemeTest, TheSwitchChangesTheColoursTheRendererDraws) {
  // The scene has one sample for each kind of look: a panel, a main button, a picture inside a
  // frame, a picked and a dimmed choice, and a translucent block with a label in it. None of the
  // labels reaches the points that are probed for a fill or an edge.
  const std::string scene = R"({"root": {"name": "Canvas",
      "components": [{"type": "CanvasScaler", "referenceResolution": [540, 960], "match": 0}],
      "children": [
        {"name": "Background", "rect": {"anchor": "stretch"}, "components": [{"type": "Image", "sprite": "Background", "role": "background", "raycast": false}]},
        {"name": "Panel", "rect": {"pos": [0, 250], "size": [400, 200]},
         "components": [{"type": "Image", "sprite": "PanelRound", "slice": 40}],
         "children": [{"name": "Words", "rect": {"anchor": "center", "size": [300, 80]},
                       "components": [{"type": "Label", "text": "MMMM", "fontSize": 60, "bold": true, "color": "#B9A8E8"}]}]},
        {"name": "Go", "rect": {"pos": [0, 20], "size": [300, 120]},
         "components": [{"type": "Image", "sprite": "ButtonGold", "role": "primary", "slice": 40}, {"type": "Button"}],
         "children": [{"name": "Label", "rect": {"anchor": "center", "size": [200, 80]},
                       "components": [{"type": "Label", "text": "MMM", "fontSize": 60, "bold": true, "color": "#2B1D5C"}]}]},
        {"name": "Card", "rect": {"pos": [0, -250], "size": [150, 250]}, "components": [{"type": "Image", "sprite": "Card00"}],
         "children": [{"name": "Frame", "rect": {"anchor": "stretch"}, "components": [{"type": "Image", "sprite": "ButtonOutline", "slice": 40}]}]},
        {"name": "Picked", "rect": {"pos": [150, -250], "size": [100, 100]},
         "components": [{"type": "Image", "sprite": "LineChoiceSelected", "role": "selected", "slice": 40}, {"type": "Button"}]},
        {"name": "NotPicked", "rect": {"pos": [0, 420], "size": [200, 80]},
         "components": [{"type": "Image", "sprite": "ButtonOutline", "slice": 30, "color": "#FFFFFF73"}, {"type": "Button"}]},
        {"name": "Dim", "rect": {"pos": [-150, -250], "size": [100, 100]},
         "components": [{"type": "Image", "color": "#0C0920D8"}],
         "children": [{"name": "Note", "rect": {"anchor": "top", "size": [0, 10]}, "components": [{"type": "Label", "text": "."}]}]}
      ]}})";
  TestApp t(scene);
  ASSERT_EQ(t.Run({"start", "frames 1"}), "");
  App& app = t.app();
  // The focus is set before either picture is drawn, so both show the ring and it can be compared
  // between the themes.
  app.root()->FindPath("Go")->Get<Button>()->focused = true;
  const Picture normal = DrawAt540x960(app, false), contrast = DrawAt540x960(app, true);
  // The rects are read once, after both draws, and serve both pictures: the scene and the text
  // size are the same in the two.
  auto rect = [&](const char* path) { return app.root()->FindPath(path)->WorldRect(); };
  const Rect panel = rect("Panel"), go = rect("Go"), card = rect("Card"), dim = rect("Dim");
  const Rect picked = rect("Picked"), notPicked = rect("NotPicked");

  struct Probe {
    const char* what;
    Vec2 at;
    Rgb contrast;  // expected in high contrast; the normal theme must differ
  };
  // An edge is probed 1 px in from the left at half height, away from the rounded corners. A fill
  // is probed 20 px in, past the edge but short of the label: the panel's words begin 50 px in.
  // The ring is probed 10 px outside the button.
  const Probe probes[] = {
      {"the panel's inside", {panel.x + 20, panel.y + 20}, ToRgb(Appearance::kPanel)},
      {"the panel's edge", {panel.x + 1, panel.y + panel.h / 2}, ToRgb(Appearance::kPanelEdge)},
      {"the main button", {go.x + 20, go.y + 20}, ToRgb(Appearance::kAccent)},
      {"the button's edge", {go.x + 1, go.y + go.h / 2}, ToRgb(Appearance::kControlEdge)},
      {"the focus ring", {go.x - 10, go.y + go.h / 2}, ToRgb(Appearance::kFocusRing)},
      {"the sky", {20, 940}, ToRgb(Appearance::kBackdrop)},
      {"the translucent block behind text", {dim.x + 50, dim.y + 20}, ToRgb(Appearance::kPanel)},
      // A choice keeps showing which one is picked: its own edge, and a dimmed one's grey edge.
      {"the picked choice's edge", {picked.x + 1, picked.y + picked.h / 2}, ToRgb(Appearance::kAccent)},
      {"a dimmed choice's edge", {notPicked.x + 1, notPicked.y + notPicked.h / 2}, ToRgb(Appearance::kPanelEdge)},
  };
  // Both halves are needed. The second one fails if a probe lands on a spot that has the expected
  // colour in either theme, where the first would prove nothing about the switch.
  for (const Probe& p : probes) {
    EXPECT_EQ(At(contrast, p.at), p.contrast) << p.what;
    EXPECT_NE(At(normal, p.at), p.contrast) << p.what;
  }
  // The normal theme has a ring at the same point in a colour of its own, so the difference found
  // above is one of colour and not a missing ring.
  EXPECT_EQ(At(normal, {go.x - 10, go.y + go.h / 2}), ToRgb(Appearance::kNormalFocusRing));
  // Pictures that show something stay as they are, also inside a frame with a see-through middle.
  EXPECT_EQ(At(contrast, card.Center()), At(normal, card.Center()));

  // Text: white on the panel, black on the yellow button; its own colours otherwise.
  const Rect words = rect("Panel/Words"), onButton = rect("Go/Label");
  // On the dark panel the text is the brightest thing, so the brightest pixel is its ink. On the
  // yellow button it is the darkest. The letters are large and bold so that some pixels are
  // covered fully and hold the pure colour.
  EXPECT_EQ(Extremes(contrast, words).first, ToRgb(Appearance::kText));
  // The label's #B9A8E8 has a green of 168, while white would give 255, so 230 tells the two apart
  // with room for smoothing.
  EXPECT_LT(Extremes(normal, words).first[1], 230) << "the normal theme keeps the label's lavender";
  EXPECT_EQ(Extremes(contrast, onButton).second, ToRgb(Appearance::kTextOnAccent));
  EXPECT_NE(Extremes(normal, onButton).second, ToRgb(Appearance::kTextOnAccent));
}

// High contrast inks a text for what lies under it: dark on a light picture (a gold badge), light
// on a dark one and on the sky.
TEST(DisplayThemeTest, TextOnAPictureTakesTheInkThatReadsOnIt) {
  // Each label is declared in the ink that would be wrong for its picture, white on the gold badge
  // and dark on the dark sign, so a renderer that merely kept the scene's colours would fail on
  // both.
  const std::string scene = OnTheSky540x960(R"(
        {"name": "Badge", "rect": {"pos": [0, 200], "size": [200, 200]}, "components": [{"type": "Image", "sprite": "PsychBadge"}],
         "children": [{"name": "Letter", "rect": {"anchor": "center", "size": [120, 120]},
                       "components": [{"type": "Label", "text": "B", "fontSize": 100, "bold": true, "color": "#FFFFFF"}]}]},
        {"name": "Sign", "rect": {"pos": [0, -200], "size": [200, 200]}, "components": [{"type": "Image", "sprite": "DailySignAries"}],
         "children": [{"name": "Letter", "rect": {"anchor": "center", "size": [120, 120]},
                       "components": [{"type": "Label", "text": "B", "fontSize": 100, "bold": true, "color": "#2B1D5C"}]}]}
      )");
  TestApp t(scene);
  ASSERT_EQ(t.Run({"start", "frames 1"}), "");
  App& app = t.app();
  const Picture contrast = DrawAt540x960(app, true);
  const Rect badge = app.root()->FindPath("Badge/Letter")->WorldRect();
  const Rect sign = app.root()->FindPath("Sign/Letter")->WorldRect();
  EXPECT_EQ(Extremes(contrast, badge).second, ToRgb(Appearance::kTextOnAccent)) << "black on the gold badge";
  EXPECT_EQ(Extremes(contrast, sign).first, ToRgb(Appearance::kText)) << "white on the dark sign";
}

// Labels of one group are drawn at one size, the one the tightest of them fits; a label outside
// it keeps its own.
TEST(DisplayTextSizeTest, ALabelGroupIsDrawnAtOneSize) {
  // All three labels have the same box and font size, so only the text and the group can make a
  // difference. "Today" is there twice, once in the group and once outside it, to show what it
  // would take if left alone.
  const std::string scene = R"({"root": {"name": "Canvas",
      "components": [{"type": "CanvasScaler", "referenceResolution": [540, 960], "match": 0}],
      "children": [
        {"name": "Short", "rect": {"pos": [0, 200], "size": [300, 60]},
         "components": [{"type": "Label", "text": "Today", "fontSize": 40, "shrink": true, "group": "days"}]},
        {"name": "Long", "rect": {"pos": [0, 100], "size": [300, 60]},
         "components": [{"type": "Label", "text": "The day after tomorrow", "fontSize": 40, "shrink": true, "group": "days"}]},
        {"name": "Alone", "rect": {"pos": [0, 0], "size": [300, 60]},
         "components": [{"type": "Label", "text": "Today", "fontSize": 40, "shrink": true}]}
      ]}})";
  TestApp t(scene);
  ASSERT_EQ(t.Run({"start", "frames 1"}), "");
  App& app = t.app();
  for (float scale : kScales) {
    SCOPED_TRACE(scale);
    app.appearance().textScale = scale;
    // No frame is run after the scale changes: these boxes have a fixed size, and the renderer
    // fits the text when it draws.
    OffscreenTarget target(540, 960);
    Renderer renderer(target.renderer(), app.fonts());
    renderer.SetAppearance(&app.appearance());
    std::map<std::string, int> px;
    // The probe has to be in place before Draw, which calls it with the size each text was really
    // drawn at. The sizes are kept by node name, so the names in the scene must differ.
    renderer.SetTextProbe([&](const Renderer::DrawnText& d) { px[d.node->name()] = d.px; }, false);
    renderer.Draw(app.root(), 540, 960, app.canvasScale());
    // The count comes first because reading a missing name from the map would add it with size 0,
    // and two missing labels would then pass as equal.
    ASSERT_EQ(px.size(), 3u);
    EXPECT_EQ(px["Short"], px["Long"]);
    EXPECT_LT(px["Long"], px["Alone"]) << "the long text needs a smaller size than the short one alone";
  }
}

// Beside a landscape window's column and outside a notched phone's safe area, a screen shows its
// own background and a dialog's scrim dims the whole window; what else the screen holds stays in
// its column.
TEST(DisplayThemeTest, AScreensBackgroundAndADialogsScrimFillTheWholeWindow) {
  // Each layer has a pure colour, so a pixel tells which one reached it: red for the canvas's
  // background, green for the screen's, blue for a block wider than the canvas. The dialog is
  // half-transparent black and starts inactive, so the same app can be drawn without it and then
  // with it.
  const std::string scene = R"({"root": {"name": "Canvas",
      "components": [{"type": "CanvasScaler", "referenceResolution": [1080, 1920], "match": 0}],
      "children": [
        {"name": "Background", "rect": {"anchor": "stretch"}, "components": [{"type": "Image", "color": "#FF0000", "role": "background", "raycast": false}]},
        {"name": "Screen", "rect": {"anchor": "stretch"}, "components": [{"type": "Image", "color": "#00FF00", "role": "background"}],
         "children": [
           {"name": "Wide", "rect": {"anchor": "center", "size": [4000, 100]}, "components": [{"type": "Image", "color": "#0000FF"}]},
           {"name": "Dialog", "active": false, "rect": {"anchor": "stretch"}, "components": [{"type": "Image", "color": "#00000080"}]}]}
      ]}})";
  struct Case {
    const char* what;
    ScreenMetrics screen;
    Vec2 outside;  // a point of the window outside the canvas
  };
  // The two windows leave space outside the canvas in different ways: the landscape one at its
  // sides, the notched phone at its ends. The phone's point is 40 px from the end of the window,
  // less than either inset of 132 or 102.
  ScreenMetrics landscape, notched;
  landscape.width = 1280, landscape.height = 720;
  notched.width = 1125, notched.height = 2436, notched.safeArea = {132, 102, 0, 0};
  const Case cases[] = {{"beside a landscape column", landscape, {20, 360}},
                        {"above a notched phone's safe area", notched, {560, 2436 - 40}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestApp t(scene, c.screen);
    ASSERT_EQ(t.Run({"start", "frames 1"}), "");
    App& app = t.app();
    // This renderer is given no appearance, as the colours expected here are the scene's own.
    auto draw = [&] {
      OffscreenTarget target(c.screen.width, c.screen.height);
      Renderer renderer(target.renderer(), app.fonts());
      renderer.Draw(app.root(), c.screen.width, c.screen.height, app.canvasScale());
      return target.Read();
    };
    const Rect canvas = app.root()->WorldRect();
    // The same x as the outside point, but at the height of the wide block, where blue would show
    // if the block were not cut off at the canvas.
    const Vec2 wideOutside{c.outside.x, app.root()->FindPath("Screen/Wide")->WorldRect().Center().y};
    // If the canvas covered the point, green there would say nothing about the space beside it, so
    // the test stops.
    ASSERT_FALSE(canvas.Contains(c.outside));
    const Picture shown = draw();
    EXPECT_EQ(At(shown, c.outside), (Rgb{0, 255, 0})) << "the screen's own background";
    // This applies only where the canvas leaves room at its sides. On the notched phone the point
    // at x = 560 is inside the canvas, where the blue block belongs.
    if (!canvas.Contains(wideOutside)) {
      EXPECT_EQ(At(shown, wideOutside), (Rgb{0, 255, 0})) << "a block wider than the canvas stays in it";
    }
    app.root()->FindPath("Screen/Dialog")->SetActive(true);
    const Picture dimmed = draw();
    const Rgb dim = At(dimmed, c.outside);
    // Black at alpha 0x80 leaves 127 of 255 (255 − 128) of the green. The margin of 2 allows for
    // the rounding of the blend.
    EXPECT_NEAR(dim[1], 127, 2) << "the scrim dims it";
    // Red or blue here would mean that the canvas's background or the wide block shows through
    // outside the column.
    EXPECT_EQ(dim[0] + dim[2], 0);
  }
}

// High contrast marks the chosen one of a set by its fill as well as its edge: a declared choice,
// and the one button of a set left undimmed; a lone button and the dimmed ones keep the panel.
TEST(DisplayThemeTest, TheChosenOneOfASetIsFilledAsWellAsEdged) {
  // The three days share a sprite and a tint and differ only in alpha, 0x14 for two and 0xFF for
  // Today, so the chosen one can be told only by being undimmed. Lone is just as opaque but has no
  // dimmed neighbours, so it must not count as chosen.
  const std::string scene = OnTheSky540x960(R"(
        {"name": "Picked", "rect": {"pos": [0, 300], "size": [200, 100]},
         "components": [{"type": "Image", "sprite": "LineChoiceSelected", "role": "selected", "slice": 40}, {"type": "Button"}]},
        {"name": "Days", "rect": {"pos": [0, 0], "size": [540, 100]}, "children": [
          {"name": "Yesterday", "rect": {"pos": [-180, 0], "size": [160, 100]},
           "components": [{"type": "Image", "sprite": "DayPill", "slice": 40, "color": "#7C5FC914"}, {"type": "Button"}]},
          {"name": "Today", "rect": {"pos": [0, 0], "size": [160, 100]},
           "components": [{"type": "Image", "sprite": "DayPill", "slice": 40, "color": "#7C5FC9FF"}, {"type": "Button"}]},
          {"name": "Tomorrow", "rect": {"pos": [180, 0], "size": [160, 100]},
           "components": [{"type": "Image", "sprite": "DayPill", "slice": 40, "color": "#7C5FC914"}, {"type": "Button"}]}]},
        {"name": "Lone", "rect": {"pos": [0, -300], "size": [200, 100]},
         "components": [{"type": "Image", "sprite": "DayPill", "slice": 40}, {"type": "Button"}]}
      )");
  TestApp t(scene);
  ASSERT_EQ(t.Run({"start", "frames 1"}), "");
  App& app = t.app();
  const Picture contrast = DrawAt540x960(app, true);
  struct Case {
    const char* path;
    Color fill, edge;
  };
  const Case cases[] = {{"Picked", Appearance::kSelectedFill, Appearance::kAccent},
                        {"Days/Today", Appearance::kSelectedFill, Appearance::kAccent},
                        {"Days/Yesterday", Appearance::kPanel, Appearance::kPanelEdge},
                        {"Days/Tomorrow", Appearance::kPanel, Appearance::kPanelEdge},
                        {"Lone", Appearance::kPanel, Appearance::kControlEdge}};
  for (const Case& c : cases) {
    const Rect r = app.root()->FindPath(c.path)->WorldRect();
    // These nodes carry no label, so the centre pixel is the fill itself.
    EXPECT_EQ(At(contrast, r.Center()), ToRgb(c.fill)) << c.path;
    EXPECT_EQ(At(contrast, {r.x + 1, r.y + r.h / 2}), ToRgb(c.edge)) << c.path;
  }
  // Were the two fills equal, the checks above could not tell a chosen button from a plain one by
  // its inside.
  EXPECT_NE(ToRgb(Appearance::kSelectedFill), ToRgb(Appearance::kPanel));
  // A ratio of 7 is what the web accessibility guidelines ask of normal text at their strictest
  // level.
  EXPECT_GE(Appearance::Contrast(Appearance::kText, Appearance::kSelectedFill), 7.0f) << "white text reads on it";
}

// A link's underline runs under its text as drawn, at every text size.
TEST(DisplayTextSizeTest, AnUnderlineFollowsItsTextAtEverySize) {
  // Yellow text on plain black makes every lit pixel in the link's box part of the text or its
  // underline. The box is much wider than the text at 24 px, which leaves room for it to grow.
  const std::string scene = R"({"root": {"name": "Canvas",
      "components": [{"type": "CanvasScaler", "referenceResolution": [540, 960], "match": 0}],
      "children": [
        {"name": "Sky", "rect": {"anchor": "stretch"}, "components": [{"type": "Image", "color": "#000000"}]},
        {"name": "Link", "rect": {"pos": [0, 0], "size": [520, 100]},
         "components": [{"type": "Label", "text": "Read the privacy policy", "fontSize": 24, "color": "#FFFF00", "shrink": true, "underline": true}]}
      ]}})";
  TestApp t(scene);
  ASSERT_EQ(t.Run({"start", "frames 1"}), "");
  App& app = t.app();
  const Rect box = app.root()->FindPath("Link")->WorldRect();
  int previous = 0;
  for (float scale : kScales) {
    SCOPED_TRACE(scale);
    app.appearance().textScale = scale;
    const Picture p = DrawAt540x960(app, false);
    // The text's extent, and the longest unbroken yellow run of a row: the underline.
    int left = p.width, right = -1, longest = 0;
    for (int y = static_cast<int>(box.y); y < static_cast<int>(box.y + box.h); ++y) {
      int run = 0;
      for (int x = static_cast<int>(box.x); x < static_cast<int>(box.x + box.w); ++x) {
        const Rgb c = At(p, {static_cast<float>(x), static_cast<float>(y)});
        // Red and green above half with little blue is yellow. Smoothed pixels that are mostly
        // black fall below the limit and do not widen the text's extent.
        const bool ink = c[0] > 128 && c[1] > 128 && c[2] < 100;
        if (ink) left = std::min(left, x), right = std::max(right, x);
        // The gaps between letters end a run, so only the underline can give one about as long as
        // the whole text.
        run = ink ? run + 1 : 0;
        longest = std::max(longest, run);
      }
    }
    // With no yellow pixel at all, left stays at 540 and right at -1, and the test stops here.
    ASSERT_GT(right, left);
    // Both ends are counted, so ink from 100 to 399 spans 300 pixels. A few pixels are allowed
    // because the outermost letters need not begin and end exactly where the line does.
    EXPECT_NEAR(longest, right - left + 1, 3) << "the line spans the text, no more";
    EXPECT_GT(longest, previous) << "and grows with it";
    previous = longest;
  }
}

// High contrast draws what the scene declares a picture to be, whatever the picture is called.
TEST(DisplayThemeTest, TheLookFollowsTheDeclaredRoleNotThePictureName) {
  // An empty `inside` or `edge` leaves that probe out, as for the LineChoiceSelected picture,
  // where only the edge and the ink are checked.
  struct Case {
    const char* what;
    const char* image;  // the Image component
    bool button;
    std::optional<Rgb> inside, edge;
    Rgb ink;  // the darkest or brightest pixel of the text on it, by `darkInk`
    bool darkInk;
  } cases[] = {
      {"gold, undeclared: a control", R"({"type": "Image", "sprite": "ButtonGold", "slice": 40})", true,
       ToRgb(Appearance::kPanel), ToRgb(Appearance::kControlEdge), ToRgb(Appearance::kText), false},
      {"a panel declared primary: the yellow button",
       R"({"type": "Image", "sprite": "PanelRound", "slice": 40, "role": "primary"})", true, ToRgb(Appearance::kAccent),
       ToRgb(Appearance::kControlEdge), ToRgb(Appearance::kTextOnAccent), true},
      {"a panel declared selected: a yellow edge around the chosen fill",
       R"({"type": "Image", "sprite": "PanelRound", "slice": 40, "role": "selected"})", true,
       ToRgb(Appearance::kSelectedFill), ToRgb(Appearance::kAccent), ToRgb(Appearance::kText), false},
      {"named Selected, undeclared: a control", R"({"type": "Image", "sprite": "LineChoiceSelected", "slice": 40})",
       true, std::nullopt, ToRgb(Appearance::kControlEdge), ToRgb(Appearance::kText), false},
      {"a panel, undeclared, no button", R"({"type": "Image", "sprite": "PanelRound", "slice": 40})", false,
       ToRgb(Appearance::kPanel), ToRgb(Appearance::kPanelEdge), ToRgb(Appearance::kText), false},
      {"a button declared control", R"({"type": "Image", "sprite": "ButtonGold", "slice": 40, "role": "control"})",
       false, ToRgb(Appearance::kPanel), ToRgb(Appearance::kControlEdge), ToRgb(Appearance::kText), false},
      {"a card declared background: black", R"({"type": "Image", "sprite": "Card00", "role": "background"})", false,
       ToRgb(Appearance::kBackdrop), ToRgb(Appearance::kBackdrop), ToRgb(Appearance::kText), false},
  };
  // Drawn as they are in both themes, text included: nothing to read their role from.
  const char* asDrawn[] = {
      R"({"type": "Image", "sprite": "Background"})",
      R"({"type": "Image", "sprite": "PanelRound", "slice": 40, "role": "picture"})",
  };
  nlohmann::json children = nlohmann::json::array();
  // Puts sample i in a grid of two columns, even ones at x = -130 and odd ones at 130, with 150
  // between rows: i = 7 lands at (130, -70). At 220 × 110 each, the samples stay 40 apart and
  // cannot touch each other's edges.
  auto place = [&](size_t i, const char* image, bool button) {
    // json::array makes a list even of a single element, where plain braces around one JSON value
    // may be taken as a copy of that value.
    nlohmann::json components = nlohmann::json::array({nlohmann::json::parse(image)});
    // The button is what makes an undeclared picture a control: PanelRound without one gets the
    // panel's edge, ButtonGold with one gets the control's.
    if (button) components.push_back({{"type", "Button"}});
    // The label's grey, #808080, is neither of the theme's two inks, so a white or black text can
    // only come from the look the renderer chose.
    children.push_back(
        {{"name", "N" + std::to_string(i)},
         {"rect", {{"pos", {i % 2 ? 130 : -130, 380 - static_cast<int>(i / 2) * 150}}, {"size", {220, 110}}}},
         {"components", components},
         {"children",
          {{{"name", "Label"},
            {"rect", {{"anchor", "center"}, {"size", {100, 50}}}},
            {"components",
             {{{"type", "Label"}, {"text", "MM"}, {"fontSize", 40}, {"bold", true}, {"color", "#808080"}}}}}}}});
  };
  for (size_t i = 0; i < std::size(cases); ++i) place(i, cases[i].image, cases[i].button);
  // These samples are numbered after the cases, so their nodes go on from the last case's N number
  // and the second loop below has to subtract that offset to find its entry.
  for (size_t i = 0; i < std::size(asDrawn); ++i) place(std::size(cases) + i, asDrawn[i], false);
  const nlohmann::json scene = {
      {"root",
       {{"name", "Canvas"},
        {"components", {{{"type", "CanvasScaler"}, {"referenceResolution", {540, 960}}, {"match", 0}}}},
        {"children", children}}}};
  TestApp t(scene.dump());
  ASSERT_EQ(t.Run({"start", "frames 1"}), "");
  App& app = t.app();
  const Picture normal = DrawAt540x960(app, false), contrast = DrawAt540x960(app, true);
  auto rect = [&](size_t i) { return app.root()->FindPath("N" + std::to_string(i))->WorldRect(); };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const Rect r = rect(i);
    if (c.inside) {
      // 12 px in is past the edge and still clear of the label, which begins 60 px from the side
      // and 30 px from the top and bottom.
      EXPECT_EQ(At(contrast, {r.x + 12, r.y + 12}), *c.inside);
    }
    if (c.edge) {
      EXPECT_EQ(At(contrast, {r.x + 1, r.y + r.h / 2}), *c.edge);
    }
    // The label's own rect is scanned, not the whole sample, so the edge's colour cannot be
    // mistaken for the ink.
    const auto ink = Extremes(contrast, app.root()->FindPath("N" + std::to_string(i) + "/Label")->WorldRect());
    EXPECT_EQ(c.darkInk ? ink.second : ink.first, c.ink);
  }
  for (size_t i = std::size(cases); i < std::size(cases) + std::size(asDrawn); ++i) {
    SCOPED_TRACE(asDrawn[i - std::size(cases)]);
    const Rect r = rect(i);
    // The centre lies in the label, so the text is compared as well as the inside and the edge.
    // The expected colour is whatever the normal theme drew there, since these pictures have no
    // fixed one.
    for (Vec2 at : {Vec2{r.x + 12, r.y + 12}, Vec2{r.x + 1, r.y + r.h / 2}, r.Center()})
      EXPECT_EQ(At(contrast, at), At(normal, at));
  }
}

TEST(DisplayScreenTest, ChoicesApplyAtOnceAndAreKeptAcrossARestart) {
  TestApp t;
  ASSERT_EQ(t.Run({"start", "frames 2"}), "");
  EXPECT_EQ(t.app().appearance().textScale, 1.0f);
  EXPECT_FALSE(t.app().appearance().highContrast);
  struct Step {
    const char* line;
    float scale;
    bool contrast;
  };
  // The steps build on each other: each changes one setting and also expects the other as earlier
  // steps left it. 140 is 10 away from 150 and 15 from 125, so it gives 150, and 0 gives the
  // smallest size.
  const Step steps[] = {
      {"call Display.SetTextSize 150", 1.5f, false},
      {"call Display.SetHighContrast 1", 1.5f, true},
      {"call Display.SetTextSize 125", 1.25f, true},
      {"call Display.SetTextSize 140", 1.5f, true},  // not offered: the nearest size
      {"call Display.SetTextSize 0", 1.0f, true},
      {"call Display.SetHighContrast 0", 1.0f, false},
      {"call Display.SetTextSize 125", 1.25f, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.line);
    ASSERT_EQ(t.Run({s.line}), "");
    EXPECT_FLOAT_EQ(t.app().appearance().textScale, s.scale);
    EXPECT_EQ(t.app().appearance().highContrast, s.contrast);
    // Restarting after each step shows that the choice was stored when it was made. The appearance
    // is fetched through t.app() again afterwards and not held across the restart.
    ASSERT_EQ(t.Run({"restart", "frames 1"}), "");
    EXPECT_FLOAT_EQ(t.app().appearance().textScale, s.scale) << "after a restart";
    EXPECT_EQ(t.app().appearance().highContrast, s.contrast) << "after a restart";
  }
  // The store holds the size as a percentage and the contrast as 0 or 1, not the scale factor that
  // the appearance uses.
  ASSERT_EQ(t.Run({"expect setting TextSize == 125", "expect setting HighContrast == 0"}), "");
  // A stored value no screen offers (a damaged or older store) starts as the nearest size.
  t.app().services().settings->SetInt("TextSize", 9000);
  // The 9000 goes into the store behind the running app's back, so only a new start can read it.
  // It has to be brought to 150 both for the drawing and for the size the Display screen reports.
  ASSERT_EQ(t.Run({"restart", "frames 1"}), "");
  EXPECT_FLOAT_EQ(t.app().appearance().textScale, 1.5f);
  ASSERT_EQ(t.Run({"expect Display.textSize == 150"}), "");
}

// The ratio is (lighter + 0.05) / (darker + 0.05) in relative luminance, so the order of the two
// colours does not matter. White on black is 1.05 / 0.05 = 21. Pure red has luminance 0.2126,
// which against white gives 1.05 / 0.2626, about 4.0.
TEST(DisplayThemeTest, ContrastIsTheRatioOfRelativeLuminances) {
  struct Case {
    Color a, b;
    float ratio;
  };
  const Case cases[] = {
      {{1, 1, 1, 1}, {0, 0, 0, 1}, 21.0f},
      {{0, 0, 0, 1}, {1, 1, 1, 1}, 21.0f},
      {{0.3f, 0.6f, 0.2f, 1}, {0.3f, 0.6f, 0.2f, 1}, 1.0f},
      {{0x76 / 255.0f, 0x76 / 255.0f, 0x76 / 255.0f, 1}, {1, 1, 1, 1}, 4.54f},  // the lightest grey readable on white
      {{1, 0, 0, 1}, {1, 1, 1, 1}, 4.0f},
      {{0, 0, 1, 1}, {0, 0, 0, 1}, 2.44f},
  };
  for (const Case& c : cases) EXPECT_NEAR(Appearance::Contrast(c.a, c.b), c.ratio, 0.01f) << c.ratio;
  // The theme's own pairs: white on its gold would not do; black on it does.
  EXPECT_LT(Appearance::Contrast(Appearance::kText, Appearance::kAccent), 4.5f);
  // 4.5 and 7 are the guidelines' limits for normal text at the middle and the strictest level.
  // The pair of checks shows why text on the accent has an ink of its own.
  EXPECT_GE(Appearance::Contrast(Appearance::kTextOnAccent, Appearance::kAccent), 7.0f);
}

// The limits lie halfway between the sizes: 112 is 12 from 100 and 13 from 125, while 113 is the
// other way round. The smallest int is included because subtracting 100 from it does not fit in an
// int, so a distance worked out that way would overflow.
TEST(DisplayTextSizeTest, AnyStoredNumberMapsToTheNearestOfferedSize) {
  struct Case {
    int stored, size;
  };
  const Case cases[] = {
      {std::numeric_limits<int>::min(), 100},
      {std::numeric_limits<int>::min() + 1, 100},
      {-100, 100},
      {0, 100},
      {112, 100},
      {113, 125},
      {137, 125},
      {138, 150},
      {9000, 150},
      {std::numeric_limits<int>::max(), 150},
  };
  for (const Case& c : cases) EXPECT_EQ(Appearance::NearestTextSize(c.stored), c.size) << c.stored;
}

}  // namespace
}  // namespace augur

namespace augur {
namespace {

// Reduce motion is off until chosen, applies to the app's motion at once, marks its option and
// is kept across a restart.
TEST(DisplayMotionTest, TheSwitchAppliesAtOnceAndIsKeptAcrossARestart) {
  TestApp t;
  ASSERT_EQ(t.Run({"start", "frames 1"}), "");
  EXPECT_FALSE(t.app().motion().reduced);
  // A setting that was never chosen is absent, which differs from a stored 0.
  ASSERT_EQ(t.Run({"expect setting ReducedMotion absent"}), "");
  constexpr const char* kOptions = "/Canvas/DisplayScreen/Body/Scroll/Content/Motion/";
  // Going on, off and on again covers both directions and shows that switching off is stored as 0,
  // so it too survives a restart.
  for (const bool on : {true, false, true}) {
    SCOPED_TRACE(on ? "on" : "off");
    ASSERT_EQ(t.Run({std::string("call Display.SetReducedMotion ") + (on ? "1" : "0")}), "");
    EXPECT_EQ(t.app().motion().reduced, on);
    // Both options are checked, the chosen one gold and the other outlined, so a switch that
    // marked the new option without clearing the old one would fail.
    EXPECT_EQ(
        t.Run({std::string("expect setting ReducedMotion == ") + (on ? "1" : "0"),
               std::string("expect ") + kOptions + (on ? "MotionOn" : "MotionOff") + ".sprite == \"ButtonGold\"",
               std::string("expect ") + kOptions + (on ? "MotionOff" : "MotionOn") + ".sprite == \"ButtonOutline\""}),
        "");
    ASSERT_EQ(t.Run({"restart", "frames 1"}), "");
    EXPECT_EQ(t.app().motion().reduced, on) << "after a restart";
  }
}

}  // namespace
}  // namespace augur

namespace augur {
namespace {

// Until the user picks a text size, the desktop's scaling factor chooses the nearest one offered;
// a stored choice wins over it, and a desktop that says nothing leaves the normal size.
TEST(DisplayTextSizeTest, TheDesktopsTextScaleIsFollowedUntilTheUserChooses) {
  // An empty `desktop` is a desktop that gives no answer, and an empty `stored` is a user who has
  // not chosen yet.
  struct Case {
    std::optional<double> desktop;
    std::optional<int> stored;
    float scale;
  };
  // The factor is compared as a percentage: 1.4 is 140, nearer to 150 than to 125, and 1.1 is 110,
  // nearer to 100. 1e300 is far beyond an int, so it has to be limited before it is converted. A
  // stored 100 beats a desktop at 1.5, since the normal size is a choice like the others.
  const Case cases[] = {
      {1.25, std::nullopt, 1.25f}, {1.5, std::nullopt, 1.5f},          {1.4, std::nullopt, 1.5f},
      {1.1, std::nullopt, 1.0f},   {3.0, std::nullopt, 1.5f},          {1e300, std::nullopt, 1.5f},
      {0.8, std::nullopt, 1.0f},   {std::nullopt, std::nullopt, 1.0f}, {1.5, 100, 1.0f},
      {1.0, 125, 1.25f},           {std::nullopt, 150, 1.5f},
  };
  for (const Case& c : cases) {
    // The -1 only stands for an empty value in the trace of a failed case.
    SCOPED_TRACE(::testing::Message() << c.desktop.value_or(-1) << " stored " << c.stored.value_or(-1));
    TestApp t;
    int asked = 0;
    // The answer is copied into the function while the counter is shared with it, so the test can
    // see how often it is called. It has to be set before "start", when the app works out its
    // first text size.
    t.host().options().desktopTextScale = [&asked, desktop = c.desktop] {
      ++asked;
      return desktop;
    };
    // The value is put in the store ahead of the start, as if it had been chosen in an earlier
    // run.
    if (c.stored) t.host().BeforeEachStart([n = *c.stored](SettingsStore& s) { s.SetInt("TextSize", n); });
    ASSERT_EQ(t.Run({"start", "frames 2"}), "");
    EXPECT_FLOAT_EQ(t.app().appearance().textScale, c.scale);
    // A stored choice means that the desktop is not asked at all. Otherwise it is asked once, even
    // though two frames run after the start.
    EXPECT_EQ(asked, c.stored ? 0 : 1);
    // Following the desktop stores nothing: a later change of the desktop still counts.
    if (!c.stored) {
      ASSERT_EQ(t.Run({"expect setting TextSize absent"}), "");
    }
  }
}

}  // namespace
}  // namespace augur
