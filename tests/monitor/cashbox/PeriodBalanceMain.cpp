// period-balance: prints the balance of the open cash period of the Tessivane in
// $TESSIVANE_HOME as the cash-box window computes it, for an auditor to set against the
// machine's ledger.

#include <cstdio>

#include "monitor/cashbox/PeriodMovements.h"
#include "monitor/foundation/DatabaseConnection.h"

int main() {
  if (!modQZ::AbrirBD()) return 1;
  try {
    std::printf("%lld\n", static_cast<long long>(loadPeriodMovements(modQZ::ConexionBD()).saldoFinal));
  } catch (const DatabaseError& error) {
    std::fprintf(stderr, "period-balance: %s\n", modQZ::textoError(error).c_str());
    return 1;
  }
  modQZ::ConexionBD().close();
  return 0;
}
