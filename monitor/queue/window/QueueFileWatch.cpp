#include "monitor/queue/window/QueueFileWatch.h"

#include <wx/log.h>

#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/Registry.h"

namespace {

// Reads are left out: the monitor reads the database at every pass.
constexpr int kWrites = wxFSW_EVENT_CREATE | wxFSW_EVENT_DELETE | wxFSW_EVENT_RENAME | wxFSW_EVENT_MODIFY |
                        wxFSW_EVENT_ATTRIB | wxFSW_EVENT_WARNING | wxFSW_EVENT_ERROR;

// The folder whose entries change with the connector's flag: its key's, or the deepest folder
// of the key path that exists, until the connector makes the rest.
wxFileName connectorFlagFolder() {
  std::filesystem::path place = modRegistry::UbicacionClave("Morvantile\\DEDiraravez", "Activo");
  std::error_code error;
  while (!std::filesystem::is_directory(place, error) && place.has_parent_path() && place != place.parent_path()) {
    place = place.parent_path();
  }
  return wxFileName::DirName(wxString::FromUTF8(place.string()));
}

}  // namespace

QueueFileWatch::QueueFileWatch(std::function<void()> changed)
    : changed_(std::move(changed)),
      watcher_(std::make_unique<wxFileSystemWatcher>()),
      opening_(modQZ::ConexionBD().opening()) {
  const wxLogNull quiet;  // a refusal is answered by polling, not by a message
  watcher_->SetOwner(this);
  Bind(wxEVT_FSWATCHER, &QueueFileWatch::onChange, this);
  const bool database =
      watcher_->Add(wxFileName(wxString::FromUTF8(modQZ::rutaBaseDatos().string())), kWrites);
  watching_ = database && watchConnectorFlag();
}

// The toolkit's watcher tells of the watches it removes while it is destroyed: no one listens.
QueueFileWatch::~QueueFileWatch() {
  Unbind(wxEVT_FSWATCHER, &QueueFileWatch::onChange, this);
  watcher_.reset();
}

bool QueueFileWatch::watchesTheOpenFile() const { return opening_ == modQZ::ConexionBD().opening(); }

void QueueFileWatch::onChange(wxFileSystemWatcherEvent&) {
  const wxLogNull quiet;
  if (connectorFlagFolder() != connectorFolder_) watching_ = watchConnectorFlag() && watching_;
  changed_();
}

bool QueueFileWatch::watchConnectorFlag() {
  connectorFolder_ = connectorFlagFolder();
  return watcher_->Add(connectorFolder_, kWrites);
}
