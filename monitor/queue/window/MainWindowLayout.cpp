#include "monitor/queue/window/MainWindowLayout.h"

#include <algorithm>

namespace monitor {

namespace {

int centred(int band, int height) { return (band - height) / 2; }

TwipRect at(int left, int top, TwipSize size) { return {left, top, size.width, size.height}; }

constexpr int kFooterGap = 60;       // between two buttons of a group, and at the footer's ends
constexpr int kFooterGroupGap = 240;  // at least, between the two groups

// A footer button keeps its designed width while both groups fit side by side; on a narrower
// window (a 1024-pixel screen) every button narrows alike, so that none covers another.
TwipSize footerButton(int footerWidth, TwipSize designed) {
  // each button has one gap beside it: before it on the left, after it on the right
  const int buttons = static_cast<int>(kLeftFooterButtons.size() + kRightFooterButtons.size());
  const int fitting = (footerWidth - buttons * kFooterGap - kFooterGroupGap) / buttons;
  return {std::min(designed.width, fitting), designed.height};
}

}  // namespace

MainWindowLayout layOutMainWindow(TwipSize inner, const MainWindowSizes& sizes) {
  MainWindowLayout layout;
  const int width = inner.width;

  // caption band
  layout.frameCab = {0, 0, width, sizes.caption.height};
  const int band = layout.frameCab.height;
  layout.conectar = at(0, 0, sizes.connect);
  layout.desconectar = at(0, 0, sizes.connect);
  layout.btnLogo = at(modQZ::Derecha(layout.conectar), 0, sizes.logo);
  layout.lbVer = at(modQZ::Derecha(layout.btnLogo) + 240, centred(band, sizes.version.height), sizes.version);
  const int buttonTop = centred(band, sizes.windowButton.height);
  layout.btnW[1] = at(width - sizes.windowButton.width, buttonTop, sizes.windowButton);
  layout.btnW[0] = at(layout.btnW[1].left - sizes.windowButton.width, buttonTop, sizes.windowButton);
  layout.btnW[2] = at(layout.btnW[0].left - sizes.windowButton.width, buttonTop, sizes.windowButton);
  // The barcode field lies in the caption band, whose middle is free at any width, so that it
  // covers nothing of the status band, where the status line needs every twip on a small screen.
  layout.TextIni = at(layout.btnW[2].left - 240 - sizes.barcode.width, centred(band, sizes.barcode.height),
                      sizes.barcode);

  // status band
  layout.frmEstado = {0, modQZ::Abajo(layout.frameCab), width, sizes.modeButton.height};
  const int status = layout.frmEstado.height;
  layout.light = at(120, centred(status, sizes.light.height), sizes.light);
  int left = modQZ::Derecha(layout.light) + 120;
  for (TwipRect& mode : layout.btnModo) {
    mode = at(left, 0, sizes.modeButton);
    left = modQZ::Derecha(mode);
  }
  layout.lbContador = at(left + 240, centred(status, sizes.counter.height), sizes.counter);
  const int statusLeft = modQZ::Derecha(layout.lbContador) + 240;
  layout.statusRoom = {statusLeft, 0, width - 360 - statusLeft, status};

  // footer
  const TwipSize button = footerButton(width, sizes.footerButton);
  layout.framePie = {0, inner.height - button.height - 120, width, button.height + 120};
  left = kFooterGap;
  for (const int index : kLeftFooterButtons) {
    layout.footer[index] = at(left, kFooterGap, button);
    left += button.width + kFooterGap;
  }
  left = width - button.width - kFooterGap;
  for (const int index : kRightFooterButtons) {
    layout.footer[index] = at(left, kFooterGap, button);
    left -= kFooterGap + button.width;
  }

  // grid and its scroll strip, between the status band and the footer
  const int gridTop = modQZ::Abajo(layout.frmEstado);
  if (width > 0) {
    const int gridHeight = inner.height - layout.frameCab.height - layout.framePie.height - layout.frmEstado.height;
    layout.grid = {0, gridTop, width - sizes.scrollButton.width + sizes.scrollBar, gridHeight};
    layout.scrollStrip = {modQZ::Derecha(layout.grid) - sizes.scrollBar, gridTop, sizes.scrollButton.width, gridHeight};
    layout.btnArriba = at(0, 0, sizes.scrollButton);
    layout.btnAbajo = at(0, gridHeight - sizes.scrollButton.height, sizes.scrollButton);
  } else {
    layout.grid = {0, gridTop, 0, 0};
  }
  return layout;
}

TwipRect statusLine(const TwipRect& room, TwipSize text) {
  const int width = std::max(0, std::min(text.width, room.width));
  const int height = std::max(0, std::min(text.height, room.height));
  return {room.left + room.width - width, room.top + centred(room.height, height), width, height};
}

wxRect mainWindowOnScreen(wxSize design, const wxRect& workArea) {
  const int width = std::min(design.x, workArea.width);
  const int height = std::min(design.y, workArea.height);
  return {workArea.x + (workArea.width - width) / 2, workArea.y + (workArea.height - height) / 2, width, height};
}

}  // namespace monitor
