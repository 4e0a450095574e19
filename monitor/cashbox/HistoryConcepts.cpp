/*
 * Holds the closing history's fixed rules as two constant tables, one of concept lines and one of
 * grid columns, and hands them out through two accessors. Each concept line pairs an origin
 * (machine or till), a stored operation code or condition, a text key with its default Spanish
 * text, what is appended to that text, and how the row counts toward the running balance. The
 * callers' grid and concept rule read these tables; nothing here is computed at run time.
 */
#include "monitor/cashbox/HistoryConcepts.h"

#include <array>

#include "monitor/foundation/RecordOperations.h"

namespace {

using namespace concept_names;
using Field = MovementColumn::Field;

// Machine lines all come before till lines, and within each origin the lines that test a condition
// sit beside the plain ones for the same code. Rows marked Balance::PaidOut are the only ones
// whose paid-out money feeds the history's running balance; all others use Balance::Net. Till
// lines carry no code, so only their condition separates a paid change, a refund and a plain sale.
constexpr std::array kHistoryConcepts{
    ConceptLine{Origin::Machine, modQZ::kHandMoveCode, Condition::None, "movidoAMano", "Movido a mano - ", Appended::Error,
                Total::None, Balance::Net},
    ConceptLine{Origin::Machine, "", Condition::PaysChangeOwed, "cambioDebidoPagado", "Cambio debido pagado - ",
                Appended::Ticket, Total::None, Balance::Net},
    ConceptLine{Origin::Machine, "COBRO_MANUAL", Condition::Refund, "abonoManual", "Abono Manual - ", Appended::Error,
                Total::None, Balance::PaidOut},
    ConceptLine{Origin::Machine, "COBRO_MANUAL", Condition::None, "cobroManual", "Cobro Manual - ", Appended::Error,
                Total::None, Balance::Net},
    ConceptLine{Origin::Machine, "CASHBOXCONTROL", Condition::None, "ajustePorDescuadre", "Ajuste por descuadreo",
                Appended::Nothing, Total::None, Balance::Net},
    ConceptLine{Origin::Machine, "METER_CAMBIO", Condition::None, "cambiAñadido", "Cambio añadido", Appended::Nothing,
                Total::None, Balance::Net},
    ConceptLine{Origin::Machine, "DAR_CAMBIO", Condition::None, "cambio", "Cambio", Appended::Nothing, Total::None,
                Balance::Net},
    ConceptLine{Origin::Machine, "PAGO", Condition::None, "pago", "Pago", Appended::Error, Total::None,
                Balance::PaidOut},
    ConceptLine{Origin::Machine, "VACIADO", Condition::None, "vaciado", "Vaciado", Appended::Formapago, Total::None,
                Balance::PaidOut},
    ConceptLine{Origin::Machine, "VACIADOCAJONES", Condition::None, "vaciadoCajones", "Vaciado de cajones",
                Appended::Nothing, Total::None, Balance::PaidOut},
    ConceptLine{Origin::Machine, "ARQUEOCAJA", Condition::None, "arqueoCaja", "Arqueo de caja", Appended::Nothing,
                Total::None, Balance::PaidOut},
    ConceptLine{Origin::Machine, "PAGO_CAMBIO", Condition::None, "cambioCancelado", "Cambio cancelado/no autorizado",
                Appended::Nothing, Total::None, Balance::Net},
    ConceptLine{Origin::Machine, modQZ::kCancelledChargeCode, Condition::None, "cambioDebidoDe", "Cambio debido - ",
                Appended::Ticket, Total::None, Balance::Net},
    ConceptLine{Origin::Machine, "", Condition::RefundOfNoSale, "abonoAgrupado", "Abono agrupado", Appended::Nothing,
                Total::None, Balance::PaidOut},
    ConceptLine{Origin::Machine, "", Condition::None, "cobroAgrupado", "Cobro agrupado", Appended::Nothing,
                Total::None, Balance::Net},
    ConceptLine{Origin::Till, "", Condition::ChangePaidOnSale, "cambioDebidoPagado", "Cambio debido pagado - ",
                Appended::Ticket, Total::None, Balance::Net},
    ConceptLine{Origin::Till, "", Condition::RefundOfNoSale, "abonoVenta", "Abono venta", Appended::Nothing, Total::None,
                Balance::PaidOut},
    ConceptLine{Origin::Till, "", Condition::None, "cobroVenta", "Cobro venta", Appended::Nothing, Total::None,
                Balance::Net},
};

// Column order is display order: date first and centred, text columns left-aligned, both amounts
// right-aligned.
constexpr std::array kHistoryColumns{
    MovementColumn{Field::Fecha, "fecha2", "Fecha", CellAlignment::Centre},
    MovementColumn{Field::Concepto, "concepto2", "Concepto", CellAlignment::Left},
    MovementColumn{Field::Terminal, "terminal2", "Terminal", CellAlignment::Left},
    MovementColumn{Field::Vendedor, "vendedor2", "Vendedor", CellAlignment::Left},
    MovementColumn{Field::Venta, "venta2", "Venta", CellAlignment::Right},
    MovementColumn{Field::Saldo, "saldoQZ2", "Saldo QZ", CellAlignment::Right},
};

}  // namespace

// Converts the namespace-scope array to the ConceptTable type the concept rule expects.
ConceptTable historyConcepts() { return kHistoryConcepts; }

// The span views an array with static storage, so it stays valid for the program's whole run.
std::span<const MovementColumn> historyColumns() { return kHistoryColumns; }
