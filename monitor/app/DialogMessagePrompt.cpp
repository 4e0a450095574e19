#include "monitor/app/DialogMessagePrompt.h"

#include <wx/msgdlg.h>
#include <wx/window.h>

namespace {

bool isOneButtonStyle(int style) {
  return style == 0 || style == 16 || style == 32 || style == 48 || style == 64;
}

// The toolkit's buttons and the values they answer with, by style.
struct Buttons {
  long flags;
  int accept;  // the value of the first button
  int refuse;  // the value of the second button and of closing the box
};

Buttons buttonsOf(int style) {
  if (isOneButtonStyle(style)) return {wxOK, 1, 2};
  switch (style) {
    case 1:
      return {wxOK | wxCANCEL, 1, 2};
    case 3:
    case 4:
      return {wxYES_NO, 6, 7};
    case 5:
      return {wxOK | wxCANCEL, 4, 2};
    default:
      return {wxOK | wxCANCEL, 1, 7};
  }
}

}  // namespace

int DialogMessagePrompt::ask(const std::string& title, const std::string& text, int style) {
  const Buttons buttons = buttonsOf(style);
  wxMessageDialog dialog(wxGetActiveWindow(), wxString::FromUTF8(text), wxString::FromUTF8(messageCaption(title)),
                         buttons.flags);
  if (style == 5) dialog.SetOKCancelLabels("Reintentar", "Cancelar");
  const int answer = dialog.ShowModal();
  if (answer == wxID_CANCEL && isOneButtonStyle(style)) return 2;
  return answer == wxID_OK || answer == wxID_YES ? buttons.accept : buttons.refuse;
}
