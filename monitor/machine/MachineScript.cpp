/*
 * Turns the text of a machine script into ScriptedCall values, one for each line that is not blank
 * or a comment. parseScript cuts the text into lines and hands each to parseScriptLine. That
 * function reads words with nextWord: first the operation, then an outcome from a fixed word
 * table, then flags and key=value options in any order. Each outcome starts with its default code,
 * options may replace it, and checkCode rejects a code that does not fit the outcome. A bad line
 * throws std::invalid_argument, which parseScript turns into a numbered message before it goes on.
 */
#include "monitor/machine/MachineScript.h"

#include <charconv>
#include <map>
#include <stdexcept>

namespace {

// Built once, on first use; the keys view string literals, so they outlive the map.
const std::map<std::string_view, ScriptedCall::Outcome>& outcomeWords() {
  static const std::map<std::string_view, ScriptedCall::Outcome> words = {
      {"ok", ScriptedCall::Outcome::Success},  {"cancel", ScriptedCall::Outcome::Cancel},
      {"error", ScriptedCall::Outcome::Error}, {"lost", ScriptedCall::Outcome::LostLink},
      {"partial", ScriptedCall::Outcome::Partial}};
  return words;
}

// Leaves `line` starting at the separator after the word, so the rest keeps its leading blank.
// When only blanks are left, it empties `line` and returns an empty word, which ends the option
// loop.
std::string_view nextWord(std::string_view& line) {
  const std::size_t start = line.find_first_not_of(" \t\r");
  if (start == std::string_view::npos) {
    line = {};
    return {};
  }
  line.remove_prefix(start);
  const std::size_t end = line.find_first_of(" \t\r");
  const std::string_view word = line.substr(0, end);
  line.remove_prefix(end == std::string_view::npos ? line.size() : end);
  return word;
}

// The whole text must be the number. from_chars takes no leading blank or '+', and a trailing
// character, an empty value or a value outside int32 (a range error) all throw, naming the key.
std::int32_t number(std::string_view key, std::string_view text) {
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    throw std::invalid_argument(std::string(key) + " is not a whole number: " + std::string(text));
  }
  return value;
}

// Money that went in or came out: the stock holds no negative pieces.
std::int32_t money(std::string_view key, std::string_view text) {
  const std::int32_t value = number(key, text);
  if (value < 0) throw std::invalid_argument(std::string(key) + " is below 0: " + std::string(text));
  return value;
}

// The code each outcome gives when the script names none.
int defaultCode(ScriptedCall::Outcome outcome) {
  switch (outcome) {
    case ScriptedCall::Outcome::LostLink:
      return 1;
    case ScriptedCall::Outcome::Partial:
      return 27;
    default:
      return 0;
  }
}

// Runs after the options, so an explicit code=N is checked as well as a default; "Pay lost code=2"
// fails here, since lost takes only 1.
void checkCode(const ScriptedCall& call) {
  using Outcome = ScriptedCall::Outcome;
  const bool fits = (call.outcome == Outcome::Success && call.code == 0) ||
                    (call.outcome == Outcome::Cancel && call.code <= 0) ||
                    (call.outcome == Outcome::Error && call.code > 1) ||
                    (call.outcome == Outcome::LostLink && call.code == 1) ||
                    (call.outcome == Outcome::Partial && call.code == 27);
  if (!fits) throw std::invalid_argument("code " + std::to_string(call.code) + " does not fit the outcome");
}

}  // namespace

std::optional<ScriptedCall> parseScriptLine(std::string_view line) {
  const std::string_view operation = nextWord(line);
  if (operation.empty() || operation.front() == '#') return std::nullopt;
  ScriptedCall call;
  call.operation = std::string(operation);
  const std::string_view outcome = nextWord(line);
  const auto known = outcomeWords().find(outcome);
  if (known == outcomeWords().end()) throw std::invalid_argument("unknown outcome \"" + std::string(outcome) + "\"");
  call.outcome = known->second;
  // Set before the options so that code=N can replace it; for an error, the default 0 is what the
  // check after the loop catches.
  call.code = defaultCode(call.outcome);
  for (std::string_view word = nextWord(line); !word.empty(); word = nextWord(line)) {
    if (word == "repeat" || word == "still") {
      (word == "repeat" ? call.repeat : call.still) = true;
      continue;
    }
    const std::size_t equals = word.find('=');
    const std::string_view key = word.substr(0, equals);
    if (equals == std::string_view::npos) throw std::invalid_argument("unknown word \"" + std::string(word) + "\"");
    const std::string_view value = word.substr(equals + 1);
    if (key == "text") {
      // The value keeps its blanks, so text= ends the options: for "text=out of order" the word is
      // "text=out" and `line` still holds " of order", giving "out of order".
      call.text = std::string(value) + std::string(line);
      break;
    }
    if (key == "code") {
      call.code = number(key, value);
    } else if (key == "paidIn") {
      call.paidIn = money(key, value);
    } else if (key == "paidOut") {
      call.paidOut = money(key, value);
    } else if (key == "delay_ms") {
      call.delay = std::chrono::milliseconds(number(key, value));
    } else if (key == "reply_delay_ms") {
      call.replyDelay = std::chrono::milliseconds(number(key, value));
    } else if (key == "until") {
      call.until = std::string(value);
    } else if (key == "coins") {
      call.coins = number(key, value);
    } else if (key == "notes") {
      call.notes = number(key, value);
    } else if (key == "remaining") {
      call.remaining = number(key, value);
    } else if (key == "value") {
      call.value = number(key, value);
    } else if (key == "levels") {
      call.levels = std::string(value);
    } else {
      throw std::invalid_argument("unknown option \"" + std::string(key) + "\"");
    }
  }
  // Tested before checkCode so that a missing code gets its own message instead of the general
  // mismatch.
  if (call.outcome == ScriptedCall::Outcome::Error && call.code == 0) throw std::invalid_argument("error needs code=N");
  checkCode(call);
  return call;
}

std::vector<ScriptedCall> parseScript(std::string_view text, std::vector<std::string>& errors) {
  std::vector<ScriptedCall> calls;
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Drops a CR of a CRLF line end; a final newline adds no empty line, since the loop stops once
    // the text is used up.
    if (line.ends_with('\r')) line.remove_suffix(1);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++number;
    try {
      // Blank and comment lines give nothing but are still counted, so the reported numbers match
      // the file's lines.
      if (std::optional<ScriptedCall> call = parseScriptLine(line)) calls.push_back(std::move(*call));
    } catch (const std::invalid_argument& error) {
      errors.push_back("line " + std::to_string(number) + ": " + error.what());
    }
  }
  return calls;
}
