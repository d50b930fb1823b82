#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/cloud/SaveTransfer.h"
#include "platform/scene/Component.h"

namespace game {
struct GameTexts;
}
namespace platform {
class Button;
class GameObject;
class Label;
class TextInput;
}  // namespace platform

namespace services {

// The transfer panel, opened over the battle from the option menu: the
// player either makes a code (chooses a password, the save goes up, the
// code is shown to be written down) or restores one (types the code, then
// the password; the whole progress comes back and the battle scene starts
// again on it). One text input serves every step, as on a phone one field
// is typed into at a time.
class TransferPanel final : public platform::Component {
 public:
  explicit TransferPanel(const game::GameTexts& texts) : texts_(texts) {}

  void Describe(platform::FieldBinder& binder) override;
  void Start() override;

  // The shortest and longest password, in characters, as the server takes them.
  static constexpr std::size_t MinPassword = 4;
  static constexpr std::size_t MaxPassword = 32;

 private:
  enum class Step { Choose, MakePassword, RestoreCode, RestorePassword, Waiting, Done };

  void MakeStart();
  void RestoreStart();
  void Ok();
  void Close();

  void Show(Step step, const std::string& promptKey = {});
  void Tell(const std::string& text);
  void TellError(const platform::TransferError& error);
  void Made(const std::optional<platform::TransferError>& error,
            const platform::SaveTransfer::Code& code);
  void Restored(const std::optional<platform::TransferError>& error,
                const platform::SaveTransfer::Restored& restored);
  const std::string& Text(const char* key) const;

  const game::GameTexts& texts_;
  platform::GameObject* choiceObj = nullptr;
  platform::GameObject* entryObj = nullptr;
  platform::Label* promptLabel = nullptr;
  platform::TextInput* entryInput = nullptr;
  platform::Label* messageLabel = nullptr;
  platform::Label* codeLabel = nullptr;
  platform::Button* closeButton = nullptr;

  Step step_ = Step::Choose;
  Step afterWaiting_ = Step::Choose;
  std::string typedCode_;
  // Whether the progress was replaced: closing then starts the battle on it.
  bool restored_ = false;
  // Answers for a panel that has gone are dropped.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace services
