#include "suite/devlogs/LogMailJob.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/Cp1252.h"
#include "platform/Folders.h"
#include "suite/devlogs/MailHeader.h"
#include "suite/devlogs/WholeFile.h"
#include "suite/devlogs/ZipArchive.h"
#include "suite/links/cloud/CloudRequest.h"
#include "suite/links/settings/DisplayTexts.h"
#include "suite/links/settings/FileProblemTexts.h"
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

// What kept the archive from holding the folder's day logs whole: the file, and why.
struct ArchiveFault {
  std::filesystem::path file;
  bool dayLog = false;  // a day log that cannot be read; else the archive that cannot be written
  wxString why;
};

ArchiveFault archiveWriteFault(const std::filesystem::path& archive) {
  return {archive, false,
          ZipLastSystemError != 0
              ? FileErrorText(ZipLastSystemError)
              : GetText("pnlLogs", "envioLogs14", "No se ha podido escribir entero.")};
}

// The day logs arrive as "LOG3.LOG" or "log3.log"; the archive names them in capitals. A day
// the folder holds no log of is left out; a day log that cannot be read, or an archive that
// cannot be written whole, ends the archive, which is removed: what is mailed is whole.
std::optional<ArchiveFault> zipDayLogs(const std::filesystem::path& archive, const std::filesystem::path& logsFolder) {
  std::unique_ptr<ZipHandle> handle = ZipArchive::Create(archive);
  if (!handle) return archiveWriteFault(archive);
  std::optional<ArchiveFault> fault;
  for (int day = 0; day < kDayLogs && !fault; ++day) {
    const std::string name = "LOG" + std::to_string(day) + ".LOG";
    const std::optional<std::filesystem::path> source = platform::findIgnoringCase(logsFolder, name);
    if (!source) continue;
    const std::uint32_t code = ZipHandleAdd(handle.get(), name, *source);
    if (code == kZipCannotOpen) {
      fault = ArchiveFault{*source, true, UnreadableFileText(*source).value_or(FileErrorText(ZipLastSystemError))};
    } else if (code != kZipOk) {
      fault = archiveWriteFault(archive);
    }
  }
  if (ZipHandleClose(std::move(handle)) != kZipOk && !fault) fault = archiveWriteFault(archive);
  std::error_code ignored;
  if (fault) std::filesystem::remove(archive, ignored);
  return fault;
}

// Which file, why, and that nothing went.
wxString archiveFaultText(const ArchiveFault& fault) {
  const wxString what = fault.dayLog
                            ? GetText("pnlLogs", "envioLogs12", "No se puede leer el log del día")
                            : GetText("pnlLogs", "envioLogs11", "No se ha podido escribir el archivo de los logs");
  return what + ":\n" + platform::pathText(fault.file) + "\n" + fault.why + "\n" +
         GetText("pnlLogs", "envioLogs13", "No se ha enviado nada.");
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
  if (const std::optional<ArchiveFault> fault = zipDayLogs(archivePath, logsFolder)) {
    const wxString text = archiveFaultText(*fault);
    std::fprintf(stderr, "Orbanex: the log mail was not sent: %s\n", oneLine(text.utf8_string()).c_str());
    showMessage(text);
    return false;
  }

  std::string archive;
  if (!ReadWholeFile(archivePath, archive)) {
    showMessage(GetText("pnlLogs", "envioLogs5", "No se ha encontrado el archivo a enviar"));
    return false;
  }
  const MailRows message = BuildLogMail(request, MailOriginNow(server.sender), archiveName, archive, gauge);
  MailFailure failure;
  if (!SubmitMail(server, request.recipient, message, failure)) {
    std::fprintf(stderr, "Orbanex: the log mail was not sent: %s\n", failure.detail.c_str());
    showMessage(GetText("pnlLogs", "envioLogs4", "Error en el envio de los logs.") + "\n" +
                transferFailureText(failure.kind, std::chrono::milliseconds(server.timeoutMs)));
    return false;
  }
  return true;
}
