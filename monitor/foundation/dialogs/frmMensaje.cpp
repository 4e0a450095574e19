/*
 * Builds and drives the message box. prepare sets the caption through setTitle, which widens the
 * window for the title. setText then wraps the text with fitMessageBox and sizes the scroll area
 * and the client. The buttons take their visibility and answer values from buttonsForStyle. Every
 * resize runs layOut, which places the header, text area and buttons from layOutMessageBox. A
 * button's Tag becomes Respuesta and closing gives kClosedAnswer. MensajeDialogs shows one box per
 * call, or queues a one-button message through MessageTurn while it is held.
 */
#include "monitor/foundation/dialogs/frmMensaje.h"

#include <wx/settings.h>

#include "monitor/foundation/Texts.h"
#include "monitor/foundation/UserLocale.h"
#include "monitor/foundation/dialogs/Look.h"
#include "monitor/foundation/dialogs/MessageBoxRules.h"
#include "monitor/foundation/dialogs/MessageTurn.h"
#include "monitor/foundation/dialogs/ZezurEvIveza.h"

namespace {

using monitor::TwipRect;
using monitor::TwipSize;

constexpr TwipRect kTitle{900, 300, 0, 0};
constexpr TwipSize kCloseButton{855, 855};
constexpr TwipSize kAnswerButton{1695, 735};

monitor::WindowConventions conventions() {
  return {"frmMensaje", monitor::WindowConventions::Translation::OnLoad, true, {"frameCab", "lbTitulo", "btnLogo"}};
}

}  // namespace

frmMensaje::frmMensaje(wxWindow* owner) : TessivaneDialog(owner, conventions(), monitor::kMessageBoxMinimum) {
  addHeader("Monitor");
  // The text sits in a scrolled window that scrolls only vertically, so a text taller than the
  // work area scrolls instead of pushing the box past it.
  textArea_ = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxBORDER_NONE);
  textArea_->SetBackgroundColour(look::background());
  monitor::placeInTwips(*textArea_, {monitor::kMessageTextLeft, monitor::kMessageTextTop,
                                     monitor::kMessageBoxMinimum.width - 240, 240});
  lbTexto = controls().add(monitor::newLabel(textArea_, wxString(), look::message(), 11, false,
                                             wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE),
                           "lbTexto");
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
  // layOut runs here as well as on each size event, so the first placement does not wait for a
  // resize.
  layOut();
}

void frmMensaje::prepare(const std::string& title, const std::string& text, int style) {
  // The title comes first: setTitle sets the client width that setText then hands to fitMessageBox
  // as its starting width.
  setTitle(wxString::FromUTF8(messageCaption(title)));
  setText(wxString::FromUTF8(text));
  const monitor::MessageButtons buttons = monitor::buttonsForStyle(style);
  style_ = style;
  botones_[0]->Show(buttons.firstShown);
  // A hidden first button keeps its old Tag. The second button is tagged on every prepare because,
  // by the header's rule, Escape always presses it.
  if (buttons.firstShown) botones_[0]->SetTag(wxString::Format("%d", buttons.firstValue));
  if (buttons.secondSaysAccept) botones_[1]->SetCaption(wxString::FromUTF8(ModIdi::TextoComun("boton_0", "Aceptar")));
  botones_[1]->SetTag(wxString::Format("%d", buttons.secondValue));
}

void frmMensaje::setTitle(const wxString& caption) {
  monitor::setLabelText(*lbTitulo, caption);
  const TwipSize size = monitor::twipsOf(lbTitulo->GetSize());
  // The width comes from the title's rectangle at kTitle plus the close button, so a long caption
  // widens the box.
  const int width = monitor::messageBoxWidth({kTitle.left, kTitle.top, size.width, size.height}, kCloseButton.width);
  SetClientSize(monitor::pixelsAcross(width), GetClientSize().y);
}

// The text is wrapped here, line by line as measured, so the label shows it as it was measured;
// an amount is never parted from its sign.
void frmMensaje::setText(const wxString& text) {
  text_ = text;
  // The measured and shown text is this rewritten copy, while text_ keeps the text as given for
  // text().
  const std::string shown = monitor::withAmountsWhole(text.ToStdString(wxConvUTF8),
                                                      monitor::monetaryConventions().currencySymbol);
  const auto measure = [this](const std::string& lines) {
    return monitor::twipsOf(monitor::textSizeOf(*lbTexto, wxString::FromUTF8(lines)));
  };
  // The scroll bar width is converted to twips so fitMessageBox can set room aside for it when the
  // text has to scroll.
  const int scrollBar = monitor::twipsOf({wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, textArea_), 0}).width;
  const monitor::MessageBoxFit fit =
      monitor::fitMessageBox(shown, monitor::twipsOf(GetClientSize()).width,
                             monitor::twipsOf(monitor::workAreaOf(GetParent() ? *GetParent() : *this).GetSize()), kAnswerButton, scrollBar, measure);
  lbTexto->SetLabelText(wxString::FromUTF8(fit.shown));
  lbTexto->SetSize(monitor::pixelsOf(
      TwipRect{0, 0, fit.textArea.width - (fit.scrolls ? scrollBar : 0), fit.shownSize.height}));
  textArea_->SetVirtualSize(lbTexto->GetSize());
  // One scroll step is one line of the label's font.
  textArea_->SetScrollRate(0, lbTexto->GetCharHeight());
  monitor::placeInTwips(*textArea_, fit.textArea);
  SetClientSize(monitor::pixelsOf(fit.client));
}

void frmMensaje::layOut() {
  const monitor::MessageBoxLayout layout = monitor::layOutMessageBox(
      monitor::twipsOf(GetClientSize()), monitor::twipRectOf(*frameCab), monitor::twipRectOf(*btnClose),
      monitor::twipRectOf(*textArea_), kAnswerButton);
  layOutHeader();
  monitor::placeInTwips(*textArea_, layout.text);
  monitor::placeInTwips(*botones_[0], layout.first);
  monitor::placeInTwips(*botones_[1], layout.second);
  Refresh();
}

void frmMensaje::answer(int index) {
  long value = 0;
  // The answer is the number prepare stored in the button's Tag, not the button's index.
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
    // buttonForKey picks the index from the style, so Enter presses the first button only in the
    // styles that show it.
    botones_[monitor::buttonForKey(monitor::MessageKey::Enter, style_)]->Press();
  } else if (key == WXK_ESCAPE) {
    botones_[monitor::buttonForKey(monitor::MessageKey::Escape, style_)]->Press();
  } else {
    event.Skip();
  }
}

int MensajeDialogs::ask(const std::string& title, const std::string& text, int style) {
  // A message is deferred only when it has no first button and MessageTurn is held. It is queued
  // with copies of its strings and the caller gets kClosedAnswer at once; every other message goes
  // straight to showBox.
  if (!monitor::buttonsForStyle(style).firstShown && monitor::MessageTurn::held()) {
    monitor::MessageTurn::show([title, text, style] { showBox(title, text, style); });
    return monitor::kClosedAnswer;
  }
  return showBox(title, text, style);
}

std::shared_ptr<void> MensajeDialogs::keepMessages() { return monitor::MessageTurn::hold(); }

int MensajeDialogs::showBox(const std::string& title, const std::string& text, int style) {
  // Each call builds a new box over the active owner, so a second message raised during a first
  // one stacks above it.
  frmMensaje box(monitor::activeOwner());
  box.prepare(title, text, style);
  box.ShowModal();
  return box.Respuesta;
}
