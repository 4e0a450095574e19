#pragma once

#include <wx/modalhook.h>

#include <functional>
#include <vector>

namespace monitor {

/// The modal dialogs being shown while it lives, counted as the toolkit shows and ends each,
/// the system's own message box among them: that box is in no list of the program's windows,
/// yet it belongs to the window it was opened over, and that window freed beneath it frees it
/// too. The last one's end wakes the idle time of the loop beneath.
class OpenModalDialogs : private wxModalDialogHook {
 public:
  /// `answered` is called as a showing ends after which no box waits for an answer, `waiting` as
  /// one begins after which a box waits.
  explicit OpenModalDialogs(std::function<void()> answered = {}, std::function<void()> waiting = {});
  OpenModalDialogs(const OpenModalDialogs&) = delete;
  OpenModalDialogs& operator=(const OpenModalDialogs&) = delete;

  /// A modal dialog is being shown.
  bool any() const { return !shown_.empty(); }
  /// A box that waits for a person's answer is being shown (TessivaneDialog::waitsForAnAnswer;
  /// the system's boxes and choosers are such boxes), beneath another window or not.
  bool boxWaits() const;
  /// The modal dialog shown last, whose loop runs innermost; null when none is shown.
  wxDialog* innermost() const { return shown_.empty() ? nullptr : shown_.back(); }
  /// The modal dialogs being shown, in the order they were shown: the innermost last.
  const std::vector<wxDialog*>& shown() const { return shown_; }

 private:
  int Enter(wxDialog* dialog) override;
  void Exit(wxDialog* dialog) override;

  std::function<void()> answered_;
  std::function<void()> waiting_;
  std::vector<wxDialog*> shown_;
};

}  // namespace monitor
