#include "monitor/word/WordQuestions.h"

#include <algorithm>
#include <functional>
#include <string_view>

#include "monitor/foundation/Amounts.h"
#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/MessagePrompt.h"
#include "monitor/foundation/Texts.h"
#include "monitor/queue/ChangeOwed.h"
#include "monitor/queue/MoveExplanation.h"

namespace monitor {

namespace {

constexpr int kOkStyle = 0;
constexpr int kYesNoStyle = 4;
constexpr int kYes = 6;
constexpr int kNo = 7;
// Whose word a row records: "Según" and the user, or what was said where no user is set up.
constexpr std::string_view kAccordingTo = "Según ";
constexpr std::string_view kAsSaid = "lo indicado";

std::int64_t magnitude(std::int64_t amount) { return amount < 0 ? -amount : amount; }

bool isCashBoxCall(const JournalCall& call) { return handoverOf(call).has_value(); }

// The change a customer who paid beyond `whole` (change given: all of it) and got not all of it
// back is owed, `owed`, which the machine will pay out: asked to confirm on purpose.
std::string changeOwedText(std::int64_t whole, const Word& said, std::int64_t owed) {
  std::string text =
      whole == 0 ? ModIdi::TextoComun("cambioPendienteDarCambio",
                                      "La máquina no devolvió al cliente todo el cambio de lo que metió.") +
                       "\n"
                 : ModIdi::TextoComun("cambioPendiente", "El cliente pagó más que el importe y no recibió el cambio.") +
                       "\n" + ModIdi::TextoComun("importeOperacion", "Importe de la operación:") + " " +
                       GlobalVars::FormatoImporte(whole) + "\n";
  text += ModIdi::TextoComun("importePagadoCliente", "Pagado por el cliente:") + " " +
          GlobalVars::FormatoImporte(said.moved) + "\n";
  if (said.back != 0) {
    text += ModIdi::TextoComun("importeDevueltoMaquina", "Devuelto por la máquina:") + " " +
            GlobalVars::FormatoImporte(said.back) + "\n";
  }
  return text + ModIdi::TextoComun("cambioDebido", "Cambio que se le debe:") + " " + GlobalVars::FormatoImporte(owed) +
         "\n\n" +
         ModIdi::TextoComun("cambioPendiente2", "Si lo confirma, la máquina pagará al cliente este cambio:") + " " +
         GlobalVars::FormatoImporte(owed) + ", " +
         ModIdi::TextoComun("cambioPendiente3", "con Enviar en su pedido de la cola.") + "\n" +
         ModIdi::TextoComun("cambioPendiente4", "¿Confirma que se le debe este cambio?");
}

// Why a word nothing can explain is refused.
std::string impossibleText(const JournalEntry& call, const Word& said) {
  if (!aCallCarries(said.moved) || !aCallCarries(said.back)) {
    return beyondWhatACallCarries(std::max(said.moved, said.back));
  }
  const std::int64_t asked = magnitude(call.call.amount);
  if (!paysOut(call.call) || asked == 0) {
    return ModIdi::TextoComun("importeMovidoNegativo", "El importe no puede ser negativo");
  }
  return ModIdi::TextoComun("importeMovidoImposible",
                            "El importe no puede ser negativo ni superar lo que se pidió pagar en esta operación:") +
         " " + GlobalVars::FormatoImporte(asked);
}

// Whether the holdings show the call did the whole of what it was asked: a call with an amount
// asked (a call whose amount the machine sets has no whole), moved as the machine moves it, not
// merely its amount all told.
bool showsTheWholeCall(const JournalEntry& call) {
  return call.call.amount != 0 && call.holdingsBefore && call.holdingsAfter &&
         movedAsTheWholeCall(call.call, *call.holdingsBefore, *call.holdingsAfter);
}

// Where the keypads open: at what the holdings show only when it is the whole call (told both
// ways, the pieces whose net it is); otherwise at nothing moved. So Return on keypads nobody
// keyed says the whole call or nothing: a move by hand while the program was down is never
// booked as the call's, and any other figure is keyed on purpose.
Word startingWord(const JournalEntry& call, const std::optional<Word>& shown) {
  return showsTheWholeCall(call) ? *shown : Word{};
}

// A keypad's prompt, with what the holdings show of what it asks when they were read: the
// person may key it.
std::string keypadPrompt(const std::string& asked, const std::optional<std::int64_t>& figure) {
  if (!figure) return asked;
  return asked + "\n" + ModIdi::TextoComun("palabraSegunMaquina", "Según la máquina:") + " " +
         GlobalVars::FormatoImporte(*figure);
}

// One figure of what the holdings show (&Word::back: what came back), when they were read.
template <typename Figure>
std::optional<std::int64_t> shownFigure(const std::optional<Word>& shown, Figure figure) {
  if (!shown) return std::nullopt;
  return std::invoke(figure, *shown);
}

// The two keypads of a word told both ways: what went the call's way, then what came back.
std::optional<Word> askBothWays(const std::string& title, const std::string& wentPrompt,
                                const std::string& backPrompt, const JournalEntry& call,
                                const std::optional<Word>& shown, const AmountPrompt& ask) {
  const Word start = startingWord(call, shown);
  const std::optional<std::int64_t> went =
      ask(title, keypadPrompt(wentPrompt, shownFigure(shown, &Word::moved)), start.moved);
  if (!went) return std::nullopt;
  const std::optional<std::int64_t> back =
      ask(title, keypadPrompt(backPrompt, shownFigure(shown, &Word::back)), start.back);
  if (!back) return std::nullopt;
  return Word{*went, 0, *back};
}

// The one keypad of a word on any other call: what it moved all told.
std::optional<Word> askAllTold(const std::string& title, const std::string& prompt, const JournalEntry& call,
                               const std::optional<Word>& shown, const AmountPrompt& ask) {
  const std::optional<std::int64_t> moved =
      ask(title, keypadPrompt(prompt, shownFigure(shown, &Word::moved)), startingWord(call, shown).moved);
  if (!moved) return std::nullopt;
  return Word{*moved, 0, 0};
}

// What the machine held before the call and after it, both read.
std::string holdingsBeforeAndAfter(const JournalEntry& call) {
  return ModIdi::TextoComun("saldoAntes", "Saldo de la máquina antes:") + " " +
         GlobalVars::FormatoImporte(call.holdingsBefore->total()) + "\n" +
         ModIdi::TextoComun("saldoDespues", "Saldo ahora:") + " " +
         GlobalVars::FormatoImporte(call.holdingsAfter->total());
}

// Asks for a yes given on purpose to a word the holdings do not bear out, or cannot, showing
// the gap that will then be kept as moved by hand: of a cash box's call, beside its handover,
// what the machine held around it, whose every part the gap takes in.
bool gapConfirmed(const JournalEntry& call, const Word& said, const WeighedWord& weighed, const std::string& title) {
  const std::string saidLine = ModIdi::TextoComun("palabraIndicada", "Indicado:") + " " + wordText(call, said);
  const std::string question =
      weighed.shown
          ? ModIdi::TextoComun("palabraSinRespaldo", "Lo indicado no es lo que muestra el saldo de la máquina.") +
                "\n" + saidLine + "\n" + ModIdi::TextoComun("palabraSegunMaquina", "Según la máquina:") + " " +
                wordText(call, *weighed.shown) + "\n" +
                (isCashBoxCall(call.call) ? holdingsBeforeAndAfter(call) + "\n" : std::string()) +
                ModIdi::TextoComun("diferenciaSaldo", "Diferencia:") + " " +
                GlobalVars::FormatoImporte(weighed.byHand) + "\n\n" +
                ModIdi::TextoComun("palabraSinRespaldo2",
                                   "Si lo confirma, se registra lo indicado y la diferencia queda como dinero movido a "
                                   "mano, en una incidencia.")
          : ModIdi::TextoComun("palabraSinLectura",
                               "No se pudo leer lo que la máquina tenía antes y después de la operación: nada confirma "
                               "lo indicado.") +
                "\n" + saidLine;
  return modQZ::Mensaje(title, question + "\n\n" + ModIdi::TextoComun("palabraConfirmar", "¿Confirma lo indicado?"),
                        kYesNoStyle + kSecondButtonDefault) == kYes;
}

// What the machine's figures show beside a word's gap: what it held around a cash box's call,
// whose handover shows only the parts it empties, else what the holdings show the call moved.
std::string shownBesideTheGap(const JournalEntry& call, const WeighedWord& weighed) {
  if (!isCashBoxCall(call.call)) return "según la máquina " + wordText(call, *weighed.shown);
  return "saldo de la máquina antes " + GlobalVars::FormatoImporte(call.holdingsBefore->total()) + ", después " +
         GlobalVars::FormatoImporte(call.holdingsAfter->total());
}

// The hand move a word confirmed beyond the holdings keeps, with its figures.
std::optional<HandMove> handMoveOf(const JournalEntry& call, const Word& said, const WeighedWord& weighed) {
  if (weighed.byHand == 0) return std::nullopt;
  return HandMove{weighed.byHand,
                  accordingToTheWord() + " " + wordText(call, said) + "; " + shownBesideTheGap(call, weighed)};
}

// What the machine handed over in an interrupted cash box's call, as the person counts it: the
// coins and the notes of the drawers it empties. A count has no whole to take: each keypad opens
// at nothing, the holdings' figure beside it. Nothing when the person gives no answer.
std::optional<Word> askWhatWasHandedOver(const JournalEntry& call, HandoverOf what, const std::string& title,
                                         const AmountPrompt& askMoved) {
  const std::optional<Word> shown = shownByHoldings(call);
  Word word;
  if (what != HandoverOf::NoteDrawer) {
    const std::optional<std::int64_t> coins = askMoved(
        title,
        keypadPrompt(ModIdi::TextoComun("monedasEntregadas", "Monedas que entregó la máquina (0 si nada)"),
                     shownFigure(shown, &Word::coins)),
        0);
    if (!coins) return std::nullopt;
    word.coins = *coins;
  }
  std::int64_t notes = 0;
  if (what != HandoverOf::CoinDrawer) {
    const std::optional<std::int64_t> typed = askMoved(
        title,
        keypadPrompt(ModIdi::TextoComun("billetesEntregados", "Billetes que entregó la máquina (0 si nada)"),
                     shownFigure(shown, &Word::notes)),
        0);
    if (!typed) return std::nullopt;
    notes = *typed;
  }
  word.moved = word.coins + notes;
  return word;
}

}  // namespace

std::string wordText(const JournalEntry& call, const Word& word) {
  if (isCashBoxCall(call.call)) {
    return ModIdi::TextoComun("monedas", "Monedas:") + " " + GlobalVars::FormatoImporte(word.coins) + ", " +
           ModIdi::TextoComun("billetes", "Billetes:") + " " + GlobalVars::FormatoImporte(word.notes());
  }
  if (word.back == 0) return GlobalVars::FormatoImporte(word.moved);
  return GlobalVars::FormatoImporte(word.moved) + ", " +
         ModIdi::TextoComun("devueltoPorMaquina", "devuelto por la máquina:") + " " +
         GlobalVars::FormatoImporte(word.back);
}

std::string accordingToTheWord() {
  const std::string user = GlobalVars::seguretat().GetNom();
  return std::string(kAccordingTo) + (user.empty() ? std::string(kAsSaid) : user);
}

std::string whoseWordSettled(const JournalEntry& call) {
  std::string_view said = call.outcome ? std::string_view(call.outcome->text) : std::string_view();
  said = said.starts_with(kAccordingTo) ? said.substr(kAccordingTo.size()) : std::string_view();
  while (!said.empty() && said.back() == ' ') said.remove_suffix(1);
  return std::string(said.empty() ? kAsSaid : said);
}

std::string holdingsAroundCall(const JournalEntry& call) {
  if (!call.holdingsBefore || !call.holdingsAfter) {
    return ModIdi::TextoComun("saldoDesconocido", "No se ha podido saber lo que la máquina tenía antes y después.");
  }
  return holdingsBeforeAndAfter(call) + "\n" + ModIdi::TextoComun("diferenciaSaldo", "Diferencia:") + " " +
         GlobalVars::FormatoImporte(call.holdingsAfter->total() - call.holdingsBefore->total());
}

std::optional<Word> askCustomersWord(const JournalEntry& call, const std::string& ticket, const std::string& title,
                                     const AmountPrompt& askPaid) {
  const std::int64_t asked = call.call.amount;
  const std::optional<Word> shown = shownByHoldings(call);
  const int answer = modQZ::Mensaje(
      title,
      ModIdi::TextoComun("cobroInterrumpido2", "No se sabe qué pagó el cliente en el cobro interrumpido de:") + " " +
          ticket + "\n" + ModIdi::TextoComun("importeCobro", "Importe del cobro:") + " " +
          GlobalVars::FormatoImporte(asked) + "\n" + holdingsAroundCall(call) + "\n\n" +
          ModIdi::TextoComun("cobroInterrumpido3",
                             "¿Se movió exactamente el importe del cobro? (Si el cliente pagó más o menos, pulse "
                             "Cancelar e indique lo que pagó)"),
      kYesNoStyle + (showsTheWholeCall(call) ? 0 : kSecondButtonDefault));
  if (answer == kYes) return Word{magnitude(asked), 0, 0};
  if (answer != kNo) return std::nullopt;
  if (saysBothWays(call.call)) {
    return askBothWays(title, ModIdi::TextoComun("importePagado", "Importe que pagó el cliente (0 si no pagó nada)"),
                       ModIdi::TextoComun("importeDevueltoCliente",
                                          "Importe que la máquina devolvió al cliente (0 si nada)"),
                       call, shown, askPaid);
  }
  return askAllTold(title, ModIdi::TextoComun("importeDevuelto", "Importe que se devolvió al cliente (0 si nada)"),
                    call, shown, askPaid);
}

std::optional<Word> askOperationsWord(const JournalEntry& call, const std::string& title,
                                      const AmountPrompt& askMoved) {
  const std::int64_t whole = magnitude(call.call.amount);
  const std::optional<Word> shown = shownByHoldings(call);
  if (whole != 0) {
    const int answer = modQZ::Mensaje(
        title,
        ModIdi::TextoComun("operacionInterrumpida2", "No se sabe qué movió la máquina en esta operación interrumpida.") +
            "\n" + ModIdi::TextoComun("importeOperacion", "Importe de la operación:") + " " +
            GlobalVars::FormatoImporte(whole) + "\n" + holdingsAroundCall(call) + "\n\n" +
            ModIdi::TextoComun("operacionInterrumpida3", "¿Movió la máquina exactamente el importe de la operación?"),
        kYesNoStyle + (showsTheWholeCall(call) ? 0 : kSecondButtonDefault));
    if (answer == kYes) return Word{whole, 0, 0};
    if (answer != kNo) return std::nullopt;
  }
  if (!askMoved) return std::nullopt;
  if (const std::optional<HandoverOf> what = handoverOf(call.call)) {
    return askWhatWasHandedOver(call, *what, title, askMoved);
  }
  const std::string went = ModIdi::TextoComun("importeEntrado", "Importe que entró en la máquina (0 si nada)");
  if (saysBothWays(call.call)) {
    return askBothWays(title, went,
                       ModIdi::TextoComun("importeDevueltoMaquina2", "Importe que la máquina devolvió (0 si nada)"),
                       call, shown, askMoved);
  }
  return askAllTold(
      title,
      paysOut(call.call) ? ModIdi::TextoComun("importeSalido", "Importe que salió de la máquina (0 si nada)") : went,
      call, shown, askMoved);
}

std::optional<TakenWord> takeWord(const JournalEntry& call, const Word& said, const std::string& title) {
  const WeighedWord weighed = weighWord(call, said);
  switch (weighed.standing) {
    case WordStanding::Impossible:
      modQZ::Mensaje(title, impossibleText(call, said), kOkStyle);
      return std::nullopt;
    case WordStanding::NotBorneOut:
    case WordStanding::Unread:
      if (!gapConfirmed(call, said, weighed, title)) return std::nullopt;
      break;
    case WordStanding::BorneOut:
      break;
  }
  const std::int64_t owed = modTessivane::changeKept(call.call.operation, call.call.amount, said.net());
  if (owed > 0 && modQZ::Mensaje(title, changeOwedText(magnitude(call.call.amount), said, owed),
                                 kYesNoStyle + kSecondButtonDefault) != kYes) {
    return std::nullopt;
  }
  return TakenWord{said, handMoveOf(call, said, weighed)};
}

}  // namespace monitor
