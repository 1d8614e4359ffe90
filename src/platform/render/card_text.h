#pragma once
// The texts of a shared card (app name, headline, excerpt, date), laid out and rasterised with
// the app's fonts.
#include "platform/services/clock.h"
#include "platform/services/share.h"

namespace augur {

class Catalogue;
class FontLibrary;

// UI thread: the font library is not shared with the workers. The parts carry the date and the
// request's own picture; the caller adds the scene pictures.
CardParts PrepareCard(FontLibrary& fonts, const ShareRequest& request, const LocalTime& date, const Catalogue& texts);

// The first sentence of a text (to its first ".", "!" or "?"), for a card's short excerpt; the
// whole text when it has no end mark.
std::string FirstSentence(const std::string& text);

}  // namespace augur
