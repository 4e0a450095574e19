#include "monitor/foundation/dialogs/frmMensaje.h"

#include "monitor/foundation/dialogs/MessageBoxRules.h"
#include "monitor/foundation/dialogs/ZezurEvIveza.h"
#include "tests/monitor/foundation/dialogs/DialogWindowFixture.h"

using monitor::TessivaneDialog;

namespace {

class frmMensajeTest : public DialogWindowTest {
 protected:
  static DialogAnswer key(int code) {
    return DialogAnswer::Doing([code](TessivaneDialog& dialog) { pressKey(dialog, code); });
  }
};

}  // namespace

TEST_F(frmMensajeTest, KeysAndTheCloseButtonAnswerThroughTheBoxsButtons) {
  ScriptedDialogs dialogs({key(WXK_RETURN), key(WXK_ESCAPE), DialogAnswer::Press("btnW", 1), key(WXK_RETURN),
                           key(WXK_ESCAPE), DialogAnswer::Button(4)});
  EXPECT_EQ(modQZ::Mensaje("Usuarios", "¿Desea borrar el usuario?", 4), 6);
  EXPECT_EQ(modQZ::Mensaje("Usuarios", "¿Desea borrar el usuario?", 4), 7);
  EXPECT_EQ(modQZ::Mensaje("Usuarios", "¿Desea borrar el usuario?", 4), 2);
  EXPECT_EQ(modQZ::Mensaje("", "Usuario guardado correctamente", 0), 1);
  EXPECT_EQ(modQZ::Mensaje("", "Usuario guardado correctamente", 64), 1);
  EXPECT_EQ(modQZ::Mensaje("Error", "Impresora no disponible", 5), 4);
  EXPECT_EQ(dialogs.seen().at(0).title, "Monitor - Usuarios");
  EXPECT_EQ(dialogs.seen().at(3).title, "Monitor");
  EXPECT_EQ(dialogs.seen().at(3).text, "Usuario guardado correctamente");
}

TEST_F(frmMensajeTest, TheBoxFitsItsTitleAndTextAndKeepsItsButtonsInTheCorner) {
  struct Shown {
    wxSize client;
    wxRect second;
    bool firstShown;
    wxString secondCaption;
  };
  std::vector<Shown> shown;
  const auto measure = DialogAnswer::Doing([&shown](TessivaneDialog& dialog) {
    auto& box = dynamic_cast<frmMensaje&>(dialog);
    shown.push_back({box.GetClientSize(), box.boton(1)->GetRect(), box.boton(0)->IsShown(), box.boton(1)->Caption()});
    box.boton(1)->Press();
  });
  ScriptedDialogs dialogs({measure, measure, measure});
  modQZ::Mensaje("", "Hecho", 0);
  modQZ::Mensaje("Un título bastante más largo que la caja de diseño del mensaje", "Hecho", 1);
  modQZ::Mensaje("", std::string(60, 'x') + " " + std::string(40, 'y') + "\nsegunda línea\ntercera línea\ncuarta", 1);

  const wxSize design = monitor::pixelsOf(monitor::kMessageBoxMinimum);
  EXPECT_EQ(shown[0].client, design) << "a short text keeps the design size";
  EXPECT_FALSE(shown[0].firstShown);
  EXPECT_EQ(shown[0].secondCaption, "Aceptar");
  EXPECT_GT(shown[1].client.x, design.x) << "a long title widens the box";
  EXPECT_EQ(shown[1].client.y, design.y);
  EXPECT_TRUE(shown[1].firstShown);
  EXPECT_EQ(shown[1].secondCaption, "Cancelar");
  EXPECT_EQ(shown[2].client.x, design.x);
  EXPECT_GT(shown[2].client.y, design.y) << "a long text wraps and makes the box taller";
  for (const Shown& box : shown) {
    EXPECT_EQ(box.client.x - box.second.GetRight() - 1, monitor::pixelsAcross(120));
    EXPECT_EQ(box.client.y - box.second.GetBottom() - 1, monitor::pixelsDown(120));
  }
}

TEST_F(frmMensajeTest, AMessageAskedWhileAnotherIsShownStacksOverIt) {
  int inner = 0;
  ScriptedDialogs dialogs;
  dialogs.then(DialogAnswer::Doing([&inner](TessivaneDialog& outer) {
    inner = modQZ::Mensaje("Cola", "Pedido recibido", 0);
    dynamic_cast<frmMensaje&>(outer).boton(0)->Press();
  }));
  dialogs.then(DialogAnswer::Button(1));
  EXPECT_EQ(modQZ::Mensaje("Caja", "¿Cerrar la caja?", 3), 6);
  EXPECT_EQ(inner, 1);
  ASSERT_EQ(dialogs.seen().size(), 2u);
  EXPECT_EQ(dialogs.seen().at(1).title, "Monitor - Cola");
}
