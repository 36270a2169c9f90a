#pragma once

// An evaluation of a circuit description in std::complex, apart from the program's own: a
// recursive descent over the brackets, elements in series at an even depth and in parallel
// at an odd one, Z = Re + j Im with the element formulas written as complex numbers.

#include "analysis/impedance_fit/circuit.h"

#include <QString>

#include <array>
#include <complex>

namespace kvn::analysis::impedance_fit::test {

inline std::complex<double> complexElement(float n, float y, double omega)
{
    using C = std::complex<double>;
    const C jw(0, omega);
    if (n == 1.0f)
        return 1.0 / (jw * static_cast<double>(y));
    if (n > 0) // (jω)^n with the program's π
        return 1.0 / (static_cast<double>(y) * std::polar(std::pow(omega, static_cast<double>(n)), n * kPi / 2));
    if (n == 0)
        return y == 0 ? C(1e36, 0) : C(1.0 / static_cast<double>(y), 0);
    if (n == -1.0f)
        return jw / static_cast<double>(y);
    return 0;
}

struct ComplexParser {
    const QString& text;
    const std::array<float, kMaxElements + 1>& n;
    const std::array<float, kMaxElements + 1>& y;
    double omega;
    int pos = 0;
    int element = 0;

    std::complex<double> level(int depth)
    {
        std::complex<double> total = 0;
        bool first = true;
        while (pos < text.size() && text[pos] != u')') {
            std::complex<double> z;
            if (text[pos] == u'(') {
                ++pos;
                z = level(depth + 1);
                ++pos; // the closing bracket
            } else {
                ++element;
                ++pos;
                z = complexElement(n[static_cast<std::size_t>(element)], y[static_cast<std::size_t>(element)], omega);
            }
            if (first)
                total = z;
            else if (depth % 2 == 1)
                total = total * z / (total + z);
            else
                total += z;
            first = false;
        }
        return total;
    }
};

inline std::complex<double> complexImpedance(const QString& text, const std::array<float, kMaxElements + 1>& n,
                                             const std::array<float, kMaxElements + 1>& y, double f)
{
    ComplexParser p{text, n, y, kTwoPi * f};
    return p.level(0);
}

} // namespace kvn::analysis::impedance_fit::test
