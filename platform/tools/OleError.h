#pragma once
// Result codes of component calls and the way a failing one reaches the user
// and the caller: ReportOleError shows it in a message box (the code in hex
// and what it means), then the caller throws it as COleException.

#include <QString>

#include <cstdint>
#include <exception>
#include <string>

// A 32-bit result: negative values are failures.
using HRESULT = std::int32_t;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_UNEXPECTED = HRESULT(0x8000FFFFu);
constexpr HRESULT E_NOTIMPL = HRESULT(0x80004001u);
constexpr HRESULT E_NOINTERFACE = HRESULT(0x80004002u);
constexpr HRESULT E_POINTER = HRESULT(0x80004003u);
constexpr HRESULT E_FAIL = HRESULT(0x80004005u);
constexpr HRESULT E_INVALIDARG = HRESULT(0x80070057u);
constexpr HRESULT REGDB_E_CLASSNOTREG = HRESULT(0x80040154u);
constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = HRESULT(0x8002802Bu);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = HRESULT(0x80020003u);
// A script engine met a script error and has already told its site about it.
constexpr HRESULT SCRIPT_E_REPORTED = HRESULT(0x80020101u);

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// What a result code means, in one line ("Class not registered"); an unknown
// code gives "Unknown error".
QString DescribeResult(HRESULT hr);

// Shows "OLE error 0x80040154: Class not registered" in a message box with
// the stop icon.
void ReportOleError(HRESULT hr);

// A failing result thrown to the caller.
class COleException : public std::exception {
public:
    explicit COleException(HRESULT sc);
    HRESULT m_sc;
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    std::string m_what;
};

[[noreturn]] void AfxThrowOleException(HRESULT sc);
