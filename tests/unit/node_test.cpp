// Rect transforms: anchors, pivots and offsets; nested parents; moving a node to another parent.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/scene/node.h"

namespace augur {
namespace {

// Builds small node trees and compares the rects and positions they report with fixed figures. The
// first test places a child through anchors and offsets and reads it in its own and its parent's
// units; the second follows scaled and turned ancestors out to world units; the last two move
// nodes between parents and try moves that would close a loop. Throughout, y grows upwards, a
// rect's x and y are its lower-left corner, and placement is read straight after a field changes,
// with no layout call between.
constexpr float kTol = 0.01f;

// Copies the value first, so the expression passed in runs once; the do/while makes the whole act
// as one statement.
#define EXPECT_VEC2_NEAR(actual, ex, ey)  \
  do {                                    \
    const auto v_ = (actual);             \
    EXPECT_NEAR(v_.x, (ex), kTol) << "x"; \
    EXPECT_NEAR(v_.y, (ey), kTol) << "y"; \
  } while (0)

#define EXPECT_RECT_NEAR(actual, ex, ey, ew, eh) \
  do {                                           \
    const Rect r_ = (actual);                    \
    EXPECT_NEAR(r_.x, (ex), kTol) << "x";        \
    EXPECT_NEAR(r_.y, (ey), kTol) << "y";        \
    EXPECT_NEAR(r_.w, (ew), kTol) << "w";        \
    EXPECT_NEAR(r_.h, (eh), kTol) << "h";        \
  } while (0)

Node* Child(Node& parent, const std::string& name) { return parent.AddChild(std::make_unique<Node>(name)); }

// The node's rect in its parent's units.
Rect InParent(const Node& n) {
  // LocalRect is measured from the pivot, so adding the pivot's position moves it into the
  // parent's frame: in the first case -10 + -180 gives -190. Scale and rotation are left out,
  // which is enough for the unscaled, unturned nodes it is used on.
  const Rect r = n.LocalRect();
  const Vec3 p = n.LocalPosition();
  return {p.x + r.x, p.y + r.y, r.w, r.h};
}

TEST(NodeTest, AnchorsAndOffsetsPlaceTheRectInsideItsParent) {
  struct Case {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, offsetMin, offsetMax;
    Rect localRect;           // own units, pivot at the origin
    Rect inParent;            // parent is 400 x 200 around its centre
    // An axis with spread anchors grows with the parent, while one with equal anchors keeps its
    // size: the strip along the top becomes 600 - 5 - 15 = 580 wide but stays 50 high.
    Vec2 sizeInLargerParent;  // after the parent grows to 600 x 300
  } cases[] = {
      {"stretch both ways",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {10, 20},
       {-30, -40},
       {-180, -70, 360, 140},
       {-190, -80, 360, 140},
       {560, 240}},
      {"stretch with a top-left pivot",
       {0, 0},
       {1, 1},
       {0, 1},
       {10, 20},
       {-30, -40},
       {0, -140, 360, 140},
       {-190, -80, 360, 140},
       {560, 240}},
      {"strip along the top",
       {0, 1},
       {1, 1},
       {0.5f, 1},
       {5, -50},
       {-15, 0},
       {-190, -50, 380, 50},
       {-195, 50, 380, 50},
       {580, 50}},
      {"strip along the right",
       {1, 0},
       {1, 1},
       {1, 0.5f},
       {-80, 10},
       {0, -10},
       {-80, -90, 80, 180},
       {120, -90, 80, 180},
       {80, 280}},
      {"fixed in the lower-left corner",
       {0, 0},
       {0, 0},
       {0, 0},
       {10, 10},
       {110, 60},
       {0, 0, 100, 50},
       {-190, -90, 100, 50},
       {100, 50}},
  };
  for (const Case& c : cases) {
    // Each setter has to move its own edge and leave the opposite one in place, or the two orders
    // would give different rects.
    for (bool minFirst : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (minFirst ? ", offsetMin first" : ", offsetMax first"));
      Node parent("Parent");
      parent.sizeDelta = {400, 200};
      Node* n = Child(parent, "N");
      n->anchorMin = c.anchorMin;
      n->anchorMax = c.anchorMax;
      n->pivot = c.pivot;
      if (minFirst) {
        n->SetOffsetMin(c.offsetMin);
        n->SetOffsetMax(c.offsetMax);
      } else {
        n->SetOffsetMax(c.offsetMax);
        n->SetOffsetMin(c.offsetMin);
      }
      EXPECT_VEC2_NEAR(n->OffsetMin(), c.offsetMin.x, c.offsetMin.y);
      EXPECT_VEC2_NEAR(n->OffsetMax(), c.offsetMax.x, c.offsetMax.y);
      EXPECT_VEC2_NEAR(n->Size(), c.localRect.w, c.localRect.h);
      EXPECT_RECT_NEAR(n->LocalRect(), c.localRect.x, c.localRect.y, c.localRect.w, c.localRect.h);
      EXPECT_RECT_NEAR(InParent(*n), c.inParent.x, c.inParent.y, c.inParent.w, c.inParent.h);

      parent.sizeDelta = {600, 300};
      EXPECT_VEC2_NEAR(n->Size(), c.sizeInLargerParent.x, c.sizeInLargerParent.y);
      // The offsets are distances to the anchors, so they survive the resize.
      EXPECT_VEC2_NEAR(n->OffsetMin(), c.offsetMin.x, c.offsetMin.y);
      EXPECT_VEC2_NEAR(n->OffsetMax(), c.offsetMax.x, c.offsetMax.y);
    }
  }
}

TEST(NodeTest, WorldPositionAndRectFollowNestedParents) {
  struct Case {
    const char* name;
    float middleRotation;
    Vec3 middleScale;
    // In the first case the leaf's pivot lies (50 + 10, 50 + 20) from the middle's centre, as a
    // new node is 100 x 100. The scales 2 and 0.5 cancel, so 550 + 60 and 500 + 70 give (610,
    // 570). A quarter turn makes that offset (-70, 60), hence (480, 560).
    Vec2 world;
    Rect worldRect;
  } cases[] = {
      {"scaled", 0, {2, 2, 1}, {610, 570}, {610, 570, 60, 40}},
      {"scaled unevenly", 0, {2, 1, 1}, {610, 535}, {610, 535, 60, 20}},
      // The world rect is the box around the turned corners.
      {"scaled and turned a quarter", 90, {2, 2, 1}, {480, 560}, {440, 560, 40, 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A 1000-unit canvas shown at half size with its centre at (500, 500).
    Node root("Root");
    root.sizeDelta = {1000, 1000};
    root.anchoredPosition = {500, 500};
    root.scale = {0.5f, 0.5f, 1};
    Node* middle = Child(root, "Middle");
    middle->anchoredPosition = {100, 0};
    middle->scale = c.middleScale;
    middle->rotation.z = c.middleRotation;
    // Anchored to the middle node's top-right corner, pivot at its own lower-left.
    Node* leaf = Child(*middle, "Leaf");
    leaf->anchorMin = leaf->anchorMax = {1, 1};
    leaf->pivot = {0, 0};
    leaf->anchoredPosition = {10, 20};
    leaf->sizeDelta = {60, 40};

    EXPECT_VEC2_NEAR(middle->WorldPosition(), 550, 500);
    EXPECT_VEC2_NEAR(leaf->WorldPosition(), c.world.x, c.world.y);
    EXPECT_RECT_NEAR(leaf->WorldRect(), c.worldRect.x, c.worldRect.y, c.worldRect.w, c.worldRect.h);

    // The target is the pivot's place in world units, so the call has to undo the ancestors' scale
    // and turn to find the local position.
    leaf->SetWorldPosition({700, 650, 0});
    EXPECT_VEC2_NEAR(leaf->WorldPosition(), 700, 650);
  }
}

TEST(NodeTest, SetParentKeepsTheWorldPlacementOrTheLocalValues) {
  struct Case {
    bool keepWorld;
    // Without keepWorld, (10, 20) is halved to (5, 10), turned 30 degrees to (-0.670, 11.160) and
    // added to the new parent's (-200, 300).
    Vec2 world;
    Rect worldRect;
    // With keepWorld, the world scale (2, 4) divided by the new parent's 0.5 gives (4, 8).
    Vec3 localScale;
    float localRotation;
    // With keepWorld, (120, 90) lies (320, -210) from the new parent; divided by 0.5 and turned
    // back 30 degrees, that is (344.256, -683.731).
    Vec2 anchoredPosition;
  } cases[] = {
      // Same place, size and angle on screen; the local values absorb the new parent.
      {true, {120, 90}, {80, 30, 80, 120}, {4, 8, 1}, -30, {344.256f, -683.731f}},
      // Same local values; the new parent's half scale and 30 degree turn show.
      {false, {-200.670f, 311.160f}, {-216.830f, 293.170f, 32.321f, 35.981f}, {1, 2, 1}, 0, {10, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keepWorld ? "keeping the world placement" : "keeping the local values");
    Node root("Root");
    root.sizeDelta = {1000, 1000};
    Node* from = Child(root, "From");
    from->anchoredPosition = {100, 50};
    from->scale = {2, 2, 1};
    Node* to = Child(root, "To");
    to->anchoredPosition = {-200, 300};
    to->scale = {0.5f, 0.5f, 1};
    to->rotation.z = 30;
    // A child already there shows that the moved node is added at the end.
    Child(*to, "Existing");
    Node* n = Child(*from, "N");
    n->anchoredPosition = {10, 20};
    n->sizeDelta = {40, 30};
    n->scale = {1, 2, 1};
    EXPECT_VEC2_NEAR(n->WorldPosition(), 120, 90);

    n->SetParent(to, c.keepWorld);

    EXPECT_EQ(n->parent(), to);
    EXPECT_TRUE(from->children().empty());
    ASSERT_EQ(to->children().size(), 2u);
    // The node itself is handed over, not a copy, so `n` still points to it after the move.
    EXPECT_EQ(to->children().back().get(), n);
    EXPECT_EQ(n->Path(), "/Root/To/N");
    EXPECT_VEC2_NEAR(n->WorldPosition(), c.world.x, c.world.y);
    EXPECT_RECT_NEAR(n->WorldRect(), c.worldRect.x, c.worldRect.y, c.worldRect.w, c.worldRect.h);
    EXPECT_NEAR(n->scale.x, c.localScale.x, kTol);
    EXPECT_NEAR(n->scale.y, c.localScale.y, kTol);
    EXPECT_NEAR(n->rotation.z, c.localRotation, kTol);
    EXPECT_VEC2_NEAR(n->anchoredPosition, c.anchoredPosition.x, c.anchoredPosition.y);
    EXPECT_VEC2_NEAR(n->sizeDelta, 40, 30);
  }
}

TEST(NodeTest, SetParentRefusesToMoveANodeUnderItself) {
  Node root("Root");
  Node* n = Child(root, "N");
  Node* inner = Child(*Child(*n, "Child"), "Grandchild");
  // The grandchild makes the check look further up than the target's direct parent; moving under
  // it would cut the branch off from the root.
  for (Node* target : {n, inner}) {
    n->SetParent(target);
    EXPECT_EQ(n->parent(), &root);
    EXPECT_EQ(root.FindPath("N/Child/Grandchild"), inner);
  }
}

}  // namespace
}  // namespace augur
