/*
 * Keeps the weekday toggles, the shared day flags and DESCARGAR's state in step. Locking follows
 * the controller's log list, while clicks and select-all write through to the flags.
 */
#include "suite/devlogs/DayChoice.h"

#include <algorithm>

#include "suite/links/machine/MachineState.h"

void DayChoice::EnableAvailableDays(const std::optional<FieldRecord>& availableDays) {
  for (Toggle& toggle : toggles_) toggle.locked = true;
  if (!availableDays) return;
  for (std::size_t i = 0; i < availableDays->count(); ++i) {
    if (const std::optional<int> day = weekdayOfListedLog(availableDays->field(i))) toggles_[*day].locked = false;
  }
}

void DayChoice::OnDayToggle(int day, bool selected) {
  toggles_.at(day).selected = selected;
  flags_.at(day) = selected ? 1 : 0;
  downloadEnabled_ = std::any_of(flags_.begin(), flags_.end(), [](std::uint8_t flag) { return flag != 0; });
}

void DayChoice::SetAllDays(bool value) {
  for (int day = 0; day < kDays; ++day) {
    if (toggles_[day].locked) continue;
    toggles_[day].selected = value;
    flags_[day] = value ? 1 : 0;
  }
  // Even with every day locked, selecting all enables DESCARGAR, and clearing all disables it
  // though locked days may stay chosen.
  downloadEnabled_ = value;
}
