#pragma once

namespace monitor {

/// Starts the on-screen keyboard: the setting "onscreen_keyboard" (default "onboard"), a
/// program and its arguments, run without a shell. A keyboard that fails to start is ignored.
void startOnscreenKeyboard();

}  // namespace monitor
