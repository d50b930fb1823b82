/*
 * Feeds hand-built SDL events to the input translator and checks what comes out in a small loaded
 * scene: handlers pressed, a list scrolled, text typed, a request to quit. The fixture's helpers
 * each fill one kind of event and pass it straight to the translator, without SDL's event queue.
 * Button presses end up in a recording component inside the scene, and the tests compare its list
 * with the handler names they expect, in order.
 */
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

// Records the presses of its buttons by handler name.
class Presses : public platform::Component {
 public:
  void Describe(platform::FieldBinder& b) override {
    // The lambda copies the pointer and not the string, which holds because the names are literals
    // that live as long as the program. Presses are appended as they happen, so a test can compare
    // the whole sequence.
    for (const char* name : {"Go", "Send", "Pick"})
      b.Handler(name, [this, name] { pressed.push_back(name); });
  }
  std::vector<std::string> pressed;
};

constexpr const char* Screen = R"({"scene": "Screen", "objects": [
  {"name": "Counter", "components": [{"type": "Presses"}]},
  {"name": "GoBtn", "box": [100, 100, 400, 200], "color": "#3070B0",
   "button": {"handler": "Go", "keys": ["Space"]}},
  {"name": "PickBtn", "box": [600, 100, 400, 200], "color": "#3070B0",
   "button": {"handler": "Pick", "keys": ["1"]}},
  {"name": "Name", "box": [100, 800, 500, 100], "color": "#FFFFFF", "input": {"maxLength": 8}},
  {"name": "SendBtn", "box": [650, 800, 300, 100], "color": "#3070B0",
   "button": {"handler": "Send", "keys": ["Return"]}},
  {"name": "View", "box": [100, 1000, 800, 400], "color": "#101010",
   "components": [{"type": "Mask"}, {"type": "ScrollView", "fields": {"content": "Rows"}}],
   "children": [{"name": "Rows", "box": [0, 0, 800, 400],
                 "components": [{"type": "VerticalLayout"}]}]}],
 "templates": [{"name": "Row", "box": [0, 0, 800, 100], "color": "#303030"}]})";

// SdlInput only translates: these check that each kind of SDL event reaches
// the engine's input as the call it means. What the engine then decides is
// tested with UserInput itself.
class SdlInputTest : public ::testing::Test {
 protected:
  // The component type is registered before the load, because the scene data refers to it by name.
  SdlInputTest() {
    harness.Registry().Register<Presses>("Presses");
    harness.AddAndLoad("Screen", Screen);
    scene = harness.Scenes().GetScene("Screen");
  }

  std::vector<std::string>& Pressed() {
    return scene->Find("Counter")->GetComponent<Presses>()->pressed;
  }
  bool Send(SDL_Event event) { return input.Handle(event); }
  void Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event event{};
    event.type = type;
    // SDL_Event is a union, and motion and button events keep their coordinates in different
    // members, so the type decides which one to fill.
    if (type == SDL_MOUSEMOTION) {
      event.motion.x = x;
      event.motion.y = y;
    } else {
      event.button.button = button;
      event.button.x = x;
      event.button.y = y;
    }
    Send(event);
  }
  void Key(SDL_Keycode key, bool repeat = false) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    event.key.repeat = repeat;
    Send(event);
  }
  void Text(Uint32 type, const char* text) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_TEXTINPUT)
      SDL_strlcpy(event.text.text, text, sizeof event.text.text);
    else
      SDL_strlcpy(event.edit.text, text, sizeof event.edit.text);
    Send(event);
  }

  testsupport::EngineHarness harness;
  platform::Scene* scene = nullptr;
  // Declared after the harness because it is initialised from the harness's input, and so it is
  // also destroyed before the harness.
  platform::sdl::SdlInput input{harness.Engine().Input()};
};

TEST_F(SdlInputTest, TheLeftButtonTapsAndOtherButtonsDoNot) {
  Mouse(SDL_MOUSEBUTTONDOWN, 300, 200, SDL_BUTTON_RIGHT);
  Mouse(SDL_MOUSEBUTTONUP, 300, 200, SDL_BUTTON_RIGHT);
  Mouse(SDL_MOUSEBUTTONDOWN, 300, 200);
  Mouse(SDL_MOUSEBUTTONUP, 300, 200);
  EXPECT_EQ(Pressed(), (std::vector<std::string>{"Go"}));
}

TEST_F(SdlInputTest, MotionDragsAListAndTheWheelScrollsIt) {
  // Six rows of 100 make the content taller than the view's 400, which gives the list room to
  // scroll.
  for (int i = 0; i < 6; ++i) scene->Instantiate("Row", scene->Find("Rows"));
  harness.Tick();
  auto* view = scene->Find("View")->GetComponent<platform::ScrollView>();
  Mouse(SDL_MOUSEBUTTONDOWN, 500, 1300);
  Mouse(SDL_MOUSEMOTION, 500, 1200);
  Mouse(SDL_MOUSEBUTTONUP, 500, 1200);
  // Dragging up from 1300 to 1200 moves the offset from 0 to 100. One wheel step up then takes 90
  // back, leaving 10.
  EXPECT_FLOAT_EQ(view->Offset(), 100.0f);
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.preciseY = 1.0f;
  Send(wheel);
  EXPECT_FLOAT_EQ(view->Offset(), 10.0f);
  EXPECT_TRUE(Pressed().empty());
}

TEST_F(SdlInputTest, KeysGoByTheirSceneDataNames) {
  Key(SDLK_SPACE);
  Key(SDLK_SPACE, true);  // held: no second press
  Key(SDLK_KP_1);         // the keypad's 1 is the 1 key
  Key(SDLK_KP_ENTER);     // and its Enter is Return
  EXPECT_EQ(Pressed(), (std::vector<std::string>{"Go", "Pick", "Send"}));
  EXPECT_EQ(platform::sdl::SdlInput::KeyName(SDLK_RETURN), "Return");
  EXPECT_EQ(platform::sdl::SdlInput::KeyName(SDLK_AC_BACK), "Escape");
}

TEST_F(SdlInputTest, TypedAndComposedTextReachTheFocusedInput) {
  auto* name = scene->Find("Name")->GetComponent<platform::TextInput>();
  Mouse(SDL_MOUSEBUTTONDOWN, 300, 850);
  Mouse(SDL_MOUSEBUTTONUP, 300, 850);
  EXPECT_TRUE(SDL_IsTextInputActive()) << "the input method opens for the field";
  // Four characters fit the limit of 8. The two backspaces below take off the x and then ナ,
  // leaving ミオ, so deletion goes by character and not by UTF-8 byte.
  Text(SDL_TEXTINPUT, "ミオナx");
  Text(SDL_TEXTEDITING, "か");
  EXPECT_EQ(harness.Engine().Input().Typing().composition, "か");
  Text(SDL_TEXTEDITING, "");
  Key(SDLK_BACKSPACE);
  Key(SDLK_BACKSPACE, true);  // held, it keeps deleting
  EXPECT_EQ(name->Text(), "ミオ");
  // One Return both closes the text input and presses the Send button bound to that key.
  Key(SDLK_RETURN);
  EXPECT_FALSE(SDL_IsTextInputActive());
  EXPECT_EQ(Pressed(), (std::vector<std::string>{"Send"}));
}

TEST_F(SdlInputTest, TheWindowClosingAsksToQuit) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  // A false result from Handle is the request to quit; an ordinary window event returns true.
  EXPECT_FALSE(Send(quit));
  SDL_Event other{};
  other.type = SDL_WINDOWEVENT;
  EXPECT_TRUE(Send(other));
}

}  // namespace
