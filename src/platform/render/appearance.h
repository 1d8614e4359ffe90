#pragma once
// How the app looks to the user: a text-size factor and an optional high-contrast set of
// colours. One object, owned by the app; the renderer and the text measurement read it, so a
// change reaches every screen at the next frame.
#include "platform/scene/components.h"
#include "platform/scene/math.h"

namespace augur {

struct Appearance {
  // The text sizes offered, in percent.
  static constexpr int kTextSizes[] = {100, 125, 150};

  float textScale = 1;
  bool highContrast = false;
  // Set by the layout: a wide window's column draws text larger than its canvas scale would.
  float windowTextScale = 1;
  // What every label's size is multiplied by: the user's choice times the window's.
  float TextScale() const { return textScale * windowTextScale; }

  // The percent offered nearest to `percent` (a stored value from elsewhere, an absent key's 0).
  static int NearestTextSize(int percent);

  // How the high-contrast theme draws an image with that declared role: undeclared frames are
  // panels, or controls on a button; a picture too small to nine-slice is drawn as it is,
  // except the backdrop.
  static ImageRole DrawnRole(ImageRole declared, bool sliced, bool button);

  // The colours of the high-contrast theme.
  static constexpr Color kBackdrop{0, 0, 0, 1};
  static constexpr Color kPanel{0.05f, 0.05f, 0.05f, 1};
  static constexpr Color kPanelEdge{0.6f, 0.6f, 0.6f, 1};
  static constexpr Color kControlEdge{1, 1, 1, 1};
  static constexpr Color kAccent{1, 0.85f, 0.1f, 1};
  static constexpr Color kSelectedFill{0.3f, 0.24f, 0, 1};  // the chosen one of a set, beside its gold edge
  static constexpr Color kText{1, 1, 1, 1};
  static constexpr Color kHeading{1, 0.9f, 0.35f, 1};  // the display face: headings and titles
  static constexpr Color kTextOnAccent{0, 0, 0, 1};
  static constexpr Color kFocusRing{1, 0.9f, 0, 1};
  static constexpr Color kNormalFocusRing{0xE8 / 255.0f, 0xC3 / 255.0f, 0x6A / 255.0f, 1};

  // The contrast ratio of two opaque colours, 1 to 21, by their relative luminance (sRGB).
  static float Contrast(Color a, Color b);

  // The colour a label is drawn in: its own, or the theme's (keeping its opacity, which fades).
  Color TextColor(Color own, bool serif, bool onAccent) const;
  Color FocusRing() const { return highContrast ? kFocusRing : kNormalFocusRing; }
};

}  // namespace augur
