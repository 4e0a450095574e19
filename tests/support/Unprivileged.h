#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Fault paths that rest on file modes (a file that cannot be read, a folder that cannot be
// written) do not hold for root, which the suite runs as in CI. These run such a path as the
// unprivileged user nobody when the test runs as root, and as the test's own user otherwise,
// so that the path runs everywhere.

/// True when the test runs as root, its fault paths then running as nobody.
bool runsAsRoot();

/// Hands the folder and everything in it to the user the fault paths run as.
void handToUnprivilegedUser(const std::filesystem::path& folder);

/// Runs the step in a child process as that user; the step's result, or -1 when the child
/// ended otherwise. The step must not touch the test's expectations, which live in the parent.
int runUnprivileged(const std::function<int()>& step);

/// The command's arguments, preceded by what runs it as that user when needed (setpriv).
std::vector<std::string> unprivilegedCommand(std::vector<std::string> command);
