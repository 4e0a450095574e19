#pragma once

#include <string>
#include <string_view>

#include <wx/string.h>

#include "suite/controls/Theme.h"

class Plantilla;
class QZButton;
class wxTextCtrl;
class wxWindow;
struct NoteSave;

// What the three note-device screens (multi-device, QZR740, PLEK) share: the currency box,
// the field filters, the CANCELAR and GUARDAR buttons and the messages of a save.

/// The currency box: a sunken plate at (31, 80), 60 x 40, holding a field of at most three
/// characters, "EUR" at first, white on the face colour, that keeps only ASCII letters.
wxTextCtrl* newCurrencyField(wxWindow* screen, const Theme& theme);

/// The currency fields' filter: the first three ASCII letters of the text stay.
void FilterCurrencyCode(wxTextCtrl* field);

/// The multi-device screen's denomination filter: the digits of the text stay.
void FilterDenomination(wxTextCtrl* field);

/// Runs FilterDenomination after every change of the field's text.
void FilterDenominationAsTyped(wxTextCtrl* field);

/// Paints the screen in its background colour with the machine's picture at `at`; the
/// screen's controls stand over it.
void PaintMachinePicture(wxWindow* screen, const char* picture, const wxPoint& at);

/// Puts a code kept in a device record into the currency field, filtered first: the field
/// itself would cut a longer text at its third character, whatever that is.
void ShowStoredCurrency(wxTextCtrl* field, std::string_view code);

/// CANCELAR (grey) at (x, 430) and GUARDAR (green) 213 pixels to its right, 187 x 50 each.
struct NoteButtons {
  QZButton* cancel;
  QZButton* save;
};
NoteButtons newNoteButtons(wxWindow* screen, const Theme& theme, int x);

/// GUARDAR of a note screen once the entries are checked: a refused save shows its message;
/// otherwise the checked table becomes the edited one and goes to the machine, and the
/// outcome is told, each message titled "CONFIGURACIÓN DEL BILLETERO" with one button
/// ("VOLVER", or "ACEPTAR" after a save) whose label is looked up in `buttonSection`. True
/// when the machine took the table and the technician acknowledged it.
bool SendNoteSave(Plantilla* mainWindow, const NoteSave& save, std::string_view buttonSection);
