#pragma once

#include <string>

class Plantilla;

/// How a folder the technician chose for a day-log fetch stands once it has been readied.
enum class ChosenLogsFolder { Ready, Declined, Unusable };

/// Readies the folder the technician chose for a day-log fetch (the download screen's and
/// VER DETALLE's): made, with every missing parent, when it is not there, it becomes the
/// logs folder; when it holds day logs of its own, the technician is asked whether they may
/// go, and they are removed once agreed. A folder with nothing to remove is not asked about.
ChosenLogsFolder PrepareChosenLogsFolder(Plantilla* mainWindow, const std::string& folder);
