#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include <wx/window.h>

#include "suite/shell/ProgressJobContext.h"

class QZGauge;

/// The worker thread of a progress dialog: runs one job, and hands its gauge changes and
/// its end to the GUI thread as calls queued on the dialog, in the order the job made them,
/// without waiting for them. Nothing handed over runs once the dialog is scheduled for
/// destruction, and a job waiting for the GUI thread is let go then, so the dialog's
/// destruction, which waits for the job, cannot deadlock.
class ProgressWorker final : public ProgressJobContext, private TransferProgress {
 public:
  using Job = std::function<bool(ProgressJobContext&)>;

  /// `gauge` belongs to `dialog` and is touched on the GUI thread only; `onEnd` gets the
  /// job's result there, after every gauge change the job made.
  ProgressWorker(wxWindow& dialog, QZGauge& gauge, std::function<void(bool)> onEnd);
  /// Lets a job that waits for the GUI thread go on, and waits until the job has returned.
  ~ProgressWorker() override;
  ProgressWorker(const ProgressWorker&) = delete;
  ProgressWorker& operator=(const ProgressWorker&) = delete;

  /// Runs the job on a new thread; a thread that cannot start ends the job as failed.
  void Start(Job job);

  TransferProgress& Gauge() override { return *this; }
  bool OnGuiThread(const std::function<void()>& step) override;

 private:
  // What the GUI thread did with one step a job waits for.
  struct GuiStep {
    bool done = false;
    bool ran = false;
  };

  void SetRange(int range) override;
  void SetValue(int value) override;
  void Run(const Job& job);
  void handOver(std::function<void()> step);
  bool dialogGoingAway();

  wxWindow& dialog_;
  QZGauge& gauge_;
  std::function<void(bool)> onEnd_;

  std::mutex mutex_;  // guards everything below but the thread
  std::condition_variable changed_;
  bool stopping_ = false;

  std::thread thread_;
};
