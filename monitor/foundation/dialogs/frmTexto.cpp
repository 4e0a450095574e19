/*
 * Builds the one-line text entry. prepare sets the title, wraps the prompt and seeds the box.
 * showPrompt grows the client by however much the prompt exceeds one line, and layOut places
 * everything from the current client size on every resize. Aceptar and Cancelar go through leave,
 * which records 1 or 2 and hides with wxID_OK or wxID_CANCEL; closing counts as 2.
 */
#include "monitor/foundation/dialogs/frmTexto.h"

#include <algorithm>

#include "monitor/foundation/dialogs/Look.h"
#include "monitor/foundation/dialogs/OnscreenKeyboard.h"
#include "monitor/foundation/dialogs/TessivanePictures.h"
#include "monitor/foundation/dialogs/ZezurEvIveza.h"

namespace {

using monitor::TwipRect;

constexpr monitor::TwipSize kDesign{6600, 3300};
constexpr int kPromptTop = 1140;
constexpr int kPromptLine = 420;
constexpr monitor::TwipSize kAnswerButton{1695, 735};
constexpr monitor::TwipSize kKeyboardButton{1000, 735};

monitor::WindowConventions conventions() {
  return {"frmTexto", monitor::WindowConventions::Translation::OnLoad, true, {"frameCab", "lbTitulo", "btnLogo"}};
}

}  // namespace

frmTexto::frmTexto(wxWindow* owner) : TessivaneDialog(owner, conventions(), kDesign) {
  addHeader("Cobro manual");
  lbTexto_ = controls().add(
      monitor::newLabel(this, wxString::FromUTF8("Mensaje de una sóla línea"), look::label(), 12), "lbTexto");
  tbTexto_ = controls().add(monitor::newTextBox(this), "tbTexto");
  const char* captions[] = {"Aceptar", "Cancelar", ""};
  for (int i = 0; i < 3; ++i) botones_[i] = addButton(this, captions[i], "boton", i);
  botones_[2]->SetPicture(monitor::tessivanePicture("TQTECLADO"));
  botones_[0]->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { leave(1); });
  botones_[1]->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { leave(2); });
  // The keyboard button is the only one that does not end the dialog; it starts the on-screen
  // keyboard instead.
  botones_[2]->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { monitor::startOnscreenKeyboard(); });
  Bind(wxEVT_CHAR_HOOK, &frmTexto::OnKey, this);
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    layOut();
  });
  layOut();
  loaded();
}

void frmTexto::prepare(const std::string& title, const std::string& prompt, const std::string& text) {
  monitor::setLabelText(*lbTitulo, wxString::FromUTF8(title));
  showPrompt(wxString::FromUTF8(prompt));
  // ChangeValue, unlike SetValue, sends no text-changed event for the starting text.
  tbTexto_->ChangeValue(wxString::FromUTF8(text));
}

// The prompt on as many lines as it takes, the window as much taller as they need.
void frmTexto::showPrompt(const wxString& prompt) {
  const int width = monitor::twipsOf(GetClientSize()).width;
  // The prompt wraps 240 twips narrower than the client, matching the 120 margin layOut leaves on
  // each side.
  monitor::setWrappedText(*lbTexto_, prompt, width - 240);
  const int promptHeight = monitor::twipsOf(lbTexto_->GetSize()).height;
  // A prompt measuring 1260 twips, three lines of 420, makes the client 3300 + 840 = 4140 twips
  // tall. A prompt of one line or less keeps 3300.
  SetClientSize(monitor::pixelsOf(monitor::TwipSize{width, kDesign.height + std::max(0, promptHeight - kPromptLine)}));
  layOut();
}

wxWindow* frmTexto::keyboardField() const { return tbTexto_; }

std::string frmTexto::text() const { return std::string(tbTexto_->GetValue().utf8_str()); }

// The header across the top, the prompt and the text under it 240 narrower than the window,
// "Cancelar" 120 from the bottom-right corner with "Aceptar" 120 to its left, the keyboard
// bottom left.
void frmTexto::layOut() {
  const monitor::TwipSize client = monitor::twipsOf(GetClientSize());
  layOutHeader();
  // The prompt height is never less than one prompt line, so the text box stays at least 420 + 60
  // twips below kPromptTop.
  const int promptHeight = std::max(kPromptLine, monitor::twipsOf(lbTexto_->GetSize()).height);
  monitor::placeInTwips(*lbTexto_, {120, kPromptTop, client.width - 240, promptHeight});
  monitor::placeInTwips(*tbTexto_, {120, kPromptTop + promptHeight + 60, client.width - 240, 480});
  // At the design size of 6600 by 3300, Cancelar sits at left 4785 and top 2445, and Aceptar at
  // left 2970.
  const TwipRect cancel{client.width - kAnswerButton.width - 120, client.height - kAnswerButton.height - 120,
                        kAnswerButton.width, kAnswerButton.height};
  monitor::placeInTwips(*botones_[1], cancel);
  monitor::placeInTwips(*botones_[0], {cancel.left - kAnswerButton.width - 120, cancel.top, kAnswerButton.width,
                                       kAnswerButton.height});
  monitor::placeInTwips(*botones_[2], {120, cancel.top, kKeyboardButton.width, kKeyboardButton.height});
  Refresh();
}

void frmTexto::leave(int answer) {
  result = answer;
  // Only answer 1 ends with wxID_OK; any other answer, a close included, ends with wxID_CANCEL.
  hide(answer == 1 ? wxID_OK : wxID_CANCEL);
}

// Enter and Escape in the text press "Aceptar" and "Cancelar".
void frmTexto::OnKey(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  // Anywhere but the text box, Enter and Escape go on to the focused control as usual.
  if (wxWindow::FindFocus() == tbTexto_ && (key == WXK_RETURN || key == WXK_NUMPAD_ENTER)) {
    botones_[0]->Press();
  } else if (wxWindow::FindFocus() == tbTexto_ && key == WXK_ESCAPE) {
    botones_[1]->Press();
  } else {
    event.Skip();
  }
}
