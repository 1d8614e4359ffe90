#include "platform/host/dropped_photo.h"

#include "platform/host/host.h"
#include "platform/services/picture.h"
#include "platform/services/camera.h"
#include "platform/services/log.h"

namespace augur {

namespace {

// Calls a controller's operation by name, when the scene has it; through the exception barrier.
void CallIfPresent(App& app, const std::string& controller, const std::string& operation,
                   const std::vector<std::string>& args) {
  ControllerEntry* c = app.FindController(controller);
  const OperationInfo* op = c ? c->FindOperation(operation) : nullptr;
  if (!op || op->arity != static_cast<int>(args.size()) || op->intArg) return;
  app.Invoke(controller + "." + operation, [op, &args] { op->call(args); });
}

// Whether a controller's reference field points at a node that is on screen now.
bool ShownOnScreen(App& app, const std::string& controller, const std::string& field) {
  ControllerEntry* c = app.FindController(controller);
  const FieldInfo* f = c ? c->FindField(field) : nullptr;
  if (!f || f->kind != FieldInfo::Kind::Reference || !f->nodeAt) return false;
  const Node* n = f->nodeAt(-1);
  if (!n) return false;
  for (; n; n = n->parent())
    if (!n->active()) return false;
  return true;
}

}  // namespace

std::string UseDroppedPhoto(Host& host, const std::filesystem::path& file) {
  const bool front = host.camera().LastOpenedSampleIsFront();
  const char* camera = front ? kSampleFrontCamera : kSampleRearCamera;
  auto picture = LoadPictureFile(file);
  App* app = host.app();
  if (!picture || !host.camera().SetSamplePhoto(front, *picture)) {
    const std::string why = picture ? "unreadable" : picture.message();
    log::Warning("Dropped file " + file.string() + " is " + why + "; the " + camera + " keeps its own");
    const std::string note = "\"" + file.filename().string() + "\" can't be used: it is " + why + ".";
    if (app) {
      CallIfPresent(*app, "PhoneCamera", "RefuseChosenPhoto", {note});
      // Not on the camera screen: the menu's banner says it (when the menu is what is shown).
      if (!ShownOnScreen(*app, "PhoneCamera", "photoNote")) CallIfPresent(*app, "MenuNotice", "Say", {note});
    }
    return note;
  }
  log::Info("Dropped photo " + file.string() + " is now filmed by the " + camera);
  if (app) CallIfPresent(*app, "PhoneCamera", "UseChosenPhoto", {});
  return "";
}

}  // namespace augur
