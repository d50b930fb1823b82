/*
 * Forwards text reads and writes to the label on the same object, and switches that label to
 * Japanese line breaking when it is first found.
 */
#include "platform/ui/LineBreakText.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Label.h"

namespace platform {

void LineBreakText::Describe(FieldBinder&) {
  // The text lives in the label; this component only decides how it breaks.
  if (!TargetLabel())
    throw SceneError("scene \"" + Object().OwnerScene().Name() + "\": object \"" + Object().Name() +
                     "\", component \"LineBreakText\": needs a label on the same object");
}

// Keeps the pointer after the first successful lookup, so the rules are set once; a failed lookup
// is tried again on the next call. Describe already triggers this while the scene loads.
Label* LineBreakText::TargetLabel() const {
  if (!label_) {
    label_ = Object().GetComponent<Label>();
    if (label_) label_->SetLineBreakRules(LineBreakRules::Japanese);
  }
  return label_;
}

const std::string& LineBreakText::Text() const {
  // Static, because the returned reference must outlive the call.
  static const std::string none;
  const Label* label = TargetLabel();
  return label ? label->Text() : none;
}

void LineBreakText::SetText(std::string text) {
  if (Label* label = TargetLabel()) label->SetText(std::move(text));
}

void LineBreakText::SetTextIfChanged(std::string_view text) {
  if (Label* label = TargetLabel()) label->SetTextIfChanged(text);
}

std::int32_t LineBreakText::Length() const {
  const Label* label = TargetLabel();
  return label ? label->Length() : 0;
}

}  // namespace platform
