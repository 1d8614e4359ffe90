/*
 * Turns a result into a card, hands it to the share service and keeps a label informed about it.
 * ShareResult writes a waiting text, lays out the card and copies its pictures, then gives
 * everything to the service together with a callback, which words the outcome through SavedNote.
 * Without a share service nothing happens and the label keeps its text.
 */
#include "platform/runtime/share_result.h"

#include <memory>
#include <string>
#include <utility>

#include "platform/render/card_text.h"
#include "platform/runtime/app.h"
#include "platform/runtime/behaviour.h"
#include "platform/scene/components.h"
#include "platform/services/catalogue.h"

namespace augur {

std::string SavedNote(const Catalogue& texts, const Result<SavedCard>& saved) {
  if (saved)
    return FormatText(
        texts.Text("ui", "Card saved as {file} in {folder}"),
        {{"file", saved->file.filename().string()}, {"folder", saved->file.parent_path().filename().string()}});
  // The service says why in English ("Could not save the card: the disk is full"); the reason
  // itself stays as the system gave it.
  constexpr std::string_view kCouldNot = "Could not save the card: ";
  const std::string& message = saved.message();
  if (message.starts_with(kCouldNot))
    return FormatText(texts.Text("ui", "Could not save the card: {reason}"),
                      {{"reason", message.substr(kCouldNot.size())}});
  // A message without that beginning is looked up whole, as a text of its own.
  return std::string(texts.Text("ui", message));
}

void ShareResult(Behaviour& owner, ShareRequest request, Label* note) {
  App& app = owner.app();
  ShareService* share = app.services().share;
  if (!share) return;
  if (note) note->text = app.texts().Text("ui", "Making your card…");
  const LocalTime at = app.services().clock ? app.services().clock->Now() : LocalTime{};
  CardParts parts = PrepareCard(app.fonts(), request, at, app.texts());
  // Scene pictures are copied: the workers never read the scene's own.
  if (!request.picture)
    for (size_t i = 0; i < request.sprites.size(); ++i)
      if (SpriteRef sprite = app.sprites().Find(request.sprites[i])) {
        // `turned` may be shorter than `sprites`: a picture without an entry stays upright.
        const bool turned = i < request.turned.size() && request.turned[i];
        parts.pictures.push_back(
            std::make_shared<const Picture>(turned ? TurnedHalfway(sprite->picture()) : sprite->picture()));
      }
  // The callback holds `note` and the app by plain pointer and reference, so both must still exist
  // when it runs.
  share->Share(&owner, std::move(request), std::move(parts), [note, &app](const Result<SavedCard>& saved) {
    if (note) note->text = SavedNote(app.texts(), saved);
  });
}

}  // namespace augur
