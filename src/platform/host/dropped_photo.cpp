#include "platform/host/dropped_photo.h"

#include <future>
#include <iostream>

#include "platform/host/host.h"
#include "platform/services/camera.h"
#include "platform/services/catalogue.h"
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

// The user-interface half of a read: the prepared frame filmed, or the refusal said.
void UsePrepared(Host& host, CameraService& camera, bool front, const std::filesystem::path& file, PhotoSource source,
                 Result<Picture> frame) {
  const char* name = front ? kSampleFrontCamera : kSampleRearCamera;
  const bool drop = source == PhotoSource::Drop;
  App* app = host.app();
  if (!frame || !camera.UseSampleFrame(front, std::move(*frame))) {
    const std::string why = frame ? "unreadable" : frame.message();
    log::Warning((drop ? "Dropped file " : "Photo file ") + file.string() + " is " + why + "; the " + name +
                 " keeps its own");
    if (!drop) std::cerr << "cannot use photo " << file.string() << ": " << why << "\n";
    if (app) {
      // The picture reader's fixed reasons are catalogue texts; a reason with figures in it stays as it gave it.
      const std::string note =
          FormatText(app->texts().Text("ui", "\"{file}\" can't be used: it is {reason}."),
                     {{"file", file.filename().string()}, {"reason", std::string(app->texts().Text("ui", why))}});
      CallIfPresent(*app, "PhoneCamera", "RefuseChosenPhoto", {note});
      // Not on the camera screen: the menu's banner says it (when the menu is what is shown).
      if (!ShownOnScreen(*app, "PhoneCamera", "photoNote")) CallIfPresent(*app, "MenuNotice", "SayWorded", {note});
    }
    return;
  }
  log::Info((drop ? "Dropped photo " : "Photo ") + file.string() + " is now filmed by the " + name);
  if (app) CallIfPresent(*app, "PhoneCamera", drop ? "UseChosenPhoto" : "PhotoRead", {});
}

}  // namespace

Result<Picture> PrepareSamplePhoto(const CameraService& camera, bool front, const std::filesystem::path& file) {
  Result<Picture> upright = LoadPictureFile(file);
  if (!upright) return std::move(upright).error();
  return camera.SampleFrameOf(front, *upright);
}

void ReadPhoto(Host& host, const std::filesystem::path& file, PhotoSource source) {
  App* app = host.app();
  if (!app || !app->services().camera) {
    if (const Result<void> filmed = FilmPhotoFile(host, file); !filmed) log::Warning(filmed.detail());
    return;
  }
  CameraService& camera = *app->services().camera;
  const bool front = source == PhotoSource::Option || camera.LastOpenedSampleIsFront();
  const LatestRun::Ticket run = host.photoReads().Start();
  CallIfPresent(*app, "PhoneCamera", "ReadingPhoto", {});
  app->scheduler().OffThread<Result<Picture>>(
      &host, [&camera, front, file] { return PrepareSamplePhoto(camera, front, file); },
      [&host, &camera, front, file, source, run](Result<Result<Picture>> done) {
        if (!run.Current()) return;  // a newer photo was given meanwhile
        UsePrepared(host, camera, front, file, source, done ? std::move(*done) : Result<Picture>(done.error()));
      },
      "ReadPhoto");
}

Result<void> FilmPhotoFile(Host& host, const std::filesystem::path& file) {
  std::packaged_task<Result<Picture>()> read([&host, &file] { return PrepareSamplePhoto(host.camera(), true, file); });
  std::future<Result<Picture>> frame = read.get_future();
  host.workers().Submit([&read] { read(); });
  Result<Picture> ready = frame.get();
  if (!ready) return std::move(ready).error();
  if (!host.camera().UseSampleFrame(true, std::move(*ready))) return Fail("unreadable");
  log::Info("Photo " + file.string() + " is now filmed by the " + kSampleFrontCamera);
  return {};
}

}  // namespace augur
