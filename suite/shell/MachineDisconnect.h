#pragma once

#include <wx/string.h>

class Plantilla;
class Prompts;

/// Ends the connection to the machine as every disconnect button does
/// (UtilsSocket::Disconnect): a pending network change is written back, the restart notice
/// "REINICIO MORVANTILE" is told and the controller restarted when settings were written
/// and it waits for a restart, and the link is closed. A restart that could not be sent is
/// reported with the link's error, so it never passes for done.
void DisconnectMachine(Prompts& prompts);
void DisconnectMachine(Plantilla* mainWindow);

/// The same with a notice of the caller's own (the network screen announces its save so).
void DisconnectMachine(Prompts& prompts, const wxString& noticeTitle, const wxString& noticeText);
void DisconnectMachine(Plantilla* mainWindow, const wxString& noticeTitle, const wxString& noticeText);

/// Ends the connection of a controller that restarts by itself (after a factory reset or a
/// firmware installation): what the connection left pending for it (a network record to
/// write back, a restart) no longer applies, so nothing is sent and no notice shown; the link
/// it closes is closed on this side too.
void EndRestartedConnection();
