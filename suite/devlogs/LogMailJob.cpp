#include "suite/devlogs/LogMailJob.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/Folders.h"
#include "suite/devlogs/MailHeader.h"
#include "suite/devlogs/WholeFile.h"
#include "suite/devlogs/ZipArchive.h"
#include "suite/links/cloud/CloudRequest.h"
#include "suite/links/settings/DisplayTexts.h"
#include "suite/links/settings/SettingsTable.h"

namespace {

constexpr int kDayLogs = 7;

std::tm localToday() {
  const std::time_t now = std::time(nullptr);
  std::tm today{};
  localtime_r(&now, &today);
  return today;
}

// A mailbox setting that is no single address: its key, and where to mend it.
wxString mailboxSettingText(const SettingDefinition& setting) {
  const SettingPlace place = setting.place();
  const wxString where =
      place.environment ? GetText("pnlLogs", "envioLogs10", "Corríjalo en la variable de entorno") + " " + place.name
                        : GetText("pnlLogs", "envioLogs9", "Corríjalo en el archivo") + " " +
                              wxString::FromUTF8(place.name) + " [settings]";
  const wxString fault =
      GetText("pnlLogs", "envioLogs8", "Un ajuste de buzón no es una dirección de correo válida (nombre@dominio):");
  return fault + "\n" + wxString::FromUTF8(std::string(setting.key)) + "\n" + where;
}

// The mailbox it is sent from, the recipient and the reply address each stand in the header
// and in the SMTP dialogue. The first two are settings; the reply address is the contact
// form's field (in staff mode the recipient itself, so its setting has answered already).
std::optional<wxString> addressFault(const LogMailRequest& request, const MailServer& server) {
  if (!IsSingleAddress(server.sender)) return mailboxSettingText(settings::mailSender);
  if (!IsSingleAddress(request.recipient)) return mailboxSettingText(*request.recipientSetting);
  if (!IsSingleAddress(request.replyAddress)) return GetText("pnlMessageBox", kAddressMessageKey, kAddressMessageText);
  return std::nullopt;
}

// The reason the send failed, on one line of the message.
std::string oneLine(std::string text) {
  std::replace_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return text;
}

// The day logs arrive as "LOG3.LOG" or "log3.log"; the archive names them in capitals.
void zipDayLogs(const std::filesystem::path& archive, const std::filesystem::path& logsFolder) {
  std::unique_ptr<ZipHandle> handle = ZipArchive::Create(archive);
  for (int day = 0; day < kDayLogs; ++day) {
    const std::string name = "LOG" + std::to_string(day) + ".LOG";
    const auto source = platform::findIgnoringCase(logsFolder, name);
    ZipHandleAdd(handle.get(), name, source.value_or(logsFolder / name));
  }
  ZipHandleClose(std::move(handle));
}

}  // namespace

bool SendLogMail(const LogMailRequest& request, const MailServer& server, TransferProgress& gauge,
                 const LogMailMessage& showMessage) {
  gauge.SetValue(0);
  // The serial names a file: the rule that keeps it out of URLs keeps it inside the folder.
  if (!isCloudSerial(request.serial)) {
    showMessage(GetText("pnlLogs", "envioLogs6", "El número de serie no es válido: solo letras y números."));
    return false;
  }
  if (const std::optional<wxString> fault = addressFault(request, server)) {
    showMessage(*fault);
    return false;
  }
  if (HasControlCharacter(request.modelName)) {
    showMessage(GetText("pnlLogs", "envioLogs7", "Un dato del envío contiene caracteres no válidos."));
    return false;
  }

  const std::filesystem::path logsFolder(request.logsFolder);
  const std::string archiveName = ArchiveName(request.serial, localToday());
  const std::filesystem::path archivePath = logsFolder / archiveName;
  zipDayLogs(archivePath, logsFolder);

  std::string archive;
  if (!ReadWholeFile(archivePath, archive)) {
    showMessage(GetText("pnlLogs", "envioLogs5", "No se ha encontrado el archivo a enviar"));
    return false;
  }
  const MailRows message = BuildLogMail(request, MailOriginNow(server.sender), archiveName, archive, gauge);
  std::string failure;
  if (!SubmitMail(server, request.recipient, message, failure)) {
    std::fprintf(stderr, "Orbanex: the log mail was not sent: %s\n", failure.c_str());
    showMessage(GetText("pnlLogs", "envioLogs4", "Error en el envio de los logs.") + "\n" +
                wxString::FromUTF8(oneLine(failure)));
    return false;
  }
  return true;
}
