#pragma once

#include <array>
#include <cstdint>
#include <optional>

class FieldRecord;

/// The weekday toggles of the log download screen and DESCARGAR's state. The days chosen are
/// the machine state's LogDaySelection (index 0 Sunday to 6 Saturday), which outlive the
/// screen and the connection; a toggle locks while the controller lists no log of its day,
/// keeping its choice, and only unlocked toggles change.
class DayChoice {
 public:
  static constexpr int kDays = 7;

  struct Toggle {
    bool locked = false;
    bool selected = false;
  };

  /// Toggles unlocked and not selected, DESCARGAR enabled; `flags` are the days chosen.
  explicit DayChoice(std::array<std::uint8_t, kDays>& flags) : flags_(flags) {}

  /// Locks every toggle, then unlocks those of the days the controller's list names; no
  /// list yet unlocks none.
  void EnableAvailableDays(const std::optional<FieldRecord>& availableDays);
  /// A click changed the toggle of `day` to `selected`: its flag follows, and DESCARGAR is
  /// enabled while any day is chosen, locked ones included.
  void OnDayToggle(int day, bool selected);
  /// Sets every unlocked toggle and its flag to `value`; DESCARGAR follows `value` alone.
  void SetAllDays(bool value);

  const Toggle& toggle(int day) const { return toggles_.at(day); }
  bool downloadEnabled() const { return downloadEnabled_; }

 private:
  std::array<Toggle, kDays> toggles_{};
  std::array<std::uint8_t, kDays>& flags_;
  bool downloadEnabled_ = true;
};
