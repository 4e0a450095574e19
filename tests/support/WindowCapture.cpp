#include "tests/support/WindowCapture.h"

#include <cstdio>

#include <wx/app.h>
#include <wx/utils.h>

namespace {

void settle() {
  for (int i = 0; i < 20; ++i) {
    wxTheApp->ProcessPendingEvents();
    wxTheApp->Yield(true);
    wxMilliSleep(10);
  }
}

}  // namespace

// The window is read directly: a capture of the whole screen came out blank.
bool capture(wxWindow* window, const std::filesystem::path& file) {
  settle();
  const bool saved = capturedWindow(window).SaveFile(file.string(), wxBITMAP_TYPE_PNG);
  std::printf("%s %s\n", saved ? "wrote" : "could not write", file.c_str());
  return saved;
}
