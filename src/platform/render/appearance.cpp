/*
 * Picks text sizes, image roles and label colours for the user's display choices, and measures the
 * contrast between colours.
 */
#include "platform/render/appearance.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace augur {

int Appearance::NearestTextSize(int percent) {
  // A stored value may be anything; far outside the sizes, the difference would overflow.
  percent = std::clamp(percent, -1000, 1000);
  int best = kTextSizes[0];
  // An absent key's 0 gives 100, and 130 gives 125.
  for (int s : kTextSizes)
    if (std::abs(s - percent) < std::abs(best - percent)) best = s;
  return best;
}

ImageRole Appearance::DrawnRole(ImageRole declared, bool sliced, bool button) {
  if (declared == ImageRole::Background) return declared;
  // Comes before the role checks below, so even a declared panel or control is drawn as a picture
  // when it cannot be sliced.
  if (!sliced) return ImageRole::Picture;
  if (declared == ImageRole::Auto) return button ? ImageRole::Control : ImageRole::Panel;
  return declared;
}

float Appearance::Contrast(Color a, Color b) {
  auto channel = [](float c) {
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
  };
  auto luminance = [&](Color c) { return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b); };
  const float la = luminance(a), lb = luminance(b);
  // The 0.05 keeps black from dividing by zero: white on black is 1.05 / 0.05 = 21.
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Color Appearance::TextColor(Color own, bool serif, bool onAccent) const {
  if (!highContrast) return own;
  Color c = onAccent ? kTextOnAccent : serif ? kHeading : kText;
  c.a = own.a;
  return c;
}

}  // namespace augur
