#include "core/gbk.h"

#include <gtest/gtest.h>

namespace kvn {
namespace {

const QString kWriting = QString::fromUtf8("正在写盘");
const QByteArray kWritingGbk("\xD5\xFD\xD4\xDA\xD0\xB4\xC5\xCC");

TEST(Gbk, RoundTripOfChineseAndAscii)
{
    EXPECT_EQ(toGbk(kWriting), kWritingGbk);
    EXPECT_EQ(fromGbk(kWritingGbk), kWriting);
    const QString mixed = QString::fromUtf8("KV8 电流(A) = 1.5");
    EXPECT_EQ(fromGbk(toGbk(mixed)), mixed);
    EXPECT_EQ(toGbk(QString()), QByteArray());
}

TEST(Gbk, UndecodableBytesBecomeReplacementCharacters)
{
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {QByteArray("A\xFF" "B"), QString::fromUtf8("A\xEF\xBF\xBD" "B")},
        {QByteArray("\xD5\xFD\xD4"), QString::fromUtf8("正\xEF\xBF\xBD")}, // lead byte cut off at the end
        {QByteArray("\x81\x20x", 3), QString::fromUtf8("\xEF\xBF\xBD x")},
        {QByteArray("a\0b", 3), QString::fromUtf8("a\0b", 3)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fromGbk(c.bytes), c.text) << c.bytes.toHex().constData();
}

// Plain ASCII takes a shorter way than text with a double-byte character; both must give
// the same characters, and a damaged text must not change how the next one converts.
TEST(Gbk, AsciiConvertsAsInsideMixedText)
{
    QByteArray ascii;
    for (int c = 0; c < 0x80; ++c)
        ascii.append(static_cast<char>(c));
    const QString asciiText = QString::fromLatin1(ascii);
    EXPECT_EQ(fromGbk(ascii), asciiText);
    EXPECT_EQ(toGbk(asciiText), ascii);
    EXPECT_EQ(fromGbk(ascii + kWritingGbk), asciiText + kWriting);
    EXPECT_EQ(toGbk(asciiText + kWriting), ascii + kWritingGbk);

    EXPECT_EQ(fromGbk(QByteArray("\xD5")), QString::fromUtf8("\xEF\xBF\xBD"));
    EXPECT_EQ(fromGbk(kWritingGbk), kWriting);
    EXPECT_EQ(toGbk(QString::fromUtf8("\xF0\x9F\x98\x80")), QByteArray("?"));
    EXPECT_EQ(toGbk(kWriting), kWritingGbk);
}

TEST(Gbk, FieldDropsOnlyItsOuterBlanks)
{
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {QByteArray("  PtWork    "), QStringLiteral("PtWork")},
        {QByteArray(" ") + kWritingGbk + QByteArray(" a b  "), kWriting + QStringLiteral(" a b")},
        // A lead byte before the blanks is a character cut short, not the blank's partner.
        {QByteArray("x\xD5   "), QString::fromUtf8("x\xEF\xBF\xBD")},
        {QByteArray(" \xD5 \xFD "), QString::fromUtf8("\xEF\xBF\xBD \xEF\xBF\xBD")},
        {QByteArray("\0 a\0 ", 5), QString::fromUtf8("\0 a\0", 4)},
        {QByteArray("\t 1 \t"), QStringLiteral("\t 1 \t")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fromGbkField(c.bytes), c.text) << c.bytes.toHex().constData();
    // A blank field is an empty text; no bytes at all are none.
    EXPECT_FALSE(fromGbkField(QByteArray("    ")).isNull());
    EXPECT_TRUE(fromGbkField(QByteArray("    ")).isEmpty());
    EXPECT_TRUE(fromGbkField(QByteArray()).isNull());
}

TEST(Gbk, CharacterOutsideTheCodePageBecomesQuestionMark)
{
    EXPECT_EQ(toGbk(QString::fromUtf8("a\xF0\x9F\x98\x80" "b")), QByteArray("a?b"));
}

TEST(Gbk, CutNeverSplitsADoubleByteCharacter)
{
    // 1 + 16 bytes: a 16-byte field keeps the blank-free "a" and seven characters (15 bytes).
    const QByteArray text = toGbk(QString::fromUtf8("a正在写盘正在写盘"));
    ASSERT_EQ(text.size(), 17);
    const struct {
        QByteArray bytes;
        int n;
        QByteArray want;
    } cases[] = {
        {text, 16, text.left(15)},
        {kWritingGbk + kWritingGbk, 16, kWritingGbk + kWritingGbk},
        {kWritingGbk, 3, kWritingGbk.left(2)},
        {QByteArray("abcdef"), 4, QByteArray("abcd")},
        {kWritingGbk, 0, QByteArray()},
        {kWritingGbk, -1, QByteArray()},
        {kWritingGbk, 100, kWritingGbk},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cutGbk(c.bytes, c.n), c.want) << c.n;
    EXPECT_EQ(fromGbk(cutGbk(text, 16)), QString::fromUtf8("a正在写盘正在写"));
}

} // namespace
} // namespace kvn
