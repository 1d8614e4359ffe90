/*
 * Copies SDL's preferred locales into strings, keeping their order.
 */
#include "platform/host/preferred_locales.h"

#include <SDL2/SDL_locale.h>
#include <SDL2/SDL_stdinc.h>

namespace augur {

std::vector<std::string> PreferredLocales() {
  std::vector<std::string> out;
  SDL_Locale* locales = SDL_GetPreferredLocales();
  if (!locales) return out;
  // SDL ends the array with an entry whose language is null.
  for (const SDL_Locale* l = locales; l->language; ++l) {
    std::string name = l->language;
    if (l->country && *l->country) name += std::string("_") + l->country;
    out.push_back(std::move(name));
  }
  // Safe only here, as the entries' strings belong to this allocation.
  SDL_free(locales);
  return out;
}

}  // namespace augur
