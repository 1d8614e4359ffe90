#include "platform/runtime/share_result.h"

#include <memory>
#include <string>
#include <utility>

#include "platform/render/card_text.h"
#include "platform/runtime/app.h"
#include "platform/runtime/behaviour.h"
#include "platform/scene/components.h"

namespace augur {

void ShareResult(Behaviour& owner, ShareRequest request, Label* note) {
  App& app = owner.app();
  ShareService* share = app.services().share;
  if (!share) return;
  if (note) note->text = "Making your card…";
  const LocalTime at = app.services().clock ? app.services().clock->Now() : LocalTime{};
  CardParts parts = PrepareCard(app.fonts(), request, at);
  // Scene pictures are copied: the workers never read the scene's own.
  if (!request.picture)
    for (size_t i = 0; i < request.sprites.size(); ++i)
      if (SpriteRef sprite = app.sprites().Find(request.sprites[i])) {
        const bool turned = i < request.turned.size() && request.turned[i];
        parts.pictures.push_back(
            std::make_shared<const Picture>(turned ? TurnedHalfway(sprite->picture()) : sprite->picture()));
      }
  share->Share(&owner, std::move(request), std::move(parts), [note](const Result<SavedCard>& saved) {
    if (note) note->text = saved ? saved->note : saved.message();
  });
}

}  // namespace augur
