#pragma once

#include <exception>
#include <string>

namespace modQZ {

/// The text of a failure as the cashier reads it: "Error nº <number> - <text>" for the
/// database's and the machine client's, the text of any other standard exception.
std::string textoFallo(std::exception_ptr failure);

/// The last line of defence for a failure that no operation handled: written to the day log
/// with its text and shown with Mensaje; the program goes on.
void informarFallo(std::exception_ptr failure);

}  // namespace modQZ
