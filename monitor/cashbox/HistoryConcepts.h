#pragma once

#include <span>

#include "monitor/cashbox/ConceptRule.h"
#include "monitor/cashbox/MovementGrid.h"

// The closing history lists a closed period's completed operations, every other that moved money
// and the incidents that tell of change owed, with the cash box's concept rule, varied: its own
// default texts, till orders told apart by what was paid out rather than by the amount's sign,
// and a running balance that counts only the money paid out of the rows that pay out.

/// The history's table of concept lines.
ConceptTable historyConcepts();

/// The history's six columns: date (centred), concept, terminal, seller, sale amount and the
/// running balance.
std::span<const MovementColumn> historyColumns();
