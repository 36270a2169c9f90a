#pragma once

// The file of Y values that the factory console's 导入Y值 reads from the data folder.

#include <QByteArray>
#include <QString>

#include <vector>

namespace kvn::service {

inline const QString kBlankFileName = QStringLiteral("空白.txt");
inline constexpr int kBlankPairs = 41;

// The second numbers of the first 41 whole pairs of a text of numbers separated by
// commas or line breaks; a lone number at the end is no pair.
std::vector<float> blankFileValues(const QByteArray& bytes);

} // namespace kvn::service
