#pragma once

#include <functional>

#include <wx/string.h>

namespace platform {

/// Starts a helper program (an on-screen keyboard) from a command line of a program and its
/// arguments, split as a Unix shell splits words but run without a shell. It runs on its own;
/// a program that is missing or fails to start is silently not there.
void startDetached(const wxString& commandLine);

/// Opens the address in the system's default web browser, through the desktop's opener
/// (xdg-open) run on its own, whatever the opener prints going nowhere. `failed` runs on the
/// event loop when nothing opened it: no opener, or one that ends with a failure (as Debian's
/// does with no browser, or for an address no program takes). It tells nothing itself, so the
/// program can say it in its own words and language.
void openInBrowser(const wxString& address, std::function<void()> failed);

}  // namespace platform
