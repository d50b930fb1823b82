#include "services/TransferPanel.h"

#include "platform/cloud/CloudRules.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/FieldBinder.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/PlainPrefs.h"
#include "platform/storage/SaveStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextInput.h"
#include "services/InstallTakeOver.h"
#include "services/TransferSnapshot.h"
#include "session/GameTexts.h"
#include "session/MessageTemplate.h"
#include "session/SceneNames.h"
#include "session/SessionState.h"
#include "session/TextKeys.h"

namespace services {

void TransferPanel::Describe(platform::FieldBinder& b) {
  b.Object("choiceObj", choiceObj);
  b.Object("entryObj", entryObj);
  b.Ref("promptLabel", promptLabel);
  b.Ref("entryInput", entryInput);
  b.Ref("messageLabel", messageLabel);
  b.Ref("codeLabel", codeLabel);
  b.Ref("closeButton", closeButton);
  b.Handler("TransferMakeStart", [this] { MakeStart(); });
  b.Handler("TransferRestoreStart", [this] { RestoreStart(); });
  b.Handler("TransferOk", [this] { Ok(); });
  b.Handler("TransferClose", [this] { Close(); });
}

void TransferPanel::Start() {
  Show(Step::Choose);
  if (!GetEngine().Transfer()) Tell(Text(game::TextKeys::TransferNoServer));
}

const std::string& TransferPanel::Text(const char* key) const {
  return texts_.Get(key, game::Session().EigoF);
}

void TransferPanel::Show(Step step, const std::string& promptKey) {
  step_ = step;
  const bool entry =
      step == Step::MakePassword || step == Step::RestoreCode || step == Step::RestorePassword;
  choiceObj->SetActive(step != Step::Waiting && GetEngine().Transfer());
  entryObj->SetActive(entry);
  if (entry) {
    promptLabel->SetText(Text(promptKey.c_str()));
    entryInput->SetText("");
  }
  // A request on its way must end here: its answer may spend the code.
  closeButton->SetInteractable(step != Step::Waiting);
}

void TransferPanel::Tell(const std::string& text) { messageLabel->SetText(text); }

void TransferPanel::MakeStart() {
  codeLabel->SetText("");
  Tell("");
  Show(Step::MakePassword, game::TextKeys::TransferMakePrompt);
}

void TransferPanel::RestoreStart() {
  codeLabel->SetText("");
  Tell("");
  Show(Step::RestoreCode, game::TextKeys::TransferCodePrompt);
}

void TransferPanel::Ok() {
  platform::SaveTransfer* transfer = GetEngine().Transfer();
  if (!transfer) return;
  const std::string typed = entryInput->Text();
  if (step_ == Step::RestoreCode) {
    if (typed.empty()) return;
    typedCode_ = typed;
    Tell("");
    Show(Step::RestorePassword, game::TextKeys::TransferPasswordPrompt);
    return;
  }
  // A tab or another control character cannot be written down beside the
  // code, so it is refused here before anything is sent.
  const auto length = platform::CountPlainCodePoints(typed);
  if (!length) {
    Tell(Text(game::TextKeys::TransferPasswordPlain));
    return;
  }
  if (static_cast<std::size_t>(*length) < MinPassword ||
      static_cast<std::size_t>(*length) > MaxPassword) {
    Tell(Text(game::TextKeys::TransferPasswordBounds));
    return;
  }
  afterWaiting_ = step_;
  Show(Step::Waiting);
  Tell(Text(game::TextKeys::TransferSending));
  std::weak_ptr<bool> alive = alive_;
  if (afterWaiting_ == Step::MakePassword) {
    const auto snapshot = TransferSnapshot::Take(GetEngine().Save(), GetEngine().Prefs());
    transfer->Make(typed, snapshot, [this, alive](const auto& error, auto code) {
      if (alive.lock()) Made(error, code);
    });
    return;
  }
  transfer->Restore(typedCode_, typed, [this, alive](const auto& error, auto restored) {
    if (alive.lock()) Restored(error, restored);
  });
}

void TransferPanel::Made(const std::optional<platform::TransferError>& error,
                         const platform::SaveTransfer::Code& code) {
  if (error) {
    TellError(*error);
    Show(afterWaiting_, game::TextKeys::TransferMakePrompt);
    return;
  }
  platform::LogInfo("transfer: a code was made");
  Show(Step::Done);
  codeLabel->SetText(code.code);
  Tell(game::FillTemplate(Text(game::TextKeys::TransferMade),
                          {{"days", std::to_string(code.expiresInDays)}}));
}

void TransferPanel::Restored(const std::optional<platform::TransferError>& error,
                             const platform::SaveTransfer::Restored& restored) {
  if (error) {
    TellError(*error);
    Show(Step::RestoreCode, game::TextKeys::TransferCodePrompt);
    return;
  }
  platform::SaveStore& store = GetEngine().Save();
  platform::PlainPrefs& prefs = GetEngine().Prefs();
  if (!TransferSnapshot::Apply(restored.save, store, prefs)) {
    // The code is spent by now; the save it held is of no version we know.
    platform::LogError("transfer: the restored save has a layout this version does not understand");
    Tell(Text(game::TextKeys::TransferUnreadable));
    Show(Step::Choose);
    return;
  }
  TakeOverInstall(restored.install);
  store.Flush();
  prefs.Flush();
  platform::LogInfo("transfer: the save was restored");
  restored_ = true;
  Show(Step::Done);
  Tell(Text(game::TextKeys::TransferRestored));
}

void TransferPanel::TellError(const platform::TransferError& error) {
  using Kind = platform::TransferError::Kind;
  platform::LogWarning("transfer: " + error.message);
  switch (error.kind) {
    case Kind::Refused: Tell(Text(game::TextKeys::TransferRefused)); break;
    case Kind::TooManyTries: Tell(Text(game::TextKeys::TransferTooManyTries)); break;
    case Kind::Invalid: Tell(Text(game::TextKeys::TransferPasswordBounds)); break;
    case Kind::Unavailable: Tell(Text(game::TextKeys::TransferUnavailable)); break;
  }
}

void TransferPanel::Close() {
  if (step_ == Step::Waiting) return;
  // The battle scene starts again on the restored progress, as after a launch.
  if (restored_) {
    GetEngine().Scenes().LoadScene(game::SceneNames::Main);
    return;
  }
  GetEngine().Scenes().UnloadScene(game::SceneNames::Transfer);
}

}  // namespace services
