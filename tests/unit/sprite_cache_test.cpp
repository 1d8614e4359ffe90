// The sprite library's memory bound: decoded pictures beyond the budget go least recently used
// first, never one the last frame read nor one of the first screen, and come back intact.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/services/picture.h"
#include "test_support.h"

namespace augur {
namespace {

using testing::TempDir;

constexpr int kSide = 16;
constexpr std::int64_t kBytes = kSide * kSide * 4;  // one decoded picture

// A folder of kSide x kSide PNGs, each filled with its own grey.
void WritePictures(const std::filesystem::path& folder, const std::vector<std::string>& names) {
  for (size_t i = 0; i < names.size(); ++i) {
    Picture p(kSide, kSide);
    for (size_t b = 0; b < p.rgba.size(); ++b) p.rgba[b] = b % 4 == 3 ? 255 : static_cast<std::uint8_t>(40 * (i + 1));
    const auto png = *EncodePng(p);
    std::ofstream(folder / (names[i] + ".png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  }
}

// Frames as the app draws them: each uses some sprites, then the library trims.
TEST(SpriteCacheTest, TrimLetsTheLeastRecentlyUsedGoAndKeepsTheFrameAndTheFirstScreen) {
  struct Case {
    const char* what;
    std::int64_t budgetPictures;
    std::vector<std::string> frames;  // letters used per frame
    std::string decodedAfter;         // letters still decoded after the last trim
  };
  const Case cases[] = {
      {"within the budget nothing goes", 4, {"A", "B", "C", "D"}, "ABCD"},
      {"oldest first, the first screen stays", 2, {"A", "B", "C", "D"}, "AD"},
      {"a picture used again is young again", 3, {"A", "B", "C", "B", "D"}, "ABD"},
      {"the frame's own pictures stay over budget", 1, {"A", "BCD"}, "ABCD"},
      {"a frame without pictures lets the rest go", 1, {"AB", "C", ""}, "AB"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WritePictures(dir.path(), {"A", "B", "C", "D"});
    SpriteLibrary library({dir.path()}, c.budgetPictures * (kBytes + 1));
    std::map<char, SpriteRef> sprites;
    for (char n : std::string("ABCD")) sprites[n] = library.Find(std::string(1, n));
    for (const std::string& frame : c.frames) {
      for (char n : frame) ASSERT_FALSE(sprites[n]->picture().Empty()) << c.what;
      library.Trim();
    }
    std::string decoded;
    std::int64_t bytes = 0;
    for (auto& [n, s] : sprites)
      if (s->Decoded()) decoded += n, bytes += kBytes + 1;
    EXPECT_EQ(decoded, c.decodedAfter) << c.what;
    EXPECT_EQ(library.DecodedBytes(), bytes) << c.what;
  }
}

TEST(SpriteCacheTest, AReleasedPictureDecodesAgainAsItWasUnderANewIdentity) {
  TempDir dir;
  WritePictures(dir.path(), {"A", "B"});
  SpriteLibrary library({dir.path()}, 0);
  SpriteRef b = library.Find("B");
  const Picture before = b->picture();  // a copy
  const std::uint64_t id = b->picture().id.value;
  library.Find("A")->picture();
  library.Trim();  // the first frame: both pinned as the first screen
  library.Trim();
  ASSERT_TRUE(b->Decoded());
  // A library whose first frame drew nothing pins nothing.
  SpriteLibrary lean({dir.path()}, 0);
  lean.Trim();
  SpriteRef leanB = lean.Find("B");
  const std::uint64_t leanId = leanB->picture().id.value;
  lean.Trim();  // drawn in this frame: kept
  ASSERT_TRUE(leanB->Decoded());
  lean.Trim();
  ASSERT_FALSE(leanB->Decoded());
  EXPECT_EQ(lean.DecodedBytes(), 0);
  const Picture& again = leanB->picture();
  EXPECT_EQ(again.rgba, before.rgba);
  EXPECT_EQ(again.width, kSide);
  // Textures are cached by picture identity: a new one is built, not a stale one reused.
  EXPECT_NE(again.id.value, leanId);
  EXPECT_NE(again.id.value, id);
}

// A picture drawn from its texture needs no decoded copy: over the budget it goes although
// that frame drew it, unless the frame read its pixels or it belongs to the first screen; whether
// it is opaque stays known without decoding it again.
TEST(SpriteCacheTest, APictureDrawnFromItsTextureKeepsNoDecodedCopy) {
  TempDir dir;
  WritePictures(dir.path(), {"A", "B", "C"});
  {
    Picture clear(kSide, kSide);  // every pixel transparent
    const auto png = *EncodePng(clear);
    std::ofstream(dir.path() / "Glass.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  }
  SpriteLibrary library({dir.path()}, 0);
  SpriteRef a = library.Find("A"), b = library.Find("B"), c = library.Find("C"), glass = library.Find("Glass");
  a->picture();
  a->MarkUsed();
  library.Trim();  // the first frame drew A: pinned
  for (SpriteRef s : {b, c, glass}) ASSERT_FALSE(s->picture().Empty());
  library.Trim();  // read in this frame: kept
  ASSERT_TRUE(b->Decoded() && c->Decoded() && glass->Decoded());
  b->MarkUsed();  // drawn from textures
  glass->MarkUsed();
  c->picture();  // read again
  library.Trim();
  EXPECT_TRUE(a->Decoded());
  EXPECT_FALSE(b->Decoded());
  EXPECT_TRUE(c->Decoded());
  EXPECT_FALSE(glass->Decoded());
  EXPECT_EQ(library.DecodedBytes(), 2 * (kBytes + 1));
  EXPECT_TRUE(b->Opaque());
  EXPECT_FALSE(glass->Opaque());
  EXPECT_FALSE(b->Decoded() || glass->Decoded());
  // Never decoded before: asking decodes it once.
  SpriteLibrary fresh({dir.path()}, 0);
  EXPECT_FALSE(fresh.Find("Glass")->Opaque());
  EXPECT_TRUE(fresh.Find("C")->Opaque());
}

TEST(SpriteCacheTest, PreloadDecodesInFoundOrderWhileThePicturesFitTheBudget) {
  struct Case {
    std::int64_t budgetPictures;
    std::string decoded;
  };
  const Case cases[] = {{0, ""}, {2, "CA"}, {9, "CADB"}};
  for (const Case& c : cases) {
    TempDir dir;
    WritePictures(dir.path(), {"A", "B", "C", "D"});
    SpriteLibrary library({dir.path()}, c.budgetPictures * (kBytes + 1));
    const std::string order = "CADB";
    for (char n : order) library.Find(std::string(1, n));
    library.Preload([](std::function<void()> job) { job(); });
    std::string decoded;
    for (char n : order)
      if (library.Find(std::string(1, n))->Decoded()) decoded += n;
    EXPECT_EQ(decoded, c.decoded) << c.budgetPictures;
  }
}

}  // namespace
}  // namespace augur

namespace augur {
namespace {

// Staged layouts: a worker's next job lays out a staged sprite before the decodes queued ahead
// of it, the draw takes the pixels once, and one the workers have not begun is the draw's own.
TEST(SpriteCacheTest, StagedLayoutsGoFirstAndAreTakenOnce) {
  struct Case {
    const char* what;
    bool preload;        // workers to run on
    int jobsBeforeTake;  // jobs run before the draw asks
    bool staged;         // Stage accepted
    bool taken;          // the draw got the worker's pixels
    int layoutsMade;     // after every job has run
  };
  const Case cases[] = {
      {"no workers: refused", false, 0, false, false, 0},
      {"done ahead: the draw gets it", true, 1, true, true, 1},
      {"not begun: the draw lays it out, the worker skips it", true, 0, true, false, 0},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WritePictures(dir.path(), {"A", "B", "C"});
    SpriteLibrary library({dir.path()});
    SpriteRef a = library.Find("A");
    library.Find("B");
    library.Find("C");
    std::vector<std::function<void()>> jobs;
    if (c.preload) library.Preload([&jobs](std::function<void()> job) { jobs.push_back(std::move(job)); });
    int layouts = 0;
    const SpriteLibrary::SizedKey key{a, 4, 2, 0, 0, 0, 0};
    const bool staged = library.Stage(key, [&layouts](const Picture& p) {
      ++layouts;
      SpriteLibrary::Sized s;
      s.w = 4, s.h = 2;
      s.rgba.assign(4 * 2 * 4, p.rgba[0]);  // the sprite's own grey
      return std::optional<SpriteLibrary::Sized>(std::move(s));
    });
    EXPECT_EQ(staged, c.staged) << c.what;
    size_t ran = 0;
    for (; ran < static_cast<size_t>(c.jobsBeforeTake) && ran < jobs.size(); ++ran) jobs[ran]();
    if (c.jobsBeforeTake > 0) {
      // The one job run was the layout, not the decode of B queued first.
      EXPECT_FALSE(library.Find("B")->Decoded()) << c.what;
      EXPECT_TRUE(a->Decoded()) << c.what;
    }
    const auto got = library.TakeStaged(key);
    EXPECT_EQ(got.has_value(), c.taken) << c.what;
    if (got) {
      EXPECT_EQ(got->rgba, std::vector<std::uint8_t>(32, 40)) << c.what;  // A's grey, from the worker
    }
    EXPECT_FALSE(library.TakeStaged(key).has_value()) << c.what << ": taken twice";
    for (; ran < jobs.size(); ++ran) jobs[ran]();
    EXPECT_EQ(layouts, c.layoutsMade) << c.what;
    EXPECT_EQ(library.StagedBytes(), 0) << c.what;
    library.WaitStaged();  // nothing left to wait for
  }
}

}  // namespace
}  // namespace augur

namespace augur {
namespace {

// Pictures a controller is about to read: decoded by the workers before the queued preloads and
// past the budget, kept by Trim until each is read, then let go by the budget as any other; a new
// request lets the unread ones of the last go.
TEST(SpriteCacheTest, DecodeAheadKeepsThePicturesUntilRead) {
  TempDir dir;
  WritePictures(dir.path(), {"A", "B", "C", "D"});
  SpriteLibrary library({dir.path()}, 0);
  SpriteRef a = library.Find("A"), b = library.Find("B"), c = library.Find("C"), d = library.Find("D");
  library.DecodeAhead({a, b});  // no workers yet: nothing decoded, nothing kept
  EXPECT_EQ(library.DecodedBytes(), 0);
  std::vector<std::function<void()>> jobs;
  library.Preload([&jobs](std::function<void()> job) { jobs.push_back(std::move(job)); });
  library.Trim();  // the first frame drew nothing
  library.DecodeAhead({c, b});
  ASSERT_FALSE(jobs.empty());
  jobs[0]();  // the first job decodes C, not A whose preload was queued before
  EXPECT_TRUE(c->Decoded());
  EXPECT_FALSE(a->Decoded());
  jobs[1]();
  EXPECT_TRUE(b->Decoded());
  for (int frame = 0; frame < 3; ++frame) library.Trim();  // over a zero budget, kept unread
  EXPECT_TRUE(b->Decoded() && c->Decoded());
  EXPECT_FALSE(c->picture().Empty());  // read: from now on the budget decides
  library.Trim();                      // read in this frame: kept
  EXPECT_TRUE(c->Decoded());
  library.Trim();
  EXPECT_FALSE(c->Decoded());
  EXPECT_TRUE(b->Decoded());
  library.DecodeAhead({d});  // B, never read, is no longer asked for
  library.Trim();
  EXPECT_FALSE(b->Decoded());
  EXPECT_FALSE(d->Decoded());  // its job has not run
  for (auto& job : jobs) job();
  EXPECT_TRUE(d->Decoded());
  library.Trim();
  EXPECT_TRUE(d->Decoded());
  EXPECT_EQ(library.DecodedBytes(), kBytes + 1);
}

// The draw asks whether a picture is opaque (a screen's backdrop hides the screens under it)
// every frame: with workers, a picture not decoded yet is read on a worker, and until then it
// counts as see-through; without workers the question decodes it.
TEST(SpriteCacheTest, OpacityIsLearntOnAWorkerNeverOnTheAskingThread) {
  struct Case {
    const char* what;
    std::uint8_t alpha;  // of one pixel, the others opaque
    bool workers;
    bool before, after;  // the answer before and after the jobs ran
  };
  const Case cases[] = {
      {"an opaque picture, with workers", 255, true, false, true},
      {"a see-through picture, with workers", 128, true, false, false},
      {"an opaque picture, without workers", 255, false, true, true},
      {"a see-through picture, without workers", 0, false, false, false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WritePictures(dir.path(), {"A"});
    Picture p = *LoadPictureFile(dir.path() / "A.png");
    p.rgba[3] = c.alpha;
    const auto png = *EncodePng(p);
    std::ofstream(dir.path() / "A.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    SpriteLibrary library({dir.path()}, 0);
    SpriteRef a = library.Find("A");
    std::vector<std::function<void()>> jobs;
    if (c.workers) library.Preload([&jobs](std::function<void()> job) { jobs.push_back(std::move(job)); });
    // Asked twice, as two frames would: one worker's job, no decode on this thread.
    EXPECT_EQ(a->Opaque(), c.before) << c.what;
    EXPECT_EQ(a->Opaque(), c.before) << c.what;
    EXPECT_EQ(a->Decoded(), !c.workers) << c.what;
    // The preload's job and one for the question (a zero budget preloads nothing).
    EXPECT_EQ(jobs.size(), c.workers ? 2u : 0u) << c.what;
    for (auto& job : jobs) job();
    EXPECT_TRUE(a->Decoded()) << c.what;
    library.Trim();
    library.Trim();  // over a zero budget the pixels go, the answer stays
    EXPECT_FALSE(a->Decoded()) << c.what;
    EXPECT_EQ(a->Opaque(), c.after) << c.what;
    EXPECT_FALSE(a->Decoded()) << c.what;
  }
}

// A tap may ask for the pictures of the screen it opens and a controller for those it reads, in
// the same frame: both stay. A picture drawn (from its texture) since it was asked for needs its
// pixels no more, and the next frame's call lets the rest of the last ones go.
TEST(SpriteCacheTest, DecodeAheadCallsOfOneFrameAddUpAndADrawnPictureIsKeptNoLonger) {
  TempDir dir;
  WritePictures(dir.path(), {"A", "B", "C"});
  SpriteLibrary library({dir.path()}, 0);
  SpriteRef a = library.Find("A"), b = library.Find("B"), c = library.Find("C");
  std::vector<std::function<void()>> jobs;
  library.Preload([&jobs](std::function<void()> job) { jobs.push_back(std::move(job)); });
  library.Trim();
  library.DecodeAhead({a});
  library.DecodeAhead({b});
  for (auto& job : jobs) job();
  jobs.clear();
  for (int frame = 0; frame < 3; ++frame) library.Trim();  // over a zero budget, kept unread
  EXPECT_TRUE(a->Decoded());
  EXPECT_TRUE(b->Decoded());
  b->MarkUsed();
  library.Trim();
  EXPECT_FALSE(b->Decoded());
  EXPECT_TRUE(a->Decoded());
  library.DecodeAhead({c});
  for (auto& job : jobs) job();
  library.Trim();
  EXPECT_FALSE(a->Decoded());
  EXPECT_TRUE(c->Decoded());
}

// A picture with words in it has a variant per language in the language's subfolder: Find
// takes it while that language is used, else the English one, which stays the same sprite.
TEST(SpriteCacheTest, FindTakesTheLanguagesVariantElseTheEnglishPicture) {
  TempDir dir;
  WritePictures(dir.path(), {"A", "B"});  // greys 40, 80
  std::filesystem::create_directory(dir.path() / "es");
  WritePictures(dir.path() / "es", {"Z", "A"});  // greys 40, 80
  SpriteLibrary library({dir.path()});
  struct Case {
    std::string language, name;
    int grey;  // of the picture found, 0 for none
  };
  const Case cases[] = {
      {"", "A", 40},   {"", "B", 80},   {"", "Z", 0},      {"es", "A", 80}, {"es", "B", 80},
      {"es", "Z", 40}, {"fr", "A", 40}, {"es", "es/A", 0}, {"", "A", 40},   {"es", "A", 80},
  };
  std::map<std::pair<std::string, std::string>, SpriteRef> first;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language + " " + c.name);
    library.SetLanguage(c.language);
    SpriteRef s = library.Find(c.name);
    ASSERT_EQ(s != nullptr, c.grey != 0);
    if (!s) continue;
    EXPECT_EQ(s->name(), c.name);
    EXPECT_EQ(s->picture().rgba[0], c.grey);
    // Found again, it is the same sprite: what a scene holds stays valid across changes.
    EXPECT_EQ(first.emplace(std::pair{c.language, c.name}, s).first->second, s);
  }
  // A picture without a variant is the English sprite itself in every language.
  library.SetLanguage("");
  SpriteRef english = library.Find("B");
  library.SetLanguage("es");
  EXPECT_EQ(library.Find("B"), english);
}

}  // namespace
}  // namespace augur
