/*
 * Feeds report lines to a wxWidgets list box, converting each one from Windows-1252 text as it is
 * appended.
 */
#include "suite/devlogs/ListBoxReport.h"

#include <wx/listbox.h>

#include "platform/Cp1252.h"

void ListBoxReport::Clear() { list_.Clear(); }

void ListBoxReport::AddLine(const std::string& line) { list_.Append(platform::fromCp1252(line)); }

std::size_t ListBoxReport::LineCount() const { return list_.GetCount(); }
