/*
 * Tests pnlMessageBox in each of its modes: plain messages, progress, long text, and the folder,
 * firmware, serial, e-mail and PIN fields. Each dialog is built by the fixture's make over the
 * shown main window and is destroyed by the test. ScriptedMessageBoxes answers each modal dialog
 * in turn. It records what it saw, queues the results of the file choosers, and fails the test for
 * a dialog left open or one nobody expected. The checks cover where the buttons sit, the accepted
 * and resultText results, the layout of the title band and body, how text fits, field frames and
 * length limits, language and locale texts, the choosers, Escape, and ShowMessageBox.
 */
#include "suite/shell/pnlMessageBox.h"

#include <clocale>

#include <gmock/gmock.h>
#include <wx/display.h>
#include <gtest/gtest-spi.h>
#include <wx/uiaction.h>

#include "suite/controls/DrawLabel.h"
#include "suite/controls/QZButton.h"
#include "suite/controls/QZGauge.h"
#include "suite/controls/QZShape.h"
#include "suite/links/machine/MachineState.h"
#include "tests/shell/MessageBoxFixture.h"

namespace {

using Reply = MessageBoxReply;

// A missing button gives wxDefaultPosition, so rows can expect none for buttons the mode does not
// create.
wxPoint at(wxWindow* window) { return window ? window->GetPosition() : wxDefaultPosition; }

struct Row {
  const char* name;
  MessageBoxMode mode;
  MessageBoxButtons buttons;
  MessageBoxAnswer answer;
  wxPoint cancel, second, ok;
  bool accepted;
  const char* resultText;
};

const wxPoint none = wxDefaultPosition;

class pnlMessageBoxTest : public MessageBoxFixture {};

}  // namespace

TEST_F(pnlMessageBoxTest, EveryModeHasItsButtonsAndGivesItsResults) {
  using Mode = MessageBoxMode;
  using Buttons = MessageBoxButtons;
  // The button positions are worked from the 660-pixel body and 170-pixel buttons. A lone OK is
  // centred: (660 - 170) / 2 = 245. Cancel at 147 and OK at 343 place the pair's centre at (147 +
  // 343 + 170) / 2 = 330. On the 738-pixel long-text page, 186 and 382 centre the pair at 369.
  // Field modes show cancel and OK even with OkOnly. Only ASCII letters and digits are kept in a
  // serial, only digits in a PIN, and an e-mail keeps every character.
  const std::vector<Row> rows = {
      {"message, OK alone, centred", Mode::Message, Buttons::OkOnly, MessageBoxAnswer::Ok(), none, none, {245, 150},
       true, ""},
      {"message, cancel and OK: OK", Mode::Message, Buttons::CancelOk, MessageBoxAnswer::Ok(), {147, 150}, none,
       {343, 150}, true, ""},
      {"message, cancel and OK: cancel", Mode::Message, Buttons::CancelOk, MessageBoxAnswer::Cancel(), {147, 150},
       none, {343, 150}, false, ""},
      {"message, three buttons: the second accepts as OK", Mode::Message, Buttons::CancelSecondOk,
       MessageBoxAnswer::Second(), {20, 150}, {290, 150}, {470, 150}, true, ""},
      {"message, three buttons: cancel", Mode::Message, Buttons::CancelSecondOk, MessageBoxAnswer::Cancel(),
       {20, 150}, {290, 150}, {470, 150}, false, ""},
      {"progress: no button; ends by itself, a download of no chosen day accepted", Mode::Progress, Buttons::OkOnly,
       MessageBoxAnswer::Wait(), none, none, none, true, ""},
      {"folder: OK copies the field", Mode::FolderField, Buttons::OkOnly, MessageBoxAnswer::Typing("/data/logs/"),
       {147, 145}, none, {343, 145}, true, "/data/logs/"},
      {"firmware file: cancel leaves the result empty", Mode::FirmwareFileField, Buttons::OkOnly,
       MessageBoxAnswer::Typing("/fw/image.bin", Reply::Cancel), {147, 145}, none, {343, 145}, false, ""},
      {"serial: a pasted text is filtered as a whole", Mode::SerialField, Buttons::OkOnly,
       MessageBoxAnswer::Typing("AB-1 2.c"), {147, 145}, none, {343, 145}, true, "AB12c"},
      {"serial: letters outside ASCII are dropped", Mode::SerialField, Buttons::OkOnly,
       MessageBoxAnswer::Typing(wxString::FromUTF8("Año1é")), {147, 145}, none, {343, 145}, true, "Ao1"},
      {"long text: OK", Mode::LongText, Buttons::OkOnly, MessageBoxAnswer::Ok(), {186, 405}, none, {382, 405}, true,
       ""},
      {"e-mail keeps every character", Mode::EmailField, Buttons::OkOnly,
       MessageBoxAnswer::Typing("tech.one@shop-x.example"), {147, 145}, none, {343, 145}, true,
       "tech.one@shop-x.example"},
      {"PIN: a full stop between digits vanishes", Mode::PinField, Buttons::OkOnly, MessageBoxAnswer::Typing("12.3"),
       {147, 145}, none, {343, 145}, true, "123"},
      {"a close request accepts nothing", Mode::EmailField, Buttons::OkOnly, MessageBoxAnswer::CloseWindow(),
       {147, 145}, none, {343, 145}, false, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row scripts one answer and expects exactly one dialog to be seen.
    ScriptedMessageBoxes boxes({row.answer});
    pnlMessageBox* dialog = make(row.mode, row.buttons);
    EXPECT_EQ(at(dialog->CancelButton()), row.cancel);
    EXPECT_EQ(at(dialog->SecondButton()), row.second);
    EXPECT_EQ(at(dialog->OkButton()), row.ok);
    dialog->ShowModal();
    EXPECT_EQ(dialog->accepted, row.accepted);
    EXPECT_EQ(dialog->resultText, wxString::FromUTF8(row.resultText));
    dialog->Destroy();
    // The short pump lets the destroyed dialog go before the next row builds its own.
    runPendingEvents(std::chrono::milliseconds(10));
    EXPECT_EQ(boxes.seen().size(), 1u);
  }
}

TEST_F(pnlMessageBoxTest, CoversTheMainWindowWithATitleBandAndABody) {
  // The dialog takes the main window's position and its 800 by 600 size, so it covers the window
  // exactly.
  window->Move(40, 30);
  pnlMessageBox* dialog = make(MessageBoxMode::Message, MessageBoxButtons::CancelOk, "Line one\nLine two");
  EXPECT_EQ(dialog->GetPosition(), wxPoint(40, 30));
  EXPECT_EQ(dialog->GetSize(), wxSize(800, 600));
  EXPECT_EQ(dialog->GetBackgroundColour(), window->theme.colour(Colour::Grey));
  // A two-line text fits in the 105-pixel text box, so the band and body stay at their resting
  // places: 145 and 210, with a body 220 high.
  EXPECT_EQ(dialog->TitleBand()->GetRect(), wxRect(70, 145, 660, 55));
  EXPECT_EQ(dialog->TitleBand()->GetForegroundColour(), window->theme.colour(Colour::Black));
  EXPECT_EQ(dialog->GetTitleText(), "TITLE");
  EXPECT_EQ(dialog->Body()->GetRect(), wxRect(70, 210, 660, 220));
  EXPECT_EQ(dialog->GetBodyText(), "Line one\nLine two");
  EXPECT_EQ(dialog->Body()->GetLabelColour(), window->theme.colour(Colour::Grey));
  EXPECT_EQ(dialog->OkButton()->GetSize(), wxSize(170, 50));
  EXPECT_EQ(dialog->OkButton()->GetLabelText(), "ACEPTAR");
  EXPECT_EQ(dialog->OkButton()->GetFaceColour(), window->theme.colour(Colour::Green));
  EXPECT_EQ(dialog->CancelButton()->GetLabelText(), "CANCELAR");
  EXPECT_EQ(dialog->CancelButton()->GetFaceColour(), window->theme.colour(Colour::Grey));
  // A plain message creates neither an input field nor a gauge.
  EXPECT_EQ(dialog->Field(), nullptr);
  EXPECT_EQ(dialog->Gauge(), nullptr);
  dialog->Destroy();
}

TEST_F(pnlMessageBoxTest, TheLongTextPageIsTallAndWide) {
  pnlMessageBox* dialog = make(MessageBoxMode::LongText);
  // The long-text page leaves a 31-pixel margin at each side (31 + 738 + 31 = 800), and its body
  // ends at 95 + 475 = 570.
  EXPECT_EQ(dialog->TitleBand()->GetRect(), wxRect(31, 31, 738, 55));
  EXPECT_EQ(dialog->Body()->GetRect(), wxRect(31, 95, 738, 475));
  EXPECT_EQ(dialog->GetBodyText(), "text");
  dialog->Destroy();
}

// Every message reads whole, however many lines it takes: each line in the box of its text,
// the box on the body and above its buttons, the body below the title band and on the
// dialog, and the dialog on its screen. A path that wraps, as a logs folder's does, is the
// common case; a text longer than the dialog itself the rare one.
TEST_F(pnlMessageBoxTest, EveryMessageReadsWhole) {
  // A long folder path that must wrap; sixty copies of it make a text taller than the whole
  // dialog.
  const std::string folder = "/home/tecnico-de-servicio/Documentos/Morvantile/Clientes/Supermercado-del-Centro/" +
                             std::string(60, 'x') + "/Logs/";
  const std::string unreadableDayLog = "No se puede leer el log del día:\n" + folder + "LOG3.LOG\n" +
                                       "Es una tubería (FIFO), no un archivo.\nNo se ha enviado nada.";
  std::string manyLines;
  for (int i = 1; i <= 12; ++i) manyLines += "Línea " + std::to_string(i) + " del mensaje.\n";
  std::string longerThanTheDialog;
  for (int i = 0; i < 60; ++i) longerThanTheDialog += folder;
  struct Row {
    const char* what;
    MessageBoxMode mode;
    std::string text;
    bool scrolls;
  };
  const Row rows[] = {
      {"a question", MessageBoxMode::Message, "¿Desea continuar?", false},
      {"a day log that cannot be read", MessageBoxMode::Message, unreadableDayLog, false},
      {"twelve lines", MessageBoxMode::Message, manyLines, false},
      {"a text longer than the dialog", MessageBoxMode::Message, longerThanTheDialog, true},
      {"a page longer than the dialog", MessageBoxMode::LongText, longerThanTheDialog, true},
  };
  // The geometry of the display showing the main window; every dialog must lie wholly inside it.
  const wxRect screen = wxDisplay(window).GetGeometry();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const wxString text = wxString::FromUTF8(row.text);
    pnlMessageBox* dialog = make(row.mode, MessageBoxButtons::CancelOk, text);
    EXPECT_TRUE(screen.Contains(dialog->GetScreenRect()));
    EXPECT_EQ(dialog->GetBodyText(), text);
    const wxRect body = dialog->Body()->GetRect();
    EXPECT_TRUE(wxRect(dialog->GetClientSize()).Contains(body));
    EXPECT_LE(dialog->TitleBand()->GetRect().GetBottom(), body.GetTop());
    // The dialog switches to a scrolled text control only when the text cannot fit. The text box
    // is then that control's rectangle; otherwise it is the body label's own text box.
    const wxTextCtrl* scrolled = dialog->ScrolledText();
    ASSERT_EQ(scrolled != nullptr, row.scrolls);
    const wxRect textBox = scrolled ? scrolled->GetRect() : dialog->Body()->GetLabelBox();
    // The text box is given in the body's own coordinates, so it is tested against a rectangle at
    // the origin with the body's size.
    EXPECT_TRUE(wxRect(body.GetSize()).Contains(textBox));
    EXPECT_LT(textBox.GetBottom(), dialog->OkButton()->GetPosition().y);
    // A text that is not scrolled must fit line by line in its box with the body's font.
    EXPECT_TRUE(scrolled || LabelFits(text, textBox, dialog->Body()->GetFont())) << "every line in the box of the text";
    dialog->Destroy();
  }
}

TEST_F(pnlMessageBoxTest, FieldModesFrameTheirFieldAndLimitIt) {
  struct FieldRow {
    MessageBoxMode mode;
    const char* caption;  // null: a chooser button instead
    wxRect frame;
    int fieldWidth;
    int maxLength;  // 0: no limit
  };
  // The chooser modes frame the field at x 50 and leave room for the chooser button at 540. The
  // caption modes start the frame at 180. The field is set 20 pixels in on both sides: 470 - 40 =
  // 430 and 410 - 40 = 370.
  const FieldRow rows[] = {
      {MessageBoxMode::FolderField, nullptr, wxRect(50, 40, 470, 60), 430, 0},
      {MessageBoxMode::FirmwareFileField, nullptr, wxRect(50, 40, 470, 60), 430, 0},
      {MessageBoxMode::SerialField, "Nº QZSerial", wxRect(180, 40, 410, 60), 370, 8},
      {MessageBoxMode::EmailField, "Email: ", wxRect(180, 40, 410, 60), 370, 0},
      {MessageBoxMode::PinField, "PIN: ", wxRect(180, 40, 410, 60), 370, 4},
  };
  for (const FieldRow& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.mode));
    pnlMessageBox* dialog = make(row.mode, MessageBoxButtons::OkOnly, "initial");
    ASSERT_NE(dialog->Field(), nullptr);
    EXPECT_EQ(dialog->Field()->GetParent()->GetRect(), row.frame);
    EXPECT_EQ(dialog->Field()->GetRect(), wxRect(20, 20, row.fieldWidth, 24));
    // GTK cuts a first text longer than the field's limit.
    EXPECT_EQ(dialog->Field()->GetValue(), row.maxLength ? wxString("initial").Left(row.maxLength) : "initial");
    if (row.caption) {
      EXPECT_EQ(dialog->FieldLabel()->GetLabelText(), wxString::FromUTF8(row.caption));
      const wxRect caption = dialog->FieldLabel()->GetRect();
      // Centring is tested by the sum of the caption's left and right edges: 50 + 149 = 199,
      // within one pixel, for a box from x 50 to 149.
      EXPECT_LE(std::abs(caption.GetLeft() + caption.GetRight() - (50 + 149)), 1) << "centred on its box";
      EXPECT_GE(caption.width, 100);
      EXPECT_EQ(dialog->ChooseButton(), nullptr);
    } else {
      EXPECT_EQ(dialog->FieldLabel(), nullptr);
      EXPECT_EQ(dialog->ChooseButton()->GetRect(), wxRect(540, 40, 70, 60));
    }
    if (row.maxLength) {
      // Twelve single-character writes into an emptied field stop at the limit: 8 for a serial and
      // 4 for a PIN.
      dialog->Field()->ChangeValue("");
      for (int i = 0; i < 12; ++i) dialog->Field()->WriteText("A");
      EXPECT_EQ(dialog->Field()->GetValue().length(), static_cast<std::size_t>(row.maxLength));
    }
    dialog->Destroy();
  }
}

TEST_F(pnlMessageBoxTest, TheProgressModeShowsAnEmptyGaugeAndTheJobLine) {
  struct JobRow {
    ProgressJob job;
    const char* line;
    bool accepted;  // no day chosen is a download done; no contact screen, no mail
  };
  for (const JobRow row : {JobRow{ProgressJob::DownloadDayLogs, "Proceso de descarga...", true},
                           JobRow{ProgressJob::MailDayLogs, "Proceso de envío...", false}}) {
    ScriptedMessageBoxes boxes({MessageBoxAnswer::Wait()});
    pnlMessageBox* dialog = make(MessageBoxMode::Progress, MessageBoxButtons::CancelOk, "", row.job);
    ASSERT_NE(dialog->Gauge(), nullptr);
    // The body is 190 high here, against 220 for a message. The gauge is centred in the body: 45 +
    // 570 + 45 = 660.
    EXPECT_EQ(dialog->Body()->GetRect(), wxRect(70, 210, 660, 190));
    EXPECT_EQ(dialog->Gauge()->GetRect(), wxRect(45, 40, 570, 56));
    // The gauge is read before any events are processed, so it still shows its starting range of
    // 100 and value of 0.
    EXPECT_EQ(dialog->Gauge()->GetRange(), 100);
    EXPECT_EQ(dialog->Gauge()->GetValue(), 0);
    EXPECT_EQ(dialog->Gauge()->GetForegroundColour(), window->theme.colour(Colour::Green));
    EXPECT_EQ(dialog->JobLabel()->GetLabelText(), wxString::FromUTF8(row.line));
    EXPECT_EQ(dialog->OkButton(), nullptr);
    EXPECT_EQ(dialog->CancelButton(), nullptr);
    dialog->ShowModal();
    EXPECT_EQ(dialog->accepted, row.accepted);
    dialog->Destroy();
  }
}

TEST_F(pnlMessageBoxTest, TextsComeFromTheLanguageFileSectionOfTheDialog) {
  // The dialog reads its texts from the [pnlMessageBox] section of the language file in the
  // program folder, with UTF-8 values.
  writeFile(folders.programFolder() / "OBXLang.ini",
            "[pnlMessageBox]\ncancelar=ANUL\xC2\xB7LAR\ndescargaFW2=Desc\xC3\xA0rrega...\n");
  pnlMessageBox* dialog = make(MessageBoxMode::SerialField);
  EXPECT_EQ(dialog->CancelButton()->GetLabelText(), wxString::FromUTF8("ANUL·LAR"));
  dialog->Destroy();
  ScriptedMessageBoxes boxes({MessageBoxAnswer::Wait()});
  // The default job is the download, whose line comes from descargaFW2. The dialog is then shown
  // so that its job ends it before it is destroyed.
  dialog = make(MessageBoxMode::Progress);
  EXPECT_EQ(dialog->JobLabel()->GetLabelText(), wxString::FromUTF8("Descàrrega..."));
  dialog->ShowModal();
  dialog->Destroy();
}

TEST_F(pnlMessageBoxTest, NonAsciiDefaultsSurviveTheCLocale) {
  // The current locale is saved, both dialogs are built under the C locale, and the locale is
  // restored before the checks. The checks confirm that the built-in texts outside ASCII still
  // decoded correctly.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, "C");
  ScriptedMessageBoxes boxes({MessageBoxAnswer::Wait()});
  pnlMessageBox* progress = make(MessageBoxMode::Progress, MessageBoxButtons::OkOnly, "", ProgressJob::MailDayLogs);
  pnlMessageBox* serial = make(MessageBoxMode::SerialField);
  std::setlocale(LC_ALL, previous.c_str());
  EXPECT_EQ(progress->JobLabel()->GetLabelText(), wxString(L"Proceso de env\u00EDo..."));
  EXPECT_EQ(serial->FieldLabel()->GetLabelText(), wxString(L"N\u00BA QZSerial"));
  progress->ShowModal();
  progress->Destroy();
  serial->Destroy();
}

TEST_F(pnlMessageBoxTest, TheFolderChooserStartsInTheLogsFolderAndAddsOneSeparator) {
  // The logs folder ends in a separator, and the folder chooser must start there.
  machineState.logsFolder = (folders.morvantileFolder() / "Logs").string() + "/";
  const std::string longFolder = "/" + std::string(300, 'd');
  ScriptedMessageBoxes boxes;
  // Each folder queues two chooser answers: a choice, then a cancel (nullopt). Queuing choosers
  // opens no message box.
  for (const std::string& chosen : {std::string("/srv/logs"), std::string("/"), longFolder}) {
    boxes.answerChooser(wxString(chosen));
    boxes.answerChooser(std::nullopt);
    ASSERT_EQ(boxes.seen().size(), 0u);
  }
  for (const std::string& chosen : {std::string("/srv/logs"), std::string("/"), longFolder}) {
    pnlMessageBox* dialog = make(MessageBoxMode::FolderField, MessageBoxButtons::OkOnly, "start");
    sendClick(dialog->ChooseButton());
    // The chooser's folder gains exactly one separator: a root comes back as "//", and the
    // 301-character path is kept whole.
    EXPECT_EQ(dialog->Field()->GetValue(), wxString(chosen + "/")) << "a root keeps both separators; nothing is cut";
    sendClick(dialog->ChooseButton());
    EXPECT_EQ(dialog->Field()->GetValue(), wxString(chosen + "/")) << "a cancelled chooser leaves the field";
    dialog->Destroy();
  }
  // Six choosers: two clicks for each of the three folders.
  ASSERT_EQ(boxes.choosers().size(), 6u);
  EXPECT_EQ(boxes.choosers()[0].message, "Seleccionar directorio de logs");
  EXPECT_EQ(boxes.choosers()[0].startFolder, wxString(machineState.logsFolder));
}

TEST_F(pnlMessageBoxTest, TheFirmwareChooserStartsInTheMorvantileFolderAndShowsEveryFile) {
  std::filesystem::remove_all(folders.morvantileFolder());  // a fresh account: made when the chooser opens
  const wxString image = wxString((folders.morvantileFolder() / "Firmwares" / "NDX_3.1.0").string());
  // Inside the modal loop, the answer clicks the chooser, which picks the queued image, and then
  // accepts with Ok, so resultText becomes the image path.
  ScriptedMessageBoxes boxes({MessageBoxAnswer::Doing([](pnlMessageBox& dialog) {
    sendClick(dialog.ChooseButton());
    answer(dialog, MessageBoxAnswer::Ok());
  })});
  boxes.answerChooser(image);
  pnlMessageBox* dialog = make(MessageBoxMode::FirmwareFileField, MessageBoxButtons::OkOnly, "");
  dialog->ShowModal();
  EXPECT_TRUE(dialog->accepted);
  EXPECT_EQ(dialog->resultText, image);
  dialog->Destroy();
  ASSERT_EQ(boxes.choosers().size(), 1u);
  EXPECT_EQ(boxes.choosers()[0].message, "Seleccionar firmware");
  EXPECT_EQ(boxes.choosers()[0].startFolder, wxString(folders.morvantileFolder().string()));
  EXPECT_TRUE(std::filesystem::is_directory(folders.morvantileFolder()));
  // The firmware chooser lists files of any name.
  EXPECT_EQ(boxes.choosers()[0].pattern, "*");
}

TEST_F(pnlMessageBoxTest, EscapeDoesNotCloseTheDialog) {
  bool stillOpen = false;
  // Escape is sent as a real keystroke to the raised dialog. After 200 ms of events the dialog
  // must still be modal; it is then ended with Ok.
  ScriptedMessageBoxes boxes({MessageBoxAnswer::Doing([&stillOpen](pnlMessageBox& dialog) {
    wxUIActionSimulator simulator;
    dialog.Raise();
    simulator.Char(WXK_ESCAPE);
    runPendingEvents(std::chrono::milliseconds(200));
    stillOpen = dialog.IsModal();
    answer(dialog, MessageBoxAnswer::Ok());
  })});
  pnlMessageBox* dialog = make(MessageBoxMode::Message, MessageBoxButtons::OkOnly);
  dialog->ShowModal();
  EXPECT_TRUE(stillOpen);
  EXPECT_TRUE(dialog->accepted);
  dialog->Destroy();
}

TEST_F(pnlMessageBoxTest, ShowMessageBoxGivesTheResultsAndDestroysTheDialog) {
  ScriptedMessageBoxes boxes({MessageBoxAnswer::Typing("W1234567")});
  // ShowMessageBox builds the dialog, shows it modally and returns its results. A serial field
  // asked for OkOnly still shows both CANCELAR and OK.
  const MessageBoxResult result =
      ShowMessageBox(window, MessageBoxMode::SerialField, MessageBoxButtons::OkOnly, "SERIE", "", "OK");
  EXPECT_TRUE(result.accepted);
  EXPECT_EQ(result.resultText, "W1234567");
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_EQ(boxes.seen()[0].title, "SERIE");
  EXPECT_EQ(boxes.seen()[0].buttons, (std::vector<wxString>{"CANCELAR", "OK"}));
}

TEST_F(pnlMessageBoxTest, ADialogLeftOpenFailsTheTestAndIsEndedByTheWatchdog) {
  testing::TestPartResultArray failures;
  int unanswered = 0;
  {
    // Failures raised on this thread are collected into failures instead of failing this test. The
    // reporter goes away at the end of the block, before the checks.
    testing::ScopedFakeTestPartResultReporter reporter(testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
                                                       &failures);
    ScriptedMessageBoxes boxes({MessageBoxAnswer::Wait()});
    // With a patience of 300 ms, the watchdog ends the unanswered dialog as not accepted and
    // records one failure.
    boxes.setPatience(std::chrono::milliseconds(300));
    pnlMessageBox* dialog = make(MessageBoxMode::Message);
    dialog->ShowModal();
    EXPECT_FALSE(dialog->accepted);
    dialog->Destroy();
    unanswered = boxes.unanswered();
  }
  EXPECT_EQ(unanswered, 1);
  ASSERT_EQ(failures.size(), 1);
  EXPECT_THAT(failures.GetTestPartResult(0).message(), testing::HasSubstr("still open after 300 ms"));
}

TEST_F(pnlMessageBoxTest, AnUnexpectedDialogFailsTheTestAndIsCancelled) {
  testing::TestPartResultArray failures;
  {
    testing::ScopedFakeTestPartResultReporter reporter(testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
                                                       &failures);
    // No ScriptedMessageBoxes is active here, so the dialog counts as unexpected. It is cancelled,
    // and one failure naming its title is recorded.
    const MessageBoxResult result =
        ShowMessageBox(window, MessageBoxMode::Message, MessageBoxButtons::CancelOk, "SURPRISE", "text", "OK");
    EXPECT_FALSE(result.accepted);
  }
  ASSERT_EQ(failures.size(), 1);
  EXPECT_THAT(failures.GetTestPartResult(0).message(), testing::HasSubstr("unexpected message box \"SURPRISE\""));
}
