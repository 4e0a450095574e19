#pragma once

/// The gauge a file transfer moves: the progress dialog's gauge in the program, a recorder in
/// the tests. A transfer calls it on its own thread; the implementation carries the change to
/// wherever the gauge lives.
class TransferProgress {
 public:
  virtual ~TransferProgress() = default;
  /// The value of a full gauge.
  virtual void SetRange(int range) = 0;
  virtual void SetValue(int value) = 0;
};
