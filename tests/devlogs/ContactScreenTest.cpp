/*
 * Drives the logs contact screen through the shared screen fixture: it opens the form from the
 * logs screen, fills its five fields, clicks its buttons and reads back labels, the shown screen
 * and scripted message boxes. Without a machine the serial is typed in; after connecting it comes
 * from the machine state and its field is hidden. Sending runs the form checks, then mails through
 * a local SMTP double and leaves an archive named from serial and date in the logs folder. For
 * this reason the fixture points the machine state's logs folder at a temporary one that holds a
 * day log.
 */
#include "suite/devlogs/pnlLogsContacte.h"

#include <wx/textctrl.h>

#include <ctime>
#include <string>

#include "suite/controls/FittedLabel.h"
#include "suite/controls/QZButton.h"
#include "suite/devlogs/LogMail.h"
#include "suite/links/machine/MachineState.h"
#include "tests/fakes/SmtpDouble.h"
#include "tests/screens/ScreenFixture.h"

namespace {

constexpr const char* kUser = "logs@morvantile.test";
constexpr const char* kPassword = "qwhzkrtvbnmlpsdf";
constexpr int kContactScreen = static_cast<int>(ScreenId::LogsContacte);

std::string utf8(const wxString& text) { return text.utf8_string(); }

class ContactScreenTest : public ScreenTest {
 protected:
  // The logs folder string ends with a slash, and the folder holds one day log, LOG2.LOG, before
  // any screen is shown.
  void SetUp() override {
    ScreenTest::SetUp();
    machineState.logsFolder = (folders.morvantileFolder() / "Logs").string() + "/";
    writeFile(folders.morvantileFolder() / "OBXCredentials.ini", "");  // no legal notice on the start screen
    writeFile(folders.morvantileFolder() / "Logs" / "LOG2.LOG", "tuesday's log\r\n");
  }
  // The settings written by applyProgramSettings and the logs folder would outlast the test, so
  // they are cleared before the base fixture tears the window down.
  void TearDown() override {
    SmtpDouble::clearProgramSettings();
    machineState.logsFolder.clear();
    ScreenTest::TearDown();
  }

  pnlLogsContacte* form() const { return static_cast<pnlLogsContacte*>(window->screen(ScreenId::LogsContacte)); }
  void showForm() { window->ShowPanel(ScreenId::LogsContacte, ScreenId::Logs); }
  // The serial field is shown or hidden through its parent, so visibility is read there and not on
  // the field itself.
  bool serialFieldShown() const { return form()->SerialField()->GetParent()->IsShown(); }

  // Values that pass every check, with a 59-character description; ChangeValue sets the text
  // without sending a text-changed event.
  void fillForm() {
    form()->SenderField()->ChangeValue(wxString::FromUTF8("Iñaki Peña"));
    form()->EmailField()->ChangeValue("tecnico@example.com");
    form()->PhoneField()->ChangeValue("600000000");
    form()->SerialField()->ChangeValue("A1234");
    form()->DescriptionField()->ChangeValue(wxString::FromUTF8("La máquina no da cambio desde ayer por la tarde, error E12."));
  }

  // Rebuilds the archive name ArchiveName gives for serial A1234 and today's local date, so the
  // test can look for the file the send left.
  static std::string todaysArchive() {
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    return ArchiveName("A1234", today);
  }
};

}  // namespace

// Cancel returns to the logs screen, and showing the form again must clear all five fields instead
// of keeping the typed values.
TEST_F(ContactScreenTest, WithoutAMachineTheSerialIsAskedForAndEveryShowingEmptiesTheForm) {
  showForm();
  EXPECT_EQ(shownScreen(), kContactScreen);
  EXPECT_EQ(utf8(form()->StateLabel()->GetLabelText()), "SIN CONEXIÓN");
  EXPECT_TRUE(serialFieldShown());
  EXPECT_TRUE(form()->SerialFieldLabel()->IsShown());
  fillForm();
  sendClick(form()->CancelButton());
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Logs));
  showForm();
  for (wxTextCtrl* field : {form()->SenderField(), form()->EmailField(), form()->PhoneField(), form()->SerialField(),
                            form()->DescriptionField()}) {
    EXPECT_TRUE(field->IsEmpty());
  }
}

// Connecting through the start and connect screens fills machineState; its serial then appears in
// the bar label and fills the hidden field, and the form's disconnect button drops the connection.
TEST_F(ContactScreenTest, WithAMachineTheSerialIsTheMachinesAndItsFieldIsHidden) {
  useMachine(scenario("mirta-torve"));
  showConnectScreen();
  connectToMainMenu();
  showForm();
  EXPECT_NE(utf8(form()->StateLabel()->GetLabelText()).find("CONECTADO [v."), std::string::npos);
  EXPECT_EQ(utf8(form()->BarSerialLabel()->GetLabelText()), "Nº SERIE " + machineState.serial);
  EXPECT_FALSE(serialFieldShown());
  EXPECT_FALSE(form()->SerialFieldLabel()->IsShown());
  EXPECT_EQ(utf8(form()->SerialField()->GetValue()), machineState.serial);

  sendClick(form()->DisconnectButton());
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Inicial));
  EXPECT_FALSE(machineState.connected);
}

TEST_F(ContactScreenTest, DisconnectWithoutAMachineGoesStraightToTheStartScreen) {
  showForm();
  sendClick(form()->DisconnectButton());
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Inicial));
}

// A 49-character description fails only the last check, so the single box carries its message, and
// the form stays up with what was typed.
TEST_F(ContactScreenTest, AFailedCheckShowsItsMessageAndKeepsTheForm) {
  showForm();
  fillForm();
  form()->DescriptionField()->ChangeValue(wxString(49, 'd'));
  ScriptedMessageBoxes boxes({MessageBoxAnswer::Ok()});
  sendClick(form()->SendButton());
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_EQ(utf8(boxes.seen()[0].title), "ENVÍO DE LOGS");
  EXPECT_EQ(utf8(boxes.seen()[0].text), "El campo descripción debe contener mínimo 50 carácteres");
  EXPECT_EQ(shownScreen(), kContactScreen);
  EXPECT_EQ(form()->DescriptionField()->GetValue(), wxString(49, 'd'));
  EXPECT_EQ(utf8(form()->SenderField()->GetValue()), "Iñaki Peña");
}

TEST_F(ContactScreenTest, ASentMailThanksAndShowsTheLogsScreen) {
  SmtpDouble smtp(folders.root() / "smtp", kUser, kPassword);
  ASSERT_TRUE(smtp.started());
  smtp.applyProgramSettings(kUser, kPassword);
  window->supportAddress = "support@morvantile.invalid";
  showForm();
  fillForm();
  // The first scripted answer waits on the progress box while the mail goes out, and the second
  // dismisses the thanks box.
  ScriptedMessageBoxes boxes({MessageBoxAnswer::Wait(), MessageBoxAnswer::Ok()});
  sendClick(form()->SendButton());

  ASSERT_EQ(boxes.seen().size(), 2u);
  EXPECT_EQ(boxes.seen()[0].mode, MessageBoxMode::Progress);
  EXPECT_EQ(utf8(boxes.seen()[0].title), "ENVIANDO LOGS");
  EXPECT_EQ(utf8(boxes.seen()[1].text), "Logs enviados correctamente.");
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Logs));
  const std::vector<SmtpDouble::Message> messages = smtp.messages();
  ASSERT_EQ(messages.size(), 1u);
  // The mail goes only to the window's support address; the reply address is carried in a Reply-to
  // header and the serial in the subject.
  EXPECT_EQ(messages[0].recipients, std::vector<std::string>{"support@morvantile.invalid"});
  EXPECT_NE(messages[0].bytes.find("Reply-to: tecnico@example.com\r\n"), std::string::npos);
  EXPECT_NE(messages[0].bytes.find("Subject: LOGS Orbanex -  A1234\r\n"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(folders.morvantileFolder() / "Logs" / todaysArchive()));
  // After a successful send the form keeps the serial and reply address it sent with.
  EXPECT_EQ(form()->serial, "A1234");
  EXPECT_EQ(form()->replyAddress, "tecnico@example.com");
}

TEST_F(ContactScreenTest, AFailedMailShowsItsReasonOnceAndKeepsTheForm) {
  SmtpDouble smtp(folders.root() / "smtp", kUser, kPassword);
  // The SMTP double accepts only the credentials it was built with, so a wrong password makes the
  // server refuse the login.
  smtp.applyProgramSettings(kUser, "not-the-password");
  window->supportAddress = "support@morvantile.invalid";
  showForm();
  fillForm();
  ScriptedMessageBoxes boxes({MessageBoxAnswer::Wait(), MessageBoxAnswer::Ok()});
  sendClick(form()->SendButton());

  // Exactly two boxes, progress and then the error, show that the reason is reported once.
  ASSERT_EQ(boxes.seen().size(), 2u);
  EXPECT_EQ(utf8(boxes.seen()[1].title), "ENVÍO DE LOGS");
  EXPECT_EQ(utf8(boxes.seen()[1].text),
            "Error en el envio de los logs.\nEl servidor ha rechazado el usuario o la contraseña.");
  EXPECT_EQ(shownScreen(), kContactScreen);
  EXPECT_EQ(utf8(form()->SenderField()->GetValue()), "Iñaki Peña");
  EXPECT_EQ(utf8(form()->SerialField()->GetValue()), "A1234");
  // Nothing reaches the double, and the fields stay filled so the user can try again.
  EXPECT_TRUE(smtp.messages().empty());
}
