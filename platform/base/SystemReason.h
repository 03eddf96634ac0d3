// The system's reason for a failed call, in the engineer's words: the
// reasons a user meets with files and folders in German, the rare rest as
// the system words them. Every message that hands on an errno or an error
// code of the standard library takes its words from here.
#pragma once
#include <string>
#include <system_error>

namespace pile {

// "nicht vorhanden", "keine Berechtigung", "Datenträger voll", ... for the
// errno value `error`.
std::string SystemReason(int error);
// The same for an error code of the system's or the generic category;
// another category's message as it is.
std::string SystemReason(const std::error_code& error);

}  // namespace pile
