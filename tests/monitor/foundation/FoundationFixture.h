#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "monitor/foundation/Clock.h"
#include "tests/fakes/FakeMachineObject.h"
#include "tests/fakes/ScriptedMessagePrompt.h"
#include "tests/support/TestFolders.h"

/// A fresh Tessivane for each test: its own program and Morvantile folders, a scripted
/// message box, a fake machine (factor 100), a clock standing at 31 January 2025 14:05:09,
/// fresh settings and security objects, and the database connection closed at the end.
class FoundationTest : public testing::Test {
 protected:
  FoundationTest();
  ~FoundationTest() override;

  /// Sets the clock.
  void setNow(const monitor::DateTime& moment) { now_ = moment; }
  const monitor::DateTime& currentTime() const { return now_; }

  /// Creates the database and opens the program's connection on it.
  void openDatabase();

  /// Creates the database with a shop's rows, then overwrites one of its pages ("first",
  /// "middle" or "last") with 2048 random bytes, as a failing disk leaves it; what SQLite's
  /// quick check then says of the file.
  std::string damagedDatabase(const std::string& page);

  /// Writes Tessivane.ini and loads it into the program's settings, as a start does.
  void writeSettingsFile(const std::string& text);

  /// The day log of the clock's day, as bytes.
  std::string dayLog() const;

  /// The day log's lines without their version and time.
  std::vector<std::string> dayLogLines() const;

  /// Runs a python3 program with arguments and returns its standard output; the test fails
  /// when it exits with another status than 0.
  std::string runPython(const std::string& program, const std::string& arguments = "");

  std::filesystem::path databaseFile() const;

  TestFolders folders;
  ScriptedMessagePrompt messages;
  InstalledFakeMachine machine;

 private:
  monitor::DateTime now_{2025, 1, 31, 14, 5, 9};
};
