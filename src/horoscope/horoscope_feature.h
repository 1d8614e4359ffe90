#pragma once
// The horoscope feature: the daily horoscope and the love horoscope of sign pairs.
#include "platform/runtime/feature_registry.h"

namespace augur {
// Its controllers (and scene components of its own, if any), for the app's one list.
void RegisterHoroscope(FeatureRegistry& registry);
}  // namespace augur
