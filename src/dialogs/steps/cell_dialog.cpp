/*
 * Moves the cell's area and material values between the text fields and the shared TechnicPara,
 * without any widget of its own. Form_Activate fills in defaults and shows the stored values, and
 * Cmd_Enter_Click reads the fields back. Both 确定 and the factory reset hand the area in mNewArea
 * to ApplyCellArea, because an existing curve may have to be rescaled with it. The window follows
 * through three callbacks, each of which may be unset.
 */
#include "dialogs/steps/cell_dialog.h"

#include "core/number_text.h"
#include "core/user_messages.h"

#include <algorithm>
#include <cmath>

namespace kvn::dialogs {

namespace {

constexpr float kMinArea = 0.0001f, kMaxArea = 10000.0f; // cm²
constexpr std::int32_t kMaxValence = 8;
// What a stored zero means, and the factory values.
constexpr float kDefaultArea = 1.0f;
constexpr float kDefaultGramAtomicWt = 56.0f; // iron
constexpr std::int32_t kDefaultValence = 2;
constexpr float kDefaultDensity = 7.8f;

// The sign is dropped rather than refused, so "-2.5" is read as 2.5.
float absValue(const QString& text) { return static_cast<float>(std::fabs(readValueText(text))); }

// Techniques whose main curve holds current densities (current / area).
bool curveIsDensity(std::int32_t technic) { return technic == 15 || technic == 101; }

} // namespace

CellDialog::CellDialog(TechnicPara& para, std::vector<float>& gWorkY, std::span<std::int32_t> gPeakOn)
    : mPara(para), mWorkY(gWorkY), mPeakOn(gPeakOn)
{
}

void CellDialog::changed()
{
    if (onChanged)
        onChanged();
}

void CellDialog::hide()
{
    if (onHide)
        onHide();
}

void CellDialog::showValues()
{
    Text_电极面积 = plainNumberText(mPara.piMultiArer);
    Text_克原子量 = plainNumberText(mPara.GramAtomicWt);
    Text_原子价 = plainNumberText(mPara.NumElectron);
    Text_材料密度 = plainNumberText(mPara.MaterialDensity);
    Text_溶液名称 = mPara.MaterialName;
    changed();
}

void CellDialog::Form_Activate()
{
    auto& p = mPara;
    if (p.piMultiArer == 0)
        p.piMultiArer = kDefaultArea;
    if (p.GramAtomicWt == 0)
        p.GramAtomicWt = kDefaultGramAtomicWt;
    if (p.NumElectron == 0)
        p.NumElectron = kDefaultValence;
    if (p.MaterialDensity == 0)
        p.MaterialDensity = kDefaultDensity;
    Tag.clear();
    showValues();
}

void CellDialog::Cmd_Enter_Click()
{
    auto& p = mPara;
    p.GramAtomicWt = absValue(Text_克原子量);
    p.NumElectron = roundToInt32(std::fabs(readValueText(Text_原子价)));
    p.MaterialDensity = absValue(Text_材料密度);
    p.MaterialName = Text_溶液名称.left(kMaterialNameLength);
    mNewArea = absValue(Text_电极面积);
    // Only the area can be refused. The material values above are already stored by then, and the
    // return keeps the dialog open without setting the tag.
    if (mNewArea < kMinArea || mNewArea > kMaxArea) {
        areaColor = kAreaRed;
        changed();
        if (onFocusArea)
            onFocusArea();
        UserMessages::current().inform(kCellAreaRefused, QString(), MsgIcon::None);
        areaColor = kAreaBlack;
        changed();
        return;
    }
    ApplyCellArea();
    // A typed 12 is stored as 8, without a message.
    p.NumElectron = std::min(p.NumElectron, kMaxValence);
    hide();
    // The changed() below carries the tag to the window, so it has to follow this line.
    Tag = QStringLiteral("OK");
    changed();
}

void CellDialog::Cmd_Cancel_Click() { hide(); }

void CellDialog::Cmd_re_Click()
{
    auto& p = mPara;
    p.MaterialName.clear();
    p.GramAtomicWt = kDefaultGramAtomicWt;
    p.NumElectron = kDefaultValence;
    p.MaterialDensity = kDefaultDensity;
    mNewArea = kDefaultArea;
    Text_电极面积 = plainNumberText(mNewArea);
    Text_克原子量 = plainNumberText(p.GramAtomicWt);
    Text_原子价 = plainNumberText(p.NumElectron);
    Text_材料密度 = plainNumberText(p.MaterialDensity);
    Text_溶液名称.clear();
    changed();
    // Runs last because it may ask about the curve, and on 取消 it puts the old area back in the
    // box.
    ApplyCellArea();
}

void CellDialog::ApplyCellArea()
{
    auto& p = mPara;
    if (!(curveIsDensity(p.plnumtechnic) && mNewArea != p.piMultiArer && p.plptwork > 0)) {
        // Technique 106 and the others keep currents in the curve: nothing to rescale.
        p.piMultiArer = mNewArea;
        return;
    }
    areaColor = kAreaMagenta;
    Text_电极面积 = plainNumberText(mNewArea);
    changed();
    const MsgAnswer a = UserMessages::current().ask(kCellRescaleQuestion, kCellRescaleTitle, MsgIcon::None,
                                                    MsgButtons::OkCancel, MsgAnswer::Ok);
    if (a == MsgAnswer::Ok) {
        // The smaller of point count and buffer size bounds the loop.
        const auto n = std::min(static_cast<std::size_t>(p.plptwork), mWorkY.size());
        // With an old area of 2, a new one of 4 and a density of 3, the current is 6 and the new
        // density 1.5.
        for (std::size_t i = 0; i < n; ++i)
            mWorkY[i] = p.piMultiArer * mWorkY[i] / mNewArea; // old area x density = current
        // Stored only after the loop, which still needs the old area.
        p.piMultiArer = mNewArea;
        // The Tafel fit lines were fitted to the old densities.
        for (std::size_t k : {1u, 2u})
            if (k < mPeakOn.size())
                mPeakOn[k] = 0;
    } else {
        Text_电极面积 = plainNumberText(p.piMultiArer);
    }
    areaColor = kAreaBlack;
    changed();
}

} // namespace kvn::dialogs
