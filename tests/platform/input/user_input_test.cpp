#include "platform/input/UserInput.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/input/TapOverlay.h"
#include "platform/input/TextFieldHost.h"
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
    for (const char* name : {"Go", "Send", "Close", "Pick", "Over"})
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
  {"name": "Clear", "box": [600, 100, 400, 200], "color": "#00000000"},
  {"name": "Name", "box": [100, 800, 500, 100], "color": "#FFFFFF", "input": {"maxLength": 8}},
  {"name": "SendBtn", "box": [650, 800, 300, 100], "color": "#3070B0",
   "button": {"handler": "Send", "keys": ["Return"]}},
  {"name": "View", "box": [100, 1000, 800, 400], "color": "#101010",
   "components": [{"type": "Mask"}, {"type": "ScrollView", "fields": {"content": "Rows"}}],
   "children": [{"name": "Rows", "box": [0, 0, 800, 400],
                 "components": [{"type": "VerticalLayout"}]}]}],
 "templates": [{"name": "Row", "box": [0, 0, 800, 100], "color": "#303030"}]})";

// A scene loaded over the first: its button lies over GoBtn.
constexpr const char* Dialog = R"({"scene": "Dialog", "objects": [
  {"name": "DialogCounter", "components": [{"type": "Presses"}]},
  {"name": "OverBtn", "box": [300, 150, 400, 100], "color": "#FFFFFF", "button": {"handler": "Over"}}]})";

// Two bands drawn over the scenes, as banners are: one across GoBtn, one
// across the list.
class Bands final : public platform::TapOverlay {
 public:
  std::uint64_t PartAt(float, float y) const override {
    if (y >= 150 && y < 250) return 1;
    if (y >= 1150 && y < 1250) return 2;
    return None;
  }
  void TapPart(std::uint64_t part) override { tapped.push_back(part); }
  std::vector<std::uint64_t> tapped;
};

// A platform's text field that writes down what it is told, in order: of
// the keyboard in `told`, of the shown input's place in `laid` (none: no
// input shown).
class RecordingField final : public platform::TextFieldHost {
 public:
  void Show(const platform::ScreenRect& field, std::string_view text) override {
    told.push_back("show " + std::string(text));
    rect = field;
  }
  void TextChanged(std::string_view text) override { told.push_back("text " + std::string(text)); }
  void Hide() override { told.push_back("hide"); }
  void InputShown(const platform::ScreenRect& field) override { laid.emplace_back(field); }
  void NoInputShown() override { laid.emplace_back(std::nullopt); }
  std::vector<std::string> told;
  platform::ScreenRect rect;
  std::vector<std::optional<platform::ScreenRect>> laid;
};

class UserInputTest : public ::testing::Test {
 protected:
  UserInputTest() {
    harness.Registry().Register<Presses>("Presses");
    harness.AddAndLoad("Screen", Screen);
    scene = harness.Scenes().GetScene("Screen");
  }

  platform::UserInput& Input() { return harness.Engine().Input(); }
  std::vector<std::string>& Pressed() {
    return scene->Find("Counter")->GetComponent<Presses>()->pressed;
  }
  void Tap(float x, float y) {
    Input().PointerDown(x, y);
    Input().PointerUp(x, y);
  }
  platform::ScrollView& FilledView() {
    for (int i = 0; i < 6; ++i) scene->Instantiate("Row", scene->Find("Rows"));
    harness.Tick();
    return *scene->Find("View")->GetComponent<platform::ScrollView>();
  }

  testsupport::EngineHarness harness;
  platform::Scene* scene = nullptr;
};

TEST_F(UserInputTest, ATapGoesToTheTopmostThingUnderItAndUpToItsButton) {
  struct Case {
    const char* where;
    float x, y;
    std::vector<std::string> pressed;
  };
  for (const Case& c : {
           Case{"the picture inside GoBtn", 300, 200, {"Go"}},
           Case{"the cover over Hidden swallows it", 300, 500, {}},
           Case{"a clear box is no blocker: nothing under it", 800, 200, {}},
           Case{"nothing at all", 1000, 50, {}},
           Case{"the edge just past GoBtn", 500, 200, {}},
       }) {
    Pressed().clear();
    Tap(c.x, c.y);
    EXPECT_EQ(Pressed(), c.pressed) << c.where;
  }
}

TEST_F(UserInputTest, EveryTapIsRecordedWithWhatTookItOrThatNothingDid) {
  Bands bands;
  Input().AddOverlay(bands);
  FilledView();  // six rows of one name
  struct Case {
    const char* gesture;
    float downX, downY, upX, upY;
    const char* object;  // empty: none took it
    int ordinal;
    std::uint64_t part;  // of the bands; 0: none
    bool pressed;
  };
  for (const Case& c : {
           Case{"the picture inside GoBtn", 300, 120, 300, 120, "GoBtn", 1, 0, true},
           Case{"the cover over Hidden", 300, 500, 300, 500, "Cover", 1, 0, false},
           Case{"nothing at all", 1000, 50, 1000, 50, "", 0, 0, false},
           Case{"the second row of the list", 500, 1120, 500, 1120, "Row", 2, 0, false},
           Case{"the band over GoBtn", 300, 200, 300, 200, "", 0, 1, false},
           Case{"from the band onto GoBtn", 300, 200, 300, 120, "", 0, 0, false},
           Case{"from GoBtn onto the name input", 300, 120, 300, 850, "", 0, 0, false},
       }) {
    SCOPED_TRACE(c.gesture);
    const std::uint64_t before = Input().LastTap().count;
    Input().PointerDown(c.downX, c.downY);
    Input().PointerUp(c.upX, c.upY);
    const platform::TapLanding& tap = Input().LastTap();
    EXPECT_EQ(tap.count, before + 1);
    EXPECT_EQ(std::make_pair(tap.x, tap.y), std::make_pair(c.downX, c.downY));
    EXPECT_EQ(tap.object, c.object);
    EXPECT_EQ(tap.scene, *c.object ? "Screen" : "");
    EXPECT_EQ(tap.ordinal, c.ordinal);
    EXPECT_EQ(tap.overlay, c.part ? &bands : nullptr);
    EXPECT_EQ(tap.part, c.part);
    EXPECT_EQ(tap.pressed, c.pressed);
  }
  // A drag of the list is no tap.
  const std::uint64_t taps = Input().LastTap().count;
  Input().PointerDown(500, 1300);
  Input().PointerMove(500, 1100);
  Input().PointerUp(500, 1100);
  EXPECT_EQ(Input().LastTap().count, taps);
  // Neither is a key, but a tap on the platform's text field is the input's.
  Input().KeyDown("Space");
  EXPECT_EQ(Input().LastTap().count, taps);
  RecordingField field;
  Input().SetTextFieldHost(&field);
  Input().FocusInputUnderTextField();
  EXPECT_EQ(Input().LastTap().count, taps + 1);
  EXPECT_EQ(Input().LastTap().object, "Name");
  Input().SetTextFieldHost(nullptr);
}

TEST_F(UserInputTest, ASceneLoadedOverAnotherTakesTheTapsOverIt) {
  harness.Library().Add("Dialog", Dialog);
  harness.Scenes().LoadScene("Dialog", platform::LoadMode::Additive);
  harness.Tick();
  Tap(400, 200);  // over GoBtn, on the dialog's button
  Tap(150, 150);  // GoBtn where the dialog does not reach
  const auto* dialog = harness.Scenes().GetScene("Dialog")->Find("DialogCounter");
  EXPECT_EQ(dialog->GetComponent<Presses>()->pressed, (std::vector<std::string>{"Over"}));
  EXPECT_EQ(Pressed(), (std::vector<std::string>{"Go"}));
}

TEST_F(UserInputTest, APressCountsOnlyWhenItComesUpOverWhatItWentDownOn) {
  Input().PointerDown(300, 200);
  Input().PointerUp(300, 850);  // ends on the name input
  Input().PointerDown(300, 200);
  Input().PointerMove(310, 210);  // a finger's wobble
  Input().PointerUp(310, 210);
  Input().PointerUp(300, 200);  // no press went down for this one
  EXPECT_EQ(Pressed(), (std::vector<std::string>{"Go"}));
  EXPECT_EQ(Input().Typing().input, nullptr);
}

TEST_F(UserInputTest, KeysPressOnlyShownButtonsThatListThem) {
  Input().KeyDown("Space");
  Input().KeyDown("1");  // Hidden lists it, but the cover only hides it from taps
  scene->Find("Hidden")->SetActive(false);
  Input().KeyDown("1");
  Input().KeyDown("X");
  EXPECT_EQ(Pressed(), (std::vector<std::string>{"Go", "Pick"}));
}

TEST_F(UserInputTest, TypingGoesToTheTappedInputAndReturnEndsItAndSends) {
  auto* name = scene->Find("Name")->GetComponent<platform::TextInput>();
  RecordingField field;
  Input().SetTextFieldHost(&field);
  Input().TextTyped("x");  // no input has the keyboard yet
  Tap(300, 850);
  EXPECT_EQ(Input().Typing().input, name);
  Input().TextTyped("ミオ");
  Input().TextTyped("ナz");
  Input().KeyDown("Backspace");  // takes a whole letter, not a byte
  Input().KeyDown("1");          // a key that types does not press buttons
  EXPECT_EQ(name->Text(), "ミオナ");
  Input().KeyDown("Return");
  EXPECT_EQ(Input().Typing().input, nullptr);
  EXPECT_EQ(Pressed(), (std::vector<std::string>{"Send"}));
  EXPECT_EQ(field.told, (std::vector<std::string>{"hide", "show ", "hide"}));
  Input().SetTextFieldHost(nullptr);
}

TEST_F(UserInputTest, WhileTheInputMethodComposesItKeepsReturnAndBackspace) {
  auto* name = scene->Find("Name")->GetComponent<platform::TextInput>();
  Tap(300, 850);
  Input().TextTyped("ミ");
  Input().Composing("おな");
  EXPECT_EQ(Input().Typing().composition, "おな");
  Input().KeyDown("Backspace");
  Input().KeyDown("Return");
  EXPECT_EQ(name->Text(), "ミ");
  EXPECT_EQ(Input().Typing().input, name);
  Input().TextTyped("オナ");  // committed: the composition is part of the text now
  EXPECT_EQ(Input().Typing().composition, "");
  EXPECT_EQ(name->Text(), "ミオナ");
  EXPECT_TRUE(Pressed().empty());
}

TEST_F(UserInputTest, TheTextFieldLiesOverTheFocusedInputWithItsTextAndGoesWithTheFocus) {
  RecordingField field;
  scene->Find("Name")->GetComponent<platform::TextInput>()->SetText("ミオ");
  Tap(300, 850);
  Input().SetTextFieldHost(&field);  // told at once, as a window made late is
  EXPECT_EQ(field.rect, (platform::ScreenRect{100, 800, 500, 100}));
  Input().TextTyped("ナ");
  Tap(300, 850);  // the same input again: nothing new to tell
  Tap(1000, 50);  // nothing there: the keyboard goes
  Tap(300, 850);
  scene->Find("Name")->SetActive(false);
  harness.Tick();
  EXPECT_EQ(field.told, (std::vector<std::string>{"show ミオ", "hide", "show ミオナ", "hide"}));
  Input().SetTextFieldHost(nullptr);
}

TEST_F(UserInputTest, TheTextFieldLiesOverAShownInputAndItsTapGivesThatInputTheKeyboard) {
  auto* name = scene->Find("Name")->GetComponent<platform::TextInput>();
  name->SetText("ミオ");
  const platform::ScreenRect at{100, 800, 500, 100}, moved{200, 800, 500, 100};
  RecordingField field;
  Input().SetTextFieldHost(&field);  // told at once where the input is shown
  harness.Tick();                    // nothing moved: nothing more to tell
  EXPECT_EQ(field.laid, (std::vector<std::optional<platform::ScreenRect>>{at}));
  EXPECT_EQ(Input().Typing().input, nullptr) << "shown is not focused";

  Input().FocusInputUnderTextField();  // the player tapped the platform's field
  EXPECT_EQ(Input().Typing().input, name);
  EXPECT_EQ(field.rect, at);
  Input().TextEdited("ミオナ");
  EXPECT_EQ(name->Text(), "ミオナ");
  Input().FocusInputUnderTextField();  // tapped again: it has the keyboard already

  scene->Find("Name")->GetLayout().position[0] += 100;
  harness.Tick();
  Tap(1000, 50);  // elsewhere: the keyboard goes, the input stays shown
  harness.Tick();
  EXPECT_EQ(Input().Typing().input, nullptr);
  scene->Find("Name")->SetActive(false);
  harness.Tick();
  Input().FocusInputUnderTextField();  // a tap on a field already gone
  EXPECT_EQ(Input().Typing().input, nullptr);
  scene->Find("Name")->SetActive(true);
  harness.Tick();

  EXPECT_EQ(field.told, (std::vector<std::string>{"hide", "show ミオ", "hide"}));
  EXPECT_EQ(field.laid,
            (std::vector<std::optional<platform::ScreenRect>>{at, moved, std::nullopt, moved}));
  Input().SetTextFieldHost(nullptr);
}

TEST_F(UserInputTest, TheFocusedInputLosingItsSceneHidesTheTextFieldThenTellsItNoneIsShown) {
  RecordingField field;
  Input().SetTextFieldHost(&field);
  Tap(300, 850);
  harness.Library().Add("Dialog", Dialog);
  harness.Scenes().LoadScene("Dialog");
  harness.Tick();
  EXPECT_EQ(Input().Typing().input, nullptr);
  EXPECT_EQ(field.told, (std::vector<std::string>{"hide", "show ", "hide"}));
  EXPECT_EQ(field.laid, (std::vector<std::optional<platform::ScreenRect>>{
                            platform::ScreenRect{100, 800, 500, 100}, std::nullopt}));
  Input().SetTextFieldHost(nullptr);
}

TEST_F(UserInputTest, TheTextFieldsEditsAreCutToTheInputsLimitAndTheCutTextGoesBack) {
  // Name takes 8 letters, counted in code points: an emoji is one, though
  // it is two units of a page's UTF-16 text and four bytes of UTF-8.
  struct Case {
    const char* edit;
    const char* kept;
    bool toldBack;
  };
  for (const Case& c : {
           Case{"ミオナ", "ミオナ", false},
           Case{"abcdefgh", "abcdefgh", false},
           Case{"abcdefghij", "abcdefgh", true},
           Case{"😀😀😀😀😀😀😀😀😀", "😀😀😀😀😀😀😀😀", true},
           Case{"ミオ\nナ\r", "ミオナ", true},
           Case{"", "", false},
       }) {
    RecordingField field;
    Tap(300, 850);
    Input().SetTextFieldHost(&field);
    field.told.clear();
    Input().TextEdited(c.edit);
    harness.Tick();  // nothing more to tell after a step
    EXPECT_EQ(Input().Typing().input->Text(), c.kept) << c.edit;
    EXPECT_EQ(field.told, c.toldBack ? std::vector<std::string>{"text " + std::string(c.kept)}
                                     : std::vector<std::string>{})
        << c.edit;
    Input().SetTextFieldHost(nullptr);
  }
}

TEST_F(UserInputTest, TheTextFieldsCompositionIsShownAndTheGamesOwnTextReachesTheField) {
  auto* name = scene->Find("Name")->GetComponent<platform::TextInput>();
  RecordingField field;
  Input().SetTextFieldHost(&field);
  Tap(300, 850);
  Input().TextEdited("ミ");
  Input().Composing("おな");
  EXPECT_EQ(Input().Typing().composition, "おな");
  EXPECT_EQ(name->Text(), "ミ");
  Input().Composing("");
  Input().TextEdited("ミオナ");
  EXPECT_EQ(Input().Typing().composition, "");
  name->SetText("ソルメア");  // the game's own, as a record found shows
  harness.Tick();
  Input().TextEdited("");  // emptied in the field
  EXPECT_EQ(name->Text(), "");
  EXPECT_EQ(field.told, (std::vector<std::string>{"hide", "show ", "text ソルメア"}));
  Input().SetTextFieldHost(nullptr);
}

TEST_F(UserInputTest, AnInputThatIsNoLongerShownLosesTheKeyboard) {
  Tap(300, 850);
  ASSERT_NE(Input().Typing().input, nullptr);
  scene->Find("Name")->SetActive(false);
  harness.Tick();
  EXPECT_EQ(Input().Typing().input, nullptr);
  // Its scene going altogether is the same.
  scene->Find("Name")->SetActive(true);
  Tap(300, 850);
  harness.Library().Add("Dialog", Dialog);
  harness.Scenes().LoadScene("Dialog");
  harness.Tick();
  ASSERT_EQ(harness.Scenes().GetScene("Screen"), nullptr);
  EXPECT_EQ(Input().Typing().input, nullptr);
}

TEST_F(UserInputTest, DraggingAListScrollsItWithinItsRowsAndTapsNothing) {
  platform::ScrollView& view = FilledView();
  Input().PointerDown(500, 1300);
  Input().PointerMove(500, 1200);
  Input().PointerMove(500, 1100);
  Input().PointerUp(500, 1100);
  EXPECT_FLOAT_EQ(view.Offset(), 200.0f);
  // Six rows of 100 in a view of 400: at most 200 further.
  view.ScrollBy(5000.0f);
  EXPECT_FLOAT_EQ(view.Offset(), 200.0f);
  view.ScrollBy(-5000.0f);
  EXPECT_FLOAT_EQ(view.Offset(), 0.0f);
  EXPECT_TRUE(Pressed().empty());
}

TEST_F(UserInputTest, TheWheelScrollsTheListUnderThePointerOnly) {
  platform::ScrollView& view = FilledView();
  Input().PointerMove(500, 200);  // over GoBtn
  Input().Wheel(-1.0f);
  EXPECT_FLOAT_EQ(view.Offset(), 0.0f);
  Input().PointerMove(500, 1200);
  Input().Wheel(-1.0f);
  EXPECT_FLOAT_EQ(view.Offset(), 90.0f);
  Input().Wheel(0.5f);
  EXPECT_FLOAT_EQ(view.Offset(), 45.0f);
}

TEST_F(UserInputTest, AnOverlayTakesThePressesOnItAndNothingUnderItIsReached) {
  Bands bands;
  Input().AddOverlay(bands);
  platform::ScrollView& view = FilledView();
  Tap(300, 200);  // the band over GoBtn
  Tap(300, 120);  // GoBtn above the band
  Input().PointerDown(300, 200);
  Input().PointerUp(300, 120);  // off the band: no tap of either
  Input().PointerDown(300, 120);
  Input().PointerUp(300, 200);  // onto the band from GoBtn
  Input().PointerDown(300, 200);
  Input().PointerUp(300, 1200);  // from one band to the other
  EXPECT_EQ(bands.tapped, (std::vector<std::uint64_t>{1}));
  EXPECT_EQ(Pressed(), (std::vector<std::string>{"Go"}));

  Input().PointerDown(500, 1200);  // a drag that starts on the band over the list
  Input().PointerMove(500, 1100);
  Input().PointerUp(500, 1100);
  Input().PointerMove(500, 1200);
  Input().Wheel(-1.0f);
  EXPECT_FLOAT_EQ(view.Offset(), 0.0f) << "the list under the band moved";
}

}  // namespace
