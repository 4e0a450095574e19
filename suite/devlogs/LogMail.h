#pragma once

#include <ctime>
#include <string>
#include <string_view>

#include "suite/devlogs/MailRows.h"
#include "suite/links/controller/TransferProgress.h"

/// What one log mail sends, copied from the windows on the GUI thread before the send starts.
/// Texts are UTF-8.
struct LogMailRequest {
  // The contact form's texts (not used in staff mode).
  std::string sender;
  std::string phone;
  std::string description;

  std::string serial;        // names the archive; the subject's end
  std::string replyAddress;  // the Reply-to header
  std::string recipient;     // the support mailbox
  std::string logsFolder;    // the day logs' folder, ending in a separator
  bool staffMode = false;    // a message that carries only the archive
  bool connected = false;    // the subject names the model only while connected
  std::string modelName;
};

/// The archive's name: "Logs_<serial>_<ddmmyyyy>.zip" for the given local date.
std::string ArchiveName(std::string_view serial, const std::tm& localDate);

/// The text holds a control character (CR and LF among them), which would let it end a mail
/// header and start another.
bool HasControlCharacter(std::string_view text);

/// The text part's lines before encoding: the sender, the phone, and the description when
/// there is one, each line ended by CR LF.
std::string MailBodyText(const LogMailRequest& request);

/// Quoted-printable (RFC 2045, 6.7): lines of at most 76 characters with soft breaks, "=",
/// non-ASCII bytes, control characters and blanks at a line's end encoded, CR LF line breaks;
/// a "-" that would start an encoded line is encoded too, so no text can form a MIME boundary.
std::string QuotedPrintable(std::string_view text);

/// The message of a log mail: the header, and in the form mode a two-part MIME body with the
/// form's text, or in staff mode only the attachment; the archive goes in base64 lines of 72
/// characters. The gauge's range becomes the number of those lines and its value follows
/// them as they are written.
MailRows BuildLogMail(const LogMailRequest& request, std::string_view archiveName, std::string_view archive,
                      TransferProgress& gauge);
