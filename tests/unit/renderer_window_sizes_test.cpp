// Every built screen, opened in turn, survives every window size: a frame is drawn at each,
// and every control a user can reach lies inside the window and is not covered.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/renderer.h"
#include "platform/runtime/event_system.h"
#include "platform/runtime/app.h"
#include "platform/scene/components.h"
#include "platform/services/catalogue.h"
#include "test_support.h"

namespace augur {
namespace {

using testing::TestApp;

// Directory given by a build-time macro; Screens() joins file names to it with a leading slash, so
// it is used without a trailing one.
const std::string kFixtures = AUGUR_TEST_FIXTURES;

struct Size {
  int w, h;
  SafeArea safe{};  // top, bottom, left, right: a status bar, a notch, a home indicator
};
// Portrait and landscape, phones, tablets and desktop windows, the extremes included, and
// notched phones held both ways.
const Size kSizes[] = {{320, 480},
                       {480, 320},
                       {540, 960},
                       {720, 1280},
                       {1080, 1920},
                       {1125, 2436},
                       {1536, 2048},
                       {2048, 1536},
                       {1024, 600},
                       {1280, 720},
                       {1280, 600},
                       {1280, 800},
                       {1000, 1000},
                       {1920, 1080},
                       {2560, 1080},
                       {800, 1280},
                       {1125, 2436, {132, 102, 0, 0}},
                       {2436, 1125, {0, 63, 132, 132}},
                       {1080, 2340, {100, 60, 0, 0}}};

// One screen to sweep: how to reach it from a fresh start, and what must stay usable on it. The
// text in what appears only in failure messages.
struct ScreenCase {
  const char* what;
  std::vector<std::string> open;      // driver lines from the start
  // Full paths that must start with "/Canvas/", because Problems cuts off that many characters
  // before the lookup. Each must exist, be active and take a tap at its centre at every size.
  std::vector<std::string> controls;  // buttons that must be reachable on it
};

// Both prefixes end in a slash so that a node name can be appended directly; the results serve in
// press lines and, for this one, as control paths too.
const std::string kFacePage = "/Canvas/MainMenu/Pager/Pages/FacePage/List/";
const std::string kBacks = "/Canvas/DailyTarotScreen/Board/Spread/BackArea/Backs/";

std::vector<ScreenCase> Screens() {
  const std::string noFace = "camera front " + kFixtures + "/no-face.png";
  const std::vector<std::string> tabs = {"/Canvas/MainMenu/TabBar/FaceTab", "/Canvas/MainMenu/TabBar/TarotTab"};
  return {
      {"face page", {}, {kFacePage + "FaceAgeEntry", kFacePage + "LoveTestEntry", tabs[0], tabs[1]}},
      {"palm page", {"press MainMenuManager.OnPalmClicked", "frames 60"}, {tabs[0]}},
      {"psychology page", {"press MainMenuManager.OnPsychologyClicked", "frames 60"}, {tabs[0]}},
      {"horoscope page", {"press MainMenuManager.OnHoroscopeClicked", "frames 60"}, {tabs[0]}},
      {"tarot page",
       {"press MainMenuManager.OnTarotClicked", "frames 60"},
       {"/Canvas/MainMenu/Pager/Pages/TarotPage/List/DailyTarotEntry", tabs[1]}},
      {"camera",
       {"press " + kFacePage + "FaceAgeEntry", "frames 2"},
       {"/Canvas/CameraScreen/TopBar/Back", "/Canvas/CameraScreen/BottomBar/Shutter",
        "/Canvas/CameraScreen/BottomBar/ZoomIn", "/Canvas/CameraScreen/BottomBar/ZoomOut"}},
      {"face age",
       {"press " + kFacePage + "FaceAgeEntry", "frames 2", "press /Canvas/CameraScreen/BottomBar/Shutter", "wait 2.5"},
       {"/Canvas/ResultScreens/FaceAgeResult/Header/Back", "/Canvas/ResultScreens/FaceAgeResult/Ages/Age90"}},
      {"magic animal",
       {"press " + kFacePage + "MagicAnimalEntry", "frames 2", "press /Canvas/CameraScreen/BottomBar/Shutter",
        "wait 2.5"},
       {"/Canvas/ResultScreens/MagicAnimalResult/Header/Back", "/Canvas/ResultScreens/MagicAnimalResult/Again"}},
      {"love test verdict",
       {"press " + kFacePage + "LoveTestEntry", "frames 2", "press /Canvas/CameraScreen/BottomBar/Shutter", "wait 0.5",
        "press /Canvas/ResultScreens/LoveTestResult/Next", "frames 2", "press /Canvas/CameraScreen/BottomBar/Shutter",
        "wait 0.5", "press /Canvas/ResultScreens/LoveTestResult/Next", "wait 5"},
       {"/Canvas/ResultScreens/LoveTestResult/Header/Back"}},
      {"face age without a face",
       {noFace, "press " + kFacePage + "FaceAgeEntry", "frames 2", "press /Canvas/CameraScreen/BottomBar/Shutter",
        "wait 1.5"},
       {"/Canvas/ResultScreens/FaceAgeResult/NoFace/Panel/Retake",
        "/Canvas/ResultScreens/FaceAgeResult/NoFace/Panel/Close"}},
      {"tarot card panel",
       {"press MainMenuManager.OnTarotClicked", "frames 60",
        "press /Canvas/MainMenu/Pager/Pages/TarotPage/List/DailyTarotEntry", "frames 1", "press " + kBacks + "Back0",
        "frames 2"},
       {"/Canvas/DailyTarotScreen/Board/CardPanel/Panel/GoAhead", "/Canvas/DailyTarotScreen/Header/Back"}},
      {"tarot readings",
       {"press MainMenuManager.OnTarotClicked", "frames 60",
        "press /Canvas/MainMenu/Pager/Pages/TarotPage/List/DailyTarotEntry", "frames 1", "press " + kBacks + "Back0",
        "frames 2", "press /Canvas/DailyTarotScreen/Board/CardPanel/Panel/GoAhead", "wait 3",
        "press " + kBacks + "Back5", "frames 2", "press /Canvas/DailyTarotScreen/Board/CardPanel/Panel/GoAhead",
        "wait 3", "press " + kBacks + "Back9", "frames 2",
        "press /Canvas/DailyTarotScreen/Board/CardPanel/Panel/GoAhead", "wait 3"},
       {"/Canvas/DailyTarotScreen/Header/Back"}},
      {"quiz question",
       {"press MainMenuManager.OnPsychologyClicked", "frames 60",
        "press /Canvas/MainMenu/Pager/Pages/PsychologyPage/List/LoveRelianceEntry", "frames 2"},
       {"/Canvas/PsychologyScreen/Header/Back",
        "/Canvas/PsychologyScreen/Stage/Pages/Questions/StripView/Strip/LoveStrip/Q01/Card/A1",
        "/Canvas/PsychologyScreen/Stage/Pages/Questions/StripView/Strip/LoveStrip/Q01/Card/A3"}},
      {"journal", {"press /Canvas/MainMenu/Header/JournalButton", "frames 2"}, {"/Canvas/JournalScreen/Header/Back"}},
      {"privacy", {"press /Canvas/MainMenu/Header/PrivacyButton", "frames 2"}, {"/Canvas/PrivacyScreen/Header/Back"}},
      {"camera permission prompt",
       {"permission camera ask", "press " + kFacePage + "MagicAnimalEntry", "frames 2"},
       {"/Canvas/CameraScreen/PermissionPrompt/DontAllow", "/Canvas/CameraScreen/PermissionPrompt/Allow"}},
      {"palm result",
       {"press MainMenuManager.OnPalmClicked", "frames 60",
        "press /Canvas/MainMenu/Pager/Pages/PalmPage/List/PalmReadingEntry", "frames 2",
        "press /Canvas/CameraScreen/BottomBar/Shutter", "wait 5"},
       {"/Canvas/ResultScreens/PalmResult/Header/Back"}},
      {"daily horoscope signs",
       {"press MainMenuManager.OnHoroscopeClicked", "frames 60", "press HoroscopeScript.OpenHoroscope", "frames 2"},
       {"/Canvas/DailyHoroscope/Header/Back", "/Canvas/DailyHoroscope/Selection/Body/List/Row0/Aries"}},
      {"love horoscope signs",
       {"press MainMenuManager.OnHoroscopeClicked", "frames 60",
        "press /Canvas/MainMenu/Pager/Pages/HoroscopePage/List/LoveHoroscopeEntry", "frames 2"},
       {"/Canvas/LoveHoroscopeScreen/Selection/Header/Back"}},
      {"display",
       {"press /Canvas/MainMenu/Header/DisplayButton", "frames 2"},
       {"/Canvas/DisplayScreen/Header/Back", "/Canvas/DisplayScreen/Body/Scroll/Content/Sizes/Size150",
        "/Canvas/DisplayScreen/Body/Scroll/Content/Contrast/ContrastOn"}},
  };
}

// Tests ancestry, not overlap: true when n is above itself or lies anywhere beneath it in the
// tree. The walk ends at the root, and a null n gives false.
bool Covers(const Node* above, const Node* n) {
  for (; n; n = n->parent())
    if (n == above) return true;
  return false;
}

// Whether a tap at the button's centre reaches it (nothing drawn over it, not scrolled away).
bool Reachable(App& app, Node* n) {
  // The hit test may return a child of the button, such as its label, so a hit anywhere in the
  // button's subtree counts. A hit on another node, or none at all, means the button can't be
  // tapped at its centre.
  const Vec2 c = n->WorldRect().Center();
  Node* hit = app.events().HitTest(c);
  return hit && Covers(n, hit);
}

// Problems of the shown screen at the current size, one line each.
std::vector<std::string> Problems(App& app, const Size& size, const std::vector<std::string>& required) {
  std::vector<std::string> out;
  const int w = size.w, h = size.h;
  const SafeArea& safe = size.safe;
  const std::string at =
      " at " + std::to_string(w) + "x" + std::to_string(h) + (safe == SafeArea{} ? "" : " with a safe area");
  VisitNodes(app.root(), [&](Node* n) {
    auto* b = n->Get<Button>();
    if (!b || !n->ActiveInHierarchy() || !Reachable(app, n)) return;
    const Rect r = n->WorldRect();
    constexpr float kSlack = 1.0f;
    // Screen points run upwards from the bottom edge.
    if (r.x < safe.left - kSlack || r.y < safe.bottom - kSlack || r.x + r.w > w - safe.right + kSlack ||
        r.y + r.h > h - safe.top + kSlack)
      out.push_back(n->Path() + " reaches outside the window's safe area" + at);
  });
  for (const std::string& path : required) {
    Node* n = app.root()->FindPath(path.substr(std::string("/Canvas/").size()));
    if (!n) {
      out.push_back(path + " does not exist");
    } else if (!n->ActiveInHierarchy()) {
      out.push_back(path + " is hidden" + at);
    } else if (!Reachable(app, n)) {
      out.push_back(path + " is covered or scrolled away" + at);
    }
  }
  return out;
}

using DrawnTexts = std::map<const Node*, Renderer::DrawnText>;

// The app's window resized to `size` while its screen stays open, as a user drags its corner,
// and drawn offscreen as the window's renderer would.
struct ResizedWindow {
  ResizedWindow(App& a, const Size& s) : app(a), size(s), target(s.w, s.h), renderer(target.renderer(), a.fonts()) {
    app.services().screen.width = size.w;
    app.services().screen.height = size.h;
    app.services().screen.safeArea = size.safe;
    renderer.SetAppearance(&app.appearance());
  }
  void Frame() {
    app.Frame(1.0 / 60, [&] { renderer.Draw(app.root(), size.w, size.h, app.canvasScale()); });
  }
  App& app;
  Size size;
  OffscreenTarget target;
  Renderer renderer;
};

// Body text: the labels a list measures and wraps, not titles, captions and buttons fitted to a box.
bool IsBody(const Node* n) {
  const auto* label = n->Get<Label>();
  return label && !label->shrinkToFit && !label->serif && label->wrap && n->parent() &&
         n->parent()->Get<VerticalLayout>();
}

std::string Named(const Node* n) {
  const auto* label = n->Get<Label>();
  std::string text = label ? label->text.substr(0, 40) : "";
  while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();  // a whole letter
  if (!text.empty() && static_cast<unsigned char>(text.back()) >= 0xC0) text.pop_back();
  return n->Path() + " \"" + text + "\"";
}

// The ratio of a text's ink, laid over what was under it at its opacity, to that.
float DrawnContrast(const Renderer::DrawnText& t) {
  const Color& u = t.under;
  const float a = t.ink.a;
  const Color seen{t.ink.r * a + u.r * (1 - a), t.ink.g * a + u.g * (1 - a), t.ink.b * a + u.b * (1 - a), 1};
  return Appearance::Contrast(seen, u);
}

// Texts that shrank from `before` to `after` (labels drawn in both), one line each.
void ExpectNoSmaller(const DrawnTexts& before, const DrawnTexts& after, bool bodyOnly, const std::string& what) {
  for (const auto& [node, t] : after) {
    auto it = before.find(node);
    if (it == before.end() || (bodyOnly && !IsBody(node))) continue;
    EXPECT_GE(t.px, it->second.px) << what << ": " << Named(node);
  }
}

// Every drawn text in high contrast reaches 4.5:1 on what lies under it (no glyph drawn: nothing
// to read).
void ExpectReadable(const DrawnTexts& contrast, const std::string& what) {
  for (const auto& [node, t] : contrast) {
    if (t.under.a > 0) {
      EXPECT_GE(DrawnContrast(t), 4.5f) << what << ": " << Named(node);
    }
  }
}

// Body text in high contrast reaches 7:1 where the normal theme already does.
void ExpectAsReadableAsNormal(const DrawnTexts& contrast, const DrawnTexts& normal, const std::string& what) {
  for (const auto& [node, t] : contrast) {
    auto it = normal.find(node);
    if (t.under.a <= 0 || it == normal.end() || it->second.under.a <= 0 || !IsBody(node)) continue;
    if (DrawnContrast(it->second) >= 7) {
      EXPECT_GE(DrawnContrast(t), 7.0f) << what << ": " << Named(node) << " reaches 7:1 in the normal theme";
    }
  }
}

// Every drawn text wraps inside its box: no word cut between lines, no line wider than the box
// (a title's line may stand taller than its box, as a display face's does).
void ExpectInsideItsBox(const DrawnTexts& texts, const std::string& what) {
  for (const auto& [node, t] : texts) {
    if (t.boxW <= 0) continue;
    EXPECT_FALSE(t.cutWord) << what << ": " << Named(node) << " cuts a word";
    EXPECT_LE(t.w, t.boxW + 1) << what << ": " << Named(node) << " is wider than its box";
  }
}

// Opens every screen after the `look` lines (the user's display choices) and resizes the window.
// At the largest text, each size also draws one frame at 100 % in the normal theme, to which the
// text sizes and contrasts are compared; at 100 %, body text in landscape is compared with a
// 540×960 phone's.
void SweepEveryScreen(const std::vector<std::string>& look) {
  testing::QuietLog quiet;
  for (const ScreenCase& s : Screens()) {
    ScreenMetrics phone;
    phone.width = 1080;
    phone.height = 1920;
    TestApp t({}, phone);
    std::vector<std::string> lines = {"start", "frames 2"};
    lines.insert(lines.end(), look.begin(), look.end());
    lines.insert(lines.end(), s.open.begin(), s.open.end());
    for (const std::string& line : lines) ASSERT_EQ(t.Run({line}), "") << s.what;
    App& app = t.app();
    DrawnTexts atPhone;
    for (const Size& size : kSizes) {
      ResizedWindow window(app, size);
      ASSERT_NE(window.target.renderer(), nullptr);
      Renderer& renderer = window.renderer;
      // The last frame's texts; what lay under them is read back for the contrast check only.
      DrawnTexts texts;
      const bool readBack = app.appearance().highContrast;
      auto draw = [&](int frames) {
        texts.clear();
        for (int frame = 0; frame < frames; ++frame) {
          if (frame == frames - 1)
            renderer.SetTextProbe([&](const Renderer::DrawnText& drawn) { texts[drawn.node] = drawn; }, readBack);
          window.Frame();
        }
        renderer.SetTextProbe({}, false);
        return texts;
      };
      const DrawnTexts shown = draw(2);
      for (const std::string& p : Problems(app, size, s.controls)) ADD_FAILURE() << s.what << ": " << p;
      const std::string at = std::string(s.what) + " at " + std::to_string(size.w) + "x" + std::to_string(size.h);
      ExpectInsideItsBox(shown, at);
      Appearance& chosen = app.appearance();
      // The phone, tablet, landscape and notched sizes and the smallest window are compared with
      // 100 % in the normal theme (a frame more each: the sweep stays quick).
      const bool compared = (size.w == 540 && size.h == 960) || (size.w == 1536 && size.h == 2048) ||
                            (size.w == 1280 && size.h <= 720) || size.w == 320 || !(size.safe == SafeArea{});
      if (chosen.highContrast) ExpectReadable(shown, at + " in high contrast");
      if ((chosen.textScale > 1 || chosen.highContrast) && compared) {
        const Appearance kept = chosen;
        chosen.textScale = 1;
        chosen.highContrast = false;
        const DrawnTexts plain = draw(1);
        chosen = kept;
        if (kept.textScale > 1) ExpectNoSmaller(plain, shown, false, at + " at the larger text");
        if (kept.highContrast) ExpectAsReadableAsNormal(shown, plain, at + " in high contrast");
      } else if (size.w == 540 && size.h == 960) {
        atPhone = shown;
      } else if (size.w > size.h && size.h >= 600 && size.w >= 1280) {
        ExpectNoSmaller(atPhone, shown, true, at + " beside 540x960");
      }
    }
  }
}

// The sweep in a language (LANGUAGE) and with the user's display choices.
struct Sweep {
  const char* name;
  const char* language;
  std::vector<std::string> look;
};

// The largest text and the high-contrast theme, chosen as a user would before opening the screens.
const std::vector<std::string> kLargestTextInHighContrast = {
    "call Display.SetTextSize 150", "call Display.SetHighContrast 1", "expect Display.textSize == 150",
    "expect Display.highContrast == true"};

void PrintTo(const Sweep& sweep, std::ostream* out) { *out << sweep.name; }

class RendererWindowSizesTest : public ::testing::TestWithParam<Sweep> {};

TEST_P(RendererWindowSizesTest, EveryScreenDrawsAtEveryWindowSizeWithItsControlsAndWordsInside) {
  testing::LanguageEnvironment language(GetParam().language);
  SweepEveryScreen(GetParam().look);
}

// English, the test language (every text 40 % longer) and Spanish.
INSTANTIATE_TEST_SUITE_P(Languages, RendererWindowSizesTest,
                         ::testing::Values(Sweep{"English", "en", {}},
                                           Sweep{"EnglishLargestTextInHighContrast", "en", kLargestTextInHighContrast},
                                           Sweep{"TestLanguage", Catalogue::kPseudoLanguage, {}},
                                           Sweep{"Spanish", "es", {}},
                                           Sweep{"SpanishLargestTextInHighContrast", "es", kLargestTextInHighContrast}),
                         [](const ::testing::TestParamInfo<Sweep>& sweep) { return std::string(sweep.param.name); });

// Texts that once kept their 100 % size at 150 % (a box too small for them) or came out smaller
// than a phone's: at the phone, tablet, landscape and notched sizes each is drawn half as large
// again at 150 % (less a little that fitting its box may take), in landscape no smaller than at
// 540x960, and on the narrower notched phone no smaller than its width gives.
TEST(ReadableTextTest, SmallReadingTextsGrowWithTheTextSizeAtEverySize) {
  testing::QuietLog quiet;
  struct Case {
    const char* what;
    std::vector<std::string> open;
    std::vector<std::string> labels;  // under /Canvas/
  };
  const std::string palm = "ResultScreens/PalmResult/Scroll/Content/";
  const std::string tarot = "DailyTarotScreen/Board/Results/Scroll/Content/";
  const std::string recommended = "PsychologyScreen/Stage/Pages/Result/Scroll/Content/Recommended/";
  std::vector<std::string> drawTarot = {"press MainMenuManager.OnTarotClicked", "frames 60",
                                        "press /Canvas/MainMenu/Pager/Pages/TarotPage/List/DailyTarotEntry",
                                        "frames 2"};
  for (const char* back : {"Back0", "Back6", "Back11"}) {
    drawTarot.insert(drawTarot.end(), {"press " + kBacks + back, "frames 2",
                                       "press /Canvas/DailyTarotScreen/Board/CardPanel/Panel/GoAhead", "wait 3"});
  }
  std::vector<std::string> quiz = {"press MainMenuManager.OnPsychologyClicked", "frames 60",
                                   "press /Canvas/MainMenu/Pager/Pages/PsychologyPage/List/MoneyEntry", "wait 0.5"};
  for (int q = 1; q <= 12; ++q) {
    quiz.push_back("press /Canvas/PsychologyScreen/Stage/Pages/Questions/StripView/Strip/MoneyStrip/Q" +
                   std::string(q < 10 ? "0" : "") + std::to_string(q) + "/Card/A2");
    quiz.push_back("wait 0.8");
  }
  const Case cases[] = {
      {"palm result",
       {"press MainMenuManager.OnPalmClicked", "frames 60",
        "press /Canvas/MainMenu/Pager/Pages/PalmPage/List/PalmReadingEntry", "frames 2",
        "press /Canvas/CameraScreen/BottomBar/Shutter", "wait 5"},
       {palm + "Measurements/PalmLength/Label", palm + "Measurements/FingerLength/Label", palm + "Expert/Title",
        palm + "Expert/Info", palm + "Expert/Timer", palm + "Block0/Title", palm + "Block1/Clip/Text",
        palm + "Block4/Clip/Text"}},
      {"tarot readings",
       drawTarot,
       {tarot + "LoveReading/Heading", tarot + "MoneyReading/Heading", tarot + "CareerReading/Heading"}},
      {"quiz result",
       quiz,
       {recommended + "RecommendedBttn1/Description", recommended + "RecommendedBttn2/Description"}},
  };
  const Size sizes[] = {{540, 960}, {1024, 1366}, {1280, 720}, {430, 932, {47, 34, 0, 0}}};
  constexpr int kPhone = 0, kLandscape = 2, kNotched = 3;
  for (const Case& c : cases) {
    // px[at 150 %][size][label]
    std::map<std::string, int> px[2][std::size(sizes)];
    for (int larger = 0; larger < 2; ++larger) {
      TestApp t;
      std::vector<std::string> lines = {"start", "frames 2"};
      if (larger) lines.push_back("call Display.SetTextSize 150");
      lines.insert(lines.end(), c.open.begin(), c.open.end());
      for (const std::string& line : lines) ASSERT_EQ(t.Run({line}), "") << c.what;
      App& app = t.app();
      for (size_t k = 0; k < std::size(sizes); ++k) {
        const Size& size = sizes[k];
        ResizedWindow window(app, size);
        ASSERT_NE(window.target.renderer(), nullptr);
        window.Frame();
        for (const std::string& path : c.labels) {
          Node* n = app.root()->FindPath(path);
          ASSERT_NE(n, nullptr) << path;
          EventSystem::ScrollIntoView(*n);
          window.Frame();
          window.renderer.SetTextProbe(
              [&](const Renderer::DrawnText& drawn) {
                if (drawn.node == n) px[larger][k][path] = drawn.px;
              },
              false);
          window.Frame();
          window.renderer.SetTextProbe({}, false);
          EXPECT_GT(px[larger][k][path], 0) << c.what << ": " << path << " is not drawn at " << size.w << "x" << size.h;
        }
      }
    }
    for (const std::string& path : c.labels) {
      for (size_t k = 0; k < std::size(sizes); ++k) {
        const std::string at =
            std::string(c.what) + ": " + path + " at " + std::to_string(sizes[k].w) + "x" + std::to_string(sizes[k].h);
        EXPECT_GE(px[1][k][path], 1.35 * px[0][k][path]) << at << " at 150 % beside 100 %";
      }
      EXPECT_GE(px[0][kLandscape][path], px[0][kPhone][path]) << c.what << ": " << path << " in landscape";
      EXPECT_GE(px[0][kNotched][path] + 1, px[0][kPhone][path] * 430 / 540) << c.what << ": " << path << " notched";
    }
  }
}

}  // namespace
}  // namespace augur
