#pragma once

#include <ctime>
#include <string>
#include <string_view>

#include "suite/devlogs/MailRows.h"
#include "suite/links/controller/TransferProgress.h"
#include "suite/links/settings/SettingsTable.h"

/// What one log mail sends, copied from the windows on the GUI thread before the send starts.
/// Texts are UTF-8.
struct LogMailRequest {
  // The contact form's texts (not used in staff mode).
  std::string sender;
  std::string phone;
  std::string description;

  std::string serial;        // names the archive; the subject's end
  std::string replyAddress;  // the Reply-to header
  std::string recipient;     // the support mailbox, the only recipient
  const TextSetting* recipientSetting = &settings::supportMailbox;  // the setting that names it
  std::string logsFolder;    // the day logs' folder, ending in a separator
  bool staffMode = false;    // a message that carries only the archive
  bool connected = false;    // the subject names the model only while connected
  std::string modelName;
};

/// The contact form's message (section "pnlMessageBox") for a reply address typed into its
/// email field that is not a single mail address.
inline constexpr std::string_view kAddressMessageKey = "contacto1";
inline constexpr std::string_view kAddressMessageText = "El campo email debe de ser un correo electrónico vàlido";

/// The archive's name: "Logs_<serial>_<ddmmyyyy>.zip" for the given local date.
std::string ArchiveName(std::string_view serial, const std::tm& localDate);

/// The UTF-8 text holds a control character, C0 (CR and LF among them, which would let it end
/// a mail header and start another) or C1.
bool HasControlCharacter(std::string_view text);

/// Where and when a message is written: the mailbox it is sent from and the header's Date and
/// Message-ID, which make each message its own.
struct MailOrigin {
  std::string mailbox;  // a single address
  std::string date;
  std::string messageId;
};

/// The origin of a message sent now from `mailbox`, with a new identifier.
MailOrigin MailOriginNow(std::string_view mailbox);

/// The text part's lines before encoding: the sender, the phone, and the description when
/// there is one, each line ended by CR LF.
std::string MailBodyText(const LogMailRequest& request);

/// Quoted-printable (RFC 2045, 6.7): lines of at most 76 characters with soft breaks, "=",
/// non-ASCII bytes, control characters and blanks at a line's end encoded, CR LF line breaks;
/// a "-" that would start an encoded line is encoded too, so no text can form a MIME boundary.
std::string QuotedPrintable(std::string_view text);

/// The message of a log mail: the header (from "Orbanex" at the origin's mailbox to "Soporte"
/// at the recipient, with the origin's Date and Message-ID, a subject beyond ASCII in RFC 2047
/// encoded words), and in the form mode a two-part MIME body with the form's text, or in staff
/// mode only the attachment; the archive goes in base64 lines of 72 characters. The gauge's
/// range becomes the number of those lines and its value follows them as they are written.
MailRows BuildLogMail(const LogMailRequest& request, const MailOrigin& origin, std::string_view archiveName,
                      std::string_view archive, TransferProgress& gauge);
