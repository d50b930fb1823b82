// Fixed texts of scene data taken from the text files: the language EigoF
// chooses, rows made from templates included, and keys checked at load.
#include "presentation/TextKey.h"

#include <gtest/gtest.h>

#include "platform/scene/SceneBuilder.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextInput.h"
#include "session/GameTexts.h"
#include "session/SessionState.h"
#include "support/EngineHarness.h"

namespace {

class TextKeyTest : public ::testing::Test {
 protected:
  TextKeyTest()
      : texts{platform::TextTable::FromJson(R"({"close": "閉じる", "name": "名前"})", "ja"),
              platform::TextTable::FromJson(R"({"close": "Close", "name": "Name"})", "en")} {
    game::Session() = game::SessionState{};
    harness.Registry().Register("TextKey",
                                [this] { return std::make_unique<presentation::TextKey>(texts); });
    harness.Library().Add("T", R"({"objects": [
        {"name": "Close", "label": {"text": ""},
         "components": [{"type": "TextKey", "fields": {"key": "close"}}]},
        {"name": "Name", "input": {"placeholder": ""},
         "components": [{"type": "TextKey", "fields": {"key": "name"}}]},
        {"name": "Rows"}],
      "templates": [{"name": "Row", "label": {"text": ""},
         "components": [{"type": "TextKey", "fields": {"key": "close"}}]}]})");
  }
  ~TextKeyTest() override { game::Session() = game::SessionState{}; }

  std::string LabelText(const char* name) {
    return harness.Scenes().Find(name)->GetComponent<platform::Label>()->Text();
  }

  game::GameTexts texts;
  testsupport::EngineHarness harness;
};

TEST_F(TextKeyTest, LabelsInputsAndTemplateRowsSpeakTheChosenLanguage) {
  for (bool english : {false, true}) {
    game::Session().EigoF = english;
    harness.Scenes().LoadScene("T");
    harness.Tick();
    EXPECT_EQ(LabelText("Close"), english ? "Close" : "閉じる");
    EXPECT_EQ(harness.Scenes().Find("Name")->GetComponent<platform::TextInput>()->Placeholder(),
              english ? "Name" : "名前");
    // A row made during a frame is in the right language before any draw.
    platform::Scene& scene = *harness.Scenes().GetScene("T");
    platform::GameObject& row = scene.Instantiate("Row", scene.Find("Rows"));
    EXPECT_EQ(row.GetComponent<platform::Label>()->Text(), english ? "Close" : "閉じる");
  }
}

TEST_F(TextKeyTest, AKeyMissingInALanguageStopsTheLoadNamingIt) {
  texts.en = platform::TextTable::FromJson(R"({"name": "Name"})", "en");
  harness.Library().Add("Bad", R"({"objects": [{"name": "Close", "label": {"text": ""},
      "components": [{"type": "TextKey", "fields": {"key": "close"}}]}]})");
  try {
    harness.Scenes().Validate("Bad");
    FAIL() << "the load went through";
  } catch (const platform::SceneError& error) {
    EXPECT_NE(std::string(error.what()).find("\"Close\""), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find("\"close\""), std::string::npos) << error.what();
  }
}

}  // namespace
