// Older ".elc" files come from anywhere too: a damaged one must be refused without touching
// the experiment, and one that is read must leave arrays the data list can page through.
//
// The first byte picks a valid file built here (or, with its top bit, takes the rest of the
// input as the file itself); the rest is a list of 8-byte edits of it.
#include "../../tests/datafile/old_file_fixture.h"
#include "core/user_messages.h"
#include "datafile/data_list.h"
#include "datafile/old_reader.h"

#include <algorithm>
#include <cstdlib>

using namespace kvn;

namespace {

const std::array<QByteArray, 2>& templates()
{
    static const std::array<QByteArray, 2> files = [] {
        test::OldFile small;
        test::OldFile longHeads;
        longHeads.headWords = 24;
        longHeads.ptWork = 5;
        longHeads.channels = {{1, 2, 3, 4, 5}, {6}, {7, 8}, {}};
        return std::array<QByteArray, 2>{small.bytes(), longHeads.bytes()};
    }();
    return files;
}

QByteArray fileOf(const std::uint8_t* data, std::size_t size)
{
    if (data[0] & 0x80)
        return QByteArray(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    QByteArray f = templates()[data[0] % 2];
    for (std::size_t at = 1; at + 8 <= size && !f.isEmpty(); at += 8) {
        const std::uint8_t* e = data + at;
        const auto off = static_cast<qsizetype>((e[1] | e[2] << 8) % static_cast<unsigned>(f.size()));
        switch (e[0] % 3) {
        case 0:
            f.replace(off, std::min<qsizetype>(4, f.size() - off), QByteArray(reinterpret_cast<const char*>(e + 4), 4));
            break;
        case 1:
            f.truncate(off);
            break;
        default: { // a small signed count at an aligned word
            const qsizetype a = off & ~qsizetype(3);
            char b[4];
            putI32(b, static_cast<std::int8_t>(e[4]) * (1 << (e[5] % 20)));
            f.replace(a, std::min<qsizetype>(4, f.size() - a), QByteArray(b, 4));
            break;
        }
        }
    }
    return f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ScriptedMessages messages;
    UserMessages::setCurrent(&messages);
    if (size < 1)
        return 0;
    const QByteArray file = fileOf(data, size);

    TechnicPara para;
    para.EvBias = 7.0f;
    para.plnumtechnic = -1;
    app::WorkCurves work;
    QString headline = QStringLiteral("before");
    app::UnitExponents disk, prog;
    prog.Speed = -4;
    OldFileBlocks blocks;
    OldDataFileReader reader({para, work, headline, disk, prog, blocks, {}});
    if (!reader.openBytes(file, QStringLiteral("fuzz.elc"))) {
        if (para.plnumtechnic != -1 || headline != QStringLiteral("before") || !work.gWorkX.empty())
            std::abort();
    } else if (para.plptwork > 0) {
        const auto rows = static_cast<std::size_t>(para.plptwork) + 10;
        if (work.gWorkY.size() != rows || work.gWorkYY.size() != rows || work.gWorkX.size() < 10)
            std::abort();
        // The listing of every technique family over the arrays the file gave.
        for (std::int32_t code : {para.plnumtechnic, 11, 101, 131, 153, 161, 181}) {
            TechnicPara listed = para;
            listed.plnumtechnic = code;
            DataList list(listed, work);
            // The first page, and the last one reached by a step from the page before it.
            list.FillDataList(0);
            list.mListPage = std::max((para.plptwork - 1) / datalist::kRowsPerPage - 1, 0);
            list.FillDataList(1);
            if (list.mListPage != (para.plptwork - 1) / datalist::kRowsPerPage)
                std::abort();
        }
    }
    messages.shown.clear();
    return 0;
}
