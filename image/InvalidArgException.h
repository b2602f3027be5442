#pragma once
// The framework's invalid-argument failure: index checks of point, cut and
// row arrays raise it, and the command handler that called the geometry code
// reports it. (Kept here until the platform layers offer one.)

#include <stdexcept>

class CInvalidArgException : public std::invalid_argument {
public:
    CInvalidArgException() : std::invalid_argument("Invalid argument") {}
};

[[noreturn]] inline void AfxThrowInvalidArgException()
{
    throw CInvalidArgException();
}
