/*
 * Hands the registry the daily horoscope's controller, the love horoscope's, and the one its
 * draggable sign icons use.
 */
#include "horoscope/horoscope_feature.h"

#include "horoscope/horoscope_script.h"
#include "horoscope/roman_horoscope.h"

namespace augur {

void RegisterHoroscope(FeatureRegistry& registry) {
  registry.Controller<HoroscopeScript>().Controller<RomanHoroscope>().Controller<RomanHoroscopeIcons>();
}

}  // namespace augur
