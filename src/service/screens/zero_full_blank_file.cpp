/*
 * Reads numbers field by field, across commas and line breaks alike, and returns the second number
 * of each pair.
 */
#include "service/screens/zero_full_blank_file.h"

#include "core/number_text.h"

#include <QList>

namespace kvn::service {

std::vector<float> blankFileValues(const QByteArray& bytes)
{
    std::vector<float> values;
    const QList<QByteArray> lines = bytes.split('\n');
    std::vector<double> numbers;
    for (const QByteArray& line : lines) {
        for (const QByteArray& field : line.split(',')) {
            const QByteArray t = field.trimmed();
            // An empty field is skipped, not read as zero: "1,,2" gives the pair 1 and 2.
            if (t.isEmpty())
                continue;
            numbers.push_back(readValueText(QString::fromLatin1(t)));
            if (numbers.size() == 2 * kBlankPairs)
                break;
        }
        // The inner break leaves only the current line, so the limit of 82 numbers is tested again
        // here.
        if (numbers.size() == 2 * kBlankPairs)
            break;
    }
    for (std::size_t i = 1; i < numbers.size(); i += 2)
        values.push_back(static_cast<float>(numbers[i]));
    return values;
}

} // namespace kvn::service
