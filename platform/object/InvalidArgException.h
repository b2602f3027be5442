#pragma once
// The framework's invalid-argument failure: an index outside a series, a
// point list or a cut table. It is a std::invalid_argument, so the command
// handler that called the computation catches and reports it.

#include <stdexcept>

class CInvalidArgException : public std::invalid_argument {
public:
    explicit CInvalidArgException(const char* what = "Invalid argument") : std::invalid_argument(what) {}
};

[[noreturn]] inline void AfxThrowInvalidArgException(const char* what = "Invalid argument")
{
    throw CInvalidArgException(what);
}
