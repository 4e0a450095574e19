#pragma once

#include <string_view>

#include <wx/window.h>

#include "monitor/foundation/dialogs/FileDialogRules.h"

// The Open and Save file dialogs: prepared once, shown as often as needed. The toolkit's file
// dialog takes the filter's "description|pattern" pairs as its wildcard ("*.*" shows every
// file). The Windows dialog's list-view command and hook have no counterpart here.
namespace mComCTL {

/// Prepares the dialog: mode "A" opens an existing file, any other saves under a name; the
/// title, the filter pairs, the initial folder (empty: the one before) and file, and whether
/// several files may be chosen. `thumbnails` has no counterpart and is ignored.
void PrepararDialogo(std::string_view mode, wxWindow* owner, std::string_view title, std::string_view filter,
                     std::string_view initialFolder, std::string_view initialFile, bool thumbnails, bool multiple);

/// Shows the Open dialog for mode "A", else the Save dialog: nothing when the dialog was not
/// prepared or was cancelled, one path, or the folder followed by the names chosen. The paths
/// are the bytes that name the files, whatever their encoding, as is the initial folder.
monitor::ResultadoDialogo MostrarDialogo(std::string_view mode);

}  // namespace mComCTL
