#include "platform/render/appearance.h"

#include <algorithm>
#include <cstdlib>

namespace augur {

int Appearance::NearestTextSize(int percent) {
  // A stored value may be anything; far outside the sizes, the difference would overflow.
  percent = std::clamp(percent, -1000, 1000);
  int best = kTextSizes[0];
  for (int s : kTextSizes)
    if (std::abs(s - percent) < std::abs(best - percent)) best = s;
  return best;
}

ImageRole Appearance::DrawnRole(ImageRole declared, bool sliced, bool button) {
  if (declared == ImageRole::Background) return declared;
  if (!sliced) return ImageRole::Picture;
  if (declared == ImageRole::Auto) return button ? ImageRole::Control : ImageRole::Panel;
  return declared;
}

Color Appearance::TextColor(Color own, bool serif, bool onAccent) const {
  if (!highContrast) return own;
  Color c = onAccent ? kTextOnAccent : serif ? kHeading : kText;
  c.a = own.a;
  return c;
}

}  // namespace augur
