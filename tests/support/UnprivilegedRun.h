#pragma once

/// A fault path that root's rights would hide (a write-protected file, a folder without
/// write permission) runs where it can happen: as root, this runs the current test again in a
/// child process of the same test program as the user nobody (in a home of its own, with the
/// display's authority, so windows and the programs a test starts show as well), fails the
/// test when the child fails, and gives true, so the caller's body has nothing left to do. Not
/// as root it gives false, and the body runs itself.
bool ranAsUnprivilegedUser();
