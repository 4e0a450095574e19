/*
 * Both constructors make a borderless or bordered tab-traversal panel of the main window and keep
 * the window's pointer. The first puts the panel under the 80-pixel header bar.
 */
#include "suite/shell/ScreenPanel.h"

#include "suite/shell/Plantilla.h"

ScreenPanel::ScreenPanel(Plantilla* mainWindow, bool withBorder)
    : wxPanel(mainWindow, wxID_ANY, wxPoint(0, 80), wxSize(800, 520),
              wxTAB_TRAVERSAL | (withBorder ? wxBORDER_DEFAULT : wxBORDER_NONE)),
      mainWindow(mainWindow) {}

ScreenPanel::ScreenPanel(Plantilla* mainWindow, const wxPoint& position, const wxSize& size)
    : wxPanel(mainWindow, wxID_ANY, position, size, wxTAB_TRAVERSAL | wxBORDER_NONE), mainWindow(mainWindow) {}
