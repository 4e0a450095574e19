#pragma once

#include <wx/frame.h>

/// The main window until it is built: the program's title, its version and its database,
/// and a line saying what is still missing.
class PlaceholderWindow : public wxFrame {
 public:
  PlaceholderWindow();
};
