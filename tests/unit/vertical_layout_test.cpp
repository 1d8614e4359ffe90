// A list that is taller than its parent: widening first (so its text wraps into fewer lines),
// then shrinking what still does not fit.
#include <gtest/gtest.h>

#include <memory>

#include "platform/scene/components.h"
#include "platform/scene/node.h"

namespace augur {
namespace {

// A parent of `parentW` x `parentH` holding a centred list of `width` whose two entries are
// paragraphs of a fixed area of text: the narrower the list, the taller they wrap.
struct Card {
  Node parent{"Frame"};
  Node* list;
  VerticalLayout* layout;
  Card(float parentW, float parentH, float width, float widenTo) {
    parent.sizeDelta = {parentW, parentH};
    list = parent.AddChild(std::make_unique<Node>("Card"));
    list->sizeDelta = {width, 0};
    for (const char* name : {"First", "Second"}) list->AddChild(std::make_unique<Node>(name));
    layout = list->Add<VerticalLayout>();
    layout->scaleToFit = true;
    layout->widenTo = widenTo;
    layout->padLeft = layout->padRight = 50;
    layout->measure = [](Node&, float w) { return 200000.0f / w; };
  }
};

TEST(VerticalLayoutTest, ATallListWidensWithinItsLimitsBeforeItShrinks) {
  struct Case {
    const char* name;
    float parentW, parentH, widenTo;
    float width, scale;  // after the layout
  } cases[] = {
      // 900 wide (800 inside the paddings): entries of 250, 500 in all, which fits 1000.
      {"fits as designed", 3000, 1000, 2000, 900, 1},
      // 500 does not fit 450; at the first step (1175) entries of 186.0 make 372, which does.
      {"widens by the first step that fits", 3000, 450, 2000, 1175, 1},
      // Even 2000 wide (entries of 105.3) is 210.5 tall: it shrinks for the rest.
      {"widens to its limit, then shrinks", 3000, 200, 2000, 2000, 200 / (2 * 200000 / 1900.0f)},
      // The parent is narrower than the limit: never wider than the parent.
      {"never wider than its parent", 1000, 200, 2000, 1000, 200 / (2 * 200000 / 900.0f)},
      // Without a limit the list keeps its width and only shrinks.
      {"without a limit it only shrinks", 3000, 300, 0, 900, 300 / 500.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Card card(c.parentW, c.parentH, 900, c.widenTo);
    card.layout->RebuildNow();
    EXPECT_NEAR(card.list->Size().x, c.width, 0.5f);
    EXPECT_NEAR(card.list->scale.x, c.scale, 0.005f);
    // Laid out again (a later frame), it starts from the width the document gave, not its last.
    card.layout->RebuildNow();
    EXPECT_NEAR(card.list->Size().x, c.width, 0.5f);
  }
}

TEST(VerticalLayoutTest, AWidenedListNarrowsAgainWhenItsParentGrowsTaller) {
  Card card(3000, 200, 900, 2000);
  card.layout->RebuildNow();
  ASSERT_NEAR(card.list->Size().x, 2000, 0.5f);
  card.parent.sizeDelta = {3000, 1000};  // the text got smaller or the window taller
  card.layout->RebuildNow();
  EXPECT_NEAR(card.list->Size().x, 900, 0.5f);
  EXPECT_NEAR(card.list->scale.x, 1, 0.001f);
}

}  // namespace
}  // namespace augur
