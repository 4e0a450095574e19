#include "monitor/foundation/Registry.h"

#include "monitor/foundation/DayLog.h"
#include "monitor/foundation/Utf8Text.h"
#include "platform/RegistryStore.h"

namespace modRegistry {

namespace {

// The three Valor functions return this when RaizClave rejects the root, which is checked before
// the kind, so a bad root with a bad kind still gives 99.
constexpr int kUnknownRoot = 99;

// Only "S" or "s" reaches the store; any other kind returns kRegistryInvalidName and the store is
// never touched.
bool isStringKind(std::string_view kind) { return kind == "S" || kind == "s"; }

// For example, subkey "DEDiraravez" gives the key path "Software\DEDiraravez".
std::string softwareKey(std::string_view subkey) { return "Software\\" + std::string(subkey); }

}  // namespace

bool RaizClave(std::string_view root) {
  // Upper-casing first lets "hklm" or "Hkey_Local_Machine" pass, while "HKCU" and an empty root
  // fail.
  const std::string upper = monitor::asciiUpper(root);
  return upper == "HKLM" || upper == "HKEY_LOCAL_MACHINE";
}

int EscribirValor(std::string_view root, std::string_view keyPath, std::string_view name, std::string_view kind,
                  std::string_view value) {
  if (!RaizClave(root)) return kUnknownRoot;
  if (!isStringKind(kind)) return platform::kRegistryInvalidName;
  return platform::RegistryStore().write(keyPath, name, value);
}

int LeerValor(std::string_view root, std::string_view keyPath, std::string_view name, std::string_view kind,
              std::string_view defaultText, std::string& result) {
  // The default goes in before any check, so each early return and each failed read leaves it in
  // result.
  result = std::string(defaultText);
  if (!RaizClave(root)) return kUnknownRoot;
  if (!isStringKind(kind)) return platform::kRegistryInvalidName;
  std::string text;
  const int status = platform::RegistryStore().read(keyPath, name, text);
  // An empty stored text leaves the default in result, yet the status still reports success.
  if (status == platform::kRegistryOk && !text.empty()) result = text;
  return status;
}

int BorrarValor(std::string_view root, std::string_view keyPath, std::string_view name) {
  if (!RaizClave(root)) return kUnknownRoot;
  const int status = platform::RegistryStore().remove(keyPath, name);
  // A missing key or value becomes success, so deleting the same value twice gives 0 both times.
  return status == platform::kRegistryNotFound ? platform::kRegistryOk : status;
}

bool GuardarClave(std::string_view subkey, std::string_view name, std::string_view text) {
  const int status = EscribirValor("HKLM", softwareKey(subkey), name, "S", text);
  if (status == platform::kRegistryOk) return true;
  // The log line carries the store's status code, the value name and the subkey; the caller only
  // sees false.
  modQZ::EscribirLog("REGISTRO_ERROR_" + std::to_string(status) + " - no se ha podido guardar " + std::string(name) +
                     " en " + std::string(subkey));
  return false;
}

std::string LeerClave(std::string_view subkey, std::string_view name, std::string_view defaultText) {
  std::string result;
  LeerValor("HKLM", softwareKey(subkey), name, "S", defaultText, result);
  return result;
}

void BorrarClave(std::string_view subkey, std::string_view name) { BorrarValor("HKLM", softwareKey(subkey), name); }

std::filesystem::path UbicacionClave(std::string_view subkey, std::string_view name) {
  return platform::RegistryStore().location(softwareKey(subkey), name);
}

platform::RegistryValueWatch VigilarClave(std::string_view subkey, std::string_view name) {
  return platform::RegistryValueWatch(platform::RegistryStore(), softwareKey(subkey), std::string(name));
}

}  // namespace modRegistry
