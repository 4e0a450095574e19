/*
 * Handles ENTRAR on the kit address screen. It reads the kit address from the credentials file and
 * stores it there, keeps one shared kit link per address text, and probes the kit through that
 * link.
 */
#include "suite/screens/KitConnect.h"

#include <memory>

#include "suite/links/controller/NdxKitLink.h"
#include "suite/links/settings/DisplayTexts.h"
#include "suite/screens/ConnectSequence.h"

namespace {

constexpr std::string_view kSection = "pnlNDXV3";
constexpr std::string_view kKey = "ip";

NdxKitLink& kitLinkFor(const wxString& address) {
  // A different address text replaces the shared link; the same text reuses it along with its
  // state.
  if (!g_ndxKitLink || g_ndxKitLink->kitAddress != address) g_ndxKitLink = std::make_unique<NdxKitLink>(address);
  return *g_ndxKitLink;
}

}  // namespace

wxString storedKitAddress() { return ReadIni(kCredentialsFile, kSection, kKey, ""); }

KitEntry enterKit(const wxString& address) {
  if (!resolvedAddress(address)) return KitEntry::BadAddress;
  WriteIni(kCredentialsFile, kSection, kKey, address);
  NdxKitLink& kit = kitLinkFor(address);
  if (kit.link->ConfigRequest("_E")) return KitEntry::Entered;
  // The reason is kept on the link for the caller to show.
  kit.lastError = kit.link->errorMessage();
  return KitEntry::ProbeFailed;
}

wxString kitMenuTitle(const NdxKitLink& kit) {
  return GetText("pnlNDXV3Config", "titul", "CONFIGURACIÓN KIT NDXV3 -") + " " + kit.kitAddress;
}
