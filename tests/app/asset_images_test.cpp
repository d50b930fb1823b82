// Every picture the scenes name is there and is a plain, self-contained SVG file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
const fs::path kAssets = SOLMEA_ASSET_DIR;

void CollectImages(const nlohmann::json& node, std::set<std::string>& out) {
  if (node.is_object()) {
    for (const auto& [key, value] : node.items()) {
      if (key == "image" && value.is_string()) out.insert(value.get<std::string>());
      CollectImages(value, out);
    }
  } else if (node.is_array()) {
    for (const auto& value : node) CollectImages(value, out);
  }
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Empty when the text is a well-formed, self-contained SVG document; otherwise what is wrong with
// it.
std::string SvgProblem(const std::string& text) {
  for (const char* banned :
       {"<script", "<image", "<foreignObject", "<use", "@import", "url(http", "url(data"})
    if (text.find(banned) != std::string::npos) return std::string("contains ") + banned;
  for (size_t at = text.find("href"); at != std::string::npos; at = text.find("href", at + 4)) {
    const size_t quote = text.find_first_of("\"'", at);
    if (quote == std::string::npos || quote + 1 >= text.size() || text[quote + 1] != '#')
      return "refers to something outside the file";
  }
  // Tags must nest properly under a single <svg> root; comments and the XML declaration are
  // skipped.
  std::vector<std::string> open;
  int roots = 0;
  for (size_t pos = text.find('<'); pos != std::string::npos; pos = text.find('<', pos)) {
    if (text.compare(pos, 4, "<!--") == 0) {
      const size_t end = text.find("-->", pos);
      if (end == std::string::npos) return "an unclosed comment";
      pos = end + 3;
      continue;
    }
    const size_t end = text.find('>', pos);
    if (end == std::string::npos) return "an unclosed tag";
    const std::string tag = text.substr(pos + 1, end - pos - 1);
    pos = end + 1;
    if (tag.empty() || tag[0] == '?') continue;
    const bool closing = tag[0] == '/';
    const bool empty = tag.back() == '/';
    const std::string name = tag.substr(
        closing ? 1 : 0, tag.find_first_of(" \t\r\n/", closing ? 1 : 0) - (closing ? 1 : 0));
    if (closing) {
      if (open.empty() || open.back() != name)
        return "</" + name + "> does not close the open element";
      open.pop_back();
    } else {
      if (open.empty()) {
        if (name != "svg") return "the root element is <" + name + ">, not <svg>";
        if (++roots > 1) return "more than one root element";
        if (tag.find("xmlns=\"http://www.w3.org/2000/svg\"") == std::string::npos)
          return "no SVG namespace";
        if (tag.find("viewBox=") == std::string::npos) return "no viewBox";
      }
      if (!empty) open.push_back(name);
    }
  }
  if (roots == 0) return "no <svg> element";
  if (!open.empty()) return "<" + open.back() + "> is never closed";
  return "";
}

TEST(AssetImages, EveryImageNamedByASceneExistsAndIsASelfContainedSvg) {
  std::set<std::string> images;
  for (const auto& entry : fs::directory_iterator(kAssets / "scenes"))
    if (entry.path().extension() == ".json")
      CollectImages(nlohmann::json::parse(ReadAll(entry.path())), images);
  ASSERT_FALSE(images.empty());
  for (const auto& image : images) {
    const fs::path path = kAssets / image;
    ASSERT_TRUE(fs::is_regular_file(path)) << image << " is missing";
    EXPECT_EQ(path.extension(), ".svg") << image;
    EXPECT_EQ(SvgProblem(ReadAll(path)), "") << image;
  }
}

TEST(AssetImages, EveryPictureFileIsASelfContainedSvg) {
  int count = 0;
  for (const char* folder : {"art", "ui"}) {
    if (!fs::is_directory(kAssets / folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(kAssets / folder)) {
      if (entry.path().extension() != ".svg") continue;
      ++count;
      EXPECT_EQ(SvgProblem(ReadAll(entry.path())), "") << entry.path();
    }
  }
  EXPECT_GT(count, 0);
}

TEST(AssetImages, TheCheckCatchesBrokenFiles) {
  const std::string head = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1 1\">";
  EXPECT_EQ(SvgProblem(head + "<!-- ok --><g id=\"a\"><rect/></g></svg>"), "");
  EXPECT_NE(SvgProblem(head + "<g></svg>"), "");
  EXPECT_NE(SvgProblem(head + "<script>x()</script></svg>"), "");
  EXPECT_NE(SvgProblem(head + "<a href=\"http://example.org/\"/></svg>"), "");
  EXPECT_NE(SvgProblem("<html></html>"), "");
}

}  // namespace
