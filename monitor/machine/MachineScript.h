#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// What the simulated machine does at one call of an operation, as a test scripts it.
struct ScriptedCall {
  enum class Outcome {
    Success,   // the operation's normal work
    Cancel,    // cancelled at the machine (code 0 or below), the money taken in given back
    Error,     // an error code with its text, after moving the money given
    LostLink,  // code 1: the link drops and stays down until Connect
    Partial,   // code 27: only part of the amount was paid in
  };

  std::string operation;  // "Charge", "Pay", "Change", "AddChange", "GetLevels", "Connect", ...
  Outcome outcome = Outcome::Success;
  int code = 0;
  std::string text;
  std::optional<std::int32_t> paidIn;   // what went in, when the script says
  std::optional<std::int32_t> paidOut;  // what came out, when the script says
  std::chrono::milliseconds delay{0};   // how long the call takes before it moves any money
  std::chrono::milliseconds replyDelay{0};  // how long it takes to answer once its money moved
  std::filesystem::path until;          // when set, the call waits for this file before it moves any money
  bool repeat = false;                  // the line answers every later call too
  // What a successful call reports in place of its own figures:
  std::optional<std::int32_t> coins;      // CashBoxControl: the coin value in the cash box
  std::optional<std::int32_t> notes;      // CashBoxControl: the note value in the cash box
  std::optional<std::int32_t> remaining;  // CashBoxControl: the change left
  std::optional<std::int32_t> value;      // EmptyCashBox: the value emptied
  std::optional<std::string> levels;      // GetLevels: the levels list, taken as it is
  bool still = false;                     // the call moves no money (CashBoxControl, EmptyCashBox)
};

/// One line of a machine script, or nothing for a blank line or a comment ('#'):
///   <Operation> <ok|cancel|error|lost|partial> [code=N] [paidIn=N] [paidOut=N] [delay_ms=N]
///   [reply_delay_ms=N] [until=<file>] [repeat] [coins=N] [notes=N] [remaining=N] [value=N]
///   [levels=<list>] [still] [text=<the rest of the line>]
/// Throws std::invalid_argument naming what is wrong.
std::optional<ScriptedCall> parseScriptLine(std::string_view line);

/// The lines of a script file; a line that cannot be read is reported in `errors` ("line N:
/// why") and left out.
std::vector<ScriptedCall> parseScript(std::string_view text, std::vector<std::string>& errors);
