#pragma once

#include <wx/string.h>

namespace platform {

/// Arial where it is installed, else its metric twin Liberation Sans (which the setup
/// installs), so texts fit the boxes laid out for Arial; the system's GUI face without
/// either. Call it once the toolkit has started.
wxString arialFaceName();

}  // namespace platform
