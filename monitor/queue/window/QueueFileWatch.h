#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <wx/event.h>
#include <wx/filename.h>
#include <wx/fswatcher.h>

/// Tells the main window when a writer may have given the queue work while it rests: the
/// database file changed (an order from the order server, the barcode field or another
/// program), or the connector program's busy flag did. Made inside a running event loop, as
/// the toolkit's watcher (inotify) requires.
class QueueFileWatch : public wxEvtHandler {
 public:
  explicit QueueFileWatch(std::function<void()> changed);
  ~QueueFileWatch() override;
  QueueFileWatch(const QueueFileWatch&) = delete;
  QueueFileWatch& operator=(const QueueFileWatch&) = delete;

  /// False when the system refused a watch: the queue then has to look for work itself.
  bool watching() const { return watching_; }
  /// The watch is on the file the connection has open: a file put back since is a new one.
  bool watchesTheOpenFile() const;

 private:
  void onChange(wxFileSystemWatcherEvent& event);
  bool watchConnectorFlag();

  std::function<void()> changed_;
  std::unique_ptr<wxFileSystemWatcher> watcher_;
  wxFileName connectorFolder_;
  bool watching_ = false;
  std::uint64_t opening_ = 0;  // the connection's opening when the watch was made
};
