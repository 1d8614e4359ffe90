/*
 * Adds the journal's one screen controller to the registry passed in.
 */
#include "journal/journal_feature.h"

#include "journal/journal_screen.h"

namespace augur {

void RegisterJournal(FeatureRegistry& registry) { registry.Controller<JournalScreen>(); }

}  // namespace augur
