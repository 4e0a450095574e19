#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

/// Status codes of the registry operations, with the values Windows gives them.
inline constexpr int kRegistryOk = 0;
inline constexpr int kRegistryNotFound = 2;
inline constexpr int kRegistryAccessDenied = 5;
inline constexpr int kRegistryInvalidName = 87;
inline constexpr int kRegistryFailure = 1117;

/// The keys and string values of HKEY_LOCAL_MACHINE, kept in files that other programs (the
/// connector) share: a key path ("Software\Morvantile\Tessivane") is a folder under the
/// store's root, one folder per key, and a value is a file of that folder holding the
/// value's text (UTF-8, with no terminating NUL). Key and value names match without regard
/// to letter case. A value is replaced atomically and is readable by its owner only; a key
/// the store makes is its owner's only, and one that exists keeps its modes.
class RegistryStore {
 public:
  /// The store of the machine: $MORVANTILE_ROOT/registry.
  RegistryStore();
  explicit RegistryStore(std::filesystem::path root);

  /// Reads a value's text; one terminating NUL written by another program is dropped.
  /// kRegistryNotFound when the key or the value does not exist.
  int read(std::string_view keyPath, std::string_view name, std::string& text) const;

  /// Writes a value, creating the key and its parents. The text ends at a NUL, as a C string
  /// would. A value that holds the text already, for its owner only, is left as it is.
  int write(std::string_view keyPath, std::string_view name, std::string_view text) const;

  /// Deletes a value; kRegistryNotFound when the key or the value does not exist.
  int remove(std::string_view keyPath, std::string_view name) const;

  /// Where a value is kept now: its file when it exists, else the deepest folder of its key
  /// that exists (the root when none does), whose entries change when the value appears.
  std::filesystem::path location(std::string_view keyPath, std::string_view name) const;

  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
};

}  // namespace platform
