#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/RegistryValueWatch.h"

// String values under HKEY_LOCAL_MACHINE\Software, kept by platform::RegistryStore. Each
// operation opens, uses and leaves its key; the connector program shares the values.
namespace modRegistry {

/// The root key of a short name ("HKLM", without regard to case); nothing else is known.
bool RaizClave(std::string_view root);

/// Writes a value of kind "S" (a string). 0, the store's failure code, or 99 for an unknown
/// root.
int EscribirValor(std::string_view root, std::string_view keyPath, std::string_view name, std::string_view kind,
                  std::string_view value);

/// Reads a value of kind "S" into `result`, which keeps the default on any failure and when
/// the value is empty. 0, 2 for a missing key or value, or 99 for an unknown root.
int LeerValor(std::string_view root, std::string_view keyPath, std::string_view name, std::string_view kind,
              std::string_view defaultText, std::string& result);

/// Deletes a value; a missing key or value counts as done (0).
int BorrarValor(std::string_view root, std::string_view keyPath, std::string_view name);

/// Writes the text under HKLM\Software\<subkey>. False when it could not be stored, which
/// the day log then tells.
bool GuardarClave(std::string_view subkey, std::string_view name, std::string_view text);

/// The text under HKLM\Software\<subkey>, or the default when it is missing, unreadable or
/// empty.
std::string LeerClave(std::string_view subkey, std::string_view name, std::string_view defaultText);

/// Deletes the value under HKLM\Software\<subkey>; a failure is not reported.
void BorrarClave(std::string_view subkey, std::string_view name);

/// Where the value under HKLM\Software\<subkey> is kept now: its file, or while it is missing
/// the deepest folder of its key that exists.
std::filesystem::path UbicacionClave(std::string_view subkey, std::string_view name);

/// A watch of the value under HKLM\Software\<subkey>: whether it may have changed since the
/// last look, without reading it.
platform::RegistryValueWatch VigilarClave(std::string_view subkey, std::string_view name);

}  // namespace modRegistry
