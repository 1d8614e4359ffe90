// The journal's and privacy screen's controls: the header's book and shield, and the bin that deletes.
#include "gfx.h"
#include "jobs.h"
#include "motifs.h"
#include "theme.h"

namespace art {
namespace {

using namespace theme;

// A closed book in gold with a crescent and a star on its cover, lit like the other emblems.
cv::Mat iconJournal() {
  Canvas c(128, 128, 4);
  Shape pages(c);
  pages.rrect(30, 22, 74, 88, 8);
  c.fill(pages, kCream);
  Shape cover(c);
  cover.rrect(24, 16, 72, 90, 10);
  c.glow(cover, hex(0x000000, 0.45f), 4.0, 0.7, {0, 2});
  c.fill(cover, gold(16, 106));
  Shape spine(c);
  spine.rect(24, 16, 12, 90);
  c.fill(spine, withA(kGoldDeep, 0.85f));
  Shape moon = motif::crescent(c, {}, {64, 56}, 20, 18, 9, 205);
  c.fill(moon, kViolet);
  Shape star(c);
  star.star({80, 82}, 4, 8, 3);
  c.fill(star, kViolet);
  return c.toBGRA();
}

// A bin: lid, handle and a body with two grooves, in the white of the other small icons.
cv::Mat iconTrash() {
  Canvas c(96, 96, 4);
  Shape s(c);
  s.stroke({{18, 26}, {78, 26}}, 7);
  s.stroke({{38, 26}, {40, 16}, {56, 16}, {58, 26}}, 6);
  s.stroke({{26, 34}, {30, 80}, {66, 80}, {70, 34}}, 7);
  s.stroke({{42, 42}, {43, 70}}, 5);
  s.stroke({{54, 42}, {53, 70}}, 5);
  c.glow(s, hex(0x000000, 0.35f), 2.0, 0.6, {0, 1});
  c.fill(s, kWhite);
  return c.toBGRA();
}

// A shield with a keyhole: the Privacy screen's door in the menu's header.
cv::Mat iconPrivacy() {
  Canvas c(128, 128, 4);
  Path outline({64, 14});
  outline.to({104, 28}).quad({104, 88}, {64, 114}).quad({24, 88}, {24, 28}).to({64, 14});
  Shape shield(c);
  shield.poly(outline.pts());
  c.glow(shield, hex(0x000000, 0.45f), 4.0, 0.7, {0, 2});
  c.fill(shield, gold(14, 114));
  Shape hole(c);
  hole.circle({64, 52}, 11);
  hole.poly({{58, 56}, {70, 56}, {73, 84}, {55, 84}});
  c.fill(hole, kViolet);
  return c.toBGRA();
}

}  // namespace

void addJournal(Jobs& jobs) {
  jobs.push_back({"IconPrivacy", iconPrivacy});
  jobs.push_back({"IconJournal", iconJournal});
  jobs.push_back({"IconTrash", iconTrash});
}

}  // namespace art
