// The palm reading: its text tables, the contour bounds, the crease pipeline against OpenCV
// called directly, the rejected photo, the day's reading across starts, the expert's timer and
// the expandable reading blocks.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <opencv2/imgproc.hpp>

#include <regex>
#include <set>
#include <string>

#include "camera/phone_camera.h"
#include "palm/palm_pipeline.h"
#include "palm/palm_processing.h"
#include "palm/palm_texts.h"
#include "platform/services/content.h"
#include "platform/services/data_folder.h"
#include "platform/services/random.h"
#include "platform/services/settings_store.h"
#include "sample_palm.h"
#include "test_support.h"

namespace augur {
namespace {

using testing::TestApp;

// Ends in a slash, so a test appends a bare file name. The folder comes from the macro
// AUGUR_TEST_FIXTURES, which the build must define.
const std::string kFixtures = std::string(AUGUR_TEST_FIXTURES) + "/palm/";
// A script command for TestApp::Run. It names the shutter by its path in the scene, so moving or
// renaming that node breaks each test here that takes a photo through it.
constexpr const char* kShutter = "press /Canvas/CameraScreen/BottomBar/Shutter";

std::string Text(TestApp& t, const std::string& ref) { return t.Text(ref); }

// Counts a '.', '!' or '?' only when a space or the end of the text follows, so "3.5" adds nothing
// and "..." adds one. An abbreviation counts as well: "My name is Dr. Edwin Harlow." gives 2. The
// bounds in the tests below are on this count, not on grammatical sentences.
int Sentences(const std::string& s) {
  int n = 0;
  for (size_t i = 0; i < s.size(); ++i)
    if ((s[i] == '.' || s[i] == '!' || s[i] == '?') && (i + 1 == s.size() || s[i + 1] == ' ')) ++n;
  return n;
}

// Searching backwards from position 0 can match only at the very start, so the result is 0 or npos
// and the rest of the text is not scanned. An empty prefix matches every text.
bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// ---------------------------------------------------------------------------------------------
// The text tables

struct ShapeRow {
  // Both numbers count from 0 and are used as indexes into the palm_lines table: test 0 to 4,
  // shape 0 to 5. The title must match in full, while begins need only open the interpretation.
  int test, shape;
  const char* title;
  const char* begins;
};
// The wording here repeats the start of the content table on purpose of comparison, so an edit to
// a title or an opening phrase there needs the same edit here. Each row carries its own indexes,
// so the order of the rows does not matter to the test.
const ShapeRow kShapes[] = {
    {0, 0, "Swooping Semicircular", "A swooping semicircular life line around the base of the thumb"},
    {0, 1, "Straight Line That Sticks Close to the Thumb", "A Straight life line that sticks close to the thumb"},
    {0, 2, "Doubled", "If you have a secondary line running parallel with the life line"},
    {0, 3, "Island", "If there is an island on the life line"},
    {0, 4, "Chained", "A chained life line indicates"},
    {0, 5, "Two Broken Parts Overlapping", "If the two broken parts overlap"},
    {1, 0, "Short", "If your heart line is short or absent"},
    {1, 1, "Very Long", "If your heart line is very long"},
    {1, 2, "Ending at the Mount of Jupiter", "If your heart line extends to the Mount of Jupiter"},
    {1, 3, "Ending Between the Mount of Jupiter and Saturn",
     "If your heart line ends below where the Mount of Jupiter"},
    {1, 4, "Downward Curved Line", "Owning a downward curved line"},
    {1, 5, "Broken with a large gap", "If the line has a large gap"},
    {2, 0, "Long", "If the line extends and ends under the small finger"},
    {2, 1, "Medium", "If your head line extends to the ring finger"},
    {2, 2, "Short", "A small part of the person has a short head line"},
    {2, 3, "Straight", "If your head line is straight"},
    {2, 4, "Curved", "You are gentle, tolerant, realistic"},
    {2, 5, "Steep Downward", "If you own this kind of line"},
    {3, 0, "Many, deep clear and straight", "If the lines are many, deep clear and straight"},
    {3, 1, "Waved", "The waved money lines show"},
    {3, 2, "Intermittent", "The intermittent money lines often indicate"},
    {3, 3, "A branch line comes from the sun line and extends towards the little finger",
     "A branch line comes from the sun line and extends towards the little finger is also called money line."},
    {3, 4, "The branch of the sun line connects the money line and sun line together",
     "If the branch of the sun line connects the money line and sun line together"},
    {3, 5, "The money line and sun line are both crossed by the short horizontal lines",
     "Once the money line and sun line are both crossed by the short horizontal lines"},
    {4, 0, "Deep, straight and long", "A deep, straight and long fate line"},
    {4, 1, "Narrow & Thinner", "If the line becomes narrower and thinner gradually"},
    {4, 2, "Shallow & Wide", "If your line is shallow and wide"},
    {4, 3, "Shallow and at the same time narrow and obscure",
     "If the line is shallow at the same time narrow and obscure"},
    {4, 4, "Oblique", "If your fate line is oblique as the picture shows"},
    {4, 5, "Ending at the Mount of Jupiter",
     "If your fate line starting from the base of the palm and ends at the Mount of Jupiter"},
};

// Goes through the table row by row and gathers the interpretations of all five tests in one set,
// so a text pasted under two different lines is caught as well as one repeated within a line. The
// last part checks that indexes outside the table give an empty result, and that the title and key
// functions agree with the table.
TEST(PalmTextsTest, ThirtyLineShapesWithTheirTitlesAndBeginnings) {
  ASSERT_EQ(content::Table("palm_lines").at("tests").size(), 5u);
  std::set<std::string> interpretations;
  for (const ShapeRow& row : kShapes) {
    const std::string where = "test " + std::to_string(row.test) + " shape " + std::to_string(row.shape);
    ASSERT_EQ(content::Table("palm_lines")["tests"][row.test]["shapes"].size(), 6u) << where;
    // The result may be empty, so it is asserted before it is dereferenced; a missing text then
    // ends the test with the row's name instead of reading an empty optional.
    const auto shape = palm::LineShapeText(row.test, row.shape);
    ASSERT_TRUE(shape) << where;
    EXPECT_EQ(shape->title, row.title) << where;
    EXPECT_TRUE(StartsWith(shape->interpretation, row.begins)) << where << ": " << shape->interpretation;
    // The text must go on for more than 20 characters after its expected beginning. "A chained
    // life line indicates" has 29 characters, so its interpretation needs at least 50. Without
    // this a table holding only the opening phrases would pass.
    EXPECT_GT(shape->interpretation.size(), std::string(row.begins).size() + 20) << where << " has only its beginning";
    EXPECT_LE(shape->interpretation.size(), 400u) << where;
    EXPECT_GE(Sentences(shape->interpretation), 1) << where;
    EXPECT_LE(Sentences(shape->interpretation), 4) << where;
    EXPECT_TRUE(interpretations.insert(shape->interpretation).second) << where << " repeats another";
  }
  // One past the last shape, one past the last test, and a negative test: each must give an empty
  // result, not a neighbouring entry.
  EXPECT_FALSE(palm::LineShapeText(0, 6));
  EXPECT_FALSE(palm::LineShapeText(5, 0));
  EXPECT_FALSE(palm::LineShapeText(-1, 0));
  const char* const titles[] = {"Life Line", "Heart Line", "Head Line", "Money Line", "Fate Line"};
  const char* const keys[] = {"LifeLine", "HeartLine", "Headline", "MoneyLine", "FateLine"};
  // The title and key are checked twice, once from the functions and once from the table, because
  // either could be changed alone. EXPECT_STREQ compares the characters; comparing the two
  // pointers would say nothing about the words.
  for (int test = 0; test < 5; ++test) {
    EXPECT_STREQ(palm::LineTestTitle(test), titles[test]);
    EXPECT_STREQ(palm::LineTestKey(test), keys[test]);
    EXPECT_EQ(content::Table("palm_lines")["tests"][test]["title"], titles[test]);
    EXPECT_EQ(content::Table("palm_lines")["tests"][test]["key"], keys[test]);
  }
}

TEST(PalmTextsTest, ChatMessagesBeginAsGivenAndEachIsAWarmParagraph) {
  // The welcome is chosen by expert, 0 or 1, and the analysis by message number, 1 to 6. The
  // analysis starts at 1 because message 0 of the conversation is the welcome, which is why
  // ChatAnalysis(0) must be empty below.
  const std::pair<std::optional<std::string>, const char*> rows[] = {
      {palm::ChatWelcome(0), "Welcome and many blessings to you. My name is Mirela Vance,"},
      {palm::ChatWelcome(1), "Blessings my friend. My name is Dr. Edwin Harlow,"},
      {palm::ChatAnalysis(1), "You have water-shaped hands."},
      {palm::ChatAnalysis(2), "The thumb represents your vitality and inheritance."},
      {palm::ChatAnalysis(3), "The index finger is also called the Jupiter finger."},
      {palm::ChatAnalysis(4), "The middle finger is the center of the five fingers"},
      {palm::ChatAnalysis(5), "Let's talk about your ring finger,"},
      {palm::ChatAnalysis(6), "And finally, let me bring your attention to the last but not least,"},
  };
  std::set<std::string> seen;
  for (const auto& [text, begins] : rows) {
    ASSERT_TRUE(text) << begins;
    EXPECT_TRUE(StartsWith(*text, begins)) << *text;
    EXPECT_GE(text->size(), 250u) << begins;
    EXPECT_LE(text->size(), 700u) << begins;
    // Counted by Sentences, so the "Dr." in the second welcome adds one to its total.
    EXPECT_GE(Sentences(*text), 3) << begins;
    // A line break would split the message into more than one paragraph.
    EXPECT_EQ(text->find('\n'), std::string::npos) << begins;
    EXPECT_TRUE(seen.insert(*text).second) << begins;
  }
  EXPECT_FALSE(palm::ChatWelcome(2));
  EXPECT_FALSE(palm::ChatAnalysis(0));
  EXPECT_FALSE(palm::ChatAnalysis(7));
}

TEST(PalmTextsTest, FiveReadingsFitTheirExpandedBlock) {
  ASSERT_EQ(content::Table("palm_readings").at("readings").size(), 5u);
  std::set<std::string> seen;
  // The texts are numbered from 0 like the five reading blocks, and index 5 must be empty. The set
  // catches one reading stored under two blocks.
  for (int k = 0; k < 5; ++k) {
    const auto text = palm::ReadingText(k);
    ASSERT_TRUE(text) << k;
    // Longer than the four lines of the short form, shorter than the expanded block holds.
    EXPECT_GE(text->size(), 300u) << k;
    EXPECT_LE(text->size(), 800u) << k;
    EXPECT_TRUE(seen.insert(*text).second) << k;
  }
  EXPECT_FALSE(palm::ReadingText(5));
}

// ---------------------------------------------------------------------------------------------
// Contour selection

// A closed rectangle of w × h traced with `points` points: its bottom edge in many (repeated)
// steps, then the two upper corners. Its area is exactly w × h.
std::vector<cv::Point> RectContour(int w, int h, int points) {
  std::vector<cv::Point> c{{0, 0}};
  // The starting corner and the two upper corners take three of the points, the bottom edge gets
  // the rest: 60 points give 57 steps. The function needs at least 4 points, since with no step
  // the lower right corner would be missing and the shape would be a triangle. The last step is w
  // * steps / steps, so it lands exactly on w.
  const int steps = points - 3;
  for (int i = 1; i <= steps; ++i) c.push_back({static_cast<int>(std::lround(static_cast<double>(w) * i / steps)), 0});
  c.push_back({w, h});
  c.push_back({0, h});
  return c;
}

// Checks the bounds first as plain numbers and then through SelectLines on contours with a known
// size, so an error in counting points or measuring area shows apart from an error in the
// comparison.
TEST(PalmSelectionTest, PointAndAreaBoundsAreStrict) {
  struct Case {
    size_t points;
    double area;
    bool selected;
  };
  // Each bound is tried on both sides: 50 and 500 points fail while 51 and 499 pass, and areas of
  // 100 and 1500 fail while 100.5 and 1499 pass. The last two cases break both bounds at once.
  const Case cases[] = {{50, 500, false},  {51, 500, true},    {499, 500, true},  {500, 500, false},
                        {200, 100, false}, {200, 100.5, true}, {200, 1499, true}, {200, 1500, false},
                        {10, 50, false},   {800, 3000, false}};
  for (const Case& c : cases)
    EXPECT_EQ(palm::IsLineContour(c.points, c.area), c.selected) << c.points << " points, area " << c.area;

  // The same bounds on real contours: the area of the traced rectangle is exact.
  const palm::Contours contours = {RectContour(10, 10, 60),  RectContour(10, 11, 60), RectContour(30, 50, 60),
                                   RectContour(30, 51, 60),  RectContour(20, 20, 50), RectContour(20, 20, 51),
                                   RectContour(100, 4, 499), RectContour(100, 4, 500)};
  // These two areas lie exactly on the bounds. They are asserted first, since the expected
  // selection below means something only if OpenCV measures the rectangles as w × h.
  ASSERT_EQ(cv::contourArea(contours[0]), 100);
  ASSERT_EQ(cv::contourArea(contours[2]), 1500);
  // Contours 0 and 2 have areas of exactly 100 and 1500, contour 3 has 1530, and contours 4 and 7
  // have 50 and 500 points, so all five drop out. What stays is 1 with area 110, 5 with 51 points
  // and 6 with 499 points. The result holds indexes into the contours, in ascending order.
  EXPECT_EQ(palm::SelectLines(contours), (std::vector<int>{1, 5, 6}));
}

// Lines are kept only where the picture meets the square, whatever its size: a picture that ends
// before the square comes back as it was, one that reaches it by a single pixel shows that pixel.
// Distance from a pixel's centre to the segment a-b.
double DistanceToSegment(cv::Point2d p, cv::Point2d a, cv::Point2d b) {
  const cv::Point2d d = b - a;
  const double l2 = d.dot(d);
  // The place of the nearest point along the segment, 0 at a and 1 at b. Clamping keeps it on the
  // segment: for p (5, 3) and a segment from (0, 0) to (4, 0) the raw value is 1.25, so the
  // distance is taken to the end (4, 0). When both ends coincide, as for the 1x1 picture below, l2
  // is 0 and the test on it avoids a division by zero.
  const double t = l2 > 0 ? std::clamp((p - a).dot(d) / l2, 0.0, 1.0) : 0.0;
  return cv::norm(p - (a + d * t));
}

TEST(PalmDrawingTest, LinesAreKeptOnlyWhereThePictureMeetsTheSquare) {
  struct Case {
    int width, height;
    bool meets;
  };
  // The square begins at column 380 and row 450. A picture of 380x450 ends at column 379 and row
  // 449 and misses it, while 381x451 contains just its first pixel. The 379x1024 and 1024x449
  // pictures are long enough in one direction only, which must not count as meeting.
  const Case cases[] = {{1, 1, false},    {379, 1024, false}, {1024, 449, false}, {380, 450, false},
                        {381, 451, true}, {600, 460, true},   {1024, 1024, true}};
  const cv::Rect square = palm::kRegionOfInterest;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    Picture photo(c.width, c.height);
    // Fills the photo with a pattern where neighbouring bytes differ, so a shifted or blurred
    // pixel would show against the original. The remainder keeps values in 0 to 250, within a
    // byte: byte 35 gets 245 and byte 36 gets 252 % 251 = 1.
    for (size_t i = 0; i < photo.rgba.size(); ++i) photo.rgba[i] = static_cast<std::uint8_t>(i * 7 % 251);
    // One line corner to corner, so it crosses the square wherever the picture meets it.
    palm::Lines lines;
    lines.contours = {{{0, 0}, {c.width - 1, c.height - 1}}};
    // Selected holds indexes into contours, and the colour list passed to DrawLines has one entry
    // for each selected contour, here colour 1 for contour 0.
    lines.selected = {0};
    Picture drawn;
    // OpenCV throws when asked for a region that leaves its image. The small pictures would cause
    // that if the square were used without being cut to the picture first.
    ASSERT_NO_THROW(drawn = palm::DrawLines(photo, lines, {1}));
    ASSERT_EQ(drawn.width, c.width);
    ASSERT_EQ(drawn.height, c.height);
    EXPECT_EQ(drawn.rgba != photo.rgba, c.meets);
    // The intersection is an empty rectangle when the picture misses the square. It then contains
    // no pixel, so the loop compares the entire picture as lying outside.
    const cv::Rect kept = square & cv::Rect(0, 0, c.width, c.height);
    // Both are asked for with four channels because the loop reads them as Vec4b; with three
    // channels the same reads would land on the wrong bytes.
    const cv::Mat before = PictureToMat(photo, true), after = PictureToMat(drawn, true);
    const double stroke = palm::LineThickness(c.width);
    const cv::Scalar colour = palm::LineColour(1);
    int onLine = 0, unchangedFar = 0, far = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        // The row comes first in at, then the column. Outside the square all four channels must be
        // equal, so a change to the alpha value alone also fails.
        const cv::Vec4b a = before.at<cv::Vec4b>(y, x), b = after.at<cv::Vec4b>(y, x);
        if (!kept.contains({x, y})) {
          ASSERT_EQ(a, b) << "outside the square at " << x << "," << y;
          continue;
        }
        const double d = DistanceToSegment({x + 0.0, y + 0.0}, {0, 0}, {c.width - 1.0, c.height - 1.0});
        // One pixel is taken off half the stroke so that pixels on its edge, where rounding or
        // smoothing decides the colour, are left out. Between this core and four stroke widths
        // lies the glow, which is not judged here; beyond that the photo must be unchanged.
        if (d <= stroke / 2 - 1) {
          ++onLine;
          for (int ch = 0; ch < 3; ++ch) ASSERT_EQ(b[ch], colour[ch]) << "the stroke at " << x << "," << y;
        } else if (d > stroke * 4) {
          // Counted and compared after the loop, so one failure reports how many distant pixels
          // changed instead of one message for each.
          ++far;
          unchangedFar += a == b;
        }
      }
    // In a picture that misses the square both sides are false, and the two counters below are
    // both 0. For 381x451 the single kept pixel is the line's own end point, so it must carry the
    // full colour.
    EXPECT_EQ(onLine > 0, c.meets);
    EXPECT_EQ(unchangedFar, far) << "only the line and its glow change the photo";
  }
}

TEST(PalmDrawingTest, TheStrokeGrowsWithThePictureAndAGlowFadesAwayFromIt) {
  // A phone shows the 1024 px photo about 400 px wide: the stroke must still be some pixels wide there.
  EXPECT_GE(palm::LineThickness(1024) * 400 / 1024, 4);
  // The allowance of 1 is for rounding each width to whole pixels: if the smaller picture had a
  // stroke of 12, the one of twice the width would need at least 23.
  EXPECT_GE(palm::LineThickness(2048), 2 * palm::LineThickness(1024) - 1);
  // On a small picture the growth in proportion stops at kLineThickness, so the line does not
  // shrink to nothing.
  EXPECT_GE(palm::LineThickness(100), palm::kLineThickness);
  // A grey photo, one level line across the square.
  Picture photo(1024, 1024);
  std::fill(photo.rgba.begin(), photo.rgba.end(), 128);
  const int y0 = palm::kRegionOfInterest.y + palm::kRegionOfInterest.height / 2;
  palm::Lines lines;
  // The line runs past both sides of the square, so its rounded ends are far from the column
  // measured below. There the stroke and glow vary only with the distance from row y0.
  lines.contours = {{{300, y0}, {800, y0}}};
  lines.selected = {0};
  const cv::Mat drawn = PictureToMat(palm::DrawLines(photo, lines, {2}), true);
  const cv::Scalar red = palm::LineColour(2);
  // The middle column of the square. With the level line through the middle row, moving up or down
  // from here moves straight away from the line and stays inside the square, where drawing is
  // allowed.
  const int x = palm::kRegionOfInterest.x + palm::kRegionOfInterest.width / 2;
  const int half = palm::LineThickness(1024) / 2;
  // How far a pixel's colour has gone from the grey towards the line's colour, 0 to 1.
  auto tint = [&](int y) {
    const cv::Vec4b p = drawn.at<cv::Vec4b>(y, x);
    // Measured on the first channel only, so the line's colour must differ from 128 there. With a
    // line value of 228, for example, an untouched pixel gives 0, one of 178 gives 0.5, and the
    // full stroke gives 1.
    return (p[0] - 128.0) / (red[0] - 128.0);
  };
  EXPECT_DOUBLE_EQ(tint(y0), 1.0);
  EXPECT_DOUBLE_EQ(tint(y0 + half - 1), 1.0);
  // Walks outwards on each side from just past the stroke to two stroke widths further, in steps
  // of 2 px. The last value starts again at 1 for each side. Equal neighbours are allowed, since
  // rounding to bytes can make two steps the same, but a rise is not.
  for (const int side : {-1, 1}) {
    double last = 1.0;
    for (int d = half + 2; d <= half + 2 * palm::LineThickness(1024); d += 2) {
      SCOPED_TRACE("distance " + std::to_string(side * d));
      const double t = tint(y0 + side * d);
      EXPECT_GT(t, 0.02) << "the glow reaches past the stroke";
      EXPECT_LT(t, 1.0);
      EXPECT_LE(t, last) << "the glow fades with distance";
      last = t;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The reading, against the same OpenCV calls made here

struct Expected {
  // Filled in by Analyse. When the photo is rejected only the number of selected contours is set;
  // the picture stays empty and the four draws stay 0.
  Picture picture;
  int selected = 0;
  int length = 0, width = 0, finger = 0, expert = 0;
};

// The whole analysis of `photo`, the random draws replayed from `seed`.
Expected Analyse(const Picture& photo, std::uint32_t seed) {
  cv::Mat imgMat = PictureToMat(photo, false);
  // Taken before the conversion because cvtColor overwrites the same matrix. Row 300 and column
  // 500 must exist, so the photo has to be larger than that. The check after it fixes the weights:
  // a pure red pixel must turn into about 29 (0.114 × 255), not the 76 that the usual order would
  // give.
  const cv::Vec3b px = imgMat.at<cv::Vec3b>(300, 500);
  cv::cvtColor(imgMat, imgMat, cv::COLOR_BGR2GRAY);
  // Grey from R, G, B with the blue and red weights exchanged.
  EXPECT_NEAR(imgMat.at<uchar>(300, 500), 0.114 * px[0] + 0.587 * px[1] + 0.299 * px[2], 1.0);
  // Each stage writes to its own matrix. The bilateral filter cannot work in place, and a separate
  // result for each step lets a maintainer look at any of them when the pictures differ.
  cv::Mat dst, dstBilateral, dstGaussian, dstMedian, dstNegFilter, dstTopHat, dstEqualize2, dstBinary;
  cv::equalizeHist(imgMat, dst);
  cv::bilateralFilter(dst, dstBilateral, 15, 100, 100, cv::BORDER_CONSTANT);
  cv::GaussianBlur(dstBilateral, dstGaussian, cv::Size(9, 9), 0, 0, cv::BORDER_CONSTANT);
  cv::medianBlur(dstGaussian, dstMedian, 5);
  // Creases are darker than the skin, and the next step keeps bright detail, so the image is
  // inverted first.
  cv::bitwise_not(dstMedian, dstNegFilter);
  // The top-hat subtracts the opened image from the original. Bright detail too narrow to hold the
  // 7 px ellipse stays, while broad bright areas such as the open palm fall to nearly nothing.
  cv::morphologyEx(dstNegFilter, dstTopHat, cv::MORPH_TOPHAT,
                   cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(7, 7)));
  cv::equalizeHist(dstTopHat, dstEqualize2);
  // Strictly above 120 becomes white: 121 gives 255 and 120 gives 0.
  cv::threshold(dstEqualize2, dstBinary, 120, 255, cv::THRESH_BINARY);
  std::vector<std::vector<cv::Point>> contours;
  std::vector<cv::Vec4i> hierarchy;
  // The approximation mode decides how many points a contour has, and the selection below counts
  // points, so another mode would select other lines. The order of the contours matters too,
  // because the colours are dealt out in that order.
  cv::findContours(dstBinary, contours, hierarchy, cv::RETR_TREE, cv::CHAIN_APPROX_TC89_L1);
  std::vector<int> picked;
  for (size_t i = 0; i < contours.size(); ++i) {
    const double a = cv::contourArea(contours[i]);
    // The bounds are written out here and not taken from IsLineContour, so changing them in the
    // application without changing them here makes the readings differ.
    if (contours[i].size() > 50 && contours[i].size() < 500 && a > 100 && a < 1500)
      picked.push_back(static_cast<int>(i));
  }
  Expected e;
  e.selected = static_cast<int>(picked.size());
  // 25 lines are still accepted and 26 are not. The return comes before the first random draw, so
  // a rejected photo has no colours, measurements or expert.
  if (e.selected > 25) return e;
  // The draws must follow the application's order exactly: one colour for each selected contour,
  // then palm length, palm width, finger length and expert. One draw more, fewer or in another
  // place shifts all that come after it. The seed has to be the one given to TakePalmPhoto.
  SeededRandom random(seed);
  std::vector<int> colours;
  for (size_t k = 0; k < picked.size(); ++k) colours.push_back(random.Range(0, 3));
  // The upper bound of Range is not included, so the length is 65 to 85, the width 60 to 79, the
  // finger 50 to 70 and the expert 0 or 1.
  e.length = random.Range(65, 86);
  e.width = random.Range(60, 80);
  e.finger = random.Range(50, 71);
  e.expert = random.Range(0, 2);
  // The drawing itself is checked above; here the lines found, their colours and the draws that follow.
  e.picture = palm::DrawLines(photo, {contours, picked}, colours);
  return e;
}

std::string TakePalmPhoto(TestApp& t, const std::string& photoFile, std::uint32_t seed) {
  // An empty file name leaves the sample rear camera in place. Otherwise the camera is pointed at
  // the file first, and an error from that is returned before the app is started.
  if (!photoFile.empty())
    if (std::string e = t.Run({"camera rear " + photoFile}); !e.empty()) return e;
  // The seed is set directly before the shutter, so whatever the earlier screens draw cannot shift
  // the sequence that Analyse replays. The result is the first error of the script, or an empty
  // text. The scan is still running on return; callers wait for it themselves.
  return t.Run({"start", "press MainMenuManager.OnPalmClicked", "wait 1", "press PalmProcessing.OpenCamera", "frames 2",
                "seed " + std::to_string(seed), kShutter, "frames 2"});
}

// Takes the photo through the app, repeats the analysis with direct OpenCV calls and the same
// seed, and compares the pixels, the stored file, the labels, the settings and the events with
// that second result.
TEST(PalmReadingTest, TheStoredPictureIsThePipelineDrawnOnlyInsideTheSquare) {
  TestApp t;
  ASSERT_EQ(TakePalmPhoto(t, "", 42), "");
  const std::shared_ptr<Picture> photo = t.app().Controller<PhoneCamera>()->HandedOffPhoto();
  ASSERT_TRUE(photo);
  ASSERT_EQ(photo->width, 1024);
  // The first three checks must come before the wait, since they hold only while the scan is
  // running. Four seconds are enough for the reading to finish.
  ASSERT_EQ(t.Run({"expect PalmProcessing.scanningUI shown", "expect PalmProcessing.scanningHandAnim == true",
                   "expect PalmProcessing.palmReadingMaster shown", "wait 4"}),
            "");
  const Expected e = Analyse(*photo, 42);
  // Without a selected line the comparison of pictures would pass on two unchanged photos and
  // prove nothing about the drawing.
  ASSERT_GT(e.selected, 0) << "the sample palm shows lines";
  ASSERT_LE(e.selected, 25);
  PalmProcessing* palm = t.app().Controller<PalmProcessing>();
  ASSERT_TRUE(palm->AnalysedPicture());
  const Picture& drawn = *palm->AnalysedPicture();
  ASSERT_EQ(drawn.width, 1024);
  ASSERT_EQ(drawn.height, 1024);
  // Compared inside EXPECT_TRUE and not with EXPECT_EQ, which on failure would try to print
  // vectors of 1024 × 1024 × 4 = 4,194,304 bytes.
  EXPECT_TRUE(drawn.rgba == e.picture.rgba) << "the drawn picture differs from the pipeline run directly";
  // Outside the square the photo is untouched; inside, lines were drawn.
  EXPECT_TRUE(drawn.rgba != photo->rgba);
  const cv::Mat a = PictureToMat(drawn), b = PictureToMat(*photo);
  cv::Mat outside = cv::Mat::ones(1024, 1024, CV_8U);
  outside(cv::Rect(380, 450, 375, 375)) = 0;
  cv::Mat diff;
  cv::absdiff(a, b, diff);
  cv::Mat diffGrey;
  cv::cvtColor(diff, diffGrey, cv::COLOR_RGBA2GRAY);
  EXPECT_EQ(cv::countNonZero(diffGrey & outside), 0);

  // Stored as JPEG at quality 75, read back and shown.
  const auto bytes = t.app().services().data->ReadAll("/Ienumerator.jpg");
  ASSERT_TRUE(bytes);
  // The file is compared byte for byte with a fresh encoding of the expected picture, so another
  // quality or a second pass through the encoder would show.
  EXPECT_TRUE(*bytes == EncodeJpeg(e.picture, 75).ValueOr({}));
  ASSERT_TRUE(palm->palmImg->raw);
  // The screen shows the picture as decoded from the file, not the one in memory. JPEG loses
  // detail, so comparing with e.picture here would fail.
  EXPECT_TRUE(palm->palmImg->raw->rgba == DecodePicture(*bytes)->rgba);
  EXPECT_EQ(
      t.Run({"expect PalmProcessing.scanningUI hidden", "expect PalmProcessing.scanningHandAnim == false",
             "expect PalmProcessing.palmDimensions[0] == \"Palm Length " + std::to_string(e.length) + "\u00a0mm\"",
             "expect PalmProcessing.palmDimensions[1] == \"Palm Width " + std::to_string(e.width) + "\u00a0mm\"",
             "expect PalmProcessing.palmDimensions[2] == \"Finger Length " + std::to_string(e.finger) + "\u00a0mm\"",
             "expect setting PalmLength == " + std::to_string(e.length),
             "expect setting PalmWidth == " + std::to_string(e.width),
             "expect setting FingerLength == " + std::to_string(e.finger),
             "expect PalmProcessing.currentExpert == " + std::to_string(e.expert),
             "expect PalmProcessing.expertPicture.sprite == \"" +
                 std::string(e.expert == 0 ? "ExpertMirelaVance" : "ExpertEdwinHarlow") + "\"",
             "expect event PalmRead PalmRead 1 times 1",
             "expect event PalmLines Number " + std::to_string(e.selected) + " times 1",
             "expect event PalmReadSuccess PalmReadSuccess 1 times 1", "expect setting DailyPalm == 1",
             "expect setting PalmDate == 20261223", "expect PalmProcessing.triggerExpertTimer == true",
             "expect PalmProcessing.hasDailyPalmBeenDone == true",
             // The countdown is saved as soon as the reading completes.
             "expect setting Day == 23", "expect setting Hour == 9", "expect setting Minute == 0",
             "expect setting ExpertID == " + std::to_string(e.expert)}),
      "");
  const float saved = t.app().services().settings->GetFloat("ExpertTimer");
  // An exact comparison is right: the hour must be saved before any frame's time is taken from it.
  EXPECT_EQ(saved, 3600);  // saved in the frame the reading completed
}

TEST(PalmReadingTest, APhotoOfManyLinesIsRejectedAndNothingIsStored) {
  TestApp t;
  ASSERT_EQ(TakePalmPhoto(t, kFixtures + "many-lines.png", 7), "");
  // The analysis stops after counting for this photo, so only the number of selected contours may
  // be used from the result.
  const Expected e = Analyse(*t.app().Controller<PhoneCamera>()->HandedOffPhoto(), 7);
  ASSERT_GE(e.selected, 26) << "the fixture must select more than 25 contours";
  ASSERT_EQ(t.Run({"wait 4"}), "");
  // The line count is reported even for a rejected photo, but no success event, file or setting
  // may follow. The player is put back in front of the camera in palm mode with an error prompt,
  // and that prompt must be gone 3.1 seconds later.
  EXPECT_EQ(
      t.Run({"expect event PalmLines Number " + std::to_string(e.selected) + " times 1",
             "expect log contains \"" + std::to_string(e.selected) + "\"",
             "expect event PalmReadSuccess PalmReadSuccess 1 times 0", "expect file /Ienumerator.jpg absent",
             "expect setting DailyPalm absent", "expect setting PalmDate absent", "expect setting ExpertTimer absent",
             "expect PalmProcessing.palmReadingMaster hidden", "expect PalmProcessing.scanningUI hidden",
             "expect PhoneCamera.webcamUIobj shown", "expect PhoneCamera.currentCamMode == \"palm\"",
             "expect PhoneCamera.errorPrompt shown", "expect PhoneCamera.isReturnError == false",
             "expect PalmProcessing.triggerExpertTimer == false", "wait 3.1", "expect PhoneCamera.errorPrompt hidden"}),
      "");
  EXPECT_FALSE(t.app().Controller<PalmProcessing>()->AnalysedPicture());
}

TEST(PalmReadingTest, APhotoWithoutLinesIsStoredWithoutLines) {
  TestApp t;
  ASSERT_EQ(TakePalmPhoto(t, kFixtures + "blank-wall.png", 3), "");
  const std::shared_ptr<Picture> photo = t.app().Controller<PhoneCamera>()->HandedOffPhoto();
  ASSERT_EQ(t.Run({"wait 4"}), "");
  EXPECT_EQ(t.Run({"expect event PalmLines Number 0 times 1", "expect event PalmReadSuccess PalmReadSuccess 1 times 1",
                   "expect file /Ienumerator.jpg size 1024x1024", "expect setting DailyPalm == 1"}),
            "");
  // Having no line at all is not a rejection. With nothing selected the drawing step must return
  // the photo byte for byte, so even a faint tint over the square would fail here.
  EXPECT_TRUE(t.app().Controller<PalmProcessing>()->AnalysedPicture()->rgba == photo->rgba);
}

// The sample hand, as the sample rear camera films it, read by the reading's own stages.
struct SampleReading {
  // The contours are in the coordinates of this photo, while the sample's creases and outline are
  // in those of the full sample picture. Subtracting the offset turns the second into the first.
  Picture photo;
  palm::Lines lines;
  cv::Point offset;  // where the square lies in the upright sample photo
};
SampleReading ReadSampleHand() {
  SampleReading r;
  TestApp t;
  // A failed step returns an unfilled reading. Callers therefore assert the photo's width of 1024
  // before they use anything else.
  if (TakePalmPhoto(t, "", 1) != "") return r;
  const std::shared_ptr<Picture> photo = t.app().Controller<PhoneCamera>()->HandedOffPhoto();
  const auto square = PhoneCamera::PalmSquare(sample_palm::kWidth, sample_palm::kHeight);
  if (!photo || !square) return r;
  r.photo = *photo;
  // The vertical offset is turned round to count from the top: with a sample 2000 px high and a
  // square of 1024 px starting 300 px from the bottom, its top row is 2000 - 300 - 1024 = 676.
  r.offset = {square->x, sample_palm::kHeight - square->y - square->size};  // its rows count from the bottom
  cv::Mat m = palm::GreyEqualised(r.photo);
  // Here the application's own stages are used, each fed with the result of the one before, in the
  // same order as the direct calls in Analyse. Swapping two of them changes which contours are
  // found.
  for (auto stage :
       {palm::Bilateral, palm::Gaussian, palm::Median, palm::Negative, palm::TopHat, palm::Equalised, palm::Binary})
    m = stage(m);
  r.lines = palm::FindLines(m);
  return r;
}

// Distance of every pixel of the square to the nearest selected contour.
cv::Mat DistanceToSelected(const SampleReading& r) {
  // The distance transform measures from each pixel to the nearest zero, so the contours are drawn
  // as 0 on a field of 255. The result holds floats and has to be read with at<float>.
  cv::Mat drawn(r.photo.height, r.photo.width, CV_8U, cv::Scalar(255));
  for (int i : r.lines.selected) cv::drawContours(drawn, r.lines.contours, i, cv::Scalar(0), 1);
  cv::Mat distance;
  cv::distanceTransform(drawn, distance, cv::DIST_L2, cv::DIST_MASK_PRECISE);
  return distance;
}

// Points every 2 px along a crease, in the square's coordinates, kept where they fall inside it.
std::vector<cv::Point2d> AlongInside(const sample_palm::Points& path, cv::Point offset, cv::Size size) {
  std::vector<cv::Point2d> out;
  // Written as i + 1 < size so that an empty path is skipped; size() - 1 would wrap round to a
  // huge number.
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    const cv::Point2d a(path[i].x - offset.x, path[i].y - offset.y),
        b(path[i + 1].x - offset.x, path[i + 1].y - offset.y);
    // A segment of 9 px gives 4 steps of 2.25 px, and one shorter than 2 px still gives one. The
    // loop leaves out the end of each segment, because the next one starts there and the joint
    // would count twice.
    const int steps = std::max(1, static_cast<int>(cv::norm(b - a) / 2));
    for (int k = 0; k < steps; ++k) {
      const cv::Point2d p = a + (b - a) * (static_cast<double>(k) / steps);
      // The margin of 4 px drops points at the border of the square and also keeps the rounded
      // coordinates inside the distance matrix, so callers can index it without another check.
      if (p.x >= 4 && p.y >= 4 && p.x < size.width - 4 && p.y < size.height - 4) out.push_back(p);
    }
  }
  return out;
}

TEST(PalmSampleHandTest, TheReadingFindsTheLifeHeadHeartAndFateLines) {
  const SampleReading r = ReadSampleHand();
  ASSERT_EQ(r.photo.width, 1024);
  ASSERT_LE(r.lines.selected.size(), static_cast<size_t>(palm::kMostLines)) << "the sample hand is never rejected";
  const cv::Mat distance = DistanceToSelected(r);
  const std::pair<sample_palm::Line, const char*> lines[] = {{sample_palm::Line::Life, "life"},
                                                             {sample_palm::Line::Head, "head"},
                                                             {sample_palm::Line::Heart, "heart"},
                                                             {sample_palm::Line::Fate, "fate"}};
  for (const auto& [line, name] : lines) {
    SCOPED_TRACE(name);
    std::vector<cv::Point2d> points;
    for (const sample_palm::Crease& c : sample_palm::Creases())
      if (c.line == line) points = AlongInside(c.path, r.offset, distance.size());
    // Guards the share computed below: a line that barely touched the square would be judged on a
    // handful of points, and one that missed it would divide by zero.
    ASSERT_GT(points.size(), 100u) << "the line crosses the photo's square";
    size_t near = 0;
    // Each comparison adds 1 when the point lies within 6 px of a selected contour and 0
    // otherwise. Of 200 points, 120 must be near to reach the required 0.6.
    for (const cv::Point2d& p : points) near += distance.at<float>(cvRound(p.y), cvRound(p.x)) <= 6;
    // Each line has a faint break or two, as real creases do, and its ends may run past the selection.
    EXPECT_GE(static_cast<double>(near) / points.size(), 0.6) << near << " of " << points.size() << " points";
  }
  // The square shows a good stretch of each line where the lines are drawn.
  for (const auto& [line, name] : lines) {
    SCOPED_TRACE(name);
    // This second count takes only points inside the region where lines are drawn, since a line
    // could be found well enough overall and still be hardly visible to the player. The points are
    // about 2 px apart, so 40 of them make roughly 80 px of crease.
    size_t shown = 0;
    for (const sample_palm::Crease& c : sample_palm::Creases())
      if (c.line == line)
        for (const cv::Point2d& p : AlongInside(c.path, r.offset, distance.size()))
          shown += palm::kRegionOfInterest.contains(cv::Point(cvRound(p.x), cvRound(p.y))) &&
                   distance.at<float>(cvRound(p.y), cvRound(p.x)) <= 6;
    EXPECT_GE(shown, 40u);
  }
}

TEST(PalmSampleHandTest, NoSelectedContourLiesOffTheHand) {
  const SampleReading r = ReadSampleHand();
  ASSERT_EQ(r.photo.width, 1024);
  // With nothing selected the loop at the end would check no point and pass.
  ASSERT_FALSE(r.lines.selected.empty());
  // The hand's silhouette in the square: the palm, then each digit as a tube round its axis.
  cv::Mat hand = cv::Mat::zeros(r.photo.height, r.photo.width, CV_8U);
  std::vector<cv::Point> outline;
  // The outline is moved into the square's coordinates. Parts that fall outside the image are
  // clipped by OpenCV when the shape is filled.
  for (const sample_palm::Point& p : sample_palm::PalmOutline())
    outline.push_back({cvRound(p.x) - r.offset.x, cvRound(p.y) - r.offset.y});
  cv::fillPoly(hand, std::vector<std::vector<cv::Point>>{outline}, cv::Scalar(255));
  // Each digit is laid down as 65 filled circles from base to tip. Position and radius change
  // evenly along the way, so at i = 32 the circle sits midway with a radius halfway between rb and
  // rt.
  for (const sample_palm::Digit& d : sample_palm::kDigits)
    for (int i = 0; i <= 64; ++i) {
      const double t = i / 64.0;
      const cv::Point c(cvRound(d.base.x + (d.tip.x - d.base.x) * t) - r.offset.x,
                        cvRound(d.base.y + (d.tip.y - d.base.y) * t) - r.offset.y);
      cv::circle(hand, c, cvRound(d.rb + (d.rt - d.rb) * t), cv::Scalar(255), cv::FILLED);
    }
  // A contour along the hand's own edge (the thumb's, a finger's side) may reach a few pixels past the
  // drawn silhouette, where the skin meets its shadow.
  cv::dilate(hand, hand, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(17, 17)));
  // The 17 px ellipse widened the silhouette by 8 px in each direction. A point of a selected
  // contour further out than that would mean the reading took a line from the background.
  for (int i : r.lines.selected)
    for (const cv::Point& p : r.lines.contours[i])
      ASSERT_TRUE(hand.at<uchar>(p)) << "contour " << i << " reaches " << p.x << "," << p.y << " off the hand";
}

// ---------------------------------------------------------------------------------------------
// The day's reading across starts

std::string CompleteReading(TestApp& t, const std::string& clock) {
  // The clock is set before the start so that the reading is saved under the wanted date. No seed
  // is given, so the measurements differ from run to run and tests must read them from the
  // settings. The last check makes a rejected photo fail here and not later in the caller.
  return t.Run({"clock " + clock, "start", "press MainMenuManager.OnPalmClicked", "wait 1",
                "press PalmProcessing.OpenCamera", "frames 2", kShutter, "wait 4", "expect setting DailyPalm == 1"});
}

TEST(PalmRestoreTest, OnlyTheReadingsOwnDateBringsItBack) {
  struct Case {
    const char* restartAt;
    bool restored;
  };
  // Only the first restart falls on the date of the reading, 23 December 2026. The last two share
  // the day number, and the last one the month as well, so a check that left out the month or the
  // year would wrongly restore them.
  const Case cases[] = {{"2026-12-23 22:30", true},
                        {"2026-12-24 09:00", false},
                        // The same day of the next month is another day.
                        {"2027-01-23 09:10", false},
                        {"2025-12-23 09:10", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.restartAt);
    testing::QuietLog quiet;
    TestApp t;
    ASSERT_EQ(CompleteReading(t, "2026-12-23 09:00"), "");
    ASSERT_EQ(t.Run({"clock " + std::string(c.restartAt), "restart", "frames 2"}), "");
    // Looked up after the restart, so the checks read the controller of the app now running.
    PalmProcessing* palm = t.app().Controller<PalmProcessing>();
    if (c.restored) {
      ASSERT_TRUE(palm->palmImg->raw);
      EXPECT_EQ(palm->palmImg->raw->width, 1024);
      // The draws were not seeded, so the expected labels are built from the stored numbers. What
      // is tested is that a restored reading shows what was saved, and that opening the palm goes
      // to the result and not to the camera.
      const SettingsStore& s = *t.app().services().settings;
      EXPECT_EQ(t.Run({"expect setting DailyPalm == 1", "press MainMenuManager.OnPalmClicked",
                       "press PalmProcessing.OpenCamera", "expect PalmProcessing.palmReadingMaster shown",
                       "expect PhoneCamera.webcamUIobj hidden",
                       "expect PalmProcessing.palmDimensions[0] == \"Palm Length " +
                           std::to_string(s.GetInt("PalmLength")) + "\u00a0mm\"",
                       "expect PalmProcessing.palmDimensions[1] == \"Palm Width " +
                           std::to_string(s.GetInt("PalmWidth")) + "\u00a0mm\"",
                       "expect PalmProcessing.palmDimensions[2] == \"Finger Length " +
                           std::to_string(s.GetInt("FingerLength")) + "\u00a0mm\""}),
                "");
      EXPECT_GE(s.GetInt("PalmLength"), 65);
      EXPECT_LE(s.GetInt("PalmLength"), 85);
    } else {
      // On another day the stored picture is not shown, the daily flag is set back to 0, the
      // labels return to a dash and the camera opens for a new photo.
      EXPECT_FALSE(palm->palmImg->raw);
      EXPECT_EQ(t.Run({"expect setting DailyPalm == 0", "expect PalmProcessing.triggerExpertTimer == false",
                       "expect PalmProcessing.palmDimensions[0] == \"Palm Length –\"",
                       "press MainMenuManager.OnPalmClicked", "press PalmProcessing.OpenCamera",
                       "expect PhoneCamera.webcamUIobj shown", "expect PalmProcessing.palmReadingMaster hidden"}),
                "");
    }
  }
}

// The card of a reading carries its measurements, also after a restart the same day; a reading
// kept without them has only dashes, and the card leaves those out rather than print them.
TEST(PalmShareTest, TheCardKeepsTheMeasurementsShownAndLeavesOutDashes) {
  testing::QuietLog quiet;
  TestApp t;
  ASSERT_EQ(CompleteReading(t, "2026-12-23 09:00"), "");
  auto shareExcerpt = [&t]() -> std::string {
    // Stands in for the share service and keeps the requests it receives. It is a local object, so
    // the real service has to be put back before the lambda returns, or the app would be left with
    // a pointer to a destroyed one.
    testing::RecordingShare share(*t.app().services().share);
    t.app().services().share = &share;
    EXPECT_EQ(t.Run({"press PalmProcessing.Share", "frames 3"}), "");
    t.app().services().share = &share.real();
    // The fixed text for an empty list makes the comparisons below fail with a readable message
    // instead of indexing an empty vector.
    return share.requests.empty() ? "(nothing shared)" : share.requests[0].excerpt;
  };
  PalmProcessing* palm = t.app().Controller<PalmProcessing>();
  const std::string fresh = shareExcerpt();
  EXPECT_TRUE(fresh.starts_with(palm->palmDimensions[0]->text + "\n" + palm->palmDimensions[1]->text)) << fresh;
  EXPECT_EQ(fresh.find("–"), std::string::npos) << fresh;

  EXPECT_NE(fresh.find("\u00a0mm\n"), std::string::npos) << fresh;

  // The expected text is taken by value: callers read it from a label of the running app, and the
  // copy stays valid through the restart inside.
  auto reopen = [&t](std::string firstMeasure) {
    return t.Run({"restart", "frames 2", "press MainMenuManager.OnPalmClicked", "press PalmProcessing.OpenCamera",
                  "expect PalmProcessing.palmDimensions[0] == \"" + firstMeasure + "\"",
                  "drag /Canvas/ResultScreens/PalmResult/Scroll by 0 400 in 0.5", "wait 1"});
  };
  ASSERT_EQ(t.Run({"clock 2026-12-23 12:00"}), "");
  ASSERT_EQ(reopen(palm->palmDimensions[0]->text), "");
  // The whole excerpt must be equal, so a restart may change neither the measurements nor the text
  // after them.
  EXPECT_EQ(shareExcerpt(), fresh);

  // Removing the three settings leaves a reading whose date and picture are still valid but whose
  // measurements are unknown, which is what makes the labels show dashes.
  for (const char* key : {"PalmLength", "PalmWidth", "FingerLength"}) t.app().services().settings->DeleteKey(key);
  ASSERT_EQ(reopen("Palm Length –"), "");
  palm = t.app().Controller<PalmProcessing>();
  const std::string restored = shareExcerpt();
  // With all three measurements left out the excerpt is the first reading text alone, with no
  // empty lines in front of it.
  EXPECT_EQ(restored, palm->palmResultTexts[0]->text);
}

TEST(PalmRestoreTest, AnAppLeftRunningPastMidnightOffersANewReading) {
  TestApp t;
  ASSERT_EQ(CompleteReading(t, "2026-12-23 23:00"), "");
  ASSERT_EQ(
      t.Run({"press MainMenuManager.PalmToMainMenu", "clock 2026-12-24 08:00", "press PalmProcessing.OpenCamera",
             "expect PhoneCamera.webcamUIobj shown", "expect setting DailyPalm == 0",
             "expect PalmProcessing.expertTimeCounter == 3600", "expect PalmProcessing.triggerExpertTimer == false",
             "expect PalmProcessing.timerExpert == \"00:59:59\""}),
      "");
}

TEST(PalmRestoreTest, AnUnreadableStoredPictureKeepsTheScenePicture) {
  testing::QuietLog quiet;
  TestApp t;
  ASSERT_EQ(CompleteReading(t, "2026-12-23 09:00"), "");
  const std::vector<std::uint8_t> junk = {0xFF, 0xD8, 0xFF, 0x00, 0x12, 0x34};
  ASSERT_TRUE(t.app().services().data->WriteAll("/Ienumerator.jpg", junk));
  // Cleared after the file is overwritten and before the restart, so the count of 1 below covers
  // the restart alone.
  log::ClearLines();
  ASSERT_EQ(t.Run({"restart", "frames 3"}), "");
  PalmProcessing* palm = t.app().Controller<PalmProcessing>();
  // With no raw picture set, the image keeps showing its sprite. The daily reading itself stays
  // valid: only the picture is lost.
  EXPECT_FALSE(palm->palmImg->raw);
  ASSERT_TRUE(palm->palmImg->sprite);
  EXPECT_EQ(palm->palmImg->sprite->name(), "PalmPhotoPlaceholder");
  EXPECT_EQ(testing::LinesContaining("/Ienumerator.jpg is missing or unreadable"), 1);
  // The expert was restored before the picture.
  EXPECT_EQ(t.Run({"expect PalmProcessing.triggerExpertTimer == true", "expect setting DailyPalm == 1"}), "");
}

// ---------------------------------------------------------------------------------------------
// The expert's countdown across starts

TEST(PalmExpertTimerTest, TheRestoreCountsWholeMinutesFromTheSave) {
  struct Case {
    const char* restartAt;
    float counter;  // after the restore
    bool counting;
    const char* elapsed;
  };
  // Saved at 10:05 with 3300 s (55 minutes) left.
  const Case cases[] = {{"2026-12-23 10:20:40", 2400, true, "minutes elapsed = 15"},
                        {"2026-12-23 10:05:59", 3300, true, "minutes elapsed = 0"},
                        {"2026-12-23 11:10", 3600, false, "minutes elapsed = 65"}};
  // Minutes are taken from hour and minute alone, so seconds do not count: 10:20:40 is 15 minutes
  // after 10:05 and leaves 3300 - 900 = 2400, and 10:05:59 is still 0 minutes. At 11:10 it is 65
  // minutes, 3300 - 3900 = -600, so the countdown is over and the counter goes back to 3600.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.restartAt);
    testing::QuietLog quiet;
    TestApp t;
    ASSERT_EQ(t.Run({"clock 2026-12-23 10:05", "start"}), "");
    SettingsStore& s = *t.app().services().settings;
    // The save is written straight into the store in place of a reading made by the app. That is
    // why hasDailyPalmBeenDone is still false after the restart, while DailyPalm and PalmDate make
    // the saved day count as today.
    s.SetInt("DailyPalm", 1);
    s.SetInt("PalmDate", 20261223);
    s.SetFloat("ExpertTimer", 3300);
    s.SetInt("Hour", 10);
    s.SetInt("Minute", 5);
    s.SetInt("Day", 23);
    s.SetInt("ExpertID", 1);
    ASSERT_EQ(t.Run({"clock " + std::string(c.restartAt), "restart"}), "");
    EXPECT_TRUE(testing::AnyLineContains(c.elapsed));
    EXPECT_TRUE(testing::AnyLineContains("Saved timer is 3300"));
    EXPECT_EQ(t.Run({"expect PalmProcessing.currentExpert == 1",
                     "expect PalmProcessing.expertPicture.sprite == \"ExpertEdwinHarlow\"",
                     "expect PalmProcessing.triggerExpertTimer == " + std::string(c.counting ? "true" : "false"),
                     "expect PalmProcessing.hasDailyPalmBeenDone == false"}),
              "");
    if (c.counting) {
      EXPECT_FLOAT_EQ(t.app().Controller<PalmProcessing>()->expertTimeCounter, c.counter);
      EXPECT_TRUE(testing::AnyLineContains("New timer = " + std::to_string(static_cast<int>(c.counter))));
    } else {
      EXPECT_TRUE(testing::AnyLineContains("New timer = -600"));
      EXPECT_EQ(Text(t, "PalmProcessing.expertInfo"),
                "Expert Edwin Harlow is waiting online, start a conversation with him!");
    }
    // A restart does not save again: the next start recomputes from the same save.
    EXPECT_EQ(t.Run({"frames 5", "focus lost", "restart", "expect setting ExpertTimer == 3300",
                     "expect setting Minute == 5"}),
              "");
  }
}

TEST(PalmExpertTimerTest, TheCountdownEndsOneFrameAfterZeroWithTheReadyMessage) {
  TestApp t;
  // After one frame about 61.48 seconds are left, shown as 00:01:01. After 61 more about 0.48 are
  // left: the label already reads zero but the countdown is still running. The last 0.55 seconds
  // carry it past zero, and only then does the ready message appear.
  ASSERT_EQ(t.Run({"start", "set PalmProcessing.currentExpert 0", "set PalmProcessing.expertTimeCounter 61.5",
                   "set PalmProcessing.triggerExpertTimer true", "frames 1"}),
            "");
  EXPECT_EQ(Text(t, "PalmProcessing.timerExpert"), "00:01:01");
  ASSERT_EQ(t.Run({"wait 61"}), "");
  EXPECT_EQ(Text(t, "PalmProcessing.timerExpert"), "00:00:00");
  EXPECT_EQ(t.Run({"expect PalmProcessing.triggerExpertTimer == true"}), "");
  ASSERT_EQ(t.Run({"wait 0.55"}), "");
  EXPECT_EQ(t.Run({"expect PalmProcessing.triggerExpertTimer == false",
                   "expect PalmProcessing.expertInfo == \"Expert Mirela Vance is waiting online, start a conversation "
                   "with her!\""}),
            "");
  // More than an hour shows more than 59 minutes; an unknown expert keeps the label.
  ASSERT_EQ(
      t.Run({"set PalmProcessing.currentExpert 5", "call PalmProcessing.ExpertIsReady",
             "set PalmProcessing.expertTimeCounter 4000", "set PalmProcessing.triggerExpertTimer true", "frames 1"}),
      "");
  // One frame after 4000 the counter is just below it, so 3999 seconds are shown: 66 × 60 + 39.
  // Minutes are not carried over into hours.
  EXPECT_EQ(Text(t, "PalmProcessing.timerExpert"), "00:66:39");
  EXPECT_EQ(Text(t, "PalmProcessing.expertInfo"),
            "Expert Mirela Vance is waiting online, start a conversation with her!");
}

TEST(PalmExpertTimerTest, TheCountdownLetsTheWindowSleepUntilItsNextSecond) {
  TestApp t;
  ASSERT_EQ(t.Run({"start", "set PalmProcessing.expertTimeCounter 100.25", "set PalmProcessing.triggerExpertTimer true",
                   "frames 1"}),
            "");
  App& app = t.app();
  app.drawOnlyChanges = true;
  // Three frames of 1/60 second follow the one run by the script, so four have been taken from
  // 100.25 when the wait is read.
  for (int i = 0; i < 3; ++i) app.Frame(1.0 / 60, [] {});
  const std::string shown = Text(t, "PalmProcessing.timerExpert");
  // Not every frame: until the counter passes its next whole second, a quarter second away.
  const double sleep = app.IdleWait();
  // About 100.183 seconds are left, so the next whole second is 0.183 away. The extra millisecond
  // makes the next frame land just past it; waking exactly on the second could leave the label
  // unchanged.
  EXPECT_NEAR(sleep, 0.25 - 4.0 / 60 + 0.001, 1e-3);
  app.Frame(1.0 / 60, [] {});
  EXPECT_EQ(Text(t, "PalmProcessing.timerExpert"), shown) << "a frame before the next second";
  app.Frame(app.IdleWait(), [] {});
  EXPECT_EQ(shown, "00:01:40");
  EXPECT_EQ(Text(t, "PalmProcessing.timerExpert"), "00:01:39") << "the frame after the sleep";
  // The sleep ended a millisecond below 100, so the following change is a full second away.
  EXPECT_NEAR(app.IdleWait(), 1.0, 2e-3);

  // Without the countdown nothing is due.
  ASSERT_EQ(t.Run({"set PalmProcessing.triggerExpertTimer false"}), "");
  app.Frame(1.0 / 60, [] {});
  // A negative wait means that nothing is scheduled, unlike 0, which would ask for a frame at
  // once.
  EXPECT_LT(app.IdleWait(), 0);
}

TEST(PalmExpertTimerTest, TheChatOpensOnlyWhenTheCountdownIsNotRunning) {
  // The first call comes while the countdown runs and must leave the chat closed. After the
  // second, message k appears 0.5 + 1.5 × k seconds after opening: the first at 0.5, the second at
  // 2.0, the last at 9.5. The waits add up to 0.45, 0.55, 2.05, 9.45 and 9.55, which puts a check
  // just before and just after the first and last arrivals.
  TestApp t;
  ASSERT_EQ(
      t.Run({"start",
             "set PalmProcessing.triggerExpertTimer true",
             "set PalmProcessing.expertTimeCounter 100",
             "call PalmProcessing.OpenExpertChat",
             "frames 2",
             "expect PalmProcessing.expertChatMain hidden",
             "set PalmProcessing.triggerExpertTimer false",
             "set PalmProcessing.currentExpert 1",
             "call PalmProcessing.OpenExpertChat",
             "expect PalmProcessing.expertChatMain shown",
             "expect PalmProcessing.expertChatPhoto[0].sprite == \"ExpertEdwinHarlow\"",
             "expect PalmProcessing.expertChatText[0] startswith \"Blessings my friend. My name is Dr. Edwin Harlow,\"",
             "expect PalmProcessing.expertChatObject[0] hidden",
             "wait 0.45",
             "expect PalmProcessing.expertChatObject[0] hidden",
             "wait 0.1",
             "expect PalmProcessing.expertChatObject[0] shown",
             "expect PalmProcessing.expertChatText[6] startswith \"And finally,\"",
             "expect PalmProcessing.expertChatObject[1] hidden",
             "wait 1.5",
             "expect PalmProcessing.expertChatObject[1] shown",
             "expect PalmProcessing.expertChatObject[2] hidden",
             "wait 7.4",
             "expect PalmProcessing.expertChatObject[5] shown",
             "expect PalmProcessing.expertChatObject[6] hidden",
             "wait 0.1",
             "expect PalmProcessing.expertChatObject[6] shown"}),
      "");
}

TEST(PalmExpertTimerTest, TheLabelShowsTheWholeSecondsStillToGo) {
  struct Case {
    float left;
    const char* shown;
  };
  // The label shows the time left rounded up to a whole second, less one, and never below zero.
  // 61.5 becomes 62 - 1 = 61, or 00:01:01, and exactly 60 becomes 59. A fresh hour thus starts at
  // 00:59:59 and keeps that for its first second.
  const Case cases[] = {{3600, "00:59:59"},  {3599.98f, "00:59:59"}, {3599, "00:59:58"},  {3598.5f, "00:59:58"},
                        {61.5f, "00:01:01"}, {60, "00:00:59"},       {0.01f, "00:00:00"}, {0, "00:00:00"},
                        {-3, "00:00:00"},    {4000, "00:66:39"}};
  for (const Case& c : cases) EXPECT_EQ(PalmProcessing::CountdownText(c.left), c.shown) << c.left;
}

// The frame a reading completes already shows the hour's countdown, and the chat control says
// it is not open yet; at the end of the countdown it is the gold control again.
TEST(PalmExpertTimerTest, TheCountdownStartsAtTheRemainingTimeAndTheChatWaitsForIt) {
  testing::QuietLog quiet;
  TestApp t;
  ASSERT_EQ(t.Run({"clock 2026-12-23 09:00", "start", "press MainMenuManager.OnPalmClicked", "wait 1",
                   "press PalmProcessing.OpenCamera", "frames 2", kShutter}),
            "");
  PalmProcessing& palm = *t.app().Controller<PalmProcessing>();
  // Runs frame by frame so that the checks below see the very frame in which the countdown starts.
  // The limit of 600 frames keeps a reading that never completes from looping for ever; the
  // assertion after the loop reports it.
  for (int frame = 0; frame < 600 && !palm.triggerExpertTimer; ++frame) ASSERT_EQ(t.Run({"frames 1"}), "");
  ASSERT_TRUE(palm.triggerExpertTimer);
  EXPECT_EQ(Text(t, "PalmProcessing.timerExpert"), "00:59:59");
  EXPECT_EQ(Text(t, "PalmProcessing.expertChatLabel"), PalmProcessing::kChatOffText);
  EXPECT_EQ(t.Run({"expect PalmProcessing.expertChatButton.sprite == \"ButtonOutline\"",
                   "expect PalmProcessing.expertChatButton.role == \"control\"", "frames 30"}),
            "");
  // Half a second has passed, leaving about 3599.5, which still rounds up to the same label. A
  // jump during the first second would show here.
  EXPECT_EQ(Text(t, "PalmProcessing.timerExpert"), "00:59:59");
  // Pressed while unavailable, it still does nothing.
  EXPECT_EQ(t.Run({"press PalmProcessing.OpenExpertChat", "frames 2", "expect PalmProcessing.expertChatMain hidden",
                   "set PalmProcessing.expertTimeCounter 0.5", "wait 0.6"}),
            "");
  EXPECT_EQ(Text(t, "PalmProcessing.timerExpert"), "00:00:00");
  EXPECT_EQ(Text(t, "PalmProcessing.expertChatLabel"), "Chat with the expert");
  EXPECT_EQ(t.Run({"expect PalmProcessing.expertChatButton.sprite == \"ButtonGold\"",
                   "expect PalmProcessing.expertChatButton.role == \"primary\""}),
            "");
}

// A restart after the countdown ran out shows the ready state, not the scene's first look.
TEST(PalmExpertTimerTest, ARestartPastTheCountdownShowsTheReadyState) {
  testing::QuietLog quiet;
  TestApp t;
  ASSERT_EQ(CompleteReading(t, "2026-12-23 09:00"), "");
  // 10:30 is 90 minutes after the reading, more than the hour, so the expert must be ready
  // straight after the start.
  ASSERT_EQ(t.Run({"quit", "clock 2026-12-23 10:30", "restart", "frames 2"}), "");
  EXPECT_EQ(Text(t, "PalmProcessing.timerExpert"), "00:00:00");
  EXPECT_EQ(Text(t, "PalmProcessing.expertChatLabel"), "Chat with the expert");
  EXPECT_NE(Text(t, "PalmProcessing.expertInfo").find("is waiting online"), std::string::npos);
  // And one that restarts within the hour shows what is left at once.
  ASSERT_EQ(t.Run({"quit", "clock 2026-12-23 09:20", "restart"}), "");
  // At 09:20 there are 40 minutes left, which the label shows as 39 minutes and some seconds. Only
  // the first five characters are compared, so the seconds are not fixed.
  EXPECT_EQ(Text(t, "PalmProcessing.timerExpert").substr(0, 5), "00:39");
  EXPECT_EQ(Text(t, "PalmProcessing.expertChatLabel"), PalmProcessing::kChatOffText);
}

// Each message of the chat comes into the conversation's view as it arrives.
TEST(PalmExpertChatTest, EachNewMessageScrollsIntoView) {
  TestApp t({}, {540, 960, 160, PlatformKind::Other, {}});
  ASSERT_EQ(t.Run({"start", "set PalmProcessing.triggerExpertTimer false", "call PalmProcessing.OpenExpertChat"}), "");
  PalmProcessing& palm = *t.app().Controller<PalmProcessing>();
  ASSERT_NE(palm.expertChatScroll, nullptr);
  // The view is measured once, since the messages scroll behind it while the frame itself stays
  // where it is.
  const Rect view = palm.expertChatScroll->WorldRect();
  ASSERT_EQ(t.Run({"wait 0.55"}), "");
  // The first message has arrived after the 0.55 seconds above, and each further one takes 1.5
  // seconds, so at every turn the message just checked is the newest.
  for (int k = 0; k < palm::kChatMessages; ++k) {
    SCOPED_TRACE(k);
    if (k > 0) {
      ASSERT_EQ(t.Run({"wait 1.5"}), "");
    }
    ASSERT_TRUE(palm.expertChatObject[k]->ActiveInHierarchy());
    const Rect shown = palm.expertChatObject[k]->WorldRect();
    // Its top is inside the view, and so is its bottom unless it is taller than the view.
    EXPECT_LE(shown.y + shown.h, view.y + view.h + 1);
    // World y grows upwards here, so y is the bottom edge and y + h the top. The top must lie
    // between the two edges of the view; the spare unit allows for rounding.
    EXPECT_GE(shown.y + shown.h, view.y);
    if (shown.h <= view.h) {
      EXPECT_GE(shown.y, view.y - 1);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The reading blocks and the scanning bar

TEST(PalmBlocksTest, ExpandMovesTheBlocksBelowAndCollapseRestoresThemExactly) {
  TestApp t;
  ASSERT_EQ(t.Run({"start", "set /Canvas/ResultScreens/PalmResult.active true", "frames 1"}), "");
  PalmProcessing* palm = t.app().Controller<PalmProcessing>();
  // Canvas units: the moves keep the layout at every screen scale (this screen is half size).
  ASSERT_NE(t.app().canvasScale(), 1.0f);
  // Turns a world position into canvas units. The assertion above it makes sure the scale is not
  // 1, because at that scale a move given in pixels by mistake would look right.
  auto y = [&t](Node* n) { return n->WorldPosition().y / t.app().canvasScale(); };
  std::vector<float> blocks;
  for (Node* b : palm->fivePalmResultHolders) blocks.push_back(y(b));
  const float content = palm->contentScroll->Size().y;
  const float button1 = y(palm->collapseExpand[1]->node()), text1 = y(palm->palmResultTexts[1]->node());

  ASSERT_EQ(t.Run({"call PalmProcessing.Expand 1", "frames 1"}), "");
  // In this list true marks the expanded block and false the short form. The other four must not
  // change with it.
  EXPECT_EQ(t.Get("PalmProcessing.isCollapsed"), "[false,true,false,false,false]");
  EXPECT_FLOAT_EQ(y(palm->fivePalmResultHolders[0]), blocks[0]);
  EXPECT_FLOAT_EQ(y(palm->fivePalmResultHolders[1]), blocks[1]);
  // Up is positive, so a move down by 500 lowers y by 500. Block 1 keeps its place and only those
  // below it move, while the content grows by 600 to hold the longer text.
  for (int k = 2; k < 5; ++k) EXPECT_NEAR(y(palm->fivePalmResultHolders[k]), blocks[k] - 500, 1e-3) << k;
  EXPECT_FLOAT_EQ(palm->contentScroll->Size().y, content + 600);
  EXPECT_NEAR(y(palm->collapseExpand[1]->node()), button1 - 500, 1e-3);
  // The text node moves down by half of what the button does, because it grows as well: its height
  // goes from 176 to 700.
  EXPECT_NEAR(y(palm->palmResultTexts[1]->node()), text1 - 250, 1e-3);
  EXPECT_FLOAT_EQ(palm->palmResultTexts[1]->node()->Size().y, 700);
  EXPECT_EQ(Text(t, "/Canvas/ResultScreens/PalmResult/Scroll/Content/Block1/More/Label"), "Collapse");

  // A second expanded block adds its own moves.
  ASSERT_EQ(t.Run({"call PalmProcessing.Expand 3", "frames 1"}), "");
  // Block 4 lies below both expanded blocks and moves by 500 twice. Block 3 is below only the
  // first of them, so its own expansion does not move it.
  EXPECT_NEAR(y(palm->fivePalmResultHolders[4]), blocks[4] - 1000, 1e-3);
  EXPECT_NEAR(y(palm->fivePalmResultHolders[3]), blocks[3] - 500, 1e-3);
  // Calling Expand on an expanded block closes it. After both calls every position and size must
  // be back at the values noted at the start, so no move may be left over.
  ASSERT_EQ(t.Run({"call PalmProcessing.Expand 3", "call PalmProcessing.Expand 1", "frames 1"}), "");
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(y(palm->fivePalmResultHolders[k]), blocks[k], 1e-3) << k;
  EXPECT_FLOAT_EQ(palm->contentScroll->Size().y, content);
  EXPECT_NEAR(y(palm->collapseExpand[1]->node()), button1, 1e-3);
  EXPECT_NEAR(y(palm->palmResultTexts[1]->node()), text1, 1e-3);
  EXPECT_FLOAT_EQ(palm->palmResultTexts[1]->node()->Size().y, 176);
  EXPECT_EQ(Text(t, "/Canvas/ResultScreens/PalmResult/Scroll/Content/Block1/More/Label"), "More");
  EXPECT_EQ(t.Get("PalmProcessing.isCollapsed"), "[false,false,false,false,false]");
  // The reading texts come from the table.
  EXPECT_EQ(palm->palmResultTexts[4]->text, *palm::ReadingText(4));
}

TEST(PalmBlocksTest, TheScanningBarSweepsBetweenItsBounds) {
  TestApp t;
  ASSERT_EQ(t.Run({"start", "set PalmProcessing.scanningHandAnim true", "frames 60"}), "");
  PalmProcessing* palm = t.app().Controller<PalmProcessing>();
  // 60 frames make one second, and the bar starts from 0, so it is at -300 on its way down.
  EXPECT_NEAR(palm->scanningLine->LocalPosition().y, -300, 1e-2);  // downward first, 300 a second
  EXPECT_FALSE(palm->scanningHandLoop);
  // The starting values are chosen so that the first frame replaces highest. The 400 frames cover
  // more than a full sweep: at 5 units a frame it takes 25 frames from -300 to the lower bound and
  // 170 from there to the upper one.
  float lowest = 0, highest = -1000;
  for (int f = 0; f < 400; ++f) {
    ASSERT_EQ(t.Run({"frames 1"}), "");
    lowest = std::min(lowest, palm->scanningLine->LocalPosition().y);
    highest = std::max(highest, palm->scanningLine->LocalPosition().y);
  }
  // At the lower bound both moves apply in one frame, so the bar turns within a step of it.
  EXPECT_GE(lowest, -425.01);
  // A step is 5 units and the bounds are at -425 and 425, so the lowest point may be up to two
  // steps short of the lower bound and the highest up to one step beyond the upper. The hundredths
  // allow for float rounding.
  EXPECT_LE(lowest, -414.99);
  EXPECT_GE(highest, 424.99);
  EXPECT_LE(highest, 430.01);
  ASSERT_EQ(t.Run({"set PalmProcessing.scanningHandAnim false"}), "");
  const float stopped = palm->scanningLine->LocalPosition().y;
  ASSERT_EQ(t.Run({"frames 10"}), "");
  // Stopping the animation leaves the bar where it is; it is not moved back to the start.
  EXPECT_EQ(palm->scanningLine->LocalPosition().y, stopped);
}

// ---------------------------------------------------------------------------------------------
// The line tests' recommendations

TEST(PalmLineTestsTest, ARecommendationOpensItsTestAndAnyOtherPictureDoesNothing) {
  TestApp t;
  ASSERT_EQ(t.Run({"start", "call PalmProcessing.InitPalmPrint", "call PalmProcessing.OnSelectMainTest 4",
                   "press /Canvas/PalmScreens/FateLineTest/Scroll/Choices/Choice0", "wait 1.05",
                   "expect PalmProcessing.suggestions[3].sprite == \"MoneyLine\""}),
            "");
  PalmProcessing* palm = t.app().Controller<PalmProcessing>();
  // What a suggestion opens depends on the picture it shows. Giving the first one a picture that
  // belongs to no test makes the press do nothing, while the untouched third one opens test 2.
  palm->suggestions[0]->sprite = palm->unselectedLine;
  // The event is counted when a test opens, so it stays at 1 after the press without effect and
  // after the direct call of RecommendedButton, and rises to 2 only with the working suggestion.
  EXPECT_EQ(t.Run({"press /Canvas/PalmScreens/PalmLinesResult/Scroll/Body/Suggestions/Suggestion0",
                   "expect PalmProcessing.palmPrintResultScreen shown", "expect PalmProcessing.currentTest == 4",
                   "expect event PalmPrint PalmPrint 1 times 1", "call PalmProcessing.RecommendedButton",
                   "expect PalmProcessing.palmPrintResultScreen shown",
                   "press /Canvas/PalmScreens/PalmLinesResult/Scroll/Body/Suggestions/Suggestion2",
                   "expect PalmProcessing.palmPrintResultScreen hidden", "expect PalmProcessing.currentTest == 2",
                   "expect PalmProcessing.palmPrintTests[2] shown", "expect event PalmPrint PalmPrint 1 times 2",
                   // Out of range opens nothing and keeps the test.
                   "call PalmProcessing.OnSelectMainTest 5", "expect PalmProcessing.currentTest == 2"}),
            "");
}

// Each test's six choices are one grid: their captions are drawn at one size, each whole in its
// box, on every screen shape and text size.
TEST(PalmLineTestsTest, TheCaptionsOfAGridShareOneTextSizeAndFit) {
  for (const ScreenMetrics& screen : testing::ScreenShapes()) {
    for (const int textSize : {100, 125, 150}) {
      SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height) + " at " +
                   std::to_string(textSize) + "%");
      // A new app for each screen and text size, so no layout or fitted size is carried over from
      // the combination before.
      TestApp t({}, screen);
      ASSERT_EQ(t.Run({"start", "call Display.SetTextSize " + std::to_string(textSize)}), "");
      App& app = t.app();
      const float scale = app.appearance().textScale;
      for (int index = 0; index < palm::kLineTests; ++index) {
        // Exit closes the test opened in the previous turn before the next one is selected, and
        // the frame after it lets the layout settle before anything is measured.
        ASSERT_EQ(t.Run({"call PalmProcessing.Exit", "call PalmProcessing.InitPalmPrint",
                         "call PalmProcessing.OnSelectMainTest " + std::to_string(index), "frames 1"}),
                  "");
        Node* test = app.Controller<PalmProcessing>()->palmPrintTests[index];
        SCOPED_TRACE(test->name());
        std::set<int> sizes;
        int captions = 0;
        // ASSERT inside the lambda leaves only this one visit, not the test; the count of six
        // captions afterwards catches a node that was skipped that way.
        VisitNodes(test, [&](Node* n) {
          if (n->name() != "Caption") return;
          const Label* label = n->Get<Label>();
          ASSERT_NE(label, nullptr);
          const Rect local = n->LocalRect(), world = n->WorldRect();
          // Pixels for one local unit, from the widths of the same box in both systems. A box 200
          // units wide that covers 100 px gives 0.5, so a font size of 40 is asked for as 20.
          const float px = world.w / local.w;
          const int boxW = static_cast<int>(local.w * px), boxH = static_cast<int>(std::floor(local.h * px));
          // Repeats the fitting with the label's own text, style, wrapping and shrinking, so px is
          // the size it is drawn at and layout its measured height. The box is rounded down, so a
          // caption cannot pass by a fraction of a pixel.
          const auto fitted = app.fonts().Fit(label->text, label->serif, label->bold,
                                              static_cast<int>(std::lround(label->fontSize * px)), scale, label->wrap,
                                              label->shrinkToFit, boxW, boxH);
          ASSERT_NE(fitted.layout, nullptr);
          EXPECT_LE(fitted.layout->height, boxH) << label->text;
          sizes.insert(fitted.px);
          ++captions;
        });
        EXPECT_EQ(captions, 6);
        // A set of one means that all captions of the grid came out at the same size. If one long
        // caption shrank alone, the set would hold two values, and the message names the smallest
        // and the largest.
        EXPECT_EQ(sizes.size(), 1u) << *sizes.begin() << " to " << *sizes.rbegin() << " px";
      }
    }
  }
}

}  // namespace
}  // namespace augur
