/*
 * Tests WorkingMode, which moves the queue's working mode and previous mode in a Configuracio,
 * together with an outcome integer, in answer to triggers such as a send ending, a mode button, a
 * failure or a status update. The mode sees writes the test makes to the settings and the outcome
 * after it is built. The table test gives each row a fresh machine with a starting mode, previous
 * mode and outcome. It runs the row's triggers and compares all three values, plus the status the
 * last trigger returned. Two more tests check which modes send on their own and how a machine
 * error is reported once.
 */
#include "monitor/queue/WorkingMode.h"

#include <gtest/gtest.h>

namespace {

using Status = WorkingMode::Status;

// One row of the mode and outcome table: the state before, the trigger, the state after.
struct Row {
  // One or more triggers separated by ", ", in the format run parses.
  const char* trigger;
  const char* mode;
  const char* previous;
  std::int32_t outcome;
  const char* modeAfter;
  const char* previousAfter;
  std::int32_t outcomeAfter;
  // Rows that expect no status end with a trigger that is not a status update, which run reports
  // as Unchanged.
  Status status = Status::Unchanged;  // what a status update says
};

// settings and outcome are declared before mode, so they are already constructed when mode is
// initialised with them.
struct Machine {
  Configuracio settings;
  std::int32_t outcome = 0;
  WorkingMode mode{settings, outcome};
};

// Runs the triggers, separated by ", ", and gives what the last said. "status ..." triggers give
// allowAuto, the queue count and the configured mode after the word; "sent" and "manual" the
// outcome and, when it failed, the machine's error code of the call.
Status run(WorkingMode& mode, const std::string& triggers) {
  // Reset for each trigger, so only the last trigger's status is returned.
  Status status = Status::Unchanged;
  std::size_t start = 0;
  // Skipping two characters after each ", " starts the next trigger. When no separator is left,
  // substr with npos takes the rest.
  for (std::size_t end = 0; end != std::string::npos; start = end + 2) {
    end = triggers.find(", ", start);
    const std::string trigger = triggers.substr(start, end == std::string::npos ? end : end - start);
    char word[32] = {};
    int allowAuto = 0;
    int count = 0;
    char configured[16] = {};
    status = Status::Unchanged;
    // A status trigger needs all three fields. The width of 15 keeps the mode name inside
    // configured's 16 bytes.
    if (std::sscanf(trigger.c_str(), "status %d %d %15s", &allowAuto, &count, configured) == 3) {
      status = mode.statusUpdate(allowAuto != 0, count, configured);
      continue;
    }
    int value = 0;
    int code = 0;
    // Fields that are not given stay 0, so "sent 1" ends with code 0, and "sent 2 0" reports a
    // failure with no machine code.
    std::sscanf(trigger.c_str(), "%31s %d %d", word, &value, &code);
    const std::string name = word;
    // The fault text is built from the code, e.g. "Error 12".
    const MachineFault fault{code, "Error " + std::to_string(code)};
    if (name == "started") mode.started();
    // Applying settings always passes SEMI.
    if (name == "applied") mode.settingsApplied("SEMI");
    if (name == "button") mode.modeButton(value);
    if (name == "declined") mode.refundDeclined();
    if (name == "sent") mode.sendEnded(value, fault);
    if (name == "cashier") mode.cashierOperation();
    if (name == "manual") mode.manualChargeEnded(value, fault);
    if (name == "failure") mode.unexpectedFailure();
  }
  return status;
}

}  // namespace

// For example, "sent 2 12" from SEMI turns the mode MANUAL, keeps SEMI as the previous mode and
// sets the outcome to 2. A status update with an empty queue from MANUAL/AUTO goes back to AUTO
// and clears the outcome.
TEST(WorkingModeTest, EveryTriggerMovesTheModeAndTheOutcomeAsTheTableSays) {
  const Row rows[] = {
      {"started", "AUTO", "SEMI", 2, "AUTO", "", 0},
      {"applied", "MANUAL", "AUTO", 1, "SEMI", "AUTO", 1},
      {"button 0", "MANUAL", "SEMI", 2, "AUTO", "MANUAL", 0},
      {"button 1", "AUTO", "", 1, "MANUAL", "AUTO", 0},
      {"button 2", "AUTO", "", 0, "SEMI", "AUTO", 0},
      {"button 7", "AUTO", "SEMI", 2, "AUTO", "SEMI", 0},
      {"failure", "AUTO", "SEMI", 0, "MANUAL", "AUTO", 2},
      {"failure", "MANUAL", "AUTO", 1, "MANUAL", "AUTO", 2},
      {"declined", "AUTO", "", 0, "MANUAL", "AUTO", 1},
      {"sent 0", "AUTO", "SEMI", 0, "AUTO", "SEMI", 0},
      {"sent 1", "AUTO", "", 0, "MANUAL", "AUTO", 1},
      {"sent 2 12", "SEMI", "", 0, "MANUAL", "SEMI", 2},
      {"sent 2 12", "MANUAL", "AUTO", 0, "MANUAL", "AUTO", 2},
      {"status 1 0 AUTO", "MANUAL", "AUTO", 1, "AUTO", "MANUAL", 0, Status::CancelledBackToAuto},
      {"status 0 0 AUTO", "MANUAL", "AUTO", 1, "AUTO", "MANUAL", 0, Status::CancelledBackToAuto},
      {"status 1 2 AUTO", "MANUAL", "AUTO", 1, "MANUAL", "AUTO", 1, Status::Cancelled},
      {"status 1 0 AUTO", "MANUAL", "SEMI", 1, "MANUAL", "SEMI", 1, Status::Cancelled},
      {"sent 2 12, status 1 3 AUTO", "MANUAL", "AUTO", 0, "MANUAL", "AUTO", 0, Status::MachineError},
      {"manual 2 12, status 1 3 AUTO", "MANUAL", "AUTO", 0, "MANUAL", "AUTO", 0, Status::MachineError},
      {"sent 2 0, status 1 3 AUTO", "MANUAL", "AUTO", 0, "MANUAL", "AUTO", 2, Status::ErrorWithoutCode},
      {"failure, status 1 3 AUTO", "MANUAL", "AUTO", 0, "MANUAL", "AUTO", 2, Status::ErrorWithoutCode},
      {"status 1 3 AUTO", "MANUAL", "AUTO", 2, "MANUAL", "AUTO", 2, Status::ErrorWithoutCode},
      {"status 1 3 AUTO", "MANUAL", "SEMI", 0, "AUTO", "MANUAL", 0, Status::Clear},
      {"status 0 3 AUTO", "MANUAL", "SEMI", 0, "MANUAL", "SEMI", 0, Status::Clear},
      {"status 1 3 SEMI", "MANUAL", "AUTO", 0, "MANUAL", "AUTO", 0, Status::Clear},
      {"status 1 3 AUTO", "SEMI", "AUTO", 0, "SEMI", "AUTO", 0, Status::Clear},
      {"status 1 3 AUTO", "SEMI", "AUTO", 5, "SEMI", "AUTO", 5, Status::Unchanged},
      // A queue order that did not go through turned the mode MANUAL: told, once its error is,
      // until a mode is chosen, the outcome cleared, the settings applied or AUTO back.
      {"sent 2 12, status 1 3 SEMI, status 1 3 SEMI", "SEMI", "", 0, "MANUAL", "SEMI", 0, Status::TurnedManual},
      {"sent 1, button 1, status 1 3 SEMI", "SEMI", "", 0, "MANUAL", "MANUAL", 0, Status::Clear},
      {"declined, cashier, status 1 3 SEMI", "SEMI", "", 0, "MANUAL", "SEMI", 0, Status::Clear},
      {"declined, status 1 3 SEMI", "SEMI", "", 0, "MANUAL", "SEMI", 1, Status::Cancelled},
      {"sent 2 12, status 1 3 SEMI, applied, status 1 3 SEMI", "SEMI", "", 0, "SEMI", "SEMI", 0, Status::Clear},
      {"sent 2 12, status 1 3 AUTO, status 1 3 AUTO", "AUTO", "", 0, "AUTO", "MANUAL", 0, Status::Clear},
      {"sent 2 12, status 1 3 SEMI, sent 0, status 1 3 SEMI", "SEMI", "", 0, "MANUAL", "SEMI", 0, Status::Clear},
      {"sent 2 12, status 1 3 SEMI", "MANUAL", "", 0, "MANUAL", "", 0, Status::MachineError},
      {"sent 2 12, status 1 3 SEMI, status 1 3 SEMI", "MANUAL", "", 0, "MANUAL", "", 0, Status::Clear},
      {"cashier", "MANUAL", "AUTO", 2, "MANUAL", "AUTO", 0},
      {"manual 1", "AUTO", "", 0, "AUTO", "", 1},
      {"manual 2 12", "AUTO", "", 1, "AUTO", "", 2},
      {"manual 0", "AUTO", "", 1, "AUTO", "", 1},
  };
  // A fresh Machine for each row keeps the rows independent.
  for (const Row& row : rows) {
    Machine machine;
    machine.settings.qzModo = row.mode;
    machine.settings.qzModoAnterior = row.previous;
    machine.outcome = row.outcome;
    const Status status = run(machine.mode, row.trigger);
    const std::string label = std::string(row.trigger) + " from " + row.mode + "/" + row.previous + "/" +
                              std::to_string(row.outcome);
    EXPECT_EQ(machine.settings.qzModo, row.modeAfter) << label;
    EXPECT_EQ(machine.settings.qzModoAnterior, row.previousAfter) << label;
    EXPECT_EQ(machine.outcome, row.outcomeAfter) << label;
    EXPECT_EQ(status, row.status) << label;
  }
}

// AUTO sends with any order count and SEMI only with exactly one order. The mode name is
// case-sensitive, so "auto" waits.
TEST(WorkingModeTest, OnlyAutoAndSemiWithOneOrderSendByThemselves) {
  Machine machine;
  const std::pair<const char*, std::int32_t> sending[] = {{"AUTO", 0}, {"AUTO", 5}, {"SEMI", 1}};
  const std::pair<const char*, std::int32_t> waiting[] = {{"SEMI", 0}, {"SEMI", 2}, {"MANUAL", 1}, {"auto", 1}};
  for (const auto& [mode, orders] : sending) {
    machine.settings.qzModo = mode;
    EXPECT_TRUE(machine.mode.sendsByItself(orders)) << mode << " " << orders;
  }
  for (const auto& [mode, orders] : waiting) {
    machine.settings.qzModo = mode;
    EXPECT_FALSE(machine.mode.sendsByItself(orders)) << mode << " " << orders;
  }
}

// The status line tells the machine's error of the call that failed, whatever the machine answered
// since; an outcome cleared and set again without a call tells none.
TEST(WorkingModeTest, AnErrorIsToldWithTheFailedCallsCodeAndTextOnce) {
  // The first status update after a failed call gives its code and text. The next gives Clear, and
  // an outcome set directly without a call gives ErrorWithoutCode.
  Machine machine;
  machine.settings.qzModo = "MANUAL";
  machine.mode.sendEnded(2, {12, "Billete atascado"});
  EXPECT_EQ(machine.mode.statusUpdate(true, 1, "MANUAL"), Status::MachineError);
  EXPECT_EQ(machine.mode.fault().code, 12);
  EXPECT_EQ(machine.mode.fault().text, "Billete atascado");
  EXPECT_EQ(machine.mode.statusUpdate(true, 1, "MANUAL"), Status::Clear);
  machine.outcome = 2;
  EXPECT_EQ(machine.mode.statusUpdate(true, 1, "MANUAL"), Status::ErrorWithoutCode);
}
