#include "suite/shell/ProgressWorker.h"

#include <exception>
#include <memory>
#include <system_error>
#include <utility>

#include <wx/app.h>

#include "suite/controls/QZGauge.h"

ProgressWorker::ProgressWorker(wxWindow& dialog, QZGauge& gauge, std::function<void(bool)> onEnd)
    : dialog_(dialog), gauge_(gauge), onEnd_(std::move(onEnd)) {}

ProgressWorker::~ProgressWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void ProgressWorker::Start(Job job) {
  try {
    thread_ = std::thread(&ProgressWorker::Run, this, std::move(job));
  } catch (const std::system_error&) {
    handOver([this] { onEnd_(false); });
  }
}

// The step and the record of what became of it are queued together; the record is shared,
// so it outlives a wait that `stopping_` has ended.
bool ProgressWorker::OnGuiThread(const std::function<void()>& step) {
  const auto record = std::make_shared<GuiStep>();
  dialog_.CallAfter([this, step, record] {
    const bool run = !dialogGoingAway();
    if (run) step();
    {
      std::lock_guard lock(mutex_);
      record->done = true;
      record->ran = run;
    }
    changed_.notify_all();
  });
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return record->done || stopping_; });
  return record->ran;
}

void ProgressWorker::SetRange(int range) {
  handOver([this, range] { gauge_.SetRange(range); });
}

void ProgressWorker::SetValue(int value) {
  handOver([this, value] { gauge_.SetValue(value); });
}

// A job that throws fails; it never takes the program down with it.
void ProgressWorker::Run(const Job& job) {
  bool result = false;
  try {
    result = job(*this);
  } catch (const std::exception&) {
    result = false;
  }
  handOver([this, result] { onEnd_(result); });
}

void ProgressWorker::handOver(std::function<void()> step) {
  dialog_.CallAfter([this, step = std::move(step)] {
    if (!dialogGoingAway()) step();
  });
}

bool ProgressWorker::dialogGoingAway() {
  if (wxTheApp && wxTheApp->IsScheduledForDestruction(&dialog_)) return true;
  std::lock_guard lock(mutex_);
  return stopping_;
}
