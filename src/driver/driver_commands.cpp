// The built-in script commands.
#include "driver/driver_commands.h"

#include <cmath>
#include <fstream>

#include "driver/consent_commands.h"
#include "driver/http_commands.h"
#include "driver/input_commands.h"
#include "driver/drop_commands.h"
#include "driver/include_commands.h"
#include "driver/share_commands.h"
#include "driver/phase_commands.h"
#include "driver/text_commands.h"
#include "platform/render/renderer.h"
#include "platform/runtime/scene_loader.h"
#include "platform/services/log.h"

namespace augur {

using json = nlohmann::json;

namespace {

// Has to equal the constant in driver.cpp that Frames steps the app with, since Wait and Drag use
// this one to turn seconds into a number of frames.
constexpr double kFrameTime = 1.0 / 60.0;
// Upper bounds that keep one line short and its allocations small: an hour of frames, a minute
// of drag (the screen's bounds are in screen.h).
constexpr double kMaxFrames = 216'000;
constexpr double kMaxWaitSeconds = 3600;
constexpr double kMaxDragSeconds = 60;

using Failure = ScriptFailure;

// For forms that need more words than the table asks for. As there, n includes the command's own
// name.
void Need(const ScriptWords& t, size_t n, const char* usage) {
  if (t.size() < n) throw Failure(std::string("usage: ") + usage);
}

std::string Show(const json& j) { return j.dump(); }

// A missing key becomes JSON null, which Expect reads as absent. A stored value keeps its own type
// through the visit.
json SettingValue(SettingsStore& s, const std::string& key) {
  auto v = s.Get(key);
  if (!v) return nullptr;
  return std::visit([](auto&& x) { return json(x); }, *v);
}

}  // namespace

// The rows go in first and the command sets after them. As Add replaces an entry of the same name,
// a set that reuses a built-in name takes it over, and the later of two sets wins.
void Driver::AddBuiltinCommands(DriverCommands& commands) {
  struct Row {
    const char* name;
    const char* usage;
    size_t minWords;
    void (Driver::*handler)(const ScriptWords&);
  };
  // The number is the word count of a command's shortest form, its name included. `camera none`
  // needs 2, so Camera itself has to check that a file follows front or rear, and Drag that `by`
  // has both offsets.
  static const Row rows[] = {
      {"start", "start", 1, &Driver::Start},
      {"restart", "restart", 1, &Driver::Restart},
      {"quit", "quit", 1, &Driver::Quit},
      {"focus", "focus lost|gained", 2, &Driver::Focus},
      {"frames", "frames N", 2, &Driver::FramesCommand},
      {"wait", "wait SECONDS", 2, &Driver::Wait},
      {"clock", "clock YYYY-MM-DD HH:MM[:SS]", 3, &Driver::Clock},
      {"screen", "screen WxH [dpi D] [platform P]", 2, &Driver::Screen},
      {"seed", "seed N", 2, &Driver::Seed},
      {"get", "get REF", 2, &Driver::Get},
      {"set", "set Controller.field VALUE | set REF.active true|false", 3, &Driver::Set},
      {"call", "call Controller.Operation [ARG ...]", 2, &Driver::Call},
      {"press", "press REF [ARG]", 2, &Driver::Press},
      {"drag", "drag REF to REF2 [in S] | drag REF by DX DY [in S]", 4, &Driver::Drag},
      {"dump", "dump [REF]", 1, &Driver::Dump},
      {"screenshot", "screenshot FILE", 2, &Driver::Screenshot},
      {"expect",
       "expect REF == VALUE | expect setting KEY ... | expect file NAME ... | expect log ... | expect event ...", 3,
       &Driver::Expect},
      {"setting", "setting KEY", 2, &Driver::Setting},
      {"camera", "camera front|rear FILE | camera none", 2, &Driver::Camera},
      {"permission", "permission camera granted|denied|ask", 3, &Driver::Permission},
  };
  for (const Row& r : rows) {
    // A member of the driver, so it reaches the host as the driver does.
    commands.Add({r.name, r.usage, r.minWords, [h = r.handler](Driver& d, const ScriptWords& t) { (d.*h)(t); }});
  }
  // Command sets in files of their own: one line each.
  AddConsentCommands(commands);
  AddHttpCommands(commands);
  AddPhaseCommands(commands);
  AddInputCommands(commands);
  AddShareCommands(commands);
  AddDropCommands(commands);
  AddIncludeCommands(commands);
  AddTextCommands(commands);
}

// ---------------------------------------------------------------- lifecycle and time

void Driver::Start(const ScriptWords&) { EnsureStarted(); }

void Driver::Restart(const ScriptWords&) {
  if (const Result<void> started = host_.Restart(); !started) throw Failure("restart failed: " + started.message());
}

void Driver::Quit(const ScriptWords&) { app().Quit(); }

void Driver::Focus(const ScriptWords& t) {
  // The word is checked before app() is called, so a misspelt one fails without starting the app.
  if (t[1] != "lost" && t[1] != "gained") throw Failure("focus: expected lost or gained, found " + t[1]);
  app().Focus(t[1] == "gained");
}

void Driver::FramesCommand(const ScriptWords& t) {
  const double n = ScriptNumber(t[1], "frames");
  // Negated so that a NaN would be refused too. The bound also keeps the cast to int in range, and
  // a fraction is cut off: 2.7 runs 2 frames.
  if (!(n >= 0 && n <= kMaxFrames)) throw Failure("frames: expected 0 to 216000, found " + t[1]);
  Frames(static_cast<int>(n));
}

void Driver::Wait(const ScriptWords& t) {
  const double s = ScriptNumber(t[1], "wait");
  if (!(s >= 0 && s <= kMaxWaitSeconds)) throw Failure("wait: expected 0 to 3600 seconds, found " + t[1]);
  // Rounds up to whole frames so that a wait isn't cut short: 0.02 s is 1.2 frames and runs 2. The
  // small subtraction keeps a quotient that lands a hair above a whole number from costing an
  // extra frame.
  Frames(static_cast<int>(std::ceil(s / kFrameTime - 1e-6)));
}

void Driver::Clock(const ScriptWords& t) {
  // The tokenizer splits date and time at the space between them, so they are joined again for the
  // parser.
  auto when = ParseLocalTime(t[1] + " " + t[2]);
  if (!when) throw Failure("clock: expected YYYY-MM-DD HH:MM[:SS], found " + t[1] + " " + t[2]);
  // virtualClock() is null for a host that runs without one, and then there is nothing to set.
  if (!host_.virtualClock()) throw Failure("clock: this run has no virtual clock");
  host_.virtualClock()->Set(*when);
}

void Driver::Screen(const ScriptWords& t) {
  auto size = ParseScreenSize(t[1]);
  if (!size) throw Failure("screen: expected WxH, found " + t[1]);
  if (size->first > kMaxScreenSide || size->second > kMaxScreenSide)
    throw Failure("screen: expected at most 8192x8192, found " + t[1]);
  host_.options().screen.width = size->first;
  host_.options().screen.height = size->second;
  // The remaining words are read as pairs of a name and a value, in whichever order they come:
  // `dpi 320 platform ios` takes two rounds. The loop's bound keeps t[i + 1] inside the list.
  for (size_t i = 2; i + 1 < t.size(); i += 2) {
    if (t[i] == "dpi") {
      const double dpi = ScriptNumber(t[i + 1], "dpi");
      if (!(dpi > 0 && dpi <= kMaxScreenDpi))
        throw Failure("screen: expected dpi above 0 and at most 2000, found " + t[i + 1]);
      host_.options().screen.dpi = static_cast<float>(dpi);
    } else if (t[i] == "platform") {
      auto p = ParsePlatform(t[i + 1]);
      if (!p) throw Failure("screen: expected platform android, ios or other, found " + t[i + 1]);
      host_.options().screen.platform = *p;
    } else {
      throw Failure("screen: expected dpi or platform, found " + t[i]);
    }
  }
}

void Driver::Seed(const ScriptWords& t) {
  // The limits are those of an unsigned 32-bit number, so the cast loses nothing.
  host_.random().Seed(static_cast<std::uint32_t>(ScriptInteger(t[1], "seed", 0, 4294967295LL)));
}

// ---------------------------------------------------------------- the scene

void Driver::Get(const ScriptWords& t) {
  for (size_t i = 1; i < t.size(); ++i) out_ << t[i] << " = " << Show(ResolveReference(app(), t[i]).value) << "\n";
}

// Works in two ways, depending on what the reference resolves to. A node's active switch goes
// straight to SetActive; a controller's field is written through its own set function, after the
// index and the declared count have been checked.
void Driver::Set(const ScriptWords& t) {
  ScriptTarget target = ResolveReference(app(), t[1]);
  if (target.node && target.property == "active") {
    // Opening or closing a screen by hand, as a scene would.
    const json value = ParseScriptValue(t, 2);
    if (!value.is_boolean()) throw Failure("set " + t[1] + ": expected true or false, found " + value.dump());
    target.node->SetActive(value.get<bool>());
    return;
  }
  // Some references can be read but have no set function behind them; those stop here, before the
  // value is parsed.
  if (!target.field || !target.field->set) throw Failure("set: " + t[1] + " is not a plain field");
  json value = ParseScriptValue(t, 2);
  const FieldInfo& field = *target.field;
  // An index names one entry of a list, but a field is set as a whole. So the current list is
  // read, one entry is replaced and everything is written back: 5 at index 1 of [1, 2, 3] writes
  // [1, 5, 3].
  if (target.index >= 0) {
    json whole = field.get();
    // Writing past the end would grow the list with nulls.
    if (!whole.is_array() || target.index >= static_cast<int>(whole.size()))
      throw Failure("set " + t[1] + ": index out of range (" + std::to_string(whole.is_array() ? whole.size() : 0) +
                    " entries)");
    whole[target.index] = value;
    value = whole;
  }
  // The code reading a list relies on the count its controller declared.
  const bool counted =
      field.kind == FieldInfo::Kind::SpriteList || (field.kind == FieldInfo::Kind::Plain && field.size);
  // Replacing one entry keeps the length, so this is mainly for whole lists, such as two entries
  // for a field declared with Count::Exactly(3). Fields without a declared size skip the check.
  if (counted && value.is_array() && !field.count.Accepts(static_cast<int>(value.size())))
    throw Failure("set " + t[1] + ": needs " + field.count.Describe() + " entries, found " +
                  std::to_string(value.size()));
  if (const Result<void> set = target.field->set(value); !set) throw Failure("set " + t[1] + ": " + set.message());
}

void Driver::Call(const ScriptWords& t) {
  OperationCall call;
  // Splits at the first dot, so later dots stay in the operation's name.
  const size_t dot = t[1].find('.');
  if (dot == std::string::npos) throw Failure("call: expected Controller.Operation, found " + t[1]);
  call.controller = t[1].substr(0, dot);
  call.operation = t[1].substr(dot + 1);
  // Arguments are passed on as text, without the quote mark the tokenizer leaves at the front of
  // quoted words.
  for (size_t i = 2; i < t.size(); ++i) call.args.push_back(Unquote(t[i]));
  const Result<std::function<void()>> invoke = ResolveOperation(app(), call);
  // A name or arguments that can't be resolved fail the script line here, before anything has run.
  if (!invoke) throw Failure("call: " + invoke.message());
  // Through the app's barrier, as a tap would: a throwing operation is logged and the run goes on.
  app().Invoke(t[1], *invoke);
}

namespace {

// For messages, rounded to whole numbers. llround has no defined result for NaN, infinity or
// values beyond its range, so those print as a question mark: (12.4, NaN) gives (12, ?).
std::string Point(Vec2 p) {
  auto n = [](float v) {
    return std::isfinite(v) && std::fabs(v) < 1e15f ? std::to_string(std::llround(v)) : std::string("?");
  };
  return "(" + n(p.x) + ", " + n(p.y) + ")";
}

// The scroll view whose view clips p away from n, if any.
const Node* ClippedBy(const Node* n, Vec2 p) {
  // Starts at the parent, so a scroll view isn't reported as clipping itself, and goes outwards,
  // so the innermost one that leaves p out is returned.
  for (const Node* a = n->parent(); a; a = a->parent())
    if (a->Get<ScrollView>() && !a->WorldRect().Contains(p)) return a;
  return nullptr;
}

}  // namespace

// Looks for a single button, checks that a tap at its centre would reach it, and then sends that
// tap through the event queue. The first argument is either an operation, matched against the
// scene's buttons, or a reference to the button's node.
void Driver::Press(const ScriptWords& t) {
  App& a = app();
  std::vector<Button*> found;
  // A word that begins with / is not tried as a controller even if it has a dot in it. It goes to
  // the reference branch, as does a word whose controller or operation isn't found.
  const size_t dot = t[1].find('.');
  ControllerEntry* ctl =
      dot != std::string::npos && !t[1].starts_with("/") ? a.FindController(t[1].substr(0, dot)) : nullptr;
  if (ctl && ctl->FindOperation(t[1].substr(dot + 1))) {
    VisitNodes(a.root(), [&](Node* n) {
      auto* b = n->Get<Button>();
      // Hidden and disabled buttons are left out, so a second button for the same operation on a
      // closed screen doesn't make the press ambiguous.
      if (!b || b->operation != t[1] || !n->ActiveInHierarchy() || !b->interactable) return;
      if (t.size() > 2 && (b->arguments.size() != 1 || b->arguments[0] != Unquote(t[2]))) return;
      if (t.size() > 3 && (b->arguments.size() != 2 || b->arguments[1] != Unquote(t[3]))) return;
      found.push_back(b);
    });
  } else {
    ScriptTarget target = ResolveReference(a, t[1]);
    if (!target.node) throw Failure("press: " + t[1] + " is not a node");
    auto* b = target.node->Get<Button>();
    if (!b) throw Failure("press: " + t[1] + " has no button");
    // A hidden or disabled button isn't added, so it is reported below as zero shown buttons.
    if (target.node->ActiveInHierarchy() && b->interactable) found.push_back(b);
  }
  const std::string what = "press " + t[1] + (t.size() > 2 ? " " + Unquote(t[2]) : "");
  // None and several both fail, as the driver doesn't choose between candidates. The count in the
  // message tells the two cases apart.
  if (found.size() != 1)
    throw Failure(what + ": expected exactly one shown button, found " + std::to_string(found.size()));

  // A real tap at the button's centre: only what the user could touch there receives it.
  Button& button = *found[0];
  // Earlier commands may have changed the scene since the last layout, so it is brought up to date
  // before the button's rectangle is read.
  a.Layout();
  const Vec2 p = button.node()->WorldRect().Center();
  const auto& screen = a.services().screen;
  if (p.x < 0 || p.y < 0 || p.x > screen.width || p.y > screen.height)
    throw Failure(what + ": its centre " + Point(p) + " is outside the screen");
  // The event system decides who gets a tap at p, so a button that lies under another node isn't
  // pressed from behind. The code inside just gathers the reason for the message: the node on top
  // and, if there is one, the scroll view that cuts the button off.
  if (a.events().ButtonAt(p) != &button) {
    const Node* hit = a.events().HitTest(p);
    const Node* clip = ClippedBy(button.node(), p);
    const std::string cover = hit ? "covered by " + hit->Path() : "nothing takes the tap at " + Point(p);
    throw Failure(what + ": " + (clip ? "scrolled out of view of " + clip->Path() + ", " : std::string()) + cover);
  }
  // Down and up are given a frame each, so the app handles the press before it sees the release.
  a.events().QueuePointerDown(p);
  Frames(1);
  a.events().QueuePointerUp(p);
  Frames(1);
}

// Sends a down at the centre of the node, evenly spaced moves, one a frame, and an up at the end
// point. Both points are worked out before the down, so nodes that move during the drag don't bend
// its path. Unlike Press, it doesn't check which node takes the pointer at the start.
void Driver::Drag(const ScriptWords& t) {
  App& a = app();
  ScriptTarget from = ResolveReference(a, t[1]);
  if (!from.node) throw Failure("drag: " + t[1] + " is not a node");
  const Vec2 start = from.node->WorldRect().Center();
  Vec2 end;
  // Index of the first word after the target, where the optional `in S` may begin: 4 after `to
  // REF2`, 5 after `by DX DY`.
  size_t next;
  if (t[2] == "to") {
    ScriptTarget to = ResolveReference(a, t[3]);
    if (!to.node) throw Failure("drag: " + t[3] + " is not a node");
    end = to.node->WorldRect().Center();
    next = 4;
  } else if (t[2] == "by") {
    Need(t, 5, "drag REF by DX DY [in S]");
    // Offsets are in canvas units, like the scene's own sizes.
    const float s = a.canvasScale();
    const double dx = ScriptNumber(t[3], "DX"), dy = ScriptNumber(t[4], "DY");
    if (!(std::fabs(dx) <= 1e6 && std::fabs(dy) <= 1e6)) throw Failure("drag: expected offsets within 1000000");
    // With a canvas scale of 2, `by 100 0` ends 200 to the right of the start.
    end = start + Vec2{static_cast<float>(dx) * s, static_cast<float>(dy) * s};
    next = 5;
  } else {
    throw Failure("drag: expected to or by, found " + t[2]);
  }
  double seconds = 0.25;
  if (t.size() > next) {
    if (t[next] != "in" || t.size() < next + 2) throw Failure("drag: expected in SECONDS after the target");
    seconds = ScriptNumber(t[next + 1], "seconds");
    if (!(seconds >= 0 && seconds <= kMaxDragSeconds))
      throw Failure("drag: expected 0 to 60 seconds, found " + t[next + 1]);
  }
  // The default 0.25 s makes 15 moves. `in 0` would make none, so at least one is sent and the
  // pointer still reaches the end.
  const int steps = std::max(1, static_cast<int>(std::lround(seconds / kFrameTime)));
  a.events().QueuePointerDown(start);
  Frames(1);
  for (int i = 1; i <= steps; ++i) {
    const float k = static_cast<float>(i) / steps;
    // k runs from 1/steps to 1, so the first move already leaves the start and the last one lands
    // on the end.
    a.events().QueuePointerMove(start + (end - start) * k);
    // Queued behind the last move and handled in the same frame, so the pointer doesn't rest at
    // the end before it is released.
    if (i == steps) a.events().QueuePointerUp(end);
    Frames(1);
  }
}

void Driver::Dump(const ScriptWords& t) {
  App& a = app();
  Node* n = a.root();
  // Without a reference the whole tree is written, starting at the root.
  if (t.size() > 1) {
    n = ResolveReference(a, t[1]).node;
    if (!n) throw Failure("dump: " + t[1] + " is not a node");
  }
  out_ << DumpNode(n).dump(2) << "\n";
}

// Draws the current tree into memory without running a frame, so taking a picture doesn't move the
// app's time on. The size comes from the host's options. An empty probe is allowed and is then not
// passed to the renderer.
Picture DrawScreen(Driver& d, const std::function<void(const Renderer::DrawnText&)>& probe) {
  App& a = d.app();
  const auto& screen = d.host().options().screen;
  OffscreenTarget target(screen.width, screen.height);
  if (!target.renderer()) throw Failure("no software renderer");
  Renderer renderer(target.renderer(), a.fonts());
  // The same object that DisplayScreen::Apply writes to, so the picture follows the chosen text
  // scale and contrast.
  renderer.SetAppearance(&a.appearance());
  if (probe) renderer.SetTextProbe(probe, false);
  // Commands since the last frame may have changed texts or sizes, so the layout is renewed before
  // drawing.
  a.Layout();
  renderer.Draw(a.root(), screen.width, screen.height, a.canvasScale());
  return target.Read();
}

void Driver::Screenshot(const ScriptWords& t) {
  const Result<std::vector<std::uint8_t>> png = EncodePng(DrawScreen(*this));
  if (!png) throw Failure("screenshot: " + png.message());
  // Binary mode matters on Windows, where text mode would alter newline bytes inside the PNG. A
  // relative name counts from the working folder, not from scriptFolder_ as it does for camera
  // photos.
  std::ofstream f(Unquote(t[1]), std::ios::binary);
  // Writing to a file that couldn't be opened fails as well, so this one test covers both cases.
  if (!f.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size())))
    throw Failure("screenshot: cannot write " + Unquote(t[1]));
}

// ---------------------------------------------------------------- checks

void Driver::Expect(const ScriptWords& t) {
  // Called first for every kind of check, so one that looks at settings or files also starts the
  // app if needed.
  App& a = app();
  // Reports a check that didn't hold, with the wanted and the found value, while Failure is for
  // lines that can't be understood. The branches count on it not returning: after the is_string
  // test further down, the value is read as a string without another look.
  const auto fail = ScriptMismatch;
  if (t[1] == "setting") {
    Need(t, 4, "expect setting KEY == VALUE | expect setting KEY absent");
    const std::string key = Unquote(t[2]);
    const json v = SettingValue(host_.settings(), key);
    if (t[3] == "absent") {
      if (!v.is_null()) fail("setting " + key, "absent", Show(v));
    } else if (t[3] == "==" || t[3] == "!=") {
      const json want = ParseScriptValue(t, 4);
      // Covers both operators: the values must be equal for == and must differ for !=. So with 3
      // stored, `!= 3` compares true with false and fails.
      if (ScriptEqual(v, want) != (t[3] == "=="))
        fail("setting " + key, (t[3] == "!=" ? "not " : "") + Show(want), Show(v));
    } else {
      throw Failure("expect setting: expected ==, != or absent, found " + t[3]);
    }
  } else if (t[1] == "file") {
    Need(t, 4, "expect file NAME exists|absent|size WxH");
    const std::string name = Unquote(t[2]);
    const bool exists = host_.data().Exists(name);
    if (t[3] == "exists") {
      if (!exists) fail("file " + name, "exists", "absent");
    } else if (t[3] == "absent") {
      if (exists) fail("file " + name, "absent", "exists");
    } else if (t[3] == "size") {
      Need(t, 5, "expect file NAME size WxH");
      auto size = ParseScreenSize(t[4]);
      if (!size) throw Failure("expect file: expected WxH, found " + t[4]);
      auto bytes = host_.data().ReadAll(name);
      // An unreadable file and one that doesn't decode both end up as a failed Result. They are
      // then reported as a mismatch, with `no picture` as the found value.
      const Result<Picture> pic = bytes ? DecodePicture(*bytes) : Result<Picture>(bytes.error());
      const std::string found = pic ? std::to_string(pic->width) + "x" + std::to_string(pic->height) : "no picture";
      if (!pic || pic->width != size->first || pic->height != size->second) fail("file " + name + " size", t[4], found);
    } else {
      throw Failure("expect file: expected exists, absent or size, found " + t[3]);
    }
  } else if (t[1] == "log") {
    Need(t, 4, "expect log contains \"TEXT\"");
    if (t[2] != "contains") throw Failure("expect log: expected contains, found " + t[2]);
    const std::string text = Unquote(t[3]);
    bool hit = false;
    // Goes through every line that log::Lines() gives, so a message logged well before this
    // command counts too.
    for (auto& l : log::Lines()) hit = hit || l.find(text) != std::string::npos;
    if (!hit) fail("log", "a line containing " + json(text).dump(), "none");
  } else if (t[1] == "event") {
    Need(t, 5, "expect event ACTION PARAM VALUE [times N]");
    const int value = static_cast<int>(ScriptInteger(t[4], "VALUE", INT32_MIN, INT32_MAX));
    const int count = host_.analytics().CountOf(Unquote(t[2]), Unquote(t[3]), value);
    // With `times` the count has to be exact, so `times 0` checks that the event was not logged.
    // Without it, one or more will do.
    if (t.size() > 5) {
      if (t[5] != "times" || t.size() < 7) throw Failure("expect event: expected times N after the value");
      const int want = static_cast<int>(ScriptInteger(t[6], "N", 0, INT32_MAX));
      if (count != want)
        fail("event " + Unquote(t[2]) + " " + Unquote(t[3]) + " " + t[4] + " count", std::to_string(want),
             std::to_string(count));
    } else if (count < 1) {
      fail("event " + Unquote(t[2]) + " " + Unquote(t[3]) + " " + t[4], "at least once", "never");
    }
  } else {
    ScriptTarget target = ResolveReference(a, t[1]);
    const std::string& op = t[2];
    if (op == "shown" || op == "hidden") {
      if (!target.node) throw Failure("expect " + t[1] + " " + op + ": not a node");
      // Asks about the whole hierarchy, so a node that is switched on below a parent that is
      // switched off counts as hidden.
      const bool shown = target.node->ActiveInHierarchy();
      if (shown != (op == "shown")) fail(t[1], op, shown ? "shown" : "hidden");
    } else if (op == "==" || op == "!=") {
      const json want = ParseScriptValue(t, 3);
      if (ScriptEqual(target.value, want) != (op == "=="))
        fail(t[1], (op == "!=" ? "not " : "") + Show(want), Show(target.value));
    } else if (op == "startswith" || op == "contains") {
      Need(t, 4, "expect REF startswith|contains \"TEXT\"");
      if (!target.value.is_string()) fail(t[1], "a text", Show(target.value));
      const std::string s = target.value.get<std::string>(), want = Unquote(t[3]);
      const bool ok = op == "startswith" ? s.starts_with(want) : s.find(want) != std::string::npos;
      if (!ok) fail(t[1], op + " " + json(want).dump(), Show(target.value));
    } else if (op == "between") {
      Need(t, 5, "expect REF between A B");
      const double lo = ScriptNumber(t[3], "A"), hi = ScriptNumber(t[4], "B");
      // Both ends belong to the range and are widened by 0.0001 to absorb float rounding:
      // 0.30000001 still lies between 0 and 0.3. A value that isn't a number is a mismatch.
      if (!target.value.is_number() || target.value.get<double>() < lo - 1e-4 || target.value.get<double>() > hi + 1e-4)
        fail(t[1], "between " + t[3] + " and " + t[4], Show(target.value));
    } else {
      throw Failure("expect: expected ==, !=, startswith, contains, between, shown or hidden, found " + op);
    }
  }
}

// Prints the stored value, or null if the key is missing. It looks at host_.app() because calling
// app() would start the app as a side effect; here that is left to the script.
void Driver::Setting(const ScriptWords& t) {
  const std::string key = Unquote(t[1]);
  // The settings store opens with the instance.
  if (!host_.app()) throw Failure("setting " + key + ": the app has not started (run start first)");
  out_ << "setting " << key << " = " << Show(SettingValue(host_.settings(), key)) << "\n";
}

// ---------------------------------------------------------------- devices

void Driver::Camera(const ScriptWords& t) {
  if (t[1] == "none") {
    host_.camera().SetNoDevices(true);
  } else if (t[1] == "front" || t[1] == "rear") {
    Need(t, 3, "camera front|rear FILE");
    std::filesystem::path file = Unquote(t[2]);
    // With an empty scriptFolder_ the joined path stays relative and so counts from the working
    // folder.
    if (file.is_relative()) file = scriptFolder_ / file;
    auto picture = LoadPictureFile(file);
    // The order of the test matters: if the file couldn't be loaded, *picture is not touched. A
    // photo that the camera refuses gives the same message.
    if (!picture || !host_.camera().SetSamplePhoto(t[1] == "front", *picture))
      throw Failure("camera " + t[1] + ": cannot read a PNG or JPEG photo from " + file.string());
  } else {
    throw Failure("camera: expected front, rear or none, found " + t[1]);
  }
}

// Sets what the app will find when it looks at the camera permission. Granted and denied change
// just the state; they don't switch AskInApp off again after an earlier `ask`.
void Driver::Permission(const ScriptWords& t) {
  if (t[1] != "camera") throw Failure("permission: expected camera, found " + t[1]);
  if (t[2] == "granted")
    host_.cameraPermission().Set(CameraPermission::State::Granted);
  else if (t[2] == "denied")
    host_.cameraPermission().Set(CameraPermission::State::Denied);
  else if (t[2] == "ask") {
    // Not answered yet, and asked by the app's own prompt, as in the window.
    host_.cameraPermission().AskInApp(true);
    host_.cameraPermission().Set(CameraPermission::State::Unknown);
  } else
    throw Failure("permission camera: expected granted or denied, or ask, found " + t[2]);
}

}  // namespace augur
