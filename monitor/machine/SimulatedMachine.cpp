/*
 * Plays a cash machine in software. Each money operation first refuses when disconnected, then
 * takes its scripted line from nextCall, moves money through the MachineStock, and ends in finish.
 * finish sets the error fields, rewrites the stock file atomically with a copy of the ledger line,
 * then appends and syncs that line to the ledger, so the stock is always written before the
 * ledger. On construction the stock is read back, and completeLedger appends the copied line when
 * the ledger lacks it; ledgerLines_ tracks the ledger's line count throughout. GetLevels never
 * reaches finish, since a reading writes neither file.
 */
#include "monitor/machine/SimulatedMachine.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

#include "platform/AtomicFile.h"

namespace {

// Codes for refusals the simulation makes on its own, as opposed to the codes a script line names.
constexpr int kNoChange = 11;
constexpr int kUnknownLevelKind = 12;
constexpr int kUnknownControlMode = 13;

// Text of the disconnected refusal, also used by Connect when a failing line names no text.
const char* const kNotConnected = "Sin conexión con la máquina";
// Begins the stock file's copy of the ledger line of the last call that moved money.
const char* const kLastMovement = "# last movement: ";
const char* const kNoChangeText = "No hay cambio suficiente";

// Copies the file's bytes through its stream buffer; a missing file copies nothing and gives an
// empty string, which the callers then treat as no stock and no ledger lines.
std::string readWhole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The text a failure gives when the script names none.
std::string defaultText(const ScriptedCall& call) {
  // Any outcome not listed here, whatever its kind, gets the generic machine error text.
  switch (call.outcome) {
    case ScriptedCall::Outcome::Cancel:
      return "Operación cancelada";
    case ScriptedCall::Outcome::LostLink:
      return "Se ha perdido la conexión con la máquina";
    case ScriptedCall::Outcome::Partial:
      return "Pago parcial";
    default:
      return "Error de la máquina";
  }
}

// Appends one line and syncs it, so the line outlives a crash of the program right after.
bool appendSynced(const std::filesystem::path& file, const std::string& line) {
  // O_APPEND puts every write at the current end of the file; mode 0600 applies only when the call
  // creates the file.
  const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // A short write counts as a failure, but the descriptor is still synced and closed below.
  const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  const bool synced = ::fsync(fd) == 0;
  // close is evaluated first, so the descriptor is released whatever the write and sync gave; all
  // three must succeed for true.
  return ::close(fd) == 0 && written && synced;
}

}  // namespace

// The stock starts as MachineStock::filled() and is replaced only when the stock file parses. The
// script is copied into a deque so nextCall can erase lines anywhere in it.
SimulatedMachine::SimulatedMachine(std::filesystem::path folder, std::vector<ScriptedCall> script,
                                   MoneyMoved moneyMoved)
    : folder_(std::move(folder)),
      stock_(MachineStock::filled()),
      script_(script.begin(), script.end()),
      moneyMoved_(std::move(moneyMoved)) {
  // Without an error_code argument, create_directories throws if the folder cannot be made, so
  // construction fails before any file is read.
  std::filesystem::create_directories(folder_);
  const std::string stock = readWhole(stockFile(folder_));
  if (std::optional<MachineStock> kept = MachineStock::fromText(stock)) stock_ = *kept;
  const std::string ledger = readWhole(ledgerFile(folder_));
  ledgerLines_ = static_cast<std::uint64_t>(std::count(ledger.begin(), ledger.end(), '\n'));
  completeLedger(stock);
}

// The stock file ends with the ledger line of the last call that moved money: written in one
// piece with the stock, it is what the machine did. A ledger the program died before adding
// that line to gets it now, so the ledger always tells what the stock holds.
void SimulatedMachine::completeLedger(const std::string& stock) {
  // rfind takes the last marker, the copy written by the most recent finish.
  const std::size_t start = stock.rfind(kLastMovement);
  if (start == std::string::npos) return;
  const std::string line = stock.substr(start + std::strlen(kLastMovement));
  // strtoull reads the line's leading number. Only a copy numbered exactly one past the ledger's
  // count is missing: with 4 ledger lines, a copy starting "5 " is appended, while one starting "4
  // " is already there and is skipped.
  if (std::strtoull(line.c_str(), nullptr, 10) != ledgerLines_ + 1) return;
  // When the append fails the count is left as it is, so the next finish numbers its own line as
  // this one's would have been.
  if (appendSynced(ledgerFile(folder_), line)) ++ledgerLines_;
}

// Locked because this may run on any thread while the machine's thread reads and erases lines in
// nextCall.
void SimulatedMachine::script(ScriptedCall call) {
  const std::lock_guard<std::mutex> lock(scriptMutex_);
  script_.push_back(std::move(call));
}

ScriptedCall SimulatedMachine::nextCall(std::string_view operation) {
  ScriptedCall call;
  call.operation = std::string(operation);
  {
    const std::lock_guard<std::mutex> lock(scriptMutex_);
    // Takes the first line naming this operation, so lines for different operations can interleave
    // while each operation's own lines keep their order.
    const auto scripted = std::find_if(script_.begin(), script_.end(),
                                       [&](const ScriptedCall& line) { return line.operation == operation; });
    if (scripted != script_.end()) {
      call = *scripted;
      // A repeat line stays in the script and answers every later call of its operation.
      if (!call.repeat) script_.erase(scripted);
    }
  }
  // The lock is already released here, so other threads can add lines while this call sleeps or
  // waits.
  if (call.delay.count() > 0) std::this_thread::sleep_for(call.delay);
  std::error_code unreadable;
  // Polls every 10 ms until the named path exists. An error while checking counts as not existing,
  // so the wait goes on.
  while (!call.until.empty() && !std::filesystem::exists(call.until, unreadable)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // finish sleeps this delay after both files are written.
  replyDelay_ = call.replyDelay;
  return call;
}

SimulatedMachine::Result SimulatedMachine::machineFailure(int code, const char* text) {
  Result result;
  result.ok = false;
  result.code = code;
  result.text = text;
  return result;
}

SimulatedMachine::Result SimulatedMachine::scriptedRefusal(const ScriptedCall& call) {
  Result result;
  result.ok = false;
  result.code = call.code;
  result.text = call.text.empty() ? defaultText(call) : call.text;
  // A lost link also clears the connection, so every later call is refused until Connect succeeds
  // again.
  if (call.outcome == ScriptedCall::Outcome::LostLink) connected_ = false;
  return result;
}

SimulatedMachine::Result SimulatedMachine::scriptedFailure(const ScriptedCall& call, std::int32_t defaultPaidIn,
                                                           std::int32_t defaultPaidOut) {
  Result result = scriptedRefusal(call);
  result.paidIn = call.paidIn.value_or(defaultPaidIn);
  // A cancel gives back what was taken in, the same pieces, unless the script keeps some; other
  // failures pay out what the script says.
  const bool cancel = call.outcome == ScriptedCall::Outcome::Cancel;
  // A cancel whose line sets paidIn 500 and no paidOut gives paidOut 500 and leaves the stock
  // untouched. The same cancel with paidOut 300 takes 500 in and pays 300 out.
  result.paidOut = call.paidOut.value_or(cancel ? result.paidIn : defaultPaidOut);
  if (!cancel || result.paidOut != result.paidIn) {
    // The money goes in before the payout is tried, so the payout can use what was just taken in.
    stock_.takeIn(result.paidIn);
    // What the change cannot make up is not paid out, whatever the script says: the ledger
    // tells what left the machine.
    if (!stock_.payOut(result.paidOut)) result.paidOut = 0;
  }
  return result;
}

bool SimulatedMachine::failsBeforeHandingOver(const ScriptedCall& call) {
  // These are optionals: a figure the script sets counts even when it is zero.
  const bool reportsHandedOver = call.coins || call.notes || call.value;
  return call.outcome != ScriptedCall::Outcome::Success && !reportsHandedOver;
}

SimulatedMachine::Result SimulatedMachine::failureAfterHandingOver(const ScriptedCall& call,
                                                                   std::int32_t handedOver) {
  // The script's own amounts are applied first, with no default payout. Then the cash box's value
  // is added, so paidOut reports both.
  Result result = scriptedFailure(call, 0);
  result.paidOut += handedOver;
  return result;
}

bool SimulatedMachine::finish(std::string_view operation, std::int64_t amount, const Result& result,
                              bool movedInside) {
  errorCode_ = result.code;
  errorDescription_ = result.text;
  // movedInside writes a ledger line even when nothing was paid in or out; CashBoxControl passes
  // it for a closing that changed the stock.
  const bool moved = result.paidIn != 0 || result.paidOut != 0 || movedInside;
  std::string line;
  if (moved) {
    // For example, the 5th line of a charge of 1200 paid with 2000 reads "5 Charge amount=1200
    // paidIn=2000 paidOut=800 ok=1 code=0".
    line = std::to_string(ledgerLines_ + 1) + " " + std::string(operation) + " amount=" + std::to_string(amount) +
           " paidIn=" + std::to_string(result.paidIn) + " paidOut=" + std::to_string(result.paidOut) +
           " ok=" + (result.ok ? "1" : "0") + " code=" + std::to_string(result.code) + "\n";
  }
  // The stock, carrying the copy of the line, is written before the ledger, so a program that dies
  // before the append gets its ledger completed on the next construction. A failed write is only
  // reported on stderr, and the call goes on.
  if (!platform::replaceFileAtomically(stockFile(folder_), stock_.text() + (moved ? kLastMovement + line : ""))) {
    std::fprintf(stderr, "simulated machine: stock not written\n");
  }
  if (moved) {
    // The count advances only on a successful append, so numbering follows the lines actually in
    // the ledger.
    if (appendSynced(ledgerFile(folder_), line)) {
      ++ledgerLines_;
    } else {
      std::fprintf(stderr, "simulated machine: ledger not written\n");
    }
  }
  if (moved && moneyMoved_) moneyMoved_(operation);
  // exchange clears the delay, so it applies only to the call that set it.
  if (replyDelay_.count() > 0) std::this_thread::sleep_for(std::exchange(replyDelay_, {}));
  return result.ok;
}

// True means the caller must stop. The error fields then show code 1 and ok is false, and no
// script line is consumed.
bool SimulatedMachine::refuseWhenDisconnected(bool& ok) {
  if (connected_) return false;
  errorCode_ = 1;
  errorDescription_ = kNotConnected;
  ok = false;
  return true;
}

// The address is not used. A failing line with code 0 reports 1, so a failed connect never shows
// error code 0.
void SimulatedMachine::Connect(const std::string&) {
  const ScriptedCall call = nextCall("Connect");
  connected_ = call.outcome == ScriptedCall::Outcome::Success;
  errorCode_ = connected_ ? 0 : (call.code == 0 ? 1 : call.code);
  errorDescription_ = connected_ ? "" : (call.text.empty() ? kNotConnected : call.text);
}

void SimulatedMachine::Charge(std::int32_t amount, std::int32_t& paidIn, std::int32_t& paidOut, bool& ok) {
  // Outputs are zeroed first, so a refused call reports that nothing moved.
  paidIn = paidOut = 0;
  if (refuseWhenDisconnected(ok)) return;
  const ScriptedCall call = nextCall("Charge");
  Result result;
  if (call.outcome == ScriptedCall::Outcome::Partial) {
    // Half of the amount: taken in for a charge, paid out of the change for a refund.
    const std::int32_t half = static_cast<std::int32_t>(std::abs(std::int64_t{amount}) / 2);
    result = amount >= 0 ? scriptedFailure(call, half) : scriptedFailure(call, 0, half);
  } else if (call.outcome != ScriptedCall::Outcome::Success) {
    result = scriptedFailure(call, 0);
  } else if (amount >= 0) {
    // The customer may put in more than asked; the machine pays the difference back.
    result.paidIn = std::max(amount, call.paidIn.value_or(amount));
    stock_.takeIn(result.paidIn);
    const std::int32_t change = result.paidIn - amount;
    if (change == 0 || stock_.payOut(change)) {
      result.paidOut = change;
    } else {
      // When the change cannot be made, the whole sum taken in is paid back, or 0 if even that
      // cannot be paid, and the call fails with the no-change code.
      const std::int32_t paidIn = result.paidIn;
      result = machineFailure(kNoChange, kNoChangeText);
      result.paidIn = paidIn;
      result.paidOut = stock_.payOut(paidIn) ? paidIn : 0;
    }
  } else if (stock_.payOut(-amount)) {
    result.paidOut = -amount;
  } else {
    result = machineFailure(kNoChange, kNoChangeText);
  }
  ok = finish("Charge", amount, result);
  paidIn = result.paidIn;
  paidOut = result.paidOut;
}

void SimulatedMachine::Pay(std::int32_t amount, std::int32_t& paidOut, bool& ok) {
  paidOut = 0;
  if (refuseWhenDisconnected(ok)) return;
  const ScriptedCall call = nextCall("Pay");
  Result result;
  if (call.outcome != ScriptedCall::Outcome::Success) {
    result = scriptedFailure(call, 0);
  } else if (amount > 0 && stock_.payOut(amount)) {
    result.paidOut = amount;
  } else if (amount != 0) {
    result = machineFailure(kNoChange, kNoChangeText);
  }
  ok = finish("Pay", amount, result);
  paidOut = result.paidOut;
}

void SimulatedMachine::Change(std::int32_t& paidIn, std::int32_t& paidOut, bool& ok) {
  paidIn = paidOut = 0;
  if (refuseWhenDisconnected(ok)) return;
  const ScriptedCall call = nextCall("Change");
  Result result;
  if (call.outcome != ScriptedCall::Outcome::Success) {
    result = scriptedFailure(call, 0);
  } else {
    // Without a scripted paidIn, 1000 minor units go in.
    result.paidIn = call.paidIn.value_or(1000);
    // The piece is read from the stock before the sum is taken in, and payOutBelow gets it as its
    // limit.
    const std::int32_t piece = stock_.largestPieceOf(result.paidIn);
    // The copy lets a failed change be undone whole: the stock returns to what it was before the
    // sum went in.
    const MachineStock before = stock_;
    stock_.takeIn(result.paidIn);
    result.paidOut = result.paidIn;
    if (!stock_.payOutBelow(result.paidIn, piece)) {
      const std::int32_t paidIn = result.paidIn;
      result = machineFailure(kNoChange, kNoChangeText);
      result.paidIn = result.paidOut = paidIn;
      stock_ = before;  // the very note comes back
    }
  }
  ok = finish("Change", 0, result);
  paidIn = result.paidIn;
  paidOut = result.paidOut;
}

void SimulatedMachine::AddChange(std::int32_t& paidIn, bool& ok) {
  paidIn = 0;
  if (refuseWhenDisconnected(ok)) return;
  ScriptedCall call = nextCall("AddChange");
  Result result;
  if (call.outcome != ScriptedCall::Outcome::Success) {
    call.paidOut.reset();  // the call cannot report money out: only a cancel gives back
    result = scriptedFailure(call, 0);
  } else {
    // Without a scripted paidIn, 1000 minor units go in.
    result.paidIn = call.paidIn.value_or(1000);
    stock_.takeIn(result.paidIn);
  }
  ok = finish("AddChange", 0, result);
  paidIn = result.paidIn;
}

void SimulatedMachine::CashBoxControl(std::int32_t mode, std::int32_t& coins, std::int32_t& notes,
                                      std::int32_t& remainingChange, bool& ok) {
  // remainingChange is an input here, read before it is zeroed: mode 15 keeps that much change.
  const std::int32_t keep = remainingChange;
  coins = notes = remainingChange = 0;
  if (refuseWhenDisconnected(ok)) return;
  const ScriptedCall call = nextCall("CashBoxControl");
  Result result;
  if (failsBeforeHandingOver(call)) {
    result = scriptedFailure(call, 0);
  } else if (mode != 0 && mode != 7 && mode != 15) {
    result = machineFailure(kUnknownControlMode, "Modo de control desconocido");
  } else {
    // A still line reports figures but leaves the stock unchanged.
    if (!call.still && mode == 7) stock_.closeToOptimalLevels();
    if (!call.still && mode == 15) stock_.closeKeeping(keep);
    // Coins and notes are counted before the cash box is emptied, and script figures override the
    // counts.
    coins = call.coins.value_or(static_cast<std::int32_t>(stock_.cashBoxCoins()));
    notes = call.notes.value_or(static_cast<std::int32_t>(stock_.cashBoxNotes()));
    // The cash box is counted and handed over: its levels start again from nothing.
    if (!call.still) result.paidOut = static_cast<std::int32_t>(stock_.emptyCashBox(0) + stock_.emptyCashBox(1));
    // The remaining change is read after the closing and emptying, so it reflects the stock that
    // is left.
    remainingChange = call.remaining.value_or(static_cast<std::int32_t>(stock_.changeValue()));
    if (call.outcome != ScriptedCall::Outcome::Success) result = failureAfterHandingOver(call, result.paidOut);
  }
  // For 7 and 15, a successful closing that changed the stock writes a line even when the cash box
  // held nothing.
  ok = finish("CashBoxControl", mode, result, result.ok && mode != 0 && !call.still);
}

void SimulatedMachine::OpenConfiguration(bool& ok) {
  if (refuseWhenDisconnected(ok)) return;
  const ScriptedCall call = nextCall("OpenConfiguration");
  // A failing line goes through scriptedFailure and can still move money. A success rewrites only
  // the stock file.
  ok = finish("OpenConfiguration", 0, call.outcome == ScriptedCall::Outcome::Success ? Result{} : scriptedFailure(call, 0));
}

void SimulatedMachine::EmptyCashBox(std::int32_t device, std::int32_t& value, bool& ok) {
  value = 0;
  if (refuseWhenDisconnected(ok)) return;
  const ScriptedCall call = nextCall("EmptyCashBox");
  Result result;
  if (failsBeforeHandingOver(call)) {
    result = scriptedFailure(call, 0);
  } else {
    // Device 0 reads coins and any other value reads notes. The held value is taken before
    // emptying, so it is what gets reported.
    const std::int64_t held = device == 0 ? stock_.cashBoxCoins() : stock_.cashBoxNotes();
    if (!call.still) result.paidOut = static_cast<std::int32_t>(stock_.emptyCashBox(device));
    value = call.value.value_or(static_cast<std::int32_t>(held));
    if (call.outcome != ScriptedCall::Outcome::Success) result = failureAfterHandingOver(call, result.paidOut);
  }
  // The device number fills the ledger line's amount field.
  ok = finish("EmptyCashBox", device, result);
}

void SimulatedMachine::GetLevels(std::int32_t type, std::string& denominations, std::string& levels, bool& ok) {
  denominations.clear();
  levels.clear();
  if (refuseWhenDisconnected(ok)) return;
  const ScriptedCall call = nextCall("GetLevels");
  Result result;
  if (call.outcome != ScriptedCall::Outcome::Success) {
    result = scriptedRefusal(call);  // a reading moves no money, whatever the script names
  } else if (type < 2 || type > 4) {
    result = machineFailure(kUnknownLevelKind, "Tipo de nivel desconocido");
  } else {
    denominations = stock_.denominationList();
    // Denominations always come from the stock, while a scripted levels text replaces the stock's
    // levels.
    levels = call.levels.value_or(stock_.levelList(type));
  }
  // The error fields are set here directly instead of through finish, so neither file is written
  // and no reply delay is slept.
  errorCode_ = result.code;
  errorDescription_ = result.text;
  ok = result.ok;
}
