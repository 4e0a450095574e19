#pragma once

#include <wx/string.h>

namespace platform {

/// Starts a helper program (an on-screen keyboard) from a command line of a program and its
/// arguments, split as a Unix shell splits words but run without a shell. It runs on its own;
/// a program that is missing or fails to start is silently not there.
void startDetached(const wxString& commandLine);

/// Opens the address in the system's default web browser. False when nothing could open it (no
/// browser, an address no program takes); it tells nothing itself, so the program can say it in
/// its own words and language.
bool openInBrowser(const wxString& address);

}  // namespace platform
