/*
 * Works out technique availability by joining two constant tables through a shared column number:
 * kFamilies maps the first three digits of a model code to a column, and kOffers lists the columns
 * under which each technique is offered. MakeTechnicTable writes the answers to the global
 * gTechnicAvailable, -1 for offered and 0 for not, then applies exceptions for one model and for
 * older versions. The exceptions must come last, since the table pass overwrites those entries.
 */
#include "technique/technic_table.h"

#include "core/user_messages.h"
#include "technique/technic_para.h"

#include <QString>

#include <algorithm>
#include <initializer_list>

namespace kvn {

namespace {

// Model families (the first three digits of the model code) and their column of the
// support table.
struct FamilyColumn {
    std::initializer_list<int> families;
    int column;
};

// A family missing here yields column 0. Each family appears once, because the search stops at the
// first row that lists it.
const FamilyColumn kFamilies[] = {
    {{0, 793}, 21}, {{702, 775}, 13}, {{722, 777}, 15}, {{730}, 4},  {{732}, 6},
    {{742}, 7},     {{752}, 8},       {{754, 755, 782}, 9},          {{772}, 10},
    {{778}, 16},    {{779}, 17},      {{780}, 18},      {{781}, 19}, {{792, 795, 797, 811}, 20},
    {{839}, 26},    {{853}, 28},
};

// The support table: codes with the same offer share a row.
struct Offer {
    std::initializer_list<int> codes;
    std::initializer_list<int> columns;
};

// Each row that has columns contains both 21 and 28. A code placed in two rows would take the
// answer of the later one, so keep a code in a single row.
const Offer kOffers[] = {
    {{11, 12, 13, 21, 22, 23, 41, 42, 43, 44, 91, 251},
     {4, 6, 7, 8, 9, 10, 13, 15, 16, 17, 18, 19, 20, 21, 26, 28}},
    {{51, 52, 53, 54, 61, 62, 101}, {4, 6, 7, 8, 9, 10, 15, 16, 17, 18, 19, 20, 21, 26, 28}},
    {{31, 32, 33}, {6, 7, 8, 9, 10, 15, 16, 17, 18, 19, 20, 21, 26, 28}},
    {{63, 64, 81, 82, 92}, {6, 7, 8, 9, 10, 16, 17, 18, 19, 20, 21, 26, 28}},
    {{220, 221}, {4, 6, 7, 8, 9, 16, 17, 18, 19, 20, 21, 26, 28}},
    {{181}, {8, 9, 10, 16, 17, 18, 19, 20, 21, 26, 28}},
    {{83}, {6, 7, 9, 10, 16, 17, 19, 20, 21, 26, 28}},
    {{151, 152}, {4, 7, 8, 9, 10, 17, 18, 20, 21, 26, 28}},
    {{141, 142, 143, 153, 155, 156, 161}, {4, 7, 8, 9, 17, 18, 20, 21, 26, 28}},
    {{15}, {6, 7, 9, 16, 17, 19, 20, 21, 26, 28}},
    {{71, 72, 73, 77}, {8, 9, 16, 17, 18, 19, 20, 21, 26, 28}},
    {{131}, {4, 8, 9, 10, 18, 19, 20, 21, 28}},
    {{66}, {8, 9, 16, 17, 18, 20, 21, 26, 28}},
    {{111, 112, 113}, {8, 9, 10, 18, 19, 20, 21, 28}},
    {{172}, {4, 9, 10, 18, 19, 20, 21, 28}},
    {{207}, {6, 10, 16, 19, 20, 21, 28}},
    {{171}, {9, 10, 18, 19, 20, 21, 28}},
    {{114, 115, 132}, {8, 9, 18, 19, 20, 21, 28}},
    {{206}, {6, 16, 19, 20, 21, 28}},
    {{86, 106}, {17, 19, 20, 21, 26, 28}},
    {{84, 85}, {9, 19, 20, 21, 28}},
    {{133}, {18, 19, 20, 21, 28}},
    {{211, 212}, {19, 20, 21, 28}},
    {{271, 272, 273, 274}, {17, 21, 26, 28}},
    {{261}, {20, 21, 28}},
    {{166}, {}}, // offered by the chooser only with the high-voltage supply
};

bool contains(std::initializer_list<int> list, int v)
{
    return std::find(list.begin(), list.end(), v) != list.end();
}

} // namespace

// Code 7786 gives "778" and so column 16; code 0 gives "0", which the first row maps to column 21.
int technicTableColumn(std::int32_t modelCode)
{
    // The number formed by the first three digits of the decimal code.
    const int family = QString::number(modelCode).left(3).toInt();
    for (const FamilyColumn& f : kFamilies)
        if (contains(f.families, family))
            return f.column;
    return 0;
}

void MakeTechnicTable(std::int32_t modelCode, std::int32_t instrumentVersion, UserMessages& messages)
{
    const int column = technicTableColumn(modelCode);
    // Codes absent from kOffers keep the value they had before, apart from 200 below.
    for (const Offer& o : kOffers)
        for (int code : o.codes)
            gTechnicAvailable[code] = column != 0 && contains(o.columns, column) ? -1 : 0;
    if (column == 0)
        messages.inform(QStringLiteral("仪器型号 = KVN") + QString::number(modelCode)
                            + QStringLiteral("。本软件不支持该型号，请更换软件。"),
                        QString(), MsgIcon::None);

    gTechnicAvailable[200] = -1; // disconnect and wait needs no instrument feature
    // Model 7786 falls in column 16, which leaves these four codes off, so they are switched on
    // here.
    if (modelCode == 7786)
        for (int code : {84, 86, 155, 156})
            gTechnicAvailable[code] = -1;
    // Version 2 loses both 15 and 161, versions 3 and 4 lose only 161, and version 5 keeps both.
    // Code 0 skips these tests, so its version has no effect.
    if (modelCode > 0) {
        // Older firmware lacks the potentiodynamic scan and the fast cycling.
        if (instrumentVersion < 3)
            gTechnicAvailable[15] = 0;
        if (instrumentVersion <= 4)
            gTechnicAvailable[161] = 0;
    }
}

void MakeTechnicTable(std::int32_t modelCode, std::int32_t instrumentVersion)
{
    MakeTechnicTable(modelCode, instrumentVersion, UserMessages::current());
}

} // namespace kvn
