// The script file: the bytes the writer gives, and what the reader accepts and refuses.
#include "macro/macro_script.h"
#include "script_fixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace kvn::macro {
namespace {

using test::fillThreeSteps;
using test::scriptBytes;
using test::threeStepLines;
using test::threeStepScript;

const QDateTime kWhen(QDate(2026, 12, 26), QTime(1, 21, 38));

std::unique_ptr<MacroSteps> threeSteps()
{
    auto s = std::make_unique<MacroSteps>();
    fillThreeSteps(*s);
    return s;
}

TEST(MacroScriptWriter, ThreeStepsGiveTheGoldenBytes)
{
    const QByteArray written = writeMacroScript(*threeSteps(), QStringLiteral("/data/三步.kvnscr"), kWhen);
    EXPECT_EQ(written, threeStepScript());
    // The time is on the 24-hour clock with two digits each.
    const QByteArray afternoon = writeMacroScript(*threeSteps(), QStringLiteral("/data/三步.kvnscr"),
                                                  QDateTime(QDate(2027, 1, 2), QTime(13, 5, 9)));
    EXPECT_EQ(afternoon, threeStepScript(QStringLiteral("/data/三步.kvnscr"), QStringLiteral("01-02-2027"),
                                         QStringLiteral("13:05:09")));
    // An empty table still has the header and the end marker.
    const auto empty = std::make_unique<MacroSteps>();
    const QByteArray none = writeMacroScript(*empty, QStringLiteral("/a.kvnscr"), kWhen);
    EXPECT_TRUE(none.endsWith(toGbk(QStringLiteral("\r\n\"##工作步骤\",\"10000\"\r\n\"KVN宏方法脚本文件结束\"\r\n\"\"\r\n"))));
    EXPECT_EQ(none.count("##"), 1);
}

TEST(MacroScriptReader, WhatIsWrittenReadsBackAsTheSameTable)
{
    const auto steps = threeSteps();
    // A step with more parameters than its library method keeps them.
    steps->set(8, 2, QStringLiteral("附加"), -2.5e-7f);
    const QByteArray bytes = writeMacroScript(*steps, QStringLiteral("/x/y.kvnscr"), kWhen);
    auto back = std::make_unique<MacroSteps>();
    ASSERT_TRUE(parseMacroScript(bytes, macroLibrary(), *back));
    EXPECT_TRUE(*back == *steps);
    EXPECT_EQ(back->methodNames(), (QStringList{"断开电极等待", "线性扫描伏安法", "恒流限压快速循环充放电"}));
    EXPECT_EQ(back->value(7, 1), 5e-9f);
    EXPECT_EQ(back->value(8, 2), -2.5e-7f);
}

QStringList withSteps(int n)
{
    QStringList lines = threeStepLines(QStringLiteral("/a.kvnscr"), QStringLiteral("01-01-2027"), QStringLiteral("00:00:00"));
    lines = lines.mid(0, 7);
    for (int i = 0; i < n; ++i)
        lines << QString() << QStringLiteral("\"##工作步骤\",\"%1\"").arg(i) << QStringLiteral("\"断开电极等待\",\"200\"")
              << QStringLiteral("\"等待时间\",\"%1\"").arg(i);
    lines << QString() << QStringLiteral("\"##工作步骤\",\"10000\"") << QStringLiteral("\"KVN宏方法脚本文件结束\"")
          << QStringLiteral("\"\"");
    return lines;
}

QStringList golden() { return threeStepLines(QStringLiteral("/a.kvnscr"), QStringLiteral("01-01-2027"), QStringLiteral("00:00:00")); }

QStringList edited(std::function<void(QStringList&)> edit)
{
    QStringList lines = golden();
    edit(lines);
    return lines;
}

struct ReadCase {
    const char* what;
    QByteArray bytes;
    bool accepted;
    QStringList methods; // when accepted
};

TEST(MacroScriptReader, AcceptsAndRefusesFiles)
{
    const QStringList three = {"断开电极等待", "线性扫描伏安法", "恒流限压快速循环充放电"};
    const QByteArray full = scriptBytes(golden());
    const qsizetype inStep1 = full.indexOf(toGbk(QStringLiteral("终止电位")));
    const ReadCase cases[] = {
        {"the golden file", full, true, three},
        {"end marker right after the header",
         scriptBytes(edited([](QStringList& l) { l = l.mid(0, 7) + l.mid(31); })), true, {}},
        {"line feeds only", QByteArray(full).replace("\r\n", "\n"), true, three},
        {"a step with fewer parameters than its method",
         scriptBytes(edited([](QStringList& l) { l.removeAt(20); })), false, {}},
        {"a parameter name that differs",
         scriptBytes(edited([](QStringList& l) { l[15] = QStringLiteral("\"起点电位\",\"-0.2\""); })), false, {}},
        {"a name with blanks around it matches",
         scriptBytes(edited([](QStringList& l) { l[15] = QStringLiteral("\" 起始电位 \",\"-0.2\""); })), true, three},
        {"a method name padded with blanks and ideographic spaces takes the library's text",
         scriptBytes(edited([](QStringList& l) { l[13] = QStringLiteral("\"  线性扫描伏安法\u3000\u3000 \",\"11\""); })), true, three},
        {"a method name that does not fit its code",
         scriptBytes(edited([](QStringList& l) { l[13] = QStringLiteral("\"线性扫描伏安法\",\"13\""); })), false, {}},
        {"a step of a code without a library method",
         scriptBytes(edited([](QStringList& l) { l[9] = QStringLiteral("\"某方法\",\"77\""); })), true,
         {"某方法", "线性扫描伏安法", "恒流限压快速循环充放电"}},
        {"step numbers are not used",
         scriptBytes(edited([](QStringList& l) { l[8] = QStringLiteral("\"##工作步骤\",\"7\""); })), true, three},
        {"a step number that is not a number ends the steps",
         scriptBytes(edited([](QStringList& l) { l[12] = QStringLiteral("\"##工作步骤\",\"x\""); })), true,
         {"断开电极等待"}},
        {"a step marker without parameters",
         scriptBytes(edited([](QStringList& l) { l.erase(l.begin() + 9, l.begin() + 11); })), false, {}},
        {"ten items before the first marker",
         scriptBytes(edited([](QStringList& l) { l.insert(3, QStringLiteral("\"多余\"")); })), false, {}},
        {"ten items on the header's lines",
         scriptBytes(edited([](QStringList& l) { l[6] += QStringLiteral(",\"多余\""); })), false, {}},
        {"101 steps", scriptBytes(withSteps(101)), true, QStringList()},
        {"102 steps", scriptBytes(withSteps(102)), false, {}},
        {"cut in the middle of a step", full.left(inStep1), false, {}},
        {"cut in the header", full.left(40), false, {}},
        {"cut before the end marker", full.left(full.indexOf(toGbk(QStringLiteral("\"##工作步骤\",\"10000\"")))), false, {}},
        {"empty", QByteArray(), false, {}},
        {"invalid GBK and no line ends", QByteArray("\x81\xff\"\x80,,##\xfe\"\""), false, {}},
        {"one long line of items", QByteArray(5000, ','), false, {}},
        {"an unclosed quote", QByteArray("\"kvnscr\r\n\"##工作步骤,\"0"), false, {}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto out = std::make_unique<MacroSteps>();
        ASSERT_EQ(parseMacroScript(c.bytes, macroLibrary(), *out), c.accepted);
        if (!c.accepted)
            continue;
        if (QByteArray(c.what) == "101 steps") {
            EXPECT_EQ(out->count(), 101);
            EXPECT_EQ(out->value(1, 100), 100.0f);
        } else {
            EXPECT_EQ(out->methodNames(), c.methods);
        }
    }
}

// The head is what the read refuses before any step: too many items before the first
// marker, or a file that ends there. Damage in a step is past it.
TEST(MacroScriptReader, TheHeadIsTheItemsBeforeTheFirstStepMarker)
{
    const QByteArray full = scriptBytes(golden());
    const struct {
        const char* what;
        QByteArray bytes;
        bool head;
    } cases[] = {
        {"the golden file", full, true},
        {"ten items before the first marker",
         scriptBytes(edited([](QStringList& l) { l.insert(3, QStringLiteral("\"多余\"")); })), false},
        {"cut in the header", full.left(40), false},
        {"end marker right after the header",
         scriptBytes(edited([](QStringList& l) { l = l.mid(0, 7) + l.mid(31); })), true},
        {"cut in the middle of a step", full.left(full.indexOf(toGbk(QStringLiteral("终止电位")))), true},
        {"a parameter name that differs",
         scriptBytes(edited([](QStringList& l) { l[15] = QStringLiteral("\"起点电位\",\"-0.2\""); })), true},
        {"empty", QByteArray(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(macroScriptHasHead(c.bytes), c.head);
        if (!c.head) {
            auto out = std::make_unique<MacroSteps>();
            EXPECT_FALSE(parseMacroScript(c.bytes, macroLibrary(), *out));
        }
    }
}

TEST(MacroScriptReader, ValuesAreTheLeadingNumericPartOfTheirItem)
{
    const struct {
        const char* item;
        float value;
    } cases[] = {
        {"0.001", 0.001f}, {"-0.2", -0.2f}, {"72000", 72000}, {"1E-05", 1e-5f}, {"5E-09", 5e-9f},
        {"1.5e+3", 1500}, {" 12abc", 12}, {"-.5", -0.5f}, {"abc", 0}, {"", 0}, {"1E300", 0}, {"-1E39", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        const QByteArray bytes = scriptBytes(edited([&](QStringList& l) {
            l[10] = QStringLiteral("\"等待时间\",\"%1\"").arg(QString::fromUtf8(c.item));
        }));
        auto out = std::make_unique<MacroSteps>();
        ASSERT_TRUE(parseMacroScript(bytes, macroLibrary(), *out));
        EXPECT_EQ(out->value(1, 0), c.value);
    }
}

TEST(MacroScriptPaths, ExtensionAndDefaultPath)
{
    const struct {
        const char* path;
        bool script;
    } ext[] = {{"/a/b.kvnscr", true}, {"/a/b.KVNSCR", true}, {"/a/b.KvnScr", true}, {"/a/b.txt", false},
               {"/a/bkvnscr", false}, {"/a/b.kvnscr.bak", false}, {"", false}};
    for (const auto& c : ext)
        EXPECT_EQ(isMacroScriptPath(QString::fromUtf8(c.path)), c.script) << c.path;

    const struct {
        const char* previous;
        const char* expected;
    } paths[] = {
        {"/home/u/宏/a.kvnscr", "/home/u/宏/宏方法_未命名.kvnscr"},
        {"", "/data/宏方法_未命名.kvnscr"},
        {"a.kvnscr", "/data/宏方法_未命名.kvnscr"},
        {"D:\\宏\\m.kvnscr", "D:\\宏/宏方法_未命名.kvnscr"},
    };
    for (const auto& c : paths)
        EXPECT_EQ(defaultMacroScriptPath(QString::fromUtf8(c.previous), QStringLiteral("/data")),
                  QString::fromUtf8(c.expected))
            << c.previous;
}

} // namespace
} // namespace kvn::macro
