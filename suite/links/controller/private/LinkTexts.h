#pragma once

#include <wx/string.h>

// The texts the controller and kit links leave in their error fields. Most are looked up in
// the language file; the block transfers and the disconnect keep their fixed texts.

/// "Error de conexión" (common, errorConexion).
wxString connectionErrorText();
/// A command text no frame can carry (common, errorDatos).
wxString refusedText();
/// "Error de timeout" (common, errorTimeout).
wxString timeoutText();
/// The fixed text of a link failure during a block transfer or the disconnect.
wxString linkFailureText();
/// The fixed text of a block that did not come in time.
wxString blockTimeoutText();
/// The fixed text of bytes that came outside any frame or asked-for block during a transfer.
wxString unaskedDataText();
/// A firmware image that cannot be read (common, errorFicheroFirmware).
wxString unreadableFirmwareText();
/// The kit cannot be reached (pnlMessageBox, errorQZPoll).
wxString kitUnreachableText();
/// The kit gave no whole reply in time (pnlMessageBox, errorRespuestaQZPoll).
wxString kitSilentText();
