/*
 * Keeps one prepared file-dialog request and its owner window between PrepararDialogo and
 * MostrarDialogo, so a dialog must be prepared before it is shown. Showing turns the stored record
 * into a platform file request and the chosen paths into a dialog result.
 */
#include "monitor/foundation/dialogs/mComCTL.h"

#include <wx/weakref.h>

#include "platform/Cp1252.h"
#include "platform/gui/ModalResponder.h"

namespace mComCTL {

namespace {

monitor::FileDialogRecord record;
// A weak reference, so an owner window destroyed after preparing gives a null owner when the
// dialog is shown.
wxWeakRef<wxWindow> owner;

wxString text(const std::string& utf8) { return wxString::FromUTF8(utf8); }

}  // namespace

void PrepararDialogo(std::string_view mode, wxWindow* ownerWindow, std::string_view title, std::string_view filter,
                     std::string_view initialFolder, std::string_view initialFile, bool, bool multiple) {
  monitor::prepareFileDialog(record, mode, title, filter, initialFolder, initialFile, multiple);
  owner = ownerWindow;
}

monitor::ResultadoDialogo MostrarDialogo(std::string_view mode) {
  if (!record.prepared) return std::monostate{};
  platform::FileRequest request;
  request.message = text(record.title);
  request.folder = platform::pathFieldText(record.folder);
  request.file = text(record.file);
  request.wildcard = text(record.wildcard);
  request.save = mode != "A";
  // Only the Open dialog can demand an existing file; the Save dialog always accepts a new name.
  request.mustExist = record.mustExist && !request.save;
  request.multiple = record.multiple;
  const std::optional<wxArrayString> chosen = platform::chooseFiles(owner.get(), request);
  if (!chosen) return std::monostate{};
  std::vector<std::string> paths;
  for (const wxString& path : *chosen) paths.push_back(platform::pathOfFieldText(path));
  return monitor::resultOfPaths(paths);
}

}  // namespace mComCTL
