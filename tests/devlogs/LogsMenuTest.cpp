#include "suite/devlogs/pnlLogs.h"

#include "suite/controls/QZButton.h"
#include "suite/controls/QZShape.h"
#include "suite/devlogs/LogsStatusLine.h"
#include "suite/links/machine/MachineState.h"
#include "suite/screens/pnlPrincipal.h"
#include "tests/devlogs/LogScreenFixture.h"

namespace fs = std::filesystem;

namespace {

constexpr int kLogsMenu = static_cast<int>(ScreenId::Logs);

class LogsMenuTest : public LogScreenTest {
 protected:
  void showLogsMenu() { window->ShowPanel(ScreenId::Logs, ScreenId::Inicial); }
  bool actionsEnabled() const {
    const bool analysis = logsMenu()->AnalysisButton()->IsButtonEnabled();
    EXPECT_EQ(logsMenu()->SendButton()->IsButtonEnabled(), analysis);
    return analysis;
  }
};

}  // namespace

TEST_F(LogsMenuTest, ItsActionsWaitForADayLogInTheLogsFolder) {
  const fs::path folder = folders.root() / "logs";
  machineState.logsFolder = folder.string() + "/";
  writeFile(folder / "Hopper03.log", "trace");
  writeFile(folder / "LOG7.LOG", "");
  writeFile(folder / "sub" / "LOG1.LOG", "");
  showLogsMenu();
  EXPECT_FALSE(actionsEnabled()) << "traces, another name and a subfolder's log";
  writeFile(folder / "LOG6.log", "");
  showLogsMenu();
  EXPECT_TRUE(actionsEnabled());
  fs::remove(folder / "LOG6.log");
  writeFile(folder / "log2.LOG", "");
  showLogsMenu();
  EXPECT_TRUE(actionsEnabled()) << "in any letter case";

  machineState.logsFolder.clear();
  showLogsMenu();
  EXPECT_FALSE(actionsEnabled()) << "no folder chosen: the default one, which holds none";
  writeFile(folders.morvantileFolder() / "Logs" / "LOG0.LOG", "");
  showLogsMenu();
  EXPECT_TRUE(actionsEnabled());
}

TEST_F(LogsMenuTest, TheBarAndBackFollowTheConnection) {
  machineState.logsFolder = folderWithDayLogs().string() + "/";
  showLogsMenu();
  LogsStatusLine& bar = logsMenu()->StatusLine();
  EXPECT_EQ(utf8(bar.StateLabel()->GetLabelText()), "SIN CONEXIÓN");
  EXPECT_EQ(bar.Shape()->GetForegroundColour(), window->theme.colour(Colour::Orange));
  EXPECT_FALSE(bar.SerialLabel()->IsShown());
  EXPECT_FALSE(bar.DisconnectButton()->IsShown());
  sendClick(logsMenu()->AnalysisButton());
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::LogsAnalisis));
  EXPECT_EQ(window->previousScreen, kLogsMenu);
  showLogsMenu();
  sendClick(logsMenu()->SendButton());
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::LogsContacte)) << "the contact form, out of staff mode";
  EXPECT_EQ(window->previousScreen, kLogsMenu);
  window->ShowPanel(ScreenId::Logs, ScreenId::Principal);
  sendClick(logsMenu()->BackButton());
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Inicial)) << "whatever screen led here";

  connectTo(scenario("day-logs"));
  window->ShowPanel(ScreenId::Logs, ScreenId::Inicial);
  EXPECT_EQ(utf8(bar.StateLabel()->GetLabelText()), "CONECTADO [v.2.109.3]");
  EXPECT_EQ(bar.Shape()->GetForegroundColour(), window->theme.colour(Colour::Green));
  EXPECT_TRUE(bar.SerialLabel()->IsShown());
  EXPECT_EQ(utf8(bar.SerialLabel()->GetLabelText()), "Nº SERIE M0A1B2C3");
  EXPECT_TRUE(bar.DisconnectButton()->IsShown());
  sendClick(logsMenu()->BackButton());
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Principal));
  EXPECT_EQ(window->previousScreen, kLogsMenu);

  window->ShowPanel(ScreenId::Logs, ScreenId::Principal);
  sendClick(bar.DisconnectButton());
  EXPECT_FALSE(machineState.connected);
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Inicial));
  EXPECT_EQ(window->previousScreen, kLogsMenu);
}
