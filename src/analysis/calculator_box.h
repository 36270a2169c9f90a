#pragma once

#include <QString>

#include <cmath>
#include <limits>

namespace kvn::analysis {

// Text colours of the calculators, as indexes of the 16-colour palette.
namespace palette {
inline constexpr int Black = 0;
inline constexpr int Blue = 1;
inline constexpr int Magenta = 5;
inline constexpr int Grey = 8;
inline constexpr int LightBlue = 9;
inline constexpr int Red = 12;
} // namespace palette

// A text box of a calculator window: what it shows and in which palette colour.
struct TextBox {
    QString text;
    int color = palette::Black;
};

// A typed number as a Single; a value beyond the Single range becomes an infinity of its
// sign instead of an undefined conversion.
inline float toSingle(double v)
{
    if (std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max()))
        return v < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}

inline const QString kClearQuestion = QStringLiteral("该操作将清除现有数据，是否继续？");
inline const QString kClearTitle = QStringLiteral("清除数据");
inline const QString kExampleQuestion = QStringLiteral("该操作将清除现有数据，填入例子数据，是否继续？");
inline const QString kExampleTitle = QStringLiteral("察看例子");
inline const QString kPressCalc = QStringLiteral("请按<计算>");

} // namespace kvn::analysis
