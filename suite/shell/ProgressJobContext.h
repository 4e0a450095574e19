#pragma once

#include <functional>

#include "suite/links/controller/TransferProgress.h"

/// What a progress dialog gives the job it runs on its worker thread. The job touches no
/// window itself: its gauge changes and whatever it must do with windows reach the GUI
/// thread through here.
class ProgressJobContext {
 public:
  virtual ~ProgressJobContext() = default;
  /// The dialog's gauge; each change is applied on the GUI thread, in the order made.
  virtual TransferProgress& Gauge() = 0;
  /// Runs `step` on the GUI thread (a message box of the job's own, a read of a form) and
  /// waits until it has run. False, the step not run, when the dialog is going away; the
  /// job then goes on to its end without it.
  virtual bool OnGuiThread(const std::function<void()>& step) = 0;
};
