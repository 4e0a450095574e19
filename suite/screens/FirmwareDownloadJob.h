#pragma once

#include <filesystem>
#include <string>

#include <wx/string.h>

class FirmwareServer;
class Plantilla;

/// Downloads an image from the firmware server as the job of a progress dialog titled
/// `title`, so the window goes on painting while a slow server sends it and the gauge follows
/// what has arrived; true when the whole image is at `target` (FirmwareServer::DownloadImage).
bool DownloadFirmwareImage(Plantilla* mainWindow, const wxString& title, const FirmwareServer& server,
                           const std::string& imageName, const std::filesystem::path& target);
