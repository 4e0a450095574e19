#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "suite/devlogs/AnalyserKind.h"
#include "tests/screens/ScreenFixture.h"

class pnlAna;
class pnlLogs;
class pnlLogsAnalisis;
class pnlLogsSeleccio;
class wxListBox;

/// The main window with its real screens, for the log screens: a machine to connect to, the
/// controller double's day logs in a folder, and reports read from the screens' lists.
class LogScreenTest : public ScreenTest {
 protected:
  /// A connection was saved before: the start screen asks for no legal notice.
  void SetUp() override;
  void TearDown() override;

  /// Connects through the connect screen, its fields on the double's defaults, to the main menu.
  void connectTo(const fakes::DoubleMachine& machine);
  /// A folder holding the double's day logs, as the download writes them.
  std::filesystem::path folderWithDayLogs(const std::string& name = "logs");

  pnlLogsSeleccio* downloadScreen() const;
  pnlLogs* logsMenu() const;
  pnlLogsAnalisis* weekdayScreen() const;
  pnlAna* singleLogScreen() const;

  static std::vector<std::string> linesOf(const wxListBox& list);
  /// The report an analyser gives alone, as the screens show it (UTF-8), and the texts of the
  /// notices it shows.
  struct Report {
    std::vector<std::string> lines;
    std::vector<std::string> notices;
  };
  static Report reportAlone(AnalyserKind analyser, const std::filesystem::path& trace);
};

/// The text as UTF-8 bytes.
std::string utf8(const wxString& text);
