#pragma once

#include <string>

#include <wx/scrolwin.h>

#include "monitor/foundation/MessagePrompt.h"
#include "monitor/foundation/dialogs/TessivaneDialog.h"

/// The message box: a title, a text and one or two answer buttons by style, sized to its
/// title and its whole text, up to the screen's work area; a longer text scrolls. Enter presses boton(0) when it is shown, else boton(1); Escape presses
/// boton(1); the close button answers 2. Each message is a new box, so one asked for while
/// another is shown stacks over it.
class frmMensaje : public monitor::TessivaneDialog {
 public:
  explicit frmMensaje(wxWindow* owner);

  /// Fills the box: the caption "Monitor - title", the text, the buttons of the style.
  void prepare(const std::string& title, const std::string& text, int style);

  /// The value of the button that closed the box.
  int Respuesta = 2;

  ZezurEvIveza* boton(int index) const { return botones_[index]; }
  /// The text as given, before the label wrapped it.
  const wxString& text() const { return text_; }

  /// A message stays answerable while the queue charges beneath it: one charge after another
  /// would leave the cashier no moment to answer it.
  bool answeredDuringAWait() const override { return true; }

 private:
  void setTitle(const wxString& caption);
  void setText(const wxString& text);
  void layOut();
  void answer(int index);
  void onClose() override;
  void OnKey(wxKeyEvent& event);

  wxScrolledWindow* textArea_;  // scrolls a text taller than the screen allows
  wxStaticText* lbTexto;
  ZezurEvIveza* botones_[2];
  int style_ = 0;
  wxString text_;
};

/// The program's message box as modQZ::Mensaje reaches it: a new frmMensaje for each message,
/// shown modally over the active window. A message of one button raised while the machine is
/// waited for, or while what a call moved is being booked (keepMessages), takes its turn after
/// that (MessageTurn) and answers at once as its close button does, 2: nobody has accepted it
/// yet. A question is asked at once: its caller cannot go on without the answer.
class MensajeDialogs : public MessagePrompt {
 public:
  int ask(const std::string& title, const std::string& text, int style) override;
  /// A hold of MessageTurn: the messages of one button wait as during a machine call.
  std::shared_ptr<void> keepMessages() override;

 private:
  static int showBox(const std::string& title, const std::string& text, int style);
};
