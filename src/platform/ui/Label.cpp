#include "platform/ui/Label.h"

#include <array>

#include "platform/core/Engine.h"
#include "platform/scene/FieldBinder.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/LayoutMath.h"
#include "platform/scene/Scene.h"
#include "platform/text/Utf16.h"
#include "platform/ui/MeshModifier.h"

namespace platform {
namespace {

HorizontalAlign ToHorizontal(std::string_view align) {
  return align == "left"    ? HorizontalAlign::Left
         : align == "right" ? HorizontalAlign::Right
                            : HorizontalAlign::Center;
}

VerticalAlign ToVertical(std::string_view valign) {
  return valign == "top"      ? VerticalAlign::Top
         : valign == "bottom" ? VerticalAlign::Bottom
                              : VerticalAlign::Middle;
}

}  // namespace

void Label::Describe(FieldBinder& binder) {
  binder.Text("text", text_);
  binder.Float("size", size_);
  binder.Colour("color", color_);
  binder.Text("align", align_);
  binder.Text("valign", valign_);
  // A misspelt alignment would only show as a misplaced text; stop the load.
  const auto fail = [&](const char* field, const char* expected) {
    throw SceneError("scene \"" + Object().OwnerScene().Name() + "\": object \"" + Object().Name() +
                     "\", component \"Label\", field \"" + field + "\": expected " + expected);
  };
  if (align_ != "left" && align_ != "center" && align_ != "right")
    fail("align", "left, center or right");
  if (valign_ != "top" && valign_ != "middle" && valign_ != "bottom")
    fail("valign", "top, middle or bottom");
  TextChanged();
}

void Label::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  TextChanged();
}

void Label::SetTextIfChanged(std::string_view text) {
  if (text_ == text) return;
  text_.assign(text);
  TextChanged();
}

void Label::TextChanged() {
  Utf8ToUtf16(text_, units_);
  MarkLayoutDirty();
}

void Label::SetLineBreakRules(LineBreakRules rules) {
  if (rules_ == rules) return;
  rules_ = rules;
  MarkLayoutDirty();
}

Label::Scratch Label::TakeScratch() {
  return {std::move(units_), std::move(layout_), std::move(quads_), std::move(mesh_)};
}

void Label::KeepScratch(Scratch scratch) {
  units_ = std::move(scratch.units);
  layout_ = std::move(scratch.layout);
  quads_ = std::move(scratch.quads);
  mesh_ = std::move(scratch.mesh);
  units_.clear();
  layout_.glyphs.clear();
  layout_.lineStarts.clear();
  quads_.clear();
  mesh_.Clear();
}

void Label::PrepareDraw() {
  if (meshDirty_) RebuildMesh();
}

const MeshBuilder& Label::Mesh() {
  if (meshDirty_) RebuildMesh();
  return mesh_;
}

std::span<const std::int32_t> Label::LineStarts() {
  if (layoutDirty_) UpdateLayout();
  return layout_.lineStarts;
}

void Label::UpdateLayout() {
  const ScreenRect box = ScreenRectOf(Object());
  TextStyle style;
  style.size = size_;
  style.width = box.width;
  style.height = box.height;
  style.align = ToHorizontal(align_);
  style.valign = ToVertical(valign_);
  style.rules = rules_;
  GetEngine().Text().Layout(units_, style, layout_);

  quads_.resize(layout_.glyphs.size() * 4);
  UIVertex vertex;
  vertex.color = color_;
  for (std::size_t i = 0; i < layout_.glyphs.size(); ++i) {
    const PlacedGlyph& g = layout_.glyphs[i];
    const std::array<std::array<float, 4>, 4> corners{{
        {g.x0, g.y0, g.u0, g.v0},
        {g.x1, g.y0, g.u1, g.v0},
        {g.x1, g.y1, g.u1, g.v1},
        {g.x0, g.y1, g.u0, g.v1},
    }};
    for (std::size_t c = 0; c < 4; ++c) {
      vertex.position = {corners[c][0], corners[c][1], 0.0f};
      vertex.uv0 = {corners[c][2], corners[c][3]};
      quads_[i * 4 + c] = vertex;
    }
  }
  layoutDirty_ = false;
}

void Label::RebuildMesh() {
  if (layoutDirty_) UpdateLayout();
  mesh_.Clear();
  mesh_.AddQuads(quads_);
  // In component order, each modifier on what the ones before it left.
  for (const auto& component : Object().Components())
    if (auto* modifier = dynamic_cast<MeshModifier*>(component.get())) modifier->ModifyMesh(mesh_);
  meshDirty_ = false;
}

}  // namespace platform
