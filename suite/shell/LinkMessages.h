#pragma once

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
