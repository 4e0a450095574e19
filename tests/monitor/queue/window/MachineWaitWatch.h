#pragma once

#include <memory>

class frmTessivane;

/// What the program does while its machine calls wait, watched for as long as this lives
/// through the wait guard the program installs (frmTessivane::machineWaitGuard, still held for
/// every wait): how many calls waited, how many idle turns the main window took meanwhile, and
/// how many of its queue's rows were measured meanwhile.
class MachineWaitWatch {
 public:
  explicit MachineWaitWatch(frmTessivane& window);
  /// The program's guard alone again.
  ~MachineWaitWatch();
  MachineWaitWatch(const MachineWaitWatch&) = delete;
  MachineWaitWatch& operator=(const MachineWaitWatch&) = delete;

  int waits() const { return seen_->waits; }
  int idleTurns() const { return seen_->idleTurns; }
  int rowsMeasured() const { return seen_->rowsMeasured; }

 private:
  // Shared with the window's idle handler, which may outlive the watch.
  struct Seen {
    bool watching = true;
    bool waiting = false;
    int waits = 0;
    int idleTurns = 0;
    int rowsMeasured = 0;
  };
  std::shared_ptr<Seen> seen_;
};
