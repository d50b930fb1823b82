#pragma once

#include <iosfwd>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/DriverCommand.h"
#include "app/DriverHost.h"
#include "app/GameApp.h"

namespace platform {
struct TapTaker;
class TapOverlay;
}  // namespace platform

namespace app {

// Plays the game from a script of commands (docs/headless.md): taps by
// handler or object, taps, drags and keys where a player's would land,
// handler calls, frames, waits for the services' answers, state edits and
// JSON dumps. Every command that can change something is followed by one
// 1/60 s frame, so a requested scene load has happened and the new scene
// has started. Input and frames go through a host: the engine's own input
// and clock without a window, the window's events and frame loop in one.
class HeadlessDriver {
 public:
  static constexpr int ExitUnknown = 2;   // unknown command, field or malformed value
  static constexpr int ExitNoTarget = 3;  // nothing to tap, call or type into
  static constexpr int ExitTimedOut = 4;  // settle's answers did not come in time

  // Without a window.
  HeadlessDriver(GameApp& app, std::ostream& out, std::ostream& err);
  HeadlessDriver(GameApp& app, DriverHost& host, std::ostream& out, std::ostream& err);

  // Runs a whole script; returns the process exit status. Interactive runs
  // report errors and carry on.
  int Run(std::istream& in, bool interactive);
  // Runs one command; returns 0 or the exit status of its error.
  int Execute(const DriverCommand& command);

  nlohmann::ordered_json Dump() const;

 private:
  int Fail(int status, const std::string& message);
  int Tap(const std::string& handler);
  int Press(const std::string& objectName);
  int Call(const std::string& handler);
  int Set(const std::string& field, const std::string& value);
  int SaveKey(const std::string& key, const std::string& value);
  int Type(const std::string& text);
  void TapAt(float x, float y);
  void Drag(float fromX, float fromY, float toX, float toY);
  void Frames(std::int32_t count, double elapsedSeconds);
  int Settle(double timeoutSeconds);
  // What takes a tap, for a message; whether an overlay is the ads' banners.
  std::string Describe(const platform::TapTaker& taker) const;
  bool IsBanner(const platform::TapOverlay* overlay) const;
  nlohmann::ordered_json LastTapJson() const;

  GameApp& app_;
  std::unique_ptr<DriverHost> ownHost_;
  DriverHost& host_;
  std::ostream& out_;
  std::ostream& err_;
};

}  // namespace app
