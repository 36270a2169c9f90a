// Older ".elc" files come from anywhere too: a damaged one must be refused without touching
// the experiment, and one that is read must leave arrays the data list can page through.
//
// The first byte picks a valid file (or, with its top bit, takes the rest of the input as
// the file itself) and a technique family to list; the rest is a list of 8-byte edits.
#include "core/user_messages.h"
#include "file_edits.h"
#include "valid_files.h"
#include "datafile/data_list.h"
#include "datafile/old_reader.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <vector>

using namespace kvn;

namespace {

const std::array<QByteArray, 2>& templates()
{
    static const std::array<QByteArray, 2> files = fuzz::validOldFiles();
    return files;
}

QByteArray fileOf(const std::uint8_t* data, std::size_t size)
{
    return fuzz::editedFile(templates(), data, size);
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
    // The work arrays keep their room from one input to the next, emptied: a file may ask
    // for the largest run, and making and freeing arrays of that size for each input would
    // cost far more than reading it.
    static WorkCurves work;
    for (std::vector<float>* a : {&work.gWorkXCurrent, &work.gWorkTime, &work.gWorkPotential, &work.gWorkTemp,
                                  &work.gWorkX, &work.gWorkY, &work.gWorkY2, &work.gWorkY3, &work.gWorkY4})
        a->clear();
    work.gWorkYY.clear();
    QString headline = QStringLiteral("before");
    UnitExponents disk, prog;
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
        // The listing of the file's own technique and of one family the first byte picks
        // (every family over a run of inputs) over the arrays the file gave.
        static constexpr std::int32_t kFamilies[] = {11, 101, 131, 153, 161, 181};
        const std::int32_t family = kFamilies[(data[0] >> 1) % std::size(kFamilies)];
        for (std::int32_t code : {para.plnumtechnic, family}) {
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
