#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// One request received by the order server: fields of the request text, split at '|', in
/// the order 0 command, 1 ID1, 2 amount, 3 ID2, 4 IDcaja, 5 Terminal, 6 Vendedor, 7
/// Formapago. Texts are UTF-8; the text fields are cut to 50 characters.
struct Missatge {
  std::int16_t Canal = 0;  // the socket slot the request arrived on; the reply goes back there
  std::string Comanda;     // field 0 as received: the command letter
  std::string ID1;         // the till's identifier of the order
  std::int32_t Import = 0;  // whole minor units; negative for a refund
  std::string ID2;
  std::int32_t IDcaja = 0;
  std::string Terminal;
  std::string Vendedor;
  std::string Formapago;
  bool BigAmount = false;  // the amount field was there but is not a whole 32-bit amount
};

/// The request of a received text (Windows-1252 bytes, as the till sends them), or nothing
/// when it holds fewer than two fields. An IDcaja that is not a number, or does not fit, is 0.
std::optional<Missatge> readMissatge(std::string_view received, std::int16_t canal);

/// An amount field: blanks, an optional sign, digits, and optionally '.' or ',' followed by one
/// or two zeros, blanks again; within ±(2^31 − 1). Nothing otherwise: an amount that is not
/// whole minor units, or holds a thousands separator ("1.000"), is refused, never rounded.
std::optional<std::int32_t> readOrderAmount(std::string_view field);
