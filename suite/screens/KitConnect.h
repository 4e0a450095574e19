#pragma once

#include <wx/string.h>

class NdxKitLink;

// The way into the add-on kit, without a window: ENTRAR of the kit address screen and the
// title of the kit menu. The kit link (g_ndxKitLink) is made, kept and replaced only here.

/// The kit address stored by the last ENTRAR whose address resolved; empty before.
wxString storedKitAddress();

/// How ENTRAR ended.
enum class KitEntry {
  BadAddress,   // it does not resolve: nothing stored, the kit link untouched
  ProbeFailed,  // stored, the kit link made for it, but no whole reply to the probe
  Entered,      // the kit answered the probe: the kit menu follows
};

/// Resolves the address; stores it as typed; keeps the kit link when it was made for the
/// same text (letter case counts), else makes a new one; probes the kit ("_E"). A failed
/// probe leaves its reason in the kit link's `lastError`.
KitEntry enterKit(const wxString& address);

/// "CONFIGURACIÓN KIT NDXV3 - 192.168.1.50": the kit menu's title for the kit link.
wxString kitMenuTitle(const NdxKitLink& kit);
