#include "platform/sdl/SdlInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/FieldBinder.h"
#include "platform/scene/Scene.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextInput.h"
#include "support/EngineHarness.h"

namespace {

// Counts the presses of the buttons bound to it, by handler name.
class Presses : public platform::Component {
 public:
  void Describe(platform::FieldBinder& b) override {
    for (const char* name : {"Go", "Send", "Close", "Pick"})
      b.Handler(name, [this, name] { pressed.push_back(name); });
  }
  std::vector<std::string> pressed;
};

// A button with a picture inside it, a panel that covers another button, a
// text input beside a send button, and a list taller than its view.
constexpr const char* Screen = R"({"scene": "Screen", "objects": [
  {"name": "Counter", "components": [{"type": "Presses"}]},
  {"name": "GoBtn", "box": [100, 100, 400, 200], "color": "#3070B0",
   "button": {"handler": "Go", "keys": ["Space"]},
   "children": [{"name": "GoPicture", "box": [20, 20, 360, 160], "image": "ui/arrow.svg"}]},
  {"name": "Hidden", "box": [100, 400, 400, 200], "color": "#3070B0",
   "button": {"handler": "Pick", "keys": ["1"]}},
  {"name": "Cover", "box": [0, 380, 1080, 300], "color": "#000000"},
  {"name": "Name", "box": [100, 800, 500, 100], "color": "#FFFFFF", "input": {"maxLength": 8}},
  {"name": "SendBtn", "box": [650, 800, 300, 100], "color": "#3070B0",
   "button": {"handler": "Send", "keys": ["Return"]}},
  {"name": "View", "box": [100, 1000, 800, 400], "color": "#101010",
   "components": [{"type": "Mask"}, {"type": "ScrollView", "fields": {"content": "Rows"}}],
   "children": [{"name": "Rows", "box": [0, 0, 800, 400],
                 "components": [{"type": "VerticalLayout"}]}]}],
 "templates": [{"name": "Row", "box": [0, 0, 800, 100], "color": "#303030"}]})";

class SdlInputTest : public ::testing::Test {
 protected:
  SdlInputTest() {
    harness.Registry().Register<Presses>("Presses");
    harness.AddAndLoad("Screen", Screen);
    scene = harness.Scenes().GetScene("Screen");
    scenes = {scene};
  }

  std::vector<std::string>& Pressed() {
    return scene->Find("Counter")->GetComponent<Presses>()->pressed;
  }
  void Send(SDL_Event event) { EXPECT_TRUE(input.Handle(event, scenes)); }
  void Mouse(Uint32 type, int x, int y) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
      event.motion.x = x;
      event.motion.y = y;
    } else {
      event.button.button = SDL_BUTTON_LEFT;
      event.button.x = x;
      event.button.y = y;
    }
    Send(event);
  }
  void Click(int x, int y) {
    Mouse(SDL_MOUSEBUTTONDOWN, x, y);
    Mouse(SDL_MOUSEBUTTONUP, x, y);
  }
  void Key(SDL_Keycode key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    Send(event);
  }
  void Text(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    SDL_strlcpy(event.text.text, text, sizeof event.text.text);
    Send(event);
  }

  testsupport::EngineHarness harness;
  platform::Scene* scene = nullptr;
  std::vector<platform::Scene*> scenes;
  platform::sdl::SdlInput input;
};

TEST_F(SdlInputTest, ATapOnAButtonsPictureGoesToTheButtonAndACoverSwallowsIt) {
  Click(300, 200);  // on the picture inside GoBtn
  Click(300, 500);  // on the cover over Hidden
  Click(1000, 50);  // on nothing at all
  EXPECT_EQ(Pressed(), (std::vector<std::string>{"Go"}));
}

TEST_F(SdlInputTest, APressThatEndsElsewhereIsNoTap) {
  Mouse(SDL_MOUSEBUTTONDOWN, 300, 200);
  Mouse(SDL_MOUSEBUTTONUP, 300, 850);
  EXPECT_TRUE(Pressed().empty());
}

TEST_F(SdlInputTest, KeysPressOnlyShownButtonsThatListThem) {
  Key(SDLK_SPACE);
  Key(SDLK_1);  // Hidden lists it, but the cover only hides it from taps
  scene->Find("Hidden")->SetActive(false);
  Key(SDLK_1);
  Key(SDLK_x);
  EXPECT_EQ(Pressed(), (std::vector<std::string>{"Go", "Pick"}));
}

TEST_F(SdlInputTest, TypingGoesToTheTappedInputAndReturnEndsItAndSends) {
  auto* name = scene->Find("Name")->GetComponent<platform::TextInput>();
  Text("x");  // no input has the keyboard yet
  Click(300, 850);
  EXPECT_EQ(input.Typing().input, name);
  Text("ミオ");
  Text("ナz");
  Key(SDLK_BACKSPACE);  // takes a whole letter, not a byte
  Key(SDLK_1);          // a key that types does not press buttons
  EXPECT_EQ(name->Text(), "ミオナ");
  Key(SDLK_RETURN);
  EXPECT_EQ(input.Typing().input, nullptr);
  EXPECT_EQ(Pressed(), (std::vector<std::string>{"Send"}));
}

TEST_F(SdlInputTest, DraggingAListScrollsItWithinItsRowsAndTapsNothing) {
  for (int i = 0; i < 6; ++i) scene->Instantiate("Row", scene->Find("Rows"));
  harness.Tick();
  auto* view = scene->Find("View")->GetComponent<platform::ScrollView>();
  Mouse(SDL_MOUSEBUTTONDOWN, 500, 1300);
  Mouse(SDL_MOUSEMOTION, 500, 1200);
  Mouse(SDL_MOUSEMOTION, 500, 1100);
  Mouse(SDL_MOUSEBUTTONUP, 500, 1100);
  EXPECT_FLOAT_EQ(view->Offset(), 200.0f);
  // Six rows of 100 in a view of 400: at most 200 further.
  view->ScrollBy(5000.0f);
  EXPECT_FLOAT_EQ(view->Offset(), 200.0f);
  view->ScrollBy(-5000.0f);
  EXPECT_FLOAT_EQ(view->Offset(), 0.0f);
  EXPECT_TRUE(Pressed().empty());
}

}  // namespace
