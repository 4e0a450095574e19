#pragma once

#include <string>
#include <string_view>

#include "monitor/cashbox/ConceptRule.h"
#include "monitor/cashbox/ConceptTexts.h"

// Column 3 of the charges and incidents registers: the sale's identifier for an order of the
// till, the concept of the operation for the monitor's own machine operations and for grouped
// charges.

/// The registers' table of concept lines (no totals: the registers count their own).
ConceptTable registerConcepts();

/// True for an optional sign and digits with at most one '.' or ',' between digits.
bool isNumericText(std::string_view text);

/// Column 3's text for the row, with the texts of registerConcepts' lines.
std::string registerConcept(const Movement& movement, ConceptTexts& texts);
