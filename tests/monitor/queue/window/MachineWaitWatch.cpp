/*
 * Swaps the machine thread's wait guard for one that still takes the window's own guard and counts
 * the waits, the idle turns during them and the queue rows measured meanwhile. The destructor puts
 * the window's guard back.
 */
#include "tests/monitor/queue/window/MachineWaitWatch.h"

#include "monitor/machine/MachineThread.h"
#include "monitor/queue/window/QueueGridTable.h"
#include "monitor/queue/window/frmTessivane.h"

MachineWaitWatch::MachineWaitWatch(frmTessivane& window) : seen_(std::make_shared<Seen>()) {
  window.Bind(wxEVT_IDLE, [seen = seen_](wxIdleEvent& event) {
    event.Skip();
    if (seen->watching && seen->waiting) ++seen->idleTurns;
  });
  MachineThread::setWaitGuard([seen = seen_, &window] {
    std::shared_ptr<void> programs = frmTessivane::machineWaitGuard();
    ++seen->waits;
    seen->waiting = true;
    const int measuredBefore = window.queueTable().measuredRows();
    // The deleter runs when the guard is released and the wait ends. Capturing `programs` keeps
    // the window's guard held until then.
    return std::shared_ptr<void>(nullptr, [seen, &window, measuredBefore, programs](void*) {
      seen->waiting = false;
      seen->rowsMeasured += window.queueTable().measuredRows() - measuredBefore;
    });
  });
}

MachineWaitWatch::~MachineWaitWatch() {
  seen_->watching = false;
  MachineThread::setWaitGuard(frmTessivane::machineWaitGuard);
}
