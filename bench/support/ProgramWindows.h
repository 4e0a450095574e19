#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <vector>

/// One of a program's windows as the X server shows it: where on the screen, and how large.
struct ShownWindow {
  Window window = None;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

/// The windows of the processes on the X display of the environment (run under xvfb-run), as
/// the X server shows them; a window gone between two requests is only not there yet, or any
/// more.
class ProgramWindows {
 public:
  ProgramWindows();
  ~ProgramWindows();
  ProgramWindows(const ProgramWindows&) = delete;
  ProgramWindows& operator=(const ProgramWindows&) = delete;

  /// The viewable windows of process `pid` taller than `height`, the widest first.
  std::vector<ShownWindow> of(pid_t pid, int height);
  /// Whether line `y` of the window, across its left `width` pixels, shows more than one colour.
  bool lineVaried(const ShownWindow& shown, int y, int width);

  /// Whether the main window of process `pid` (tessivane's) shows the queue grid's first order:
  /// the middle line of that row, across the window's left half (Anular, the date, the ticket),
  /// no longer of one colour, as it is before the window is drawn and while the grid is empty.
  bool showsFirstOrder(pid_t pid);
  /// Looks every 2 ms until it does; throws when it has not within a minute.
  void waitForFirstOrder(pid_t pid);

  /// Asks `window` to close as a window manager does.
  void askToClose(Window window);
  /// Waits until process `pid` shows a box over its main window, then answers it as a close
  /// request does; throws when none has shown within a minute.
  void answerBox(pid_t pid);

  Display* display() { return display_; }

 private:
  void collect(Window window, pid_t pid, int height, std::vector<ShownWindow>& found);
  long pidOf(Window window);

  Display* display_;
  Atom pidAtom_;
};
