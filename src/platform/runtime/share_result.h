#pragma once
// The features' one way to share a result as a card (services/share.h).
#include "platform/services/share.h"

namespace augur {

class Behaviour;
class Catalogue;
class Label;

// What the screen tells the user of a card saved ("Card saved as … in Pictures") or not.
std::string SavedNote(const Catalogue& texts, const Result<SavedCard>& saved);

// Lays out the card of `request` now, has the share service save it in a routine of `owner` and
// writes the outcome into `note` (when bound).
void ShareResult(Behaviour& owner, ShareRequest request, Label* note);

}  // namespace augur
