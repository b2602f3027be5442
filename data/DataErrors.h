#pragma once
// The invalid-argument failure of the data library (an index outside a
// series, sorting rows that are not there). It is a std::invalid_argument, so
// a command handler that catches the framework's invalid-argument errors
// catches it too.

#include <stdexcept>

[[noreturn]] inline void ThrowDataInvalidArg(const char* what)
{
    throw std::invalid_argument(what);
}
