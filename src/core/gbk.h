#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace kvn {

// Text files and data-file texts are stored in code page 936 (GBK); inside the program
// text is a QString. These convert at the file boundary.

QByteArray toGbk(const QString& text);
// Bytes that do not decode become U+FFFD; never fails.
QString fromGbk(const QByteArray& bytes);
// The text of a blank-padded field: fromGbk of the bytes without their leading and trailing
// blanks (a blank byte is always a character of its own: no GBK trail byte is below 0x40).
QString fromGbkField(QByteArrayView bytes);
// The bytes of a blank-padded field without its leading and trailing blanks.
QByteArrayView withoutOuterBlanks(QByteArrayView bytes);
// The longest prefix of at most n bytes that does not split a double-byte character.
QByteArray cutGbk(const QByteArray& bytes, int n);

} // namespace kvn
