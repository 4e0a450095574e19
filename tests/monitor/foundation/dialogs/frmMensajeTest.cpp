/*
 * Drives modQZ::Mensaje through ScriptedDialogs, which answers each box shown, in order, with one
 * scripted DialogAnswer and records the box's title and text in seen(). An answer is a returned
 * button value, a button press, a key press, or code run against the open TessivaneDialog. That
 * code may cast the dialog to frmMensaje to measure it or to open a further box. The tests cover
 * how keys map to answers, how titles gain their prefix, how MessageTurn holds plain messages
 * back, how the box sizes itself within the work area, and how a box raised inside another stacks
 * over it.
 */
#include "monitor/foundation/dialogs/frmMensaje.h"

#include <wx/app.h>
#include <wx/scrolwin.h>

#include <cstdlib>

#include "monitor/foundation/Arranque.h"
#include "monitor/foundation/dialogs/MessageBoxRules.h"
#include "monitor/foundation/dialogs/MessageTurn.h"
#include "monitor/foundation/dialogs/ZezurEvIveza.h"
#include "tests/monitor/foundation/dialogs/DialogWindowFixture.h"

using monitor::TessivaneDialog;

namespace {

class frmMensajeTest : public DialogWindowTest {
 protected:
  // Sends a real key press, so the box's own key handling picks the returned value instead of the
  // script naming it.
  static DialogAnswer key(int code) {
    return DialogAnswer::Doing([code](TessivaneDialog& dialog) { pressKey(dialog, code); });
  }
};

}  // namespace

TEST_F(frmMensajeTest, KeysAndTheCloseButtonAnswerThroughTheBoxsButtons) {
  // The eight answers are used one per call below. Return with the second button default answers
  // 7, and on style 4 it answers 6. Escape answers 7 on style 4 but 1 on the one-button boxes. The
  // btnW press answers 2.
  ScriptedDialogs dialogs({key(WXK_RETURN), DialogAnswer::Button(6), key(WXK_RETURN), key(WXK_ESCAPE),
                           DialogAnswer::Press("btnW", 1), key(WXK_RETURN), key(WXK_ESCAPE), DialogAnswer::Button(4)});
  EXPECT_EQ(modQZ::Mensaje("", "¿Confirma lo indicado?", 4 + kSecondButtonDefault), 7) << "Return says no";
  EXPECT_EQ(modQZ::Mensaje("", "¿Confirma lo indicado?", 4 + kSecondButtonDefault), 6) << "a yes given on purpose";
  EXPECT_EQ(modQZ::Mensaje("Usuarios", "¿Desea borrar el usuario?", 4), 6);
  EXPECT_EQ(modQZ::Mensaje("Usuarios", "¿Desea borrar el usuario?", 4), 7);
  EXPECT_EQ(modQZ::Mensaje("Usuarios", "¿Desea borrar el usuario?", 4), 2);
  EXPECT_EQ(modQZ::Mensaje("", "Usuario guardado correctamente", 0), 1);
  EXPECT_EQ(modQZ::Mensaje("", "Usuario guardado correctamente", 64), 1);
  EXPECT_EQ(modQZ::Mensaje("Error", "Impresora no disponible", 5), 4);
  // Index 2 is the third box, titled Usuarios, which gains the prefix; index 5 is the sixth, whose
  // empty title leaves the bare prefix.
  EXPECT_EQ(dialogs.seen().at(2).title, "Monitor - Usuarios");
  EXPECT_EQ(dialogs.seen().at(5).title, "Monitor");
  EXPECT_EQ(dialogs.seen().at(5).text, "Usuario guardado correctamente");
}

// While the machine is waited for, a message waits its turn and answers as nobody accepted it,
// a question is asked at once; the kept messages show, in order, once the wait is over.
TEST_F(frmMensajeTest, AMessageRaisedWhileTheMachineIsWaitedForShowsOnceTheWaitIsOver) {
  // While the turn is held only the question uses an answer; the two Button(1) answers wait for
  // the held messages.
  ScriptedDialogs dialogs({DialogAnswer::Button(6), DialogAnswer::Button(1), DialogAnswer::Button(1)});
  std::shared_ptr<void> wait = monitor::MessageTurn::hold();
  EXPECT_EQ(modQZ::Mensaje("Código de barras", "Longitud incorrecta", 0), monitor::kClosedAnswer);
  EXPECT_EQ(modQZ::Mensaje("", "Ticket no añadido", 64), monitor::kClosedAnswer);
  EXPECT_EQ(modQZ::Mensaje("Usuarios", "¿Desea borrar el usuario?", 4), 6);
  ASSERT_EQ(dialogs.seen().size(), 1u);
  wait.reset();
  EXPECT_EQ(dialogs.seen().size(), 1u) << "the caller that waited goes on first";
  // The kept messages are not shown inside reset but posted as pending events, so they appear only
  // once the queue is run.
  wxTheApp->ProcessPendingEvents();
  ASSERT_EQ(dialogs.seen().size(), 3u);
  EXPECT_EQ(dialogs.seen()[1].text, "Longitud incorrecta");
  EXPECT_EQ(dialogs.seen()[2].text, "Ticket no añadido");
}

TEST_F(frmMensajeTest, TheBoxFitsItsTitleAndTextAndKeepsItsButtonsInTheCorner) {
  struct Shown {
    wxSize client;
    wxRect second;
    bool firstShown;
    wxString secondCaption;
  };
  std::vector<Shown> shown;
  // Each box is measured while open, then closed by pressing its second button; boton(0), the
  // first button, is hidden on style 0.
  const auto measure = DialogAnswer::Doing([&shown](TessivaneDialog& dialog) {
    auto& box = dynamic_cast<frmMensaje&>(dialog);
    shown.push_back({box.GetClientSize(), box.boton(1)->GetRect(), box.boton(0)->IsShown(), box.boton(1)->Caption()});
    box.boton(1)->Press();
  });
  ScriptedDialogs dialogs({measure, measure, measure});
  modQZ::Mensaje("", "Hecho", 0);
  modQZ::Mensaje("Un título bastante más largo que la caja de diseño del mensaje", "Hecho", 1);
  std::string words;  // none wider than the box: a wider one widens it (the next test)
  // Ten ten-letter words with a space after each make a 110-character line, so the label must wrap
  // it; the three lines after it add height.
  for (int word = 0; word < 10; ++word) words += std::string(10, word < 6 ? 'x' : 'y') + " ";
  modQZ::Mensaje("", words + "\nsegunda línea\ntercera línea\ncuarta", 1);

  const wxSize design = monitor::pixelsOf(monitor::kMessageBoxMinimum);
  EXPECT_EQ(shown[0].client, design) << "a short text keeps the design size";
  EXPECT_FALSE(shown[0].firstShown);
  EXPECT_EQ(shown[0].secondCaption, "Aceptar");
  EXPECT_GT(shown[1].client.x, design.x) << "a long title widens the box";
  EXPECT_EQ(shown[1].client.y, design.y);
  EXPECT_TRUE(shown[1].firstShown);
  EXPECT_EQ(shown[1].secondCaption, "Cancelar");
  EXPECT_EQ(shown[2].client.x, design.x);
  EXPECT_GT(shown[2].client.y, design.y) << "a long text wraps and makes the box taller";
  for (const Shown& box : shown) {
    // GetRight and GetBottom are the button's last pixel inside, so the edge minus that minus 1 is
    // the gap, 120 units whatever the box's size.
    EXPECT_EQ(box.client.x - box.second.GetRight() - 1, monitor::pixelsAcross(120));
    EXPECT_EQ(box.client.y - box.second.GetBottom() - 1, monitor::pixelsDown(120));
  }
}

namespace {

// Spaces and line breaks are dropped, so a label whose wrapping turned spaces into breaks still
// compares equal to its source text.
std::string withoutBlanks(const wxString& text) {
  std::string kept;
  for (const char c : text.ToStdString(wxConvUTF8)) {
    if (c != ' ' && c != '\n' && c != '\r') kept += c;
  }
  return kept;
}

// The box lies within the screen's work area and holds all of its text, each line as wide as
// its label at most, every line within the text's place or within reach of its scroll bar.
void expectTheWholeText(frmMensaje& box, bool scrolls) {
  // The label lives inside a scrolled window, the place that lets text taller than the work area
  // scroll.
  auto* label = box.controls().get<wxStaticText>("lbTexto");
  auto* area = dynamic_cast<wxScrolledWindow*>(label->GetParent());
  ASSERT_NE(area, nullptr);
  EXPECT_TRUE(monitor::workAreaOf(box).Contains(box.GetScreenRect()));
  EXPECT_EQ(withoutBlanks(label->GetLabel()), withoutBlanks(box.text())) << "nothing of the text is lost";
  for (const wxString& line : wxSplit(label->GetLabel(), '\n', '\0')) {
    EXPECT_LE(monitor::textSizeOf(*label, line).x, label->GetSize().x) << line;
  }
  EXPECT_LE(monitor::textSizeOf(*label).y, label->GetSize().y);
  EXPECT_LT(area->GetRect().GetBottom(), box.boton(1)->GetRect().GetTop()) << "the text clear of the buttons";
  EXPECT_GE(area->GetVirtualSize().y, label->GetSize().y);
  EXPECT_EQ(area->GetClientSize().y < label->GetSize().y, scrolls);
  // The range minus the thumb is the last position the bar can reach.
  area->Scroll(0, area->GetScrollRange(wxVERTICAL) - area->GetScrollThumb(wxVERTICAL));  // to the end
  EXPECT_LE(label->GetRect().GetBottom(), area->GetClientSize().y) << "the last line within reach";
}

}  // namespace

// The settings file's message names the file: under a long program folder its path is wider
// than the design's box, and the reason after it once fell off the box's bottom.
TEST_F(frmMensajeTest, ABoxShowsItsWholeTextWithinTheWorkAreaAndScrollsATallerOne) {
  const std::filesystem::path home =
      folders.root() / ("caja-principal-" + std::string(40, 'c')) / std::string(60, 'd') / "tessivane";
  std::filesystem::create_directories(home);
  // The leading 0x0E byte makes the load refuse the file with a message naming its path and that
  // byte.
  writeFile(home / "Tessivane.ini", "\x0E[TESSIVANE]\r\n");
  setenv("TESSIVANE_HOME", home.c_str(), 1);
  std::string manyLines;
  for (int line = 0; line < 120; ++line) manyLines += "Pedido " + std::to_string(line) + " sin cobrar\n";
  ScriptedDialogs dialogs({DialogAnswer::Doing([](TessivaneDialog& dialog) {
                             auto& box = dynamic_cast<frmMensaje&>(dialog);
                             expectTheWholeText(box, false);
                             box.boton(1)->Press();
                           }),
                           DialogAnswer::Doing([](TessivaneDialog& dialog) {
                             auto& box = dynamic_cast<frmMensaje&>(dialog);
                             expectTheWholeText(box, true);
                             box.boton(1)->Press();
                           })});
  EXPECT_EQ(cargarConfiguracion(), SettingsLoad::Refused);
  // Pointed back at once, so nothing that follows reads the refused file.
  setenv("TESSIVANE_HOME", folders.programFolder().c_str(), 1);
  ASSERT_EQ(dialogs.seen().size(), 1u);
  EXPECT_NE(dialogs.seen()[0].text.find((home / "Tessivane.ini").string()), std::string::npos);
  EXPECT_NE(dialogs.seen()[0].text.find("line 1 holds the control character 0x0E"), std::string::npos);
  // 120 lines are far taller than the work area, so this second box must scroll.
  modQZ::Mensaje("Cola", manyLines, 0);
  EXPECT_EQ(dialogs.seen().size(), 2u);
}

TEST_F(frmMensajeTest, AMessageAskedWhileAnotherIsShownStacksOverIt) {
  int inner = 0;
  ScriptedDialogs dialogs;
  // The outer answer opens a second box and then presses the outer first button, so the inner call
  // returns while the outer box is still open.
  dialogs.then(DialogAnswer::Doing([&inner](TessivaneDialog& outer) {
    inner = modQZ::Mensaje("Cola", "Pedido recibido", 0);
    dynamic_cast<frmMensaje&>(outer).boton(0)->Press();
  }));
  dialogs.then(DialogAnswer::Button(1));
  // On style 3, the first button answers 6.
  EXPECT_EQ(modQZ::Mensaje("Caja", "¿Cerrar la caja?", 3), 6);
  EXPECT_EQ(inner, 1);
  ASSERT_EQ(dialogs.seen().size(), 2u);
  EXPECT_EQ(dialogs.seen().at(1).title, "Monitor - Cola");
}
