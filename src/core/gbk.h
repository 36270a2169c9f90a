#pragma once

#include <QByteArray>
#include <QString>

namespace kvn {

// Text files and data-file texts are stored in code page 936 (GBK); inside the program
// text is a QString. These convert at the file boundary.

QByteArray toGbk(const QString& text);
// Bytes that do not decode become U+FFFD; never fails.
QString fromGbk(const QByteArray& bytes);
// The longest prefix of at most n bytes that does not split a double-byte character.
QByteArray cutGbk(const QByteArray& bytes, int n);

} // namespace kvn
