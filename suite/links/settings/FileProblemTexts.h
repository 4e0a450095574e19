#pragma once

#include <filesystem>
#include <optional>

#include <wx/string.h>

// Why a file could not be read or written, as the technician is told it: one sentence,
// looked up in the language file's "common" section like every other text.

/// The system's error number of a failed file operation in words ("El disco está lleno.");
/// the system's own words for a number without a text of ours.
wxString FileErrorText(int errorNumber);

/// Why `file` cannot be opened as a regular file for reading; nothing when it can. Only a
/// regular file is ever opened, so a FIFO, which would wait for a writer, is told by its kind.
std::optional<wxString> UnreadableFileText(const std::filesystem::path& file);
