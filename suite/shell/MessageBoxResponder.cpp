/*
 * Keeps the responder in force in one file-scope pointer, null until set; setting returns the one
 * it replaced.
 */
#include "suite/shell/MessageBoxResponder.h"

#include <utility>

namespace {

MessageBoxResponder* current = nullptr;

}  // namespace

MessageBoxResponder* setMessageBoxResponder(MessageBoxResponder* responder) { return std::exchange(current, responder); }

MessageBoxResponder* messageBoxResponder() { return current; }
