/*
 * Snaps a stored text size to an offered one, and gives sprites and labels their high-contrast
 * role or colour.
 */
#include "platform/render/appearance.h"

#include <cstdlib>

namespace augur {

int Appearance::NearestTextSize(int percent) {
  int best = kTextSizes[0];
  // The list bounds the result: 0 gives 100, 130 gives 125 and 900 gives 150.
  for (int s : kTextSizes)
    if (std::abs(s - percent) < std::abs(best - percent)) best = s;
  return best;
}

Appearance::Role Appearance::RoleOf(std::string_view sprite, bool sliced, bool button) {
  if (sprite == "Background") return Role::Backdrop;
  if (!sliced) return Role::Content;
  if (sprite == "ButtonGold") return Role::Accent;
  if (sprite.ends_with("Selected")) return Role::Chosen;
  return button ? Role::Control : Role::Panel;
}

Color Appearance::TextColor(Color own, bool serif, bool onAccent) const {
  if (!highContrast) return own;
  Color c = onAccent ? kTextOnAccent : serif ? kHeading : kText;
  c.a = own.a;
  return c;
}

}  // namespace augur
