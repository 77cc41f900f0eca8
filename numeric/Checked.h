// SPDX-License-Identifier: GPL-3.0-or-later
// Checked floating-point arithmetic: every arithmetic fault is an exception at the step where it happens.
// Used by the numerical library, the chart's mapping and the sedimentation computation.
//
// Mechanism: `Real` is a double that is finite by construction. Building one from a NaN raises
// InvalidOperationError, from an infinity OverflowError; every operator and function on Real checks its
// operands and its result, so an inf or NaN is never carried on silently:
//   x / 0 (x != 0)        -> DivisionByZeroError   "Floating point division by zero"
//   0 / 0, ln(x <= 0),
//   sqrt(x < 0)           -> InvalidOperationError "Invalid floating point operation"
//   a finite result too
//   large for a double    -> OverflowError         "Floating point overflow"
// what() stays English for logs and tests; userText() is the Russian text an operator reads, and
// UserText() picks it for any exception (the error box and fallmass-analyze's messages use it).
// Underflow to zero or to a subnormal is not a fault. Conversions of a real to an integer (RoundEven, Trunc)
// raise InvalidOperationError for a value outside the integer type, never undefined behaviour.
// Plain double arithmetic stays unchecked: code that must fail loudly computes in Real.
#pragma once

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "texts/Texts.h"

namespace fm {

struct ArithmeticError : std::runtime_error {
    ArithmeticError(const char* what, const char* userText) : std::runtime_error(what), m_userText(userText) {}
    // The operator's text, UTF-8.
    const char* userText() const noexcept { return m_userText; }

private:
    const char* m_userText;
};
struct DivisionByZeroError : ArithmeticError {
    DivisionByZeroError() : ArithmeticError("Floating point division by zero", TranslatableText("fm::ArithmeticError", "Деление на ноль")) {}
};
struct InvalidOperationError : ArithmeticError {
    InvalidOperationError()
        : ArithmeticError("Invalid floating point operation", TranslatableText("fm::ArithmeticError", "Недопустимая арифметическая операция")) {}
};
struct OverflowError : ArithmeticError {
    OverflowError() : ArithmeticError("Floating point overflow", TranslatableText("fm::ArithmeticError", "Переполнение: число слишком велико")) {}
};

// The text an operator reads for `error`, UTF-8: an arithmetic fault's text in the program's language,
// what() of anything else (the program's other errors are written in the program's language already).
std::string UserText(const std::exception& error);

[[noreturn]] void RaiseDivisionByZero();
[[noreturn]] void RaiseInvalidOperation();
[[noreturn]] void RaiseOverflow();

// Returns v when it is finite; otherwise raises the fault that produced it (NaN: invalid, inf: overflow).
inline double CheckFinite(double v)
{
    if (!std::isfinite(v)) [[unlikely]] {
        if (std::isnan(v))
            RaiseInvalidOperation();
        RaiseOverflow();
    }
    return v;
}

class Real {
public:
    constexpr Real() = default;
    Real(double v) : m_v(CheckFinite(v)) {}  // NOLINT: implicit on purpose, constants and data mix freely
    double value() const { return m_v; }
    explicit operator double() const { return m_v; }

    friend Real operator+(Real a, Real b) { return Real(a.m_v + b.m_v); }
    friend Real operator-(Real a, Real b) { return Real(a.m_v - b.m_v); }
    friend Real operator*(Real a, Real b) { return Real(a.m_v * b.m_v); }
    friend Real operator/(Real a, Real b)
    {
        if (b.m_v == 0.0) [[unlikely]] {
            if (a.m_v == 0.0)
                RaiseInvalidOperation();
            RaiseDivisionByZero();
        }
        return Real(a.m_v / b.m_v);
    }
    friend Real operator-(Real a) { return Real::raw(-a.m_v); }
    Real& operator+=(Real b) { return *this = *this + b; }
    Real& operator-=(Real b) { return *this = *this - b; }
    Real& operator*=(Real b) { return *this = *this * b; }
    Real& operator/=(Real b) { return *this = *this / b; }

    friend bool operator==(Real a, Real b) { return a.m_v == b.m_v; }
    friend auto operator<=>(Real a, Real b) { return a.m_v <=> b.m_v; }

private:
    static Real raw(double v) { Real r; r.m_v = v; return r; }
    double m_v = 0.0;
};

// Natural logarithm; x <= 0 is an invalid operation.
inline Real Ln(Real x)
{
    if (x.value() <= 0.0) [[unlikely]]
        RaiseInvalidOperation();
    return Real(std::log(x.value()));
}
inline Real Exp(Real x) { return Real(std::exp(x.value())); }  // overflow above about 709.78
inline Real Sqrt(Real x)
{
    if (x.value() < 0.0) [[unlikely]]
        RaiseInvalidOperation();
    return Real(std::sqrt(x.value()));
}
inline Real Abs(Real x) { return Real(std::fabs(x.value())); }
inline Real Sqr(Real x) { return x * x; }

// Nearest integer, halves to the even neighbour; NaN, infinities and values outside int32 are invalid.
int32_t RoundEven(double v);
int64_t RoundEven64(double v);
// Truncation toward zero with the same checks.
int32_t Trunc(double v);

}  // namespace fm
