/*
 * Drives the logs menu through the main window. The tests check when its analysis and send buttons
 * are enabled and how its status bar and back button follow the machine connection. They also
 * check how sending mails the day logs in staff mode, against a local SMTP double, with message
 * boxes scripted answer by answer. The failure cases cover a cancelled serial prompt, a refused
 * login, a staff mailbox setting that is no address and a disk too small for the archive. TearDown
 * clears the SMTP program settings before the base teardown resets the shared machine state.
 */
#include "suite/devlogs/pnlLogs.h"

#include <ctime>

#include "suite/controls/QZButton.h"
#include "suite/controls/QZShape.h"
#include "suite/devlogs/LogMail.h"
#include "suite/devlogs/LogsStatusLine.h"
#include "suite/links/machine/MachineState.h"
#include "suite/links/settings/SettingsForTests.h"
#include "suite/links/settings/SettingsTable.h"
#include "suite/screens/pnlPrincipal.h"
#include "tests/devlogs/LogScreenFixture.h"
#include "tests/fakes/SmtpDouble.h"
#include "tests/support/SmallFileSystem.h"

namespace fs = std::filesystem;

namespace {

// The logs menu's id as an int, because shownScreen() and previousScreen are compared as ints.
constexpr int kLogsMenu = static_cast<int>(ScreenId::Logs);

// These are the user and password the SMTP double is started with and the program is set to use. A
// later change to the program's password makes the server refuse the login.
constexpr const char* kUser = "logs@morvantile.test";
constexpr const char* kPassword = "qwhzkrtvbnmlpsdf";
// The staff recipient, checked both as the envelope recipient and in the Reply-to header.
constexpr const char* kStaffMailbox = "staff-a@morvantile.invalid";

class LogsMenuTest : public LogScreenTest {
 protected:
  void TearDown() override {
    // The SMTP settings written by applyProgramSettings are cleared before the base teardown runs.
    SmtpDouble::clearProgramSettings();
    LogScreenTest::TearDown();
  }
  // The start screen is passed as the screen the menu came from. Showing the menu again checks the
  // logs folder again, which the first test relies on after each file change.
  void showLogsMenu() { window->ShowPanel(ScreenId::Logs, ScreenId::Inicial); }
  // Both actions share one enabling condition. Each call therefore checks the send button against
  // the analysis button, and a mismatch fails the test.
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
  // None of these three enables the actions: a trace under another name, LOG7.LOG, whose number is
  // not among the accepted names, and a day log in a subfolder, which is not searched.
  writeFile(folder / "Hopper03.log", "trace");
  writeFile(folder / "LOG7.LOG", "");
  writeFile(folder / "sub" / "LOG1.LOG", "");
  showLogsMenu();
  EXPECT_FALSE(actionsEnabled()) << "traces, another name and a subfolder's log";
  // The file is empty: a day log counts by its name alone, not by its contents.
  writeFile(folder / "LOG6.log", "");
  showLogsMenu();
  EXPECT_TRUE(actionsEnabled());
  // LOG6 is removed so that log2.LOG alone, in mixed letter case, decides the next check.
  fs::remove(folder / "LOG6.log");
  writeFile(folder / "log2.LOG", "");
  showLogsMenu();
  EXPECT_TRUE(actionsEnabled()) << "in any letter case";

  // With logsFolder empty the menu looks in the default Logs folder, which the test fills two
  // lines below.
  machineState.logsFolder.clear();
  showLogsMenu();
  EXPECT_FALSE(actionsEnabled()) << "no folder chosen: the default one, which holds none";
  writeFile(folders.morvantileFolder() / "Logs" / "LOG0.LOG", "");
  showLogsMenu();
  EXPECT_TRUE(actionsEnabled());
}

TEST_F(LogsMenuTest, TheBarAndBackFollowTheConnection) {
  // The folder is given with a trailing slash, as logsFolder is set throughout these tests.
  machineState.logsFolder = folderWithDayLogs().string() + "/";
  showLogsMenu();
  LogsStatusLine& bar = logsMenu()->StatusLine();
  // With no connection the bar shows the offline label in orange and hides both the serial and the
  // disconnect button.
  EXPECT_EQ(utf8(bar.StateLabel()->GetLabelText()), "SIN CONEXIÓN");
  EXPECT_EQ(bar.Shape()->GetForegroundColour(), window->theme.colour(Colour::Orange));
  EXPECT_FALSE(bar.SerialLabel()->IsShown());
  EXPECT_FALSE(bar.DisconnectButton()->IsShown());
  // Each action records the logs menu as the previous screen, so the target screen can return to
  // it.
  sendClick(logsMenu()->AnalysisButton());
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::LogsAnalisis));
  EXPECT_EQ(window->previousScreen, kLogsMenu);
  showLogsMenu();
  sendClick(logsMenu()->SendButton());
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::LogsContacte)) << "the contact form, out of staff mode";
  EXPECT_EQ(window->previousScreen, kLogsMenu);
  // The menu is shown as if it came from the main menu, yet while disconnected Back still goes to
  // the start screen.
  window->ShowPanel(ScreenId::Logs, ScreenId::Principal);
  sendClick(logsMenu()->BackButton());
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Inicial)) << "whatever screen led here";

  // The bar reference taken earlier is the same object, now updated: green, the firmware version
  // in the label and the machine's serial shown.
  connectTo(scenario("day-logs"));
  window->ShowPanel(ScreenId::Logs, ScreenId::Inicial);
  EXPECT_EQ(utf8(bar.StateLabel()->GetLabelText()), "CONECTADO [v.2.109.3]");
  EXPECT_EQ(bar.Shape()->GetForegroundColour(), window->theme.colour(Colour::Green));
  EXPECT_TRUE(bar.SerialLabel()->IsShown());
  EXPECT_EQ(utf8(bar.SerialLabel()->GetLabelText()), "Nº SERIE M0A1B2C3");
  EXPECT_TRUE(bar.DisconnectButton()->IsShown());
  // Once connected, Back goes to the main menu instead of the start screen.
  sendClick(logsMenu()->BackButton());
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Principal));
  EXPECT_EQ(window->previousScreen, kLogsMenu);

  window->ShowPanel(ScreenId::Logs, ScreenId::Principal);
  // Disconnecting from the bar drops the connection and goes to the start screen, again recording
  // the logs menu as the previous screen.
  sendClick(bar.DisconnectButton());
  EXPECT_FALSE(machineState.connected);
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Inicial));
  EXPECT_EQ(window->previousScreen, kLogsMenu);
}

TEST_F(LogsMenuTest, InStaffModeTheLogsGoAtOnceToTheStaffMailbox) {
  // The double stores its files under the test root. The program is pointed at it with the
  // matching user and password, so sends succeed until the password is changed below.
  SmtpDouble smtp(folders.root() / "smtp", kUser, kPassword);
  ASSERT_TRUE(smtp.started());
  smtp.applyProgramSettings(kUser, kPassword);
  window->staffMode = true;
  window->supportAddress = kStaffMailbox;
  const fs::path logs = folderWithDayLogs();
  machineState.logsFolder = logs.string() + "/";
  showLogsMenu();
  {
    // No machine is connected, so there is no serial and sending first asks for one. Cancelling
    // stops before any progress box or mail.
    ScriptedMessageBoxes boxes({MessageBoxAnswer::Cancel()});
    sendClick(logsMenu()->SendButton());
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].mode, MessageBoxMode::SerialField);
    EXPECT_EQ(utf8(boxes.seen()[0].title), "INTRODUCIR Nº QZSERIAL");
    EXPECT_EQ(shownScreen(), kLogsMenu);
    EXPECT_TRUE(smtp.messages().empty()) << "a cancelled prompt sends nothing";
  }
  {
    // The three answers, in order: the serial prompt gets A1234, the progress box is left to
    // finish, and the result box is confirmed.
    ScriptedMessageBoxes boxes({MessageBoxAnswer::Typing("A1234"), MessageBoxAnswer::Wait(), MessageBoxAnswer::Ok()});
    sendClick(logsMenu()->SendButton());
    ASSERT_EQ(boxes.seen().size(), 3u);
    EXPECT_EQ(boxes.seen()[1].mode, MessageBoxMode::Progress);
    EXPECT_EQ(utf8(boxes.seen()[1].title), "ENVIANDO LOGS");
    EXPECT_EQ(utf8(boxes.seen()[2].title), "ENVÍO DE LOGS");
    EXPECT_EQ(utf8(boxes.seen()[2].text), "Logs enviados correctamente.");
    EXPECT_EQ(shownScreen(), kLogsMenu);
    EXPECT_EQ(window->previousScreen, static_cast<int>(ScreenId::Principal));
    const std::vector<SmtpDouble::Message> messages = smtp.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].recipients, std::vector<std::string>{kStaffMailbox});
    // The Reply-to header carries the staff mailbox, the same address as the recipient.
    EXPECT_NE(messages[0].bytes.find(std::string("Reply-to: ") + kStaffMailbox + "\r\n"), std::string::npos);
    // The subject ends in the serial typed at the prompt.
    EXPECT_NE(messages[0].bytes.find("Subject: LOGS Orbanex -  A1234\r\n"), std::string::npos);
    // MIME-Version is followed directly by the attachment's content type, so the message has a
    // single body with no text part.
    EXPECT_NE(messages[0].bytes.find("\r\nMIME-Version: 1.0\r\nContent-Type: application/x-msdownload"),
              std::string::npos)
        << "the archive alone";
  }

  connectTo(scenario("day-logs"));
  // logsFolder is set again after connecting, so the send reads the same folder whatever the
  // connection did to it.
  machineState.logsFolder = logs.string() + "/";
  window->ShowPanel(ScreenId::Logs, ScreenId::Principal);
  {
    ScriptedMessageBoxes boxes({MessageBoxAnswer::Wait(), MessageBoxAnswer::Ok()});
    sendClick(logsMenu()->SendButton());
    // Connected, the prompt is skipped: only the progress box and the result box appear.
    ASSERT_EQ(boxes.seen().size(), 2u) << "no prompt: the machine's serial";
    const std::vector<SmtpDouble::Message> messages = smtp.messages();
    ASSERT_EQ(messages.size(), 2u);
    // The connected machine's serial ends a header line in place of a typed one.
    EXPECT_NE(messages[1].bytes.find(" M0A1B2C3\r\n"), std::string::npos);
  }
  // Only the program's password changes; the double still expects the original, so the login is
  // refused.
  smtp.applyProgramSettings(kUser, "not-the-password");
  {
    ScriptedMessageBoxes boxes({MessageBoxAnswer::Wait(), MessageBoxAnswer::Ok()});
    window->ShowPanel(ScreenId::Logs, ScreenId::Inicial);
    sendClick(logsMenu()->SendButton());
    ASSERT_EQ(boxes.seen().size(), 2u) << "the failure's one message, with its reason";
    EXPECT_EQ(utf8(boxes.seen()[1].text),
              "Error en el envio de los logs.\nEl servidor ha rechazado el usuario o la contraseña.");
    EXPECT_EQ(shownScreen(), kLogsMenu);
    EXPECT_EQ(window->previousScreen, static_cast<int>(ScreenId::Inicial)) << "the screen stays as it was";
    // The refused send adds nothing to the two messages already received.
    EXPECT_EQ(smtp.messages().size(), 2u);
  }
}

// Staff mode has no email field: a staff mailbox setting that is no address is named, with
// the file to mend it in.
TEST_F(LogsMenuTest, AStaffMailboxThatIsNoAddressIsNamedWithItsFile) {
  SmtpDouble smtp(folders.root() / "smtp", kUser, kPassword);
  ASSERT_TRUE(smtp.started());
  smtp.applyProgramSettings(kUser, kPassword);
  // The settings file's staff_mailbox_a holds a name with no domain. forgetSetting is called
  // before the send and again after it, so the value is read from this file and not carried into
  // later tests.
  writeFile(folders.programFolder() / "Orbanex.ini", "[settings]\nstaff_mailbox_a=staff-a\n");
  forgetSetting(settings::staffMailboxA);
  window->staffMode = true;
  window->supportMailbox = StartupOptions::Mailbox::StaffA;
  // The address comes from the mailbox setting. It fails the single-address check, and the error
  // names the setting key and the settings file with its section.
  window->supportAddress = mailboxAddress(StartupOptions::Mailbox::StaffA);
  machineState.logsFolder = folderWithDayLogs().string() + "/";
  showLogsMenu();
  ScriptedMessageBoxes boxes({MessageBoxAnswer::Typing("A1234"), MessageBoxAnswer::Wait(), MessageBoxAnswer::Ok()});
  sendClick(logsMenu()->SendButton());
  forgetSetting(settings::staffMailboxA);
  ASSERT_EQ(boxes.seen().size(), 3u);
  EXPECT_EQ(utf8(boxes.seen()[2].text),
            "Un ajuste de buzón no es una dirección de correo válida (nombre@dominio):\nstaff_mailbox_a\n"
            "Corríjalo en el archivo " + (folders.programFolder() / "Orbanex.ini").string() + " [settings]");
  // No SMTP events at all: the address is rejected before any connection to the server.
  EXPECT_TRUE(smtp.events().empty());
}

// The day logs (218 KB) on a file system of 240 KiB: their archive runs out of space part of
// the way. The technician is told which file and why; nothing reaches the mail server, and no
// broken archive is left to fill the disk.
TEST_F(LogsMenuTest, AnArchiveThatCannotBeWrittenWholeIsToldAndNothingIsSent) {
  // Mounting needs root; when the mount fails the test is skipped rather than failed.
  const SmallFileSystem disk(folders.root() / "small", 240 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << "mounting a small file system needs root";
  SmtpDouble smtp(folders.root() / "smtp", kUser, kPassword);
  ASSERT_TRUE(smtp.started());
  smtp.applyProgramSettings(kUser, kPassword);
  window->staffMode = true;
  window->supportAddress = kStaffMailbox;
  machineState.logsFolder = folderWithDayLogs("small").string() + "/";
  showLogsMenu();
  ScriptedMessageBoxes boxes({MessageBoxAnswer::Typing("A1234"), MessageBoxAnswer::Wait(), MessageBoxAnswer::Ok()});
  sendClick(logsMenu()->SendButton());
  // The archive name is built from the typed serial and today's local date, computed here in the
  // same way so the expected path matches.
  const std::time_t now = std::time(nullptr);
  std::tm today{};
  localtime_r(&now, &today);
  const fs::path archive = disk.folder() / ArchiveName("A1234", today);
  ASSERT_EQ(boxes.seen().size(), 3u);
  EXPECT_EQ(utf8(boxes.seen()[2].title), "ENVÍO DE LOGS");
  EXPECT_EQ(utf8(boxes.seen()[2].text), "No se ha podido escribir el archivo de los logs:\n" + archive.string() +
                                            "\nEl disco está lleno.\nNo se ha enviado nada.");
  EXPECT_EQ(shownScreen(), kLogsMenu);
  EXPECT_TRUE(smtp.events().empty());
  EXPECT_FALSE(fs::exists(archive));
}
