/*
 * Builds the controls the three note screens share and carries a checked save through to the
 * machine. The currency and denomination filters rest on keptCurrencyLetters and keptDigits, run
 * either once or after each change. SendNoteSave is the last step of GUARDAR. It writes the table
 * of an accepted save into machineState.editedDevices, asks the machine to save it, and shows one
 * message for the outcome.
 */
#include "suite/screens/NoteScreenParts.h"

#include <wx/dcclient.h>
#include <wx/textctrl.h>

#include "suite/controls/OwnerDrawn.h"
#include "suite/controls/StyledControls.h"
#include "suite/controls/TextFilter.h"
#include "suite/links/machine/MachineState.h"
#include "suite/links/settings/DisplayTexts.h"
#include "suite/resources/Pictures.h"
#include "suite/screens/DenominationRules.h"
#include "suite/screens/NoteDeviceSave.h"
#include "suite/shell/Plantilla.h"
#include "suite/shell/pnlMessageBox.h"

namespace {

constexpr int kCurrencyLetters = 3;

std::string currencyLetters(std::string_view text) { return keptCurrencyLetters(text); }
std::string digits(std::string_view text) { return keptDigits(text); }

bool showNoteMessage(Plantilla* mainWindow, const wxString& text, const wxString& button) {
  return ShowMessageBox(mainWindow, MessageBoxMode::Message, MessageBoxButtons::OkOnly,
                        GetText("pnlQZPlus", "configBilleter0", "CONFIGURACIÓN DEL BILLETERO"), text, button)
      .accepted;
}

}  // namespace

wxTextCtrl* newCurrencyField(wxWindow* screen, const Theme& theme) {
  wxTextCtrl* field = newFieldBox(screen, theme, wxRect(31, 80, 60, 40), wxPoint(9, 11), FontSize::Large);
  field->SetForegroundColour(theme.colour(Colour::White));
  // SetMaxLength caps typing at three characters. ChangeValue puts in the preset without sending a
  // text event.
  field->SetMaxLength(kCurrencyLetters);
  field->ChangeValue("EUR");
  FilterAsTyped(field, currencyLetters);
  return field;
}

void FilterCurrencyCode(wxTextCtrl* field) { ApplyTextFilter(field, currencyLetters); }

void FilterDenomination(wxTextCtrl* field) { ApplyTextFilter(field, digits); }

void FilterDenominationAsTyped(wxTextCtrl* field) { FilterAsTyped(field, digits); }

void PaintMachinePicture(wxWindow* screen, const char* picture, const wxPoint& at) {
  // The picture is loaded once when the handler is bound and captured by value. Each paint clears
  // to the background colour before drawing it.
  screen->Bind(wxEVT_PAINT, [screen, bitmap = Picture(picture), at](wxPaintEvent&) {
    wxPaintDC dc(screen);
    clearTo(dc, screen->GetBackgroundColour());
    drawPicture(dc, bitmap, at);
  });
}

void ShowStoredCurrency(wxTextCtrl* field, std::string_view code) {
  field->SetValue(wxString::FromUTF8(keptCurrencyLetters(code)));
}

NoteButtons newNoteButtons(wxWindow* screen, const Theme& theme, int x) {
  return {newButton(screen, theme, QZButton::Kind::Inset, kGreyButton, wxRect(x, 430, 187, 50), FontSize::Largest,
                    GetText("common", "cancelar", "CANCELAR")),
          newButton(screen, theme, QZButton::Kind::Inset, kGreenButton, wxRect(x + 213, 430, 187, 50),
                    FontSize::Largest, GetText("common", "guardar", "GUARDAR"))};
}

bool SendNoteSave(Plantilla* mainWindow, const NoteSave& save, std::string_view buttonSection) {
  const wxString back = GetText(buttonSection, "volver", "VOLVER");
  // A refused save shows its refusal and leaves machineState untouched.
  if (!save.accepted()) {
    showNoteMessage(mainWindow, save.refusal, back);
    return false;
  }
  // The edited table is replaced before the send, so it holds the new table even when
  // saveDeviceConfig fails.
  machineState.editedDevices = save.table;
  if (!machineState.saveDeviceConfig()) {
    showNoteMessage(mainWindow,
                    GetText("pnlQZPlus", "configBilleter3", "La configuración del billetero no se ha efectuado con éxito."),
                    back);
    return false;
  }
  return showNoteMessage(
      mainWindow, GetText("pnlQZPlus", "configBilleter2", "La configuración del billetero se ha efectuado con éxito."),
      GetText(buttonSection, "aceptar", "ACEPTAR"));
}
