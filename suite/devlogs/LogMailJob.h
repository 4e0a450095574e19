#pragma once

#include <functional>

#include <wx/string.h>

#include "suite/devlogs/LogMail.h"
#include "suite/devlogs/SmtpSubmission.h"
#include "suite/links/controller/TransferProgress.h"

/// Shows a message of the log mail to the person and returns once it is closed.
using LogMailMessage = std::function<void(const wxString& text)>;

/// The log mail from start to end, on the progress dialog's worker thread: zips the day logs
/// LOG0.LOG to LOG6.LOG of the request's logs folder into "Logs_<serial>_<ddmmyyyy>.zip" in
/// that folder (missing days are left out), reads the archive back, builds the message and
/// submits it to the request's recipient. A serial that is not ASCII letters and digits, a
/// sender, recipient or reply address that is not a single address, or a model name with a
/// control character, is refused before anything is written or sent; a mailbox a setting
/// names is refused with that setting's key and where it is set (ORBANEX_<KEY>, or the
/// settings file), the reply address with the contact form's email message. An archive that
/// cannot be written whole (a full disk), or a day log of the folder that cannot be read, is
/// named with the system's reason, sends nothing and leaves no archive. On a failure it shows
/// one message, which names the server's refusal when there was one, and returns false; an
/// archive written whole stays in the folder either way. True only once the server took the
/// message.
bool SendLogMail(const LogMailRequest& request, const MailServer& server, TransferProgress& gauge,
                 const LogMailMessage& showMessage);
