#pragma once

class MainWindowServices;
class Seguretat;

namespace monitor {

/// A left press on the floating access button: nothing while the main window is paused;
/// otherwise the role check of a manual charge ("authCobro", the user role), and only when it
/// lets the user through, a minimised main window is maximised and the manual charge of a sale
/// ("VENTA") starts, which takes no negative amount.
void pressAccessButton(MainWindowServices& mainWindow, Seguretat& security);

}  // namespace monitor
