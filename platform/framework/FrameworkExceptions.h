#pragma once
// The framework's exceptions that end an operation without an error code.

#include <exception>

// Ends an operation whose failure the user has already been told about (a
// refused value of the data exchange, a file too large to open); callers
// catch it and show nothing more.
class CUserException : public std::exception {
public:
    const char* what() const noexcept override { return "ended after the user was told"; }
};

// An operation the object does not offer (an unknown engine name).
class CNotSupportedException : public std::exception {
public:
    const char* what() const noexcept override { return "not supported"; }
};
