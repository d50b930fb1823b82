#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/scene/Component.h"
#include "platform/scene/Layout.h"
#include "platform/text/TextLayout.h"
#include "platform/ui/MeshBuilder.h"

namespace platform {

// A text label. The game sets its text; size, colour and alignment come from
// scene data. The label turns its text into the mesh the renderer draws: one
// quad per 16-bit unit of the text, in text order, so letter n is vertices
// 4n to 4n + 3 (spaces and line breaks get quads that draw nothing). Lines
// are broken to fit the label's box by words, or by Japanese rules once a
// line-breaking text drives the label; breaks move letters to the next line
// and add no quads. The mesh modifiers on the object rewrite the mesh
// whenever it is rebuilt: a changed text, or a modifier that asks for it,
// marks the mesh dirty, and it is rebuilt before the next frame is drawn.
class Label final : public Component {
 public:
  void Describe(FieldBinder& binder) override;
  void PrepareDraw() override;

  const std::string& Text() const { return text_; }
  void SetText(std::string text);
  // Writes the text only when it differs, into the buffer the label already
  // has, so a label rewritten every frame costs nothing while it stands.
  void SetTextIfChanged(std::string_view text);
  // The text in 16-bit units, as the mesh counts letters.
  std::u16string_view Units() const { return units_; }
  std::int32_t Length() const { return static_cast<std::int32_t>(units_.size()); }

  float Size() const { return size_; }
  const Color& TextColor() const { return color_; }
  const std::string& Align() const { return align_; }
  const std::string& VerticalAlignment() const { return valign_; }

  LineBreakRules Rules() const { return rules_; }
  void SetLineBreakRules(LineBreakRules rules);

  // Asks for the mesh to be rebuilt before the next frame is drawn.
  // The same letters in the same places, recoloured or reshaped in place.
  void MarkMeshDirty() {
    meshDirty_ = true;
    ChangedDrawingWithin();
  }
  // Lays the text out again, for a box whose size has changed.
  void MarkLayoutDirty() {
    layoutDirty_ = meshDirty_ = true;
    ChangedDrawing();
  }
  bool MeshDirty() const { return meshDirty_; }
  // The mesh as the renderer draws it, rebuilt first if it is dirty.
  const MeshBuilder& Mesh();
  // The unit index at which each line of the laid-out text starts.
  std::span<const std::int32_t> LineStarts();

  // The buffers a label is drawn from, handed from a spent label to a new
  // one made in its place (see ComponentRegistry): emptied, with their
  // capacity, so a reloaded scene's labels allocate nothing.
  struct Scratch {
    std::u16string units;
    TextLayout layout;
    std::vector<UIVertex> quads;
    MeshBuilder mesh;
  };
  Scratch TakeScratch();
  void KeepScratch(Scratch scratch);

 private:
  void TextChanged();
  void UpdateLayout();
  void RebuildMesh();

  std::string text_;
  std::u16string units_;
  float size_ = 40.0f;
  Color color_;
  std::string align_ = "center";
  std::string valign_ = "middle";
  LineBreakRules rules_ = LineBreakRules::Words;

  TextLayout layout_;
  std::vector<UIVertex> quads_;  // the laid-out text before the modifiers
  MeshBuilder mesh_;
  bool layoutDirty_ = true;
  bool meshDirty_ = true;
};

}  // namespace platform
