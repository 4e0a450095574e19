#pragma once

#include <string_view>

#include "monitor/queue/printing/PrintedDocument.h"

using cairo_t = struct _cairo;

// Printed texts are measured and drawn by the same text engine (Pango on cairo, as the
// toolkit draws), with metrics unhinted so that widths scale exactly with the font: what the
// layout measured is what the page shows, on paper and in a PDF alike.
namespace monitor::typesetter {

/// The width of one line of text in the font, in twips.
double textWidth(std::string_view text, const PrintFont& font);

/// The height of a line in the font, in twips.
double lineHeight(const PrintFont& font);

/// Draws the page's texts; the context's user units must be twips from the printable
/// area's top left corner.
void drawPage(cairo_t* context, const PrintedPage& page);

}  // namespace monitor::typesetter
