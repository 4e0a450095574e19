#include "monitor/word/WordQuestions.h"

#include <algorithm>

#include "monitor/foundation/Amounts.h"
#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/MessagePrompt.h"
#include "monitor/foundation/Texts.h"
#include "monitor/queue/MoveExplanation.h"

namespace monitor {

namespace {

constexpr int kOkStyle = 0;
constexpr int kYesNoStyle = 4;
constexpr int kYes = 6;
constexpr int kNo = 7;

std::int64_t magnitude(std::int64_t amount) { return amount < 0 ? -amount : amount; }

bool isCashBoxCall(const JournalCall& call) { return handoverOf(call).has_value(); }

// The change a customer who paid beyond `whole` and got none back is owed, which the machine will
// pay out: asked to confirm on purpose.
std::string changeOwedText(std::int64_t whole, const Word& said) {
  const std::int64_t owed = said.net() - whole;
  std::string text =
      ModIdi::TextoComun("cambioPendiente", "El cliente pagó más que el importe y no recibió el cambio.") + "\n" +
      ModIdi::TextoComun("importeOperacion", "Importe de la operación:") + " " + GlobalVars::FormatoImporte(whole) +
      "\n" + ModIdi::TextoComun("importePagadoCliente", "Pagado por el cliente:") + " " +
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
  if (said.moved > kMostACallCarries || said.back > kMostACallCarries) {
    return ModIdi::TextoComun("importeMovidoExcesivo", "Ninguna operación de la máquina puede mover ese importe:") +
           " " + GlobalVars::FormatoImporte(std::max(said.moved, said.back)) + "\n" +
           ModIdi::TextoComun("importeMovidoExcesivo2", "Lo más que mueve una operación es") + " " +
           GlobalVars::FormatoImporte(kMostACallCarries);
  }
  const std::int64_t asked = magnitude(call.call.amount);
  if (!paysOut(call.call) || asked == 0) {
    return ModIdi::TextoComun("importeMovidoNegativo", "El importe no puede ser negativo");
  }
  return ModIdi::TextoComun("importeMovidoImposible",
                            "El importe no puede ser negativo ni superar lo que se pidió pagar en esta operación:") +
         " " + GlobalVars::FormatoImporte(asked);
}

// Where the keypads open: at what the holdings show, its whole never above what the call asked
// (change owed beyond it is keyed by the person, never found keyed). Nothing read: at 0.
Word startingWord(const JournalEntry& call, const std::optional<Word>& shown) {
  if (!shown) return {};
  const std::int64_t whole = magnitude(call.call.amount);
  const std::int64_t ceiling = whole != 0 ? whole : kMostACallCarries;
  if (!saysBothWays(call.call)) return Word{std::clamp<std::int64_t>(shown->net(), 0, ceiling), 0, 0};
  const std::int64_t moved = std::clamp<std::int64_t>(shown->moved, 0, ceiling);
  return Word{moved, 0, moved - std::min(shown->net(), ceiling)};
}

// The two keypads of a word told both ways: what went the call's way, then what came back.
std::optional<Word> askBothWays(const std::string& title, const std::string& wentPrompt,
                                const std::string& backPrompt, const Word& start, const AmountPrompt& ask) {
  const std::optional<std::int64_t> went = ask(title, wentPrompt, start.moved);
  if (!went) return std::nullopt;
  const std::optional<std::int64_t> back = ask(title, backPrompt, start.back);
  if (!back) return std::nullopt;
  return Word{*went, 0, *back};
}

// Asks for a yes given on purpose to a word the holdings do not bear out, or cannot, showing
// the gap that will then be kept as moved by hand.
bool gapConfirmed(const JournalEntry& call, const Word& said, const WeighedWord& weighed, const std::string& title) {
  const std::string saidLine = ModIdi::TextoComun("palabraIndicada", "Indicado:") + " " + wordText(call, said);
  const std::string question =
      weighed.shown
          ? ModIdi::TextoComun("palabraSinRespaldo", "Lo indicado no es lo que muestra el saldo de la máquina.") +
                "\n" + saidLine + "\n" + ModIdi::TextoComun("palabraSegunMaquina", "Según la máquina:") + " " +
                wordText(call, *weighed.shown) + "\n" + ModIdi::TextoComun("diferenciaSaldo", "Diferencia:") + " " +
                GlobalVars::FormatoImporte(weighed.gap) + "\n\n" +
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

// The hand move a word confirmed beyond the holdings keeps, with its figures.
std::optional<HandMove> handMoveOf(const JournalEntry& call, const Word& said, const WeighedWord& weighed) {
  if (weighed.standing != WordStanding::NotBorneOut) return std::nullopt;
  return HandMove{weighed.gap, accordingToTheWord() + " " + wordText(call, said) +
                                   "; según la máquina " + wordText(call, *weighed.shown) + ": " +
                                   GlobalVars::FormatoImporte(weighed.gap) + " movido a mano"};
}

// What the machine handed over in an interrupted cash box's call, as the person counts it: the
// coins and the notes of the drawers it empties, each keypad starting at what the holdings show
// left the machine. Nothing when the person gives no answer.
std::optional<Word> askWhatWasHandedOver(const JournalEntry& call, HandoverOf what, const std::string& title,
                                         const AmountPrompt& askMoved) {
  const Word shown = shownByHoldings(call).value_or(Word{});
  Word word;
  if (what != HandoverOf::NoteDrawer) {
    const std::optional<std::int64_t> coins = askMoved(
        title, ModIdi::TextoComun("monedasEntregadas", "Monedas que entregó la máquina (0 si nada)"), shown.coins);
    if (!coins) return std::nullopt;
    word.coins = *coins;
  }
  std::int64_t notes = 0;
  if (what != HandoverOf::CoinDrawer) {
    const std::optional<std::int64_t> typed =
        askMoved(title, ModIdi::TextoComun("billetesEntregados", "Billetes que entregó la máquina (0 si nada)"),
                 shown.moved - shown.coins);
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
           ModIdi::TextoComun("billetes", "Billetes:") + " " + GlobalVars::FormatoImporte(word.moved - word.coins);
  }
  if (word.back == 0) return GlobalVars::FormatoImporte(word.moved);
  return GlobalVars::FormatoImporte(word.moved) + ", " +
         ModIdi::TextoComun("devueltoPorMaquina", "devuelto por la máquina:") + " " +
         GlobalVars::FormatoImporte(word.back);
}

std::string accordingToTheWord() {
  const std::string user = GlobalVars::seguretat().GetNom();
  return "Según " + (user.empty() ? std::string("lo indicado") : user);
}

std::string holdingsAroundCall(const JournalEntry& call) {
  if (!call.holdingsBefore || !call.holdingsAfter) {
    return ModIdi::TextoComun("saldoDesconocido", "No se ha podido saber lo que la máquina tenía antes y después.");
  }
  const std::int64_t before = call.holdingsBefore->total();
  const std::int64_t after = call.holdingsAfter->total();
  return ModIdi::TextoComun("saldoAntes", "Saldo de la máquina antes:") + " " +
         GlobalVars::FormatoImporte(before) + "\n" + ModIdi::TextoComun("saldoDespues", "Saldo ahora:") + " " +
         GlobalVars::FormatoImporte(after) + "\n" + ModIdi::TextoComun("diferenciaSaldo", "Diferencia:") + " " +
         GlobalVars::FormatoImporte(after - before);
}

std::optional<Word> askCustomersWord(const JournalEntry& call, const std::string& ticket, const std::string& title,
                                     const AmountPrompt& askPaid) {
  const std::int64_t asked = call.call.amount;
  const std::int64_t whole = magnitude(asked);
  const std::optional<Word> shown = shownByHoldings(call);
  const bool wholeShown = shown && shown->net() == whole;
  const int answer = modQZ::Mensaje(
      title,
      ModIdi::TextoComun("cobroInterrumpido2", "No se sabe qué pagó el cliente en el cobro interrumpido de:") + " " +
          ticket + "\n" + ModIdi::TextoComun("importeCobro", "Importe del cobro:") + " " +
          GlobalVars::FormatoImporte(asked) + "\n" + holdingsAroundCall(call) + "\n\n" +
          ModIdi::TextoComun("cobroInterrumpido3",
                             "¿Se movió exactamente el importe del cobro? (Si el cliente pagó más o menos, pulse "
                             "Cancelar e indique lo que pagó)"),
      kYesNoStyle + (wholeShown ? 0 : kSecondButtonDefault));
  if (answer == kYes) return Word{whole, 0, 0};
  if (answer != kNo) return std::nullopt;
  const Word start = startingWord(call, shown);
  if (saysBothWays(call.call)) {
    return askBothWays(title, ModIdi::TextoComun("importePagado", "Importe que pagó el cliente (0 si no pagó nada)"),
                       ModIdi::TextoComun("importeDevueltoCliente",
                                          "Importe que la máquina devolvió al cliente (0 si nada)"),
                       start, askPaid);
  }
  const std::optional<std::int64_t> typed = askPaid(
      title, ModIdi::TextoComun("importeDevuelto", "Importe que se devolvió al cliente (0 si nada)"), start.moved);
  if (!typed) return std::nullopt;
  return Word{*typed, 0, 0};
}

std::optional<Word> askOperationsWord(const JournalEntry& call, const std::string& title,
                                      const AmountPrompt& askMoved) {
  const std::int64_t whole = magnitude(call.call.amount);
  const std::optional<Word> shown = shownByHoldings(call);
  if (whole != 0) {
    const bool wholeShown = shown && shown->net() == whole;
    const int answer = modQZ::Mensaje(
        title,
        ModIdi::TextoComun("operacionInterrumpida2", "No se sabe qué movió la máquina en esta operación interrumpida.") +
            "\n" + ModIdi::TextoComun("importeOperacion", "Importe de la operación:") + " " +
            GlobalVars::FormatoImporte(whole) + "\n" + holdingsAroundCall(call) + "\n\n" +
            ModIdi::TextoComun("operacionInterrumpida3", "¿Movió la máquina exactamente el importe de la operación?"),
        kYesNoStyle + (wholeShown ? 0 : kSecondButtonDefault));
    if (answer == kYes) return Word{whole, 0, 0};
    if (answer != kNo) return std::nullopt;
  }
  if (!askMoved) return std::nullopt;
  if (const std::optional<HandoverOf> what = handoverOf(call.call)) {
    return askWhatWasHandedOver(call, *what, title, askMoved);
  }
  const std::string went = ModIdi::TextoComun("importeEntrado", "Importe que entró en la máquina (0 si nada)");
  const Word start = startingWord(call, shown);
  if (saysBothWays(call.call)) {
    return askBothWays(title, went,
                       ModIdi::TextoComun("importeDevueltoMaquina2", "Importe que la máquina devolvió (0 si nada)"),
                       start, askMoved);
  }
  const std::optional<std::int64_t> moved = askMoved(
      title,
      paysOut(call.call) ? ModIdi::TextoComun("importeSalido", "Importe que salió de la máquina (0 si nada)") : went,
      start.moved);
  if (!moved) return std::nullopt;
  return Word{*moved, 0, 0};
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
  const std::int64_t whole = magnitude(call.call.amount);
  const bool changeOwed = !paysOut(call.call) && whole != 0 && said.net() > whole;
  if (changeOwed &&
      modQZ::Mensaje(title, changeOwedText(whole, said), kYesNoStyle + kSecondButtonDefault) != kYes) {
    return std::nullopt;
  }
  return TakenWord{said, handMoveOf(call, said, weighed)};
}

}  // namespace monitor
