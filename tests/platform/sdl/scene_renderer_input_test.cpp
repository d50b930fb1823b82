// The name input as the window draws it: a name longer than its box scrolls
// while it is typed, so the caret and the newest letters stay in sight.
#include "platform/sdl/SceneRenderer.h"

#include <gtest/gtest.h>

#include "platform/scene/LayoutMath.h"
#include "platform/sdl/FontLookup.h"
#include "platform/sdl/Picture.h"
#include "platform/sdl/SdlFont.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/ui/TextInput.h"
#include "support/EngineHarness.h"
#include "support/TempDir.h"

namespace {

using platform::sdl::Picture;

// Dark pixels (the input's text and caret) in a column range of the box,
// in reference pixels, on a white input.
int DarkPixels(const Picture& shot, const platform::ScreenRect& box, float from, float to) {
  const float scale = static_cast<float>(shot.width) / platform::Layout::ReferenceWidth;
  int dark = 0;
  for (int y = static_cast<int>(box.y * scale); y < static_cast<int>((box.y + box.height) * scale);
       ++y)
    for (int x = static_cast<int>(from * scale); x < static_cast<int>(to * scale); ++x) {
      const platform::Color& c = shot.At(x, y);
      if (c.r + c.g + c.b < 200) ++dark;
    }
  return dark;
}

TEST(SceneRendererInput, ALongNameScrollsToItsCaretWhileTyped) {
  testsupport::EngineHarness harness;
  harness.AddAndLoad("T", R"({"objects": [
      {"name": "Back", "box": [0, 0, 1080, 1920], "color": "#808080"},
      {"name": "Name", "box": [60, 340, 580, 120],
      "color": "#FFFFFF", "input": {"text": "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"}}]})");
  platform::GameObject& object = *harness.Scenes().Find("Name");
  const auto* input = object.GetComponent<platform::TextInput>();
  const platform::ScreenRect box = platform::ScreenRectOf(object);

  platform::sdl::SdlWindow window({.title = "test", .width = 540, .height = 960, .hidden = true});
  platform::sdl::SdlFont font(platform::sdl::FindJapaneseFont());
  platform::sdl::SceneRenderer renderer(window.Renderer(), font, SOLMEA_ASSET_DIR,
                                        window.PixelScale(), 8.0f);
  testsupport::TempDir work;
  std::vector<platform::Scene*> scenes{harness.Scenes().GetScene("T")};
  const auto shoot = [&](const platform::TypingState& typing) {
    renderer.DrawWithEveryPicture(scenes, {}, typing);
    window.SavePng(work.Path() / "shot.png");
    return platform::sdl::ReadPicture(work.Path() / "shot.png");
  };

  // The box keeps a margin of 24 reference pixels on either side of the text.
  const float left = box.x, right = box.x + box.width;

  // Not typing: the name shows from its start, after the margin, and runs
  // out of the box.
  const Picture idle = shoot({});
  EXPECT_EQ(DarkPixels(idle, box, left, left + 18.0f), 0);
  EXPECT_GT(DarkPixels(idle, box, right - 18.0f, right), 0);

  // Typing: the name has scrolled left so that its end and the caret stop
  // before the right margin; its first letters run out on the left.
  const Picture typing = shoot({.input = input, .composition = ""});
  EXPECT_GT(DarkPixels(typing, box, left, left + 18.0f), 0);
  EXPECT_EQ(DarkPixels(typing, box, right - 18.0f, right), 0);
  EXPECT_GT(DarkPixels(typing, box, right - 60.0f, right - 18.0f), 0) << "the caret shows";
}

}  // namespace
