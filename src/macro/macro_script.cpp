#include "macro/macro_script.h"

#include "core/gbk.h"
#include "core/number_text.h"
#include "experiment/file_paths.h"

#include <QByteArrayView>
#include <QSaveFile>

#include <initializer_list>

namespace kvn::macro {

namespace {

const QString kTitleLine = QStringLiteral("kvnscr  KVN宏方法脚本文件  朔岚柯沃晟电子有限公司");
const QString kVersionLine = QStringLiteral("V1.0");
const QString kNoticeLine = QStringLiteral("为保证正确运行宏方法  请勿修改此文件");
const QString kBeginLine = QStringLiteral("KVN宏方法脚本文件开始");
const QString kEndLine = QStringLiteral("KVN宏方法脚本文件结束");

// The header holds nine items before the first marker (the empty line after line 7 counts);
// the reader looks at most one further for a marker.
constexpr int kMarkerSearch = 10;
// A step number above this ends the steps (the end marker is 10000).
constexpr double kLastStepNumber = 9000;

class LineWriter {
public:
    void line(std::initializer_list<QString> items)
    {
        bool first = true;
        for (const QString& item : items) {
            if (!first)
                mOut += ',';
            first = false;
            mOut += '"';
            mOut += toGbk(item);
            mOut += '"';
        }
        mOut += "\r\n";
    }
    void emptyLine() { mOut += "\r\n"; }
    QByteArray bytes() const { return mOut; }

private:
    QByteArray mOut;
};

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }
bool isDelimiter(char c) { return c == ',' || isLineEnd(c); }

// Items one at a time, as the sequential reader of the file gives them: the next comma- or
// line-separated field with its quotes removed; an empty line is one empty item, and
// reading past the end gives an empty item and marks it. All delimiters are below 0x40, so
// they never fall inside a GBK character and the bytes are split before decoding.
class ItemReader {
public:
    explicit ItemReader(QByteArrayView bytes) : mB(bytes) {}

    QByteArray next()
    {
        if (mP >= mB.size()) {
            mPastEnd = true;
            return {};
        }
        while (mP < mB.size() && (mB[mP] == ' ' || mB[mP] == '\t'))
            ++mP;
        if (mP >= mB.size())
            return {};
        if (isLineEnd(mB[mP])) {
            skipLineEnd();
            return {};
        }
        QByteArray item;
        if (mB[mP] == '"') {
            const qsizetype from = mP + 1;
            qsizetype to = from;
            while (to < mB.size() && mB[to] != '"')
                ++to;
            item = mB.sliced(from, to - from).toByteArray();
            mP = to < mB.size() ? to + 1 : to;
            // What follows the closing quote up to the delimiter is not part of the item.
            while (mP < mB.size() && !isDelimiter(mB[mP]))
                ++mP;
        } else {
            qsizetype to = mP;
            while (to < mB.size() && !isDelimiter(mB[to]))
                ++to;
            item = mB.sliced(mP, to - mP).toByteArray().trimmed();
            mP = to;
        }
        if (mP < mB.size() && mB[mP] == ',')
            ++mP;
        else
            skipLineEnd();
        return item;
    }
    bool pastEnd() const { return mPastEnd; }

private:
    void skipLineEnd()
    {
        if (mP < mB.size() && mB[mP] == '\r')
            ++mP;
        if (mP < mB.size() && mB[mP] == '\n')
            ++mP;
    }

    QByteArrayView mB;
    qsizetype mP = 0;
    bool mPastEnd = false;
};

// Checks every step against the library and gives each name that matched the library's own
// text: the check ignores blanks around a name, but the names go on into the step list and
// the step files' names, where blanks, line ends or padding past a name's length have no
// place.
bool takeLibraryNames(MacroSteps& steps, const MacroMethodLibrary& lib)
{
    for (int i = 0; i < kMacroSteps && !steps.name(0, i).isEmpty(); ++i) {
        const std::int32_t code = roundToInt32(steps.value(0, i));
        if (!MacroMethodLibrary::hasColumn(code))
            continue;
        const auto& names = lib.gMacroLibName[static_cast<std::size_t>(code)];
        for (int k = 0; k < kMacroParams; ++k) {
            const QString want = names[static_cast<std::size_t>(k)].trimmed();
            if (want.isEmpty())
                break;
            if (steps.name(k, i).trimmed() != want)
                return false;
            steps.set(k, i, names[static_cast<std::size_t>(k)], steps.value(k, i));
        }
    }
    return true;
}

// Reads on to the next step marker, at most as many items as may stand before one; item is
// the last item read.
bool nextMarker(ItemReader& r, QByteArray& item)
{
    for (int j = 0; j < kMarkerSearch; ++j) {
        item = r.next();
        if (item.startsWith("##"))
            return true;
    }
    return false;
}

} // namespace

bool macroScriptHasHead(const QByteArray& bytes)
{
    ItemReader r(bytes);
    QByteArray item;
    return nextMarker(r, item) && !r.pastEnd();
}

QByteArray writeMacroScript(const MacroSteps& steps, const QString& path, const QDateTime& when)
{
    LineWriter w;
    w.line({kTitleLine});
    w.line({kVersionLine});
    w.line({kNoticeLine});
    w.emptyLine();
    w.line({kBeginLine});
    w.line({path});
    w.line({when.toString(QStringLiteral("MM-dd-yyyy")), when.toString(QStringLiteral("HH:mm:ss"))});
    for (int n = 0; n < kMacroSteps && !steps.name(0, n).isEmpty(); ++n) {
        w.emptyLine();
        w.line({kStepMarker, QString::number(n)});
        for (int k = 0; k < kMacroParams && !steps.name(k, n).isEmpty(); ++k)
            w.line({steps.name(k, n), plainNumberText(steps.value(k, n))});
    }
    w.emptyLine();
    w.line({kStepMarker, kEndStepNumber});
    w.line({kEndLine});
    w.line({QString()});
    return w.bytes();
}

bool parseMacroScript(const QByteArray& bytes, const MacroMethodLibrary& lib, MacroSteps& out)
{
    out.clear();
    ItemReader r(bytes);
    // One step more than the table holds, to find a file with a 102nd step.
    for (int i = 0; i <= kMacroSteps; ++i) {
        QByteArray item;
        const bool marker = nextMarker(r, item);
        if (r.pastEnd())
            return false; // the file ends before its end marker
        if (!marker) {
            if (i == 0)
                return false; // more than nine header items
            if (item.isEmpty())
                break;
        }
        const QByteArray numberItem = r.next();
        if (r.pastEnd())
            return false;
        double number = 0;
        if (!isNumericText(fromGbk(numberItem), &number) || number > kLastStepNumber)
            break;
        if (i == kMacroSteps)
            return false; // more steps than the table holds
        for (int k = 0; k < kMacroParams; ++k) {
            const QByteArray name = r.next();
            if (r.pastEnd())
                return false;
            if (name.isEmpty())
                break;
            const QByteArray value = r.next();
            if (r.pastEnd())
                return false;
            out.set(k, i, fromGbk(name), stepValueOf(fromGbk(value)));
        }
        // A step without a method would end the script in the middle of the list.
        if (out.name(0, i).isEmpty())
            return false;
    }
    return takeLibraryNames(out, lib);
}

bool isMacroScriptPath(const QString& path)
{
    return path.right(kScriptExtension.size()).toLower() == kScriptExtension;
}

QString defaultMacroScriptPath(const QString& previous, const QString& dataFolder)
{
    QString folder = GetFileDir(previous);
    if (folder.isEmpty())
        folder = dataFolder;
    return folder + QLatin1Char('/') + kDefaultScriptName;
}

bool writeScriptFile(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace kvn::macro
