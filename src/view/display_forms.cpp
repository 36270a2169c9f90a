/*
 * Maps a technique code to the name of its display form by a linear search over inclusive code
 * ranges.
 */
#include "view/display_forms.h"

namespace kvn {

namespace {

// The ranges do not overlap, so row order does not affect the lookup. Code 35 lies within 31 to 44
// and gets that row's form.
const DisplayFormRow kForms[] = {
    {11, 13, u"frm_测量峰数据"},
    {251, 251, u"frm_显示011电位扫描"},
    {31, 44, u"frm_显示031前置曲线后置曲线"},
    {71, 71, u"frm_显示071差分脉冲电流检测"},
    {72, 72, u"frm_显示072双差分脉冲电流检测"},
    {111, 114, u"frm_显示114选相"},
    {115, 115, u"frm_显示115谐波"},
    {161, 161, u"frm_显示161恒流循环"},
    {181, 181, u"Frm_显示181电流扫描"},
    {212, 212, u"frm_显示212电化学噪声"},
};

} // namespace

std::span<const DisplayFormRow> displayFormTable() { return kForms; }

QString displayFormOf(std::int32_t technic)
{
    for (const DisplayFormRow& row : kForms)
        if (technic >= row.from && technic <= row.to)
            return QString::fromUtf16(row.form);
    return {};
}

} // namespace kvn
