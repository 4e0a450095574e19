#pragma once

#include <string>
#include <utility>

#include "tests/fakes/RecordingMainWindow.h"
#include "tests/monitor/foundation/FoundationFixture.h"

/// The program's machine, connected, answering GetLevels as a test sets: for the balance
/// readings and what the operations do with them.
class MachineLevelsTest : public FoundationTest {
 protected:
  MachineLevelsTest() { window.conectado = true; }

  FakeMachineObject& fake() { return machine.machine(); }
  void answerLevels(int kind, std::string denominations, std::string levels) {
    fake().levels[kind] = {std::move(denominations), std::move(levels)};
  }

  RecordingMainWindow window;
};
