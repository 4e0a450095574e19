/*
 * Analyses the controller's text log line by line. ParseTextLog drops an opening byte-order mark
 * and over-long lines, ParseLine upper-cases each payload and dispatches on its first word, and
 * the On* handlers fill the counters in `dolm`. The family set by a VELDRAS, MORVANTILE or NODRIX
 * line, or by a C_GETNETWORK response, chooses between two event and command grammars. Operations
 * are timed between StartOperation and EndOperation through the shared busy flag and start ticks.
 * WriteReport prints everything in a fixed section order.
 */
#include "suite/devlogs/DOLM.h"

#include <algorithm>
#include <numeric>

#include "platform/CLocaleFormat.h"
#include "suite/devlogs/DistinctList.h"
#include "suite/devlogs/SaturatingSum.h"
#include "suite/devlogs/TextLineReader.h"
#include "suite/links/machine/FieldRecord.h"

namespace {

constexpr std::size_t kLongestName = 99;
constexpr std::size_t kLongestText = 199;
constexpr std::size_t kLongestDates = 39;
constexpr std::size_t kLongestVersions = 49;
constexpr std::size_t kLongestIdentity = 20;
constexpr std::size_t kStampLength = 8;
constexpr std::size_t kTrimmedOperations = 10;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Errors stored under the key "50" are counted but left out of the report's Errors list.
constexpr std::string_view kHiddenError = "50";

std::string RemoveChar(std::string_view text, char c) {
  std::string result;
  for (const char character : text) {
    if (character != c) result += character;
  }
  return result;
}

// Piece `index` of the text cut at every `separator`; "" when there is none.
std::string piece(std::string_view text, char separator, std::size_t index) {
  return FieldRecord::Of(text, separator).text(index);
}

// Only a-z and A-Z change: the log is Windows-1252, whose letters above 127 stay as written.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The controller's amounts are 32-bit: a sum past their range wraps as it does there.
void addCents(std::int32_t& amount, std::int64_t cents) {
  // Adding through uint32 keeps the wrap defined: 2147483600 plus 100 cents becomes -2147483596.
  amount = static_cast<std::int32_t>(static_cast<std::uint32_t>(amount) + static_cast<std::uint32_t>(cents));
}

// The tick count of the line's time stamp: the number after its first '-'.
std::int64_t ticksOf(std::string_view line) {
  const std::size_t dash = line.find('-');
  return dash == std::string_view::npos ? 0 : atoiValue(line.substr(dash + 1));
}

double seconds(double milliseconds) { return milliseconds / 1000.0; }

}  // namespace

DOLM::DOLM(std::string tracePath, AnalysisNotifier* noticeTarget) : Ana(std::move(tracePath), noticeTarget) {
  // The log is always text: no first byte may send it to the binary reader.
  Reset();
  ParseTextLog();
}

void DOLM::Reset() {
  Ana::Reset();
  dolm = {};
}

void DOLM::ParseTextLog() {
  TextLineReader reader(path);
  std::string line;
  bool firstLine = true;
  bool inLongLine = false;
  while (reader.next(line)) {
    if (firstLine && line.starts_with(kByteOrderMark)) line.erase(0, kByteOrderMark.size());
    firstLine = false;
    // A cut line is skipped together with every following piece of it. inLongLine stays set while
    // the reader keeps cutting, and the piece after the last cut, the line's tail, is skipped as
    // well.
    const bool cut = reader.wasCut();
    if (inLongLine || cut) {
      inLongLine = cut;
      continue;
    }
    ParseLine(line);
  }
}

// The payload follows the time stamp and its blank; a line without a blank is all payload,
// less a leading '='. The payload is upper-cased in the line itself, so the rules that cut
// the whole line see it upper-cased too.
void DOLM::ParseLine(std::string& line) {
  const std::size_t blank = line.find(' ');
  // For example, "=SN:1234" has no blank, so its payload starts at index 1; a line with neither a
  // blank nor a leading '=' is upper-cased whole.
  const std::size_t payloadAt = blank != std::string::npos ? blank + 1 : line.starts_with('=') ? 1 : 0;
  std::transform(line.begin() + static_cast<std::ptrdiff_t>(payloadAt), line.end(),
                 line.begin() + static_cast<std::ptrdiff_t>(payloadAt), upper);
  const FieldRecord tokens = FieldRecord::Of(std::string_view(line).substr(payloadAt), ' ');
  if (tokens.count() == 0) return;
  const std::string_view keyword = tokens.field(0);
  if (keyword == "VELDRAS") {
    dolm.family = kVeldras;
    // Veldras and Morvantile lines replace the version text, cut to 49 characters. Nodrix lines
    // pass theirs to AddToDistinctList instead.
    dolm.versionText = tokens.text(1).substr(0, kLongestVersions);
  } else if (keyword == "MORVANTILE") {
    dolm.family = kMorvantile;
    dolm.versionText = tokens.text(2).substr(0, kLongestVersions);
  } else if (keyword == "NODRIX") {
    dolm.family = kNodrix;
    AddToDistinctList(dolm.versionText, tokens.field(1), kLongestVersions);
  } else if (keyword == "CMD") {
    // Veldras logs name the command in the fourth token, and no amount is read for them. The other
    // families go through OnReceivedCommand, which also reads the payments.
    if (tokens.field(1) == "RECEIVED:") {
      if (dolm.family == kVeldras) {
        AddCount(dolm.commands, tokens.field(3), "");
      } else {
        OnReceivedCommand(tokens);
      }
    } else if (tokens.field(1) == "RESPONSE:") {
      OnCommandResponse(line);
    }
  } else if (keyword == "RAISEEVENT") {
    if (dolm.family == kVeldras) {
      OnVeldrasEvent(tokens, line);
    } else {
      OnEvent(tokens, line);
    }
  } else if (keyword == "RESPONSE") {
    OnResponse(tokens, line);
  } else if (keyword == "TOTAL") {
    OnCycleTotals(tokens);
  } else if (keyword == "SMART") {
    (tokens.field(1) == "HOPPER" ? dolm.coinCycles : dolm.noteCycles) = tokens.number(4);
  } else if (keyword == "CASHBOX") {
    const int box = tokens.number(1);
    if (box >= 0 && static_cast<std::size_t>(box) < kCashBoxes) ++dolm.cashBoxErrors[static_cast<std::size_t>(box)];
  } else if (keyword.starts_with("SN:")) {
    // The serial is the rest of the keyword after "SN:", up to 20 characters, and it is upper-case
    // because the payload was.
    dolm.serialText = keyword.substr(3, kLongestIdentity);
  } else if (keyword.starts_with("MI:")) {
    dolm.machineIdText = keyword.substr(3, kLongestIdentity);
  } else if (keyword == "DATE") {
    AddToDistinctList(dolm.dateText, tokens.field(1), kLongestDates);
  } else if (keyword == "USB") {
    if (tokens.field(1) == "RESET") AddCount(dolm.errors, "USB", "USB Reset");
  }
}

// "CMD RECEIVED: <number> <name> <arguments>": the payments carry their amounts in cents.
void DOLM::OnReceivedCommand(const FieldRecord& tokens) {
  const std::string_view name = tokens.field(2);
  // The command is counted before its arguments are read, so a payment whose flag field does not
  // match still adds to the count but not to the amount.
  DolmEntry& entry = AddCount(dolm.commands, name, "");
  if (name == "C_TOTALIZE") {
    std::string joined;
    // The arguments are joined without their blanks before the split at '|'. The second field's
    // amount is added only when the third field begins with '1'.
    for (std::size_t k = 3; k < tokens.count(); ++k) joined += tokens.field(k);
    const FieldRecord totalize = FieldRecord::Of(joined, '|');
    if (totalize.field(2).starts_with('1')) addCents(entry.amount, totalize.number(1));
  } else if (name == "C_PAY") {
    const FieldRecord pay = FieldRecord::Of(tokens.field(3), '|');
    // A C_PAY adds its second field's amount only when the third field begins with '0'.
    if (pay.field(2).starts_with('0')) addCents(entry.amount, pay.number(1));
  } else if (name == "C_PAYSPECIFIC") {
    const FieldRecord pay = FieldRecord::Of(tokens.field(3), '|');
    // C_PAYSPECIFIC pairs a comma list of values with a comma list of counts, taken only when the
    // fourth field begins with '0'. For example, "500,200" and "2,1" add 1200 cents.
    if (!pay.field(3).starts_with('0')) return;
    const FieldRecord values = FieldRecord::Of(pay.field(1), ',');
    const FieldRecord counts = FieldRecord::Of(pay.field(2), ',');
    for (std::size_t k = 0; k < values.count(); ++k) {
      addCents(entry.amount, static_cast<std::int64_t>(values.number(k)) * counts.number(k));
    }
  }
}

// "CMD RESPONSE: ...|status|code|text": status 0 reports an error; a failed network query
// shows a controller of the NODRIX family, whose version stands in field 13.
void DOLM::OnCommandResponse(const std::string& line) {
  const FieldRecord fields = FieldRecord::Of(line, '|');
  // The status is the second '|' field with its '#' removed. "0" marks an error, which is counted
  // under the code in the third field.
  if (RemoveChar(fields.field(1), '#') == "0") {
    if (fields.count() >= 3) AddCount(dolm.errors, fields.field(2), fields.field(3));
  } else if (fields.field(0).find("C_GETNETWORK") != std::string_view::npos) {
    dolm.family = kNodrix;
    if (fields.count() >= 14) {
      AddToDistinctList(dolm.versionText, platform::formatC("V%s", RemoveChar(fields.field(13), '#').c_str()),
                        kLongestVersions);
    }
  }
}

void DOLM::OnResponse(const FieldRecord& tokens, const std::string& line) {
  // The command code is the second '|' piece of the second token with '$' removed; responses to
  // command "69" are never counted as errors.
  const std::string command = RemoveChar(piece(tokens.field(1), '|', 1), '$');
  const FieldRecord fields = FieldRecord::Of(line, '|');
  if (RemoveChar(fields.field(1), '#') == "0" && command != "69") {
    AddCount(dolm.errors, fields.field(2), RemoveChar(fields.field(3), '#'));
  }
}

void DOLM::OnCycleTotals(const FieldRecord& tokens) {
  // A COINS line sets the coin cycles from the fourth token. Any other line sets the note cycles,
  // summed over tokens four to seven when there are at least five, so "10 20 30 40" gives 100.
  if (tokens.field(2) == "COINS:") {
    dolm.coinCycles = tokens.number(3);
    return;
  }
  dolm.noteCycles = tokens.number(3);
  if (tokens.count() >= 5) {
    dolm.noteCycles =
        static_cast<std::int64_t>(tokens.number(3)) + tokens.number(4) + tokens.number(5) + tokens.number(6);
  }
}

void DOLM::OnVeldrasEvent(const FieldRecord& tokens, const std::string& line) {
  const std::string_view type = tokens.field(1);
  if (type == "ERROR" || type == "WARNING" || type == "WARNINGSYNC") {
    // For example, in "12:00:01-345 RAISEEVENT ERROR (12-DOOR OPEN)" the code is "12", found
    // between '(' and the token's first '-'. The text is the third '-' piece of the line before
    // its first ')', which is "DOOR OPEN".
    const std::string code = piece(piece(tokens.field(2), '-', 0), '(', 1);
    const std::string text = piece(piece(line, ')', 0), '-', 2);
    AddCount(type == "ERROR" ? dolm.errors : dolm.warnings, code, text);
  } else if (type == "STATECHANGE") {
    // Veldras reads the state from the third token. A missing or zero state ends a running
    // operation without timing it, and state 7 starts one when none runs.
    if ((!tokens.has(2) || tokens.number(2) == 0) && dolm.busy) {
      dolm.busy = false;
    } else if (tokens.number(2) == 7 && !dolm.busy) {
      StartOperation(ticksOf(line));
    }
  } else if (type == "DISABLED" && dolm.busy) {
    EndOperation(line, ticksOf(line));
  }
}

// An operation runs from a state change to state 7 to the next "disabled" event; the first
// value event after a "disabled" one marks an operation that moved money.
void DOLM::OnEvent(const FieldRecord& tokens, const std::string& line) {
  const std::string_view type = tokens.field(1);
  if (type == "WARNING") {
    const std::string code = piece(piece(tokens.field(2), '-', 0), '(', 1);
    // The text runs from the first '-' after the line's first '(' up to the next ')'.
    const std::string text = piece(piece(piece(line, '(', 1), '-', 1), ')', 0);
    AddCount(dolm.warnings, code, text);
  } else if (type == "DISABLED") {
    // The disabled reason is the third token up to its first ','. Its number after '(' counts as
    // an error when it is non-zero.
    const FieldRecord reason = FieldRecord::Of(piece(tokens.field(2), ',', 0), '(');
    if (reason.number(1) != 0) AddCount(dolm.errors, reason.field(1), piece(piece(line, '(', 1), ',', 1));
    if (dolm.busy) EndOperation(line, ticksOf(line));
    // The flag is set on every disabled event, running operation or not, so the next value event
    // counts one movement.
    dolm.movementPending = true;
  } else if (type == "STATECHANGE") {
    // Here the state is the fifth token, and a zero or missing eighth token ends a running
    // operation untimed. The count checks stop short lines from reading absent tokens.
    if ((tokens.count() < 8 || tokens.number(7) == 0) && dolm.busy) {
      dolm.busy = false;
    } else if (tokens.count() > 4 && tokens.number(4) == 7 && !dolm.busy) {
      StartOperation(ticksOf(line));
    }
  } else if ((type == "VALUEIN" || type == "VALUEOUT" || type == "VALUETOCB") && dolm.movementPending) {
    ++dolm.operationsWithMovement;
    dolm.movementPending = false;
  }
}

void DOLM::StartOperation(std::int64_t ticks) {
  dolm.busy = true;
  dolm.startTicks = ticks;
}

void DOLM::EndOperation(const std::string& line, std::int64_t ticks) {
  const std::int64_t duration = ticks - dolm.startTicks;
  dolm.busy = false;
  addSaturating(dolm.totalTime, duration);
  ++dolm.operationCount;
  const std::string stamp = line.substr(0, kStampLength);
  if (duration > dolm.maxTime) {
    dolm.maxTime = duration;
    dolm.maxTimeText = stamp;
  }
  // minTime starts at kNoMinimumYet, so the first duration below it becomes the minimum; a stored
  // 0 is also replaced by the next duration.
  if (duration < dolm.minTime || dolm.minTime == 0) {
    dolm.minTime = duration;
    dolm.minTimeText = stamp;
  }
  dolm.durations.push_back(duration);
}

DolmEntry& DOLM::AddCount(DolmTable& table, std::string_view key, std::string_view text) {
  const std::string name(key.empty() ? "C_INTERNAL" : key.substr(0, kLongestName));
  // try_emplace keeps the text first seen for a key, so later lines only add to the count. Names
  // are cut to 99 characters and texts to 199.
  const auto [position, added] = table.try_emplace(name, DolmEntry{name, std::string(text.substr(0, kLongestText)), 0, 0});
  ++position->second.count;
  return position->second;
}

void DOLM::WriteReport() {
  output->Clear();
  WriteIdentity();
  WriteEntries("Errors", dolm.errors, kHiddenError);
  WriteCashBoxErrors();
  WriteEntries("Avisos", dolm.warnings, {});
  WriteCommands();
  WriteLine("");
  WriteOperationTimes();
  if (dolm.operationsWithMovement >= 1) {
    WriteLine(
        platform::formatC("    Operations with movement = %lld", static_cast<long long>(dolm.operationsWithMovement)));
  }
}

void DOLM::WriteIdentity() {
  WriteLine(platform::formatC("DOLM Version %i", dolm.family));
  if (!dolm.dateText.empty()) WriteLine("Date " + dolm.dateText);
  if (!dolm.versionText.empty()) WriteLine("Version " + dolm.versionText);
  if (!dolm.serialText.empty()) WriteLine("Morvantile SN: " + dolm.serialText);
  if (!dolm.machineIdText.empty()) WriteLine("Machine ID: " + dolm.machineIdText);
  if (dolm.coinCycles != 0) {
    WriteLine(platform::formatC("Total Coin cicles: %lld", static_cast<long long>(dolm.coinCycles)));
  }
  if (dolm.noteCycles != 0) {
    WriteLine(platform::formatC("Total Note cicles: %lld", static_cast<long long>(dolm.noteCycles)));
  }
}

// "<count> (<name> - <Text>)", the text's first character as written and the rest in lower
// case; an empty text ends the line after the dash, as the log's own tools print it.
void DOLM::WriteEntries(const char* title, const DolmTable& table, std::string_view hiddenName) {
  if (table.empty()) return;
  WriteLine("");
  WriteLine(title);
  for (const auto& [name, entry] : table) {
    // An empty hiddenName hides nothing, since AddCount stores an empty key as "C_INTERNAL".
    if (name == hiddenName) continue;
    // For example, count 3 with name "E12" and text "DOOR OPEN" gives CountText's 6-wide count
    // followed by " (E12 - Door open)".
    std::string line = CountText(entry.count, 6) + " (" + entry.name + " - ";
    if (!entry.text.empty()) {
      line += entry.text.front();
      std::transform(entry.text.begin() + 1, entry.text.end(), std::back_inserter(line), lower);
      line += ')';
    }
    WriteLine(line);
  }
}

void DOLM::WriteCashBoxErrors() {
  if (std::ranges::none_of(dolm.cashBoxErrors, [](std::int64_t count) { return count > 0; })) return;
  WriteLine("");
  WriteLine("Errors caixons");
  for (std::size_t box = 0; box < kCashBoxes; ++box) {
    if (dolm.cashBoxErrors[box] > 0) {
      WriteLine(
          platform::formatC("%s CashBox %zu is not detected.", CountText(dolm.cashBoxErrors[box], 6).c_str(), box));
    }
  }
}

// Amounts end in the euro sign of Windows-1252 (byte 0x80), like every report line.
void DOLM::WriteCommands() {
  if (dolm.commands.empty()) return;
  WriteLine("");
  WriteLine("Comandes");
  for (const auto& [name, entry] : dolm.commands) {
    const long long count = entry.count;
    // A command that moved no money, or whose amounts summed to exactly zero, prints without an
    // amount.
    if (entry.amount != 0) {
      WriteLine(platform::formatC("        %-25s %4lld     %0.2f\x80", entry.name.c_str(), count, entry.amount / 100.0));
    } else {
      WriteLine(platform::formatC("        %-25s %4lld", entry.name.c_str(), count));
    }
  }
}

// The mean without the ten shortest and ten longest operations, once more than twenty ran.
void DOLM::WriteOperationTimes() {
  // Nothing is printed until an operation has been timed, which also keeps the means from dividing
  // by zero.
  if (dolm.operationCount <= 0) return;
  std::sort(dolm.durations.begin(), dolm.durations.end());
  // With 25 durations, indices 10 to 14 are kept: their saturated sum is divided by 5. Exactly
  // twenty durations print no trimmed mean.
  if (dolm.durations.size() > 2 * kTrimmedOperations) {
    const auto first = dolm.durations.begin() + kTrimmedOperations;
    const auto last = dolm.durations.end() - kTrimmedOperations;
    const auto kept = static_cast<long long>(last - first);
    const double sum = static_cast<double>(std::accumulate(first, last, std::int64_t{0}, saturatingSum));
    WriteLine(platform::formatC("    Time operacion percentile(10) = %0.2fs (%lld)", seconds(sum / kept), kept));
  }
  const double total = static_cast<double>(dolm.totalTime);
  WriteLine(platform::formatC("    Average time operacion = %0.2fs (%lld)", seconds(total / dolm.operationCount),
                              static_cast<long long>(dolm.operationCount)));
  WriteLine(
      platform::formatC("    Maximum time operacion = %0.2fs (%s)", seconds(dolm.maxTime), dolm.maxTimeText.c_str()));
  WriteLine(
      platform::formatC("    Minimum time operacion = %0.2fs (%s)", seconds(dolm.minTime), dolm.minTimeText.c_str()));
}
