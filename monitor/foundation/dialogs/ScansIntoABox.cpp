#include "monitor/foundation/dialogs/ScansIntoABox.h"

#include <gtk/gtk.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/textentry.h>

#include <algorithm>
#include <utility>

#include "monitor/foundation/dialogs/TessivaneDialog.h"

namespace monitor {

namespace {

// GTK hands every key here before any window hears it, the system's own boxes' too.
gint snoop(GtkWidget*, GdkEventKey* key, gpointer watch) {
  return key->type == GDK_KEY_PRESS && static_cast<ScansIntoABox*>(watch)->pressed(key->keyval, key->state);
}

// The window or one within it takes typed text.
bool holdsAField(const wxWindow& window) {
  if (dynamic_cast<const wxTextEntry*>(&window)) return true;
  const wxWindowList& children = window.GetChildren();
  return std::any_of(children.begin(), children.end(), [](const wxWindow* child) { return holdsAField(*child); });
}

// A box that waits for an answer, with nothing to type in: the program's (a message, a question),
// or the system's message box. Not a window a person works in, nor the system's file chooser.
bool keepsScans(const wxDialog& box) {
  if (const auto* own = dynamic_cast<const TessivaneDialog*>(&box)) return own->waitsForAnAnswer() && !holdsAField(box);
  return dynamic_cast<const wxMessageDialogBase*>(&box) != nullptr;
}

}  // namespace

// GTK's key snooper, which it keeps for compatibility: the toolkit never hears the keys of the
// system's message box, and sets GDK's event handler anew at each of its yields.
ScansIntoABox::ScansIntoABox(const OpenModalDialogs& dialogs, std::function<bool()> scanning)
    : dialogs_(dialogs), scanning_(std::move(scanning)) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  snooper_ = gtk_key_snooper_install(snoop, this);
  G_GNUC_END_IGNORE_DEPRECATIONS
}

ScansIntoABox::~ScansIntoABox() {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_key_snooper_remove(snooper_);
  G_GNUC_END_IGNORE_DEPRECATIONS
}

bool ScansIntoABox::pressed(unsigned keyValue, unsigned modifiers) {
  if (!aBoxKeepsTheKeys()) return false;
  if (keyValue == GDK_KEY_Return || keyValue == GDK_KEY_KP_Enter || keyValue == GDK_KEY_ISO_Enter) {
    return keys_.returnTyped();
  }
  // A reader types characters only, shifted at most.
  const gunichar character = gdk_keyval_to_unicode(keyValue);
  if ((modifiers & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) != 0 || !g_unichar_isprint(character)) return false;
  char utf8[6];
  return keys_.typed(std::string(utf8, static_cast<std::size_t>(g_unichar_to_utf8(character, utf8))));
}

bool ScansIntoABox::aBoxKeepsTheKeys() const {
  const wxDialog* box = dialogs_.innermost();
  return box && scanning_() && keepsScans(*box);
}

}  // namespace monitor
