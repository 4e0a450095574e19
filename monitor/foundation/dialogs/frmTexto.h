#pragma once

#include <string>

#include "monitor/foundation/dialogs/TessivaneDialog.h"

/// The text entry: a title, a prompt (on as many lines as it needs), one line of text, "Aceptar", "Cancelar" and a button
/// that brings up the on-screen keyboard. `result` is 1 when accepted, 2 when cancelled or
/// closed.
class frmTexto : public monitor::TessivaneDialog {
 public:
  explicit frmTexto(wxWindow* owner);

  /// Fills the window as the concept prompt does: title, prompt and the starting text.
  void prepare(const std::string& title, const std::string& prompt, const std::string& text);

  int result = 2;

  /// The text typed.
  std::string text() const;

  wxTextCtrl* textBox() const { return tbTexto_; }
  ZezurEvIveza* boton(int index) const { return botones_[index]; }

 private:
  void showPrompt(const wxString& prompt);
  void layOut();
  void leave(int answer);
  void onClose() override { leave(2); }
  wxWindow* keyboardField() const override;
  void OnKey(wxKeyEvent& event);

  wxStaticText* lbTexto_;
  wxTextCtrl* tbTexto_;
  ZezurEvIveza* botones_[3];
};
