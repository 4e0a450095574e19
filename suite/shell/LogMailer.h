#pragma once

#include "suite/shell/ProgressJobContext.h"

/// The screen that mails the day logs to support: the contact screen (screen 9) is one, and
/// the progress dialog's mail job runs it there. While no screen 9 is one, the mail job fails.
class LogMailer {
 public:
  virtual ~LogMailer() = default;
  /// Zips and mails the day logs on the progress dialog's worker thread; what it shows or
  /// reads of a window goes through `job.OnGuiThread`, and it never ends the program. True
  /// when the mail was sent.
  virtual bool SendLogsByMail(ProgressJobContext& job) = 0;
};
