#include "monitor/foundation/dialogs/frmMensaje.h"

#include "monitor/foundation/Texts.h"
#include "monitor/foundation/dialogs/Look.h"
#include "monitor/foundation/dialogs/MessageBoxRules.h"
#include "monitor/foundation/dialogs/ZezurEvIveza.h"

namespace {

using monitor::TwipRect;
using monitor::TwipSize;

constexpr TwipRect kTitle{900, 300, 0, 0};
constexpr TwipRect kText{180, 1200, 0, 0};
constexpr TwipSize kCloseButton{855, 855};
constexpr TwipSize kAnswerButton{1695, 735};

monitor::WindowConventions conventions() {
  return {"frmMensaje", monitor::WindowConventions::Translation::OnLoad, true, {"frameCab", "lbTitulo", "btnLogo"}};
}

}  // namespace

frmMensaje::frmMensaje(wxWindow* owner) : TessivaneDialog(owner, conventions(), monitor::kMessageBoxMinimum) {
  addHeader("Monitor");
  lbTexto = controls().add(
      monitor::newLabel(this, wxString(), look::message(), 11, false, wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE),
      "lbTexto");
  monitor::placeInTwips(*lbTexto, {kText.left, kText.top, monitor::kMessageBoxMinimum.width - 240, 240});
  const char* captions[] = {"Aceptar", "Cancelar"};
  for (int i = 0; i < 2; ++i) {
    botones_[i] = addButton(this, captions[i], "boton", i);
    botones_[i]->SetSize(monitor::pixelsOf(kAnswerButton));
    botones_[i]->Bind(wxEVT_BUTTON, [this, i](wxCommandEvent&) { answer(i); });
  }
  Bind(wxEVT_CHAR_HOOK, &frmMensaje::OnKey, this);
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    layOut();
  });
  loaded();
  layOut();
}

void frmMensaje::prepare(const std::string& title, const std::string& text, int style) {
  setTitle(wxString::FromUTF8(messageCaption(title)));
  setText(wxString::FromUTF8(text));
  const monitor::MessageButtons buttons = monitor::buttonsForStyle(style);
  firstShown_ = buttons.firstShown;
  botones_[0]->Show(buttons.firstShown);
  if (buttons.firstShown) botones_[0]->SetTag(wxString::Format("%d", buttons.firstValue));
  if (buttons.secondSaysAccept) botones_[1]->SetCaption(wxString::FromUTF8(ModIdi::TextoComun("boton_0", "Aceptar")));
  botones_[1]->SetTag(wxString::Format("%d", buttons.secondValue));
}

void frmMensaje::setTitle(const wxString& caption) {
  monitor::setLabelText(*lbTitulo, caption);
  const TwipSize size = monitor::twipsOf(lbTitulo->GetSize());
  const int width = monitor::messageBoxWidth({kTitle.left, kTitle.top, size.width, size.height}, kCloseButton.width);
  SetClientSize(monitor::pixelsAcross(width), GetClientSize().y);
}

void frmMensaje::setText(const wxString& text) {
  text_ = text;
  const int width = monitor::twipsOf(GetClientSize()).width - 240;
  lbTexto->SetLabelText(text);
  lbTexto->Wrap(monitor::pixelsAcross(width));
  const TwipSize size = monitor::twipsOf(monitor::textSizeOf(*lbTexto));
  const int height = monitor::messageBoxHeight({kText.left, kText.top, width, size.height}, kAnswerButton.height);
  lbTexto->SetSize(monitor::pixelsOf(TwipRect{kText.left, kText.top, width, size.height}));
  SetClientSize(GetClientSize().x, monitor::pixelsDown(height));
}

void frmMensaje::layOut() {
  const monitor::MessageBoxLayout layout = monitor::layOutMessageBox(
      monitor::twipsOf(GetClientSize()), monitor::twipRectOf(*frameCab), monitor::twipRectOf(*btnClose),
      monitor::twipRectOf(*lbTexto), kAnswerButton);
  layOutHeader();
  monitor::placeInTwips(*lbTexto, layout.text);
  monitor::placeInTwips(*botones_[0], layout.first);
  monitor::placeInTwips(*botones_[1], layout.second);
  Refresh();
}

void frmMensaje::answer(int index) {
  long value = 0;
  botones_[index]->Tag().ToLong(&value);
  Respuesta = static_cast<int>(value);
  hide();
}

void frmMensaje::onClose() {
  Respuesta = monitor::kClosedAnswer;
  hide(wxID_CANCEL);
}

// The box hears every key before its controls.
void frmMensaje::OnKey(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
    botones_[monitor::buttonForKey(monitor::MessageKey::Enter, firstShown_)]->Press();
  } else if (key == WXK_ESCAPE) {
    botones_[monitor::buttonForKey(monitor::MessageKey::Escape, firstShown_)]->Press();
  } else {
    event.Skip();
  }
}

int MensajeDialogs::ask(const std::string& title, const std::string& text, int style) {
  frmMensaje box(monitor::activeOwner());
  box.prepare(title, text, style);
  box.ShowModal();
  return box.Respuesta;
}
