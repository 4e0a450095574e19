#pragma once

#include <string>

class Plantilla;

/// How a folder the technician chose for a day-log fetch stands once it has been readied.
enum class ChosenLogsFolder { Ready, Declined, Unusable };

/// Readies the folder the technician chose for a day-log fetch (the download screen's and
/// VER DETALLE's): made, with every missing parent, when it is not there, it becomes the
/// logs folder; when it holds day logs of its own, the technician is asked whether they may
/// go. Nothing is removed here: the download replaces them only with whole new ones
/// (LogCommands::downloadDeviceLogs). A folder with nothing to replace is not asked about.
ChosenLogsFolder PrepareChosenLogsFolder(Plantilla* mainWindow, const std::string& folder);
