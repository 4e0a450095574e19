/*
 * Runs a firmware image download as a progress dialog's job, and reports whether the server's
 * download succeeded.
 */
#include "suite/screens/FirmwareDownloadJob.h"

#include "suite/links/cloud/FirmwareServer.h"
#include "suite/shell/ProgressJobContext.h"
#include "suite/shell/pnlMessageBox.h"

bool DownloadFirmwareImage(Plantilla* mainWindow, const wxString& title, const FirmwareServer& server,
                           const std::string& imageName, const std::filesystem::path& target) {
  return RunProgressJob(mainWindow, title, [server, imageName, target](ProgressJobContext& job) {
    TransferProgress& gauge = job.Gauge();
    // The download's progress value, in hundredths, goes straight to the gauge without rescaling.
    return server.DownloadImage(imageName, target, [&gauge](int hundredths) { gauge.SetValue(hundredths); });
  });
}
