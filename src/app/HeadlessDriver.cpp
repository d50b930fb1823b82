#include "app/HeadlessDriver.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <istream>
#include <map>
#include <ostream>
#include <sstream>
#include <thread>

#include "platform/ads/HouseAds.h"
#include "platform/cloud/CloudStore.h"
#include "platform/cloud/SaveTransfer.h"
#include "platform/core/FixedStepLoop.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/StdCompat.h"
#include "platform/core/StoreServices.h"
#include "platform/input/TapOverlay.h"
#include "platform/input/UserInput.h"
#include "platform/scene/LayoutMath.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextInput.h"
#include "session/SessionFields.h"

namespace app {
namespace {

constexpr double FrameTime = platform::FixedStepLoop::StepSeconds;
// A drag moves the finger in steps of about this many reference pixels, as
// a real one reports its way.
constexpr float DragStep = 20.0f;

// Floats are written with the shortest digits that read back as the same
// float, so 0.1f dumps as 0.1 rather than its double expansion.
nlohmann::ordered_json FloatJson(float value) {
  if (!std::isfinite(value))
    return std::isnan(value) ? "NaN" : value > 0 ? "Infinity" : "-Infinity";
  char buffer[32];
  auto [end, ec] = compat::to_chars(buffer, buffer + sizeof buffer, value);
  double widened = 0.0;
  compat::from_chars(buffer, end, widened);
  return widened;
}

template <class T>
bool ParseExact(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = compat::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

bool ParseFlag(const std::string& text, bool& out) {
  if (text == "true")
    out = true;
  else if (text == "false")
    out = false;
  else
    return false;
  return true;
}

// The name an object has in the dump: NAME, then NAME#2, NAME#3 for later
// objects of the same name in its scene.
std::string DumpName(const std::string& name, int ordinal) {
  return ordinal <= 1 ? name : name + "#" + std::to_string(ordinal);
}

nlohmann::ordered_json RectJson(const platform::ScreenRect& r) {
  return {FloatJson(r.x), FloatJson(r.y), FloatJson(r.width), FloatJson(r.height)};
}

const char* PositionName(platform::ads::AdPosition position) {
  return position == platform::ads::AdPosition::Top ? "top" : "bottom";
}

// The first component of type T, shown and passing `accept`, in the topmost scene.
template <class T, class Accept>
T* FindInTopScene(platform::Engine& engine, Accept accept) {
  auto scenes = engine.Scenes().LoadedScenes();
  if (scenes.empty()) return nullptr;
  T* found = nullptr;
  scenes.back()->ForEachObject([&](platform::GameObject& object) {
    if (found || !object.IsShown()) return;
    if (auto* component = object.GetComponent<T>(); component && accept(*component))
      found = component;
  });
  return found;
}

nlohmann::ordered_json ObjectsOf(const platform::Scene& scene,
                                 const platform::TypingState& typing) {
  nlohmann::ordered_json objects = nlohmann::ordered_json::object();
  std::map<std::string, int> seen;
  scene.ForEachObject([&](platform::GameObject& object) {
    const std::string key = DumpName(object.Name(), ++seen[object.Name()]);
    nlohmann::ordered_json entry = {{"active", object.ActiveSelf()}, {"shown", object.IsShown()}};
    if (object.IsShown()) entry["rect"] = RectJson(platform::ScreenRectOf(object));
    if (auto* label = object.GetComponent<platform::Label>()) entry["text"] = label->Text();
    if (auto* input = object.GetComponent<platform::TextInput>()) {
      entry["text"] = input->Text();
      // The input with the keyboard, and what the input method composes in it.
      if (typing.input == input) {
        entry["focused"] = true;
        if (!typing.composition.empty()) entry["composition"] = typing.composition;
      }
    }
    if (auto* button = object.GetComponent<platform::Button>())
      entry["enabled"] = button->Interactable() && button->Enabled();
    objects[key] = std::move(entry);
  });
  return objects;
}

}  // namespace

HeadlessDriver::HeadlessDriver(GameApp& app, std::ostream& out, std::ostream& err)
    : app_(app),
      ownHost_(std::make_unique<EngineHost>(app)),
      host_(*ownHost_),
      out_(out),
      err_(err) {}

HeadlessDriver::HeadlessDriver(GameApp& app, DriverHost& host, std::ostream& out, std::ostream& err)
    : app_(app), host_(host), out_(out), err_(err) {}

int HeadlessDriver::Fail(int status, const std::string& message) {
  err_ << "solmea: " << message << std::endl;
  return status;
}

int HeadlessDriver::Run(std::istream& in, bool interactive) {
  std::string line;
  int lineNumber = 0;
  if (interactive) err_ << "> " << std::flush;
  while (std::getline(in, line)) {
    ++lineNumber;
    ParsedLine parsed = ParseDriverLine(line);
    int status = 0;
    if (!parsed.error.empty())
      status = Fail(ExitUnknown, "line " + std::to_string(lineNumber) + ": " + parsed.error);
    else if (parsed.command.kind == DriverCommand::Kind::Quit)
      return 0;
    else
      status = Execute(parsed.command);
    if (status != 0 && !interactive) return status;
    if (interactive) err_ << "> " << std::flush;
  }
  return 0;
}

int HeadlessDriver::Execute(const DriverCommand& command) {
  using Kind = DriverCommand::Kind;
  switch (command.kind) {
    case Kind::None:
    case Kind::Quit: return 0;
    case Kind::Tap: return Tap(command.name);
    case Kind::Press: return Press(command.name);
    case Kind::TapAt: TapAt(command.x, command.y); return 0;
    case Kind::Drag: Drag(command.x, command.y, command.toX, command.toY); return 0;
    case Kind::Key:
      host_.Key(command.name);
      Frames(1, FrameTime);
      return 0;
    case Kind::Call: return Call(command.name);
    case Kind::Frames: Frames(command.count, command.deltaTime); return 0;
    case Kind::Wait: {
      // Whole 1/60 s frames until at least that much time has passed.
      const auto count = static_cast<std::int32_t>(std::ceil(command.seconds * 60.0 - 1e-9));
      Frames(count, FrameTime);
      return 0;
    }
    case Kind::Settle: return Settle(command.seconds);
    case Kind::Set: return Set(command.name, command.value);
    case Kind::Save: return SaveKey(command.name, command.value);
    case Kind::Type: return Type(command.value);
    case Kind::Dump:
      // Typed text may hold invalid UTF-8; it dumps as U+FFFD, as it saves.
      out_ << Dump().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << std::endl;
      return 0;
  }
  return 0;
}

void HeadlessDriver::Frames(std::int32_t count, double elapsedSeconds) {
  for (std::int32_t i = 0; i < count; ++i) host_.Frame(elapsedSeconds);
}

void HeadlessDriver::TapAt(float x, float y) {
  host_.PointerDown(x, y);
  host_.PointerUp(x, y);
  Frames(1, FrameTime);
}

void HeadlessDriver::Drag(float fromX, float fromY, float toX, float toY) {
  host_.PointerDown(fromX, fromY);
  const float distance = std::hypot(toX - fromX, toY - fromY);
  const int moves = std::max(1, static_cast<int>(std::ceil(distance / DragStep)));
  for (int i = 1; i <= moves; ++i) {
    const float along = static_cast<float>(i) / static_cast<float>(moves);
    host_.PointerMove(fromX + (toX - fromX) * along, fromY + (toY - fromY) * along);
  }
  host_.PointerUp(toX, toY);
  Frames(1, FrameTime);
}

int HeadlessDriver::Settle(double timeoutSeconds) {
  // While requests are on their way no frame runs: however long the server
  // takes, its answers are delivered in one frame, so a script plays the
  // same frames on any machine. The services' queue counts frame time, so it
  // is played out with frames. It ends after a frame that had nothing to
  // deliver and left nothing outstanding, so a routine that waited on an
  // answer delivered in the frame before (or by the command before) has
  // resumed.
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(timeoutSeconds));
  platform::CloudStore* cloud = app_.Engine().Cloud();
  platform::SaveTransfer* transfer = app_.Engine().Transfer();
  platform::StoreServices* services = app_.Engine().Store();
  const auto timedOut = [&](const std::string& what) {
    std::ostringstream seconds;
    seconds << timeoutSeconds;
    return Fail(ExitTimedOut, "settle: " + what + " after " + seconds.str() + " s");
  };
  bool lastFrameQuiet = false;
  for (;;) {
    while ((cloud && cloud->Working()) || (transfer && transfer->Working())) {
      if (Clock::now() >= deadline)
        return timedOut(cloud && cloud->Working()
                            ? "the ranking store still had requests on their way"
                            : "the save transfer still had requests on their way");
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const bool queued = services && services->mainThread.Pending() > 0;
    const bool busy =
        queued || (cloud && cloud->AnswersWaiting()) || (transfer && transfer->AnswersWaiting());
    if (!busy && lastFrameQuiet) return 0;
    if (Clock::now() >= deadline)
      return timedOut(queued ? "the services still had callbacks queued"
                             : "the ranking store's answers kept coming");
    lastFrameQuiet = !busy;
    Frames(1, FrameTime);
  }
}

int HeadlessDriver::Tap(const std::string& handler) {
  // The button as a finger finds it, topmost scene first, tapped in the
  // middle of where it shows; when something else would take a tap there,
  // nothing is tapped and the error names it.
  platform::Button* button = nullptr;
  const std::vector<platform::Scene*> layers = app_.Engine().Scenes().DrawOrder();
  for (auto scene = layers.rbegin(); scene != layers.rend() && !button; ++scene)
    (*scene)->ForEachObject([&](platform::GameObject& object) {
      auto* candidate = object.GetComponent<platform::Button>();
      if (!button && candidate && object.IsShown() && candidate->HandlerName() == handler &&
          candidate->CanPress())
        button = candidate;
    });
  if (!button) return Fail(ExitNoTarget, "no shown, enabled button calls " + handler);
  const platform::ScreenRect r = platform::ScreenRectOf(button->Object());
  const float x = r.x + r.width / 2, y = r.y + r.height / 2;
  const platform::TapTaker taker = app_.Engine().Input().TakerAt(x, y);
  if (taker.object != &button->Object()) {
    std::ostringstream where;
    where << x << ", " << y;
    return Fail(ExitNoTarget, "tap " + handler + ": its button " + button->Object().Name() +
                                  " is covered at (" + where.str() + ") by " + Describe(taker));
  }
  TapAt(x, y);
  return 0;
}

std::string HeadlessDriver::Describe(const platform::TapTaker& taker) const {
  if (taker.object)
    return taker.object->Name() + " of the scene " + taker.object->OwnerScene().Name();
  if (IsBanner(taker.overlay)) return "a banner";
  return taker.overlay ? "an overlay" : "nothing that takes taps";
}

bool HeadlessDriver::IsBanner(const platform::TapOverlay* overlay) const {
  return overlay && overlay == static_cast<const platform::TapOverlay*>(&app_.Layers().Ads());
}

nlohmann::ordered_json HeadlessDriver::LastTapJson() const {
  const platform::TapLanding& tap = app_.Engine().Input().LastTap();
  if (tap.count == 0) return nullptr;
  nlohmann::ordered_json took = nullptr;
  if (!tap.object.empty()) {
    took = {{"scene", tap.scene}, {"object", DumpName(tap.object, tap.ordinal)}};
  } else if (IsBanner(tap.overlay)) {
    // Named by its place, while it is still shown.
    took = {{"banner", nullptr}};
    for (const auto& banner : app_.Layers().Ads().ShownBanners())
      if (banner.id == tap.part) took["banner"] = PositionName(banner.position);
  } else if (tap.overlay) {
    took = {{"overlay", tap.part}};
  }
  return {{"count", tap.count},
          {"at", {FloatJson(tap.x), FloatJson(tap.y)}},
          {"took", std::move(took)},
          {"pressed", tap.pressed}};
}

int HeadlessDriver::Press(const std::string& objectName) {
  // Buttons that only show and hide objects have no handler to tap by.
  auto* button = FindInTopScene<platform::Button>(app_.Engine(), [&](const platform::Button& b) {
    return b.Object().Name() == objectName && b.CanPress();
  });
  if (!button)
    return Fail(ExitNoTarget, "no shown, enabled button " + objectName + " in the top scene");
  button->Press();
  Frames(1, FrameTime);
  return 0;
}

int HeadlessDriver::Call(const std::string& handler) {
  auto call = app_.Engine().Scenes().FindHandler(handler);
  if (!call) return Fail(ExitNoTarget, "no loaded scene offers a handler " + handler);
  call();
  Frames(1, FrameTime);
  return 0;
}

int HeadlessDriver::Set(const std::string& field, const std::string& value) {
  for (const game::SessionField& f : game::SessionFields(game::Session())) {
    if (f.name != field) continue;
    bool ok = std::visit(
        [&](auto* target) {
          using T = std::remove_pointer_t<decltype(target)>;
          if constexpr (std::is_same_v<T, bool>)
            return ParseFlag(value, *target);
          else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
            if (value == "null")
              *target = std::nullopt;
            else
              *target = value;
            return true;
          } else
            return ParseExact(value, *target);
        },
        f.target);
    if (!ok) return Fail(ExitUnknown, "\"" + value + "\" is not a value for " + field);
    Frames(1, FrameTime);
    return 0;
  }
  return Fail(ExitUnknown, "no session field is named " + field);
}

int HeadlessDriver::SaveKey(const std::string& key, const std::string& value) {
  bool flag = false;
  std::int32_t number = 0;
  if (ParseFlag(value, flag))
    app_.Save().WriteFlag(key, flag);
  else if (ParseExact(value, number))
    app_.Save().WriteInt(key, number);
  else
    return Fail(ExitUnknown,
                "a save value is a 32-bit integer or true/false, not \"" + value + "\"");
  app_.Save().Flush();
  Frames(1, FrameTime);
  return 0;
}

int HeadlessDriver::Type(const std::string& text) {
  auto* input =
      FindInTopScene<platform::TextInput>(app_.Engine(), [](const auto&) { return true; });
  if (!input) return Fail(ExitNoTarget, "no text input is shown in the top scene");
  input->SetText(text);
  Frames(1, FrameTime);
  return 0;
}

nlohmann::ordered_json HeadlessDriver::Dump() const {
  nlohmann::ordered_json dump;
  platform::SceneManager& scenes = app_.Engine().Scenes();
  dump["scenes"] = nlohmann::ordered_json::array();
  // A load or unload a handler asked for, applied at the start of the next frame.
  dump["loading"] = scenes.HasPendingRequests();
  const platform::TypingState& typing = app_.Engine().Input().Typing();
  nlohmann::ordered_json objects = nlohmann::ordered_json::object();
  for (platform::Scene* scene : scenes.LoadedScenes()) {
    dump["scenes"].push_back(scene->Name());
    objects[scene->Name()] = ObjectsOf(*scene, typing);
  }
  if (!scenes.KeptObjects().Roots().empty())
    objects[scenes.KeptObjects().Name()] = ObjectsOf(scenes.KeptObjects(), typing);

  nlohmann::ordered_json session = nlohmann::ordered_json::object();
  for (const game::SessionField& f : game::SessionFields(game::Session())) {
    session[std::string(f.name)] = std::visit(
        [](auto* target) -> nlohmann::ordered_json {
          using T = std::remove_pointer_t<decltype(target)>;
          if constexpr (std::is_same_v<T, float>)
            return FloatJson(*target);
          else if constexpr (std::is_same_v<T, std::optional<std::string>>)
            return *target ? nlohmann::ordered_json(**target) : nlohmann::ordered_json(nullptr);
          else
            return *target;
        },
        f.target);
  }
  dump["session"] = std::move(session);
  // Prefs keep a typed name as it came, invalid bytes too.
  const auto copy = [](const nlohmann::json& values) {
    return nlohmann::ordered_json::parse(
        values.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  };
  dump["save"] = copy(app_.Save().Dump());
  dump["prefs"] = copy(app_.Prefs().Dump());
  // The clips playing now, in the order they started.
  dump["audio"] = app_.Audio().Playing();
  // The banners on screen and what they advertise, so a script can tap them.
  nlohmann::ordered_json banners = nlohmann::ordered_json::array();
  for (const auto& banner : app_.Layers().Ads().ShownBanners()) {
    const platform::ScreenRect& r = banner.rect;
    banners.push_back({{"position", PositionName(banner.position)},
                       {"game", banner.creative},
                       {"rect", RectJson(r)}});
  }
  dump["banners"] = std::move(banners);
  dump["lastTap"] = LastTapJson();
  dump["objects"] = std::move(objects);
  return dump;
}

}  // namespace app
