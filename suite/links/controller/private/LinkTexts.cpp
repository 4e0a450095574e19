/*
 * Supplies the link's error texts. Most go through `GetText` with a section, a key and a fallback
 * text. The link-failure, block time-out and unasked-data texts come from fixed UTF-8 strings and
 * do not depend on the language file.
 */
#include "suite/links/controller/private/LinkTexts.h"

#include "suite/links/settings/DisplayTexts.h"

wxString connectionErrorText() { return GetText("common", "errorConexion", "Error de conexión"); }

wxString refusedText() { return GetText("common", "errorDatos", "Datos no válidos para el controlador"); }

wxString timeoutText() { return GetText("common", "errorTimeout", "Error de timeout"); }

// `FromUTF8` keeps the accented character as written in the source.
wxString linkFailureText() { return wxString::FromUTF8("Error de connxió del QZ"); }

wxString blockTimeoutText() { return wxString::FromUTF8("Error de timeout"); }

wxString unaskedDataText() { return wxString::FromUTF8("Datos no solicitados del QZ"); }

wxString unreadableFirmwareText() {
  return GetText("common", "errorFicheroFirmware", "No se puede leer el archivo de firmware.");
}

wxString kitUnreachableText() {
  return GetText("pnlMessageBox", "errorQZPoll", "Tiempo de conexión con el QZPoll excedido.");
}

wxString kitSilentText() { return GetText("pnlMessageBox", "errorRespuestaQZPoll", "El QZPoll no ha respondido."); }
