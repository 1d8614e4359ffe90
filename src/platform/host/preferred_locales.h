#pragma once
// The languages the user prefers, as the platform says them (SDL_GetPreferredLocales: the
// system's settings on phones and other desktops, the locale variables on Linux).
#include <string>
#include <vector>

namespace augur {

// Most preferred first, each "ll" or "ll_CC" (a language, and a country where one is given);
// empty when the platform says nothing.
std::vector<std::string> PreferredLocales();

}  // namespace augur
