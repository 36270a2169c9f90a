#include "service/screens/variable_dump.h"

#include "core/number_text.h"

#include <algorithm>
#include <variant>

namespace kvn::service {

namespace {

using Value = std::variant<float, std::int64_t>;
using Getter = Value (*)(const DumpSource&);

struct Line {
    const char16_t* label;
    Getter get;
};

QString valueText(const Value& v)
{
    return std::visit([](auto x) { return plainNumberText(x); }, v);
}

#define KVN_PARA(field) [](const DumpSource& s) -> Value { return s.para.field; }
#define KVN_LONG(expr) [](const DumpSource& s) -> Value { return static_cast<std::int64_t>(expr); }

const Line kE[] = {
    {u"piEvInit = ", KVN_PARA(piEvInit)},           {u"piEvFinal = ", KVN_PARA(piEvFinal)},
    {u"piEvEnrich = ", KVN_PARA(piEvEnrich)},       {u"piEvQuiet = ", KVN_PARA(piEvQuiet)},
    {u"piEvIncrement = ", KVN_PARA(piEvIncrement)}, {u"piEvAmplitude = ", KVN_PARA(piEvAmplitude)},
    {u"piEvStart = ", KVN_PARA(piEvStart)},         {u"piEvFinish = ", KVN_PARA(piEvFinish)},
};
const Line kN[] = {
    {u"gN.N0 = ", KVN_LONG(s.old.gN[0])}, {u"gN.N1 = ", KVN_LONG(s.old.gN[1])},
    {u"gN.N2 = ", KVN_LONG(s.old.gN[2])}, {u"gN.N3 = ", KVN_LONG(s.old.gN[3])},
    {u"gN.N4 = ", KVN_LONG(s.old.gN[4])}, {u"gN.N5 = ", KVN_LONG(s.old.gN[5])},
    {u"gN.N6 = ", KVN_LONG(s.old.gN[6])}, {u"gN.N7 = ", KVN_LONG(s.old.gN[7])},
};
const Line kP[] = {
    {u"piperiodP = ", KVN_PARA(piperiodP)},      {u"piperiod0 = ", KVN_PARA(piperiod0)},
    {u"piperiod1 = ", KVN_PARA(piperiod1)},      {u"piperiod2 = ", KVN_PARA(piperiod2)},
    {u"piperiods = ", KVN_PARA(piperiods)},      {u"gP.temp5 = ", KVN_LONG(s.old.gPTemp[0])},
    {u"gP.temp6 = ", KVN_LONG(s.old.gPTemp[1])}, {u"gP.temp7 = ", KVN_LONG(s.old.gPTemp[2])},
};
const Line kS[] = {
    {u"piRatioScan = ", KVN_PARA(piRatioScan)},   {u"piRatioConvert = ", KVN_PARA(piRatioConvert)},
    {u"piTimeEnrich = ", KVN_PARA(piTimeEnrich)}, {u"gS.temp3 = ", KVN_LONG(s.old.gSTemp3)},
    {u"plnumsegment = ", KVN_LONG(s.para.plnumsegment)}, {u"pitimequiet = ", KVN_PARA(pitimequiet)},
    {u"gS.temp6 = ", KVN_LONG(s.old.gSTemp6)},    {u"piMultiArer = ", KVN_PARA(piMultiArer)},
};
const Line kT[] = {
    {u"piIaScale = ", KVN_PARA(piIaScale)},
    {u"plnumtechnic = ", KVN_LONG(s.para.plnumtechnic)},
    {u"plNumXdirection = ", KVN_LONG(s.para.plNumXdirection)},
    {u"plNumydirection = ", KVN_LONG(s.para.plNumydirection)},
    {u"gT.temp4 = ", KVN_LONG(s.old.gTTemp4)},
    {u"gT.temp5 = ", KVN_LONG(s.old.gTTemp5)},
    {u"gT.temp6 = ", KVN_LONG(s.old.gTTemp6)},
    {u"plptwork = ", KVN_LONG(s.para.plptwork)},
};
const Line kV[] = {
    {u"gV.E0 = ", [](const DumpSource& s) -> Value { return s.old.gV[0]; }},
    {u"gV.E1 = ", [](const DumpSource& s) -> Value { return s.old.gV[1]; }},
    {u"gV.E2 = ", [](const DumpSource& s) -> Value { return s.old.gV[2]; }},
    {u"gV.E3 = ", [](const DumpSource& s) -> Value { return s.old.gV[3]; }},
    {u"gV.E4 = ", [](const DumpSource& s) -> Value { return s.old.gV[4]; }},
    {u"gV.E5 = ", [](const DumpSource& s) -> Value { return s.old.gV[5]; }},
    {u"gV.E6 = ", [](const DumpSource& s) -> Value { return s.old.gV[6]; }},
    {u"gV.E7 = ", [](const DumpSource& s) -> Value { return s.old.gV[7]; }},
};
const Line kDisk[] = {
    {u"gDiskUnit.Electro = ", KVN_LONG(s.gDiskUnit.Electro)},
    {u"gDiskUnit.Period = ", KVN_LONG(s.gDiskUnit.Period)},
    {u"gDiskUnit.Speed = ", KVN_LONG(s.gDiskUnit.Speed)},
    {u"gDiskUnit.Time = ", KVN_LONG(s.gDiskUnit.Time)},
};
const Line kProg[] = {
    {u"gProgUnit.Electro = ", KVN_LONG(s.gProgUnit.Electro)},
    {u"gProgUnit.Period = ", KVN_LONG(s.gProgUnit.Period)},
    {u"gProgUnit.Speed = ", KVN_LONG(s.gProgUnit.Speed)},
    {u"gProgUnit.Time = ", KVN_LONG(s.gProgUnit.Time)},
    {u"gProgUnit.XExp = ", KVN_LONG(s.gProgUnit.XExp)},
};

#undef KVN_PARA
#undef KVN_LONG

std::span<const Line> linesOf(DumpGroup g)
{
    switch (g) {
    case DumpGroup::gE: return kE;
    case DumpGroup::gN: return kN;
    case DumpGroup::gP: return kP;
    case DumpGroup::gS: return kS;
    case DumpGroup::gT: return kT;
    case DumpGroup::gV: return kV;
    case DumpGroup::gDiskUnit: return kDisk;
    case DumpGroup::gProgUnit: return kProg;
    }
    return {};
}

constexpr std::int64_t kLastShown = 63;
const QString kCrLf = QStringLiteral("\r\n");

template <class Get>
QString indexLines(std::int64_t last, Get get)
{
    QString t;
    for (std::int64_t i = 0; i <= std::min(last, kLastShown); ++i)
        t += plainNumberText(i) + QLatin1Char(' ') + valueText(get(static_cast<std::size_t>(i))) + kCrLf;
    return t;
}

QString boundLine(const char* name, std::int64_t bound)
{
    return QString::fromLatin1(name) + plainNumberText(bound) + kCrLf;
}

} // namespace

QString dumpGroupText(DumpGroup group, const DumpSource& s)
{
    QString t;
    for (const Line& l : linesOf(group))
        t += QString::fromUtf16(l.label) + valueText(l.get(s)) + kCrLf;
    return t;
}

QString dumpArrayText(DumpArray array, const DumpSource& s, int column)
{
    const auto k = static_cast<std::size_t>(std::clamp(column, 0, elc::kChannels));
    const auto fixed = [](const std::array<std::int32_t, elc::kBlockHeadHeld>& a) {
        return indexLines(kLastShown, [&a](std::size_t i) -> Value { return static_cast<std::int64_t>(a[i]); });
    };
    const auto work = [](const char* name, const std::vector<float>& a) {
        const auto last = static_cast<std::int64_t>(a.size()) - 1;
        return boundLine(name, last) + indexLines(last, [&a](std::size_t i) -> Value { return a[i]; });
    };
    switch (array) {
    case DumpArray::gManageX: return fixed(s.old.gManageX);
    case DumpArray::gManageXb: return fixed(s.gManageXb);
    case DumpArray::gManageYY: return fixed(s.old.gManageYY[k]);
    case DumpArray::gWorkX: return work("UBound(gWorkX) =", s.work.gWorkX);
    case DumpArray::gWorkY: return work("UBound(gWorkY) =", s.work.gWorkY);
    case DumpArray::gWorkYY: {
        const auto& a = s.work.gWorkYY;
        const auto last = static_cast<std::int64_t>(a.size()) - 1;
        return boundLine("UBound(gWorkYY, 2) =", last)
            + indexLines(last, [&a, k](std::size_t i) -> Value { return a[i][k]; });
    }
    }
    return QString();
}

QString onErrorText(bool on) { return QStringLiteral("gf_OnError =") + (on ? QStringLiteral("True") : QStringLiteral("False")); }

} // namespace kvn::service
