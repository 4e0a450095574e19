#pragma once

#include <wx/string.h>

#include "suite/links/controller/LogCommands.h"

class Plantilla;
class Prompts;

/// Tells the technician that a controller command failed: the link's error (code and text)
/// when it has one, else the advice to check the machine; title "ERROR DE COMUNICACIÓN".
void ShowCommunicationError(Prompts& prompts);
void ShowCommunicationError(Plantilla* mainWindow);

/// A controller command's result, passed on; a failure is first shown with
/// ShowCommunicationError.
bool CheckedCommand(Prompts& prompts, bool succeeded);
bool CheckedCommand(Plantilla* mainWindow, bool succeeded);

/// The link's own account of its last failure ("9995: Datos no solicitados del QZ"); empty
/// without a link.
wxString LinkFailureReason();

/// Tells that the day logs could not be fetched ("DESCARGA DE LOGS"). When the link has ended
/// (dropped, or closed by a fetch that met data it cannot trust), it says too that the
/// connection is lost, why when `linkReason` tells, and that the machine must be connected again.
void ShowDayLogFetchError(Plantilla* mainWindow, const wxString& linkReason = wxString());

/// Tells that there is no day log to fetch ("DESCARGA DE LOGS"): the machine keeps none, or its
/// list of them cannot be read (`offer`); nothing was fetched or removed.
void ShowNothingToFetch(Plantilla* mainWindow, DayLogOffer offer);
