/*
 * Opens and closes the overlay panel, loads curves from data files into the shared CurveSlots,
 * empties them and changes their markers and colours. A load reads into the staging arrays first
 * and copies them to the slot only after a successful read, so a failed file costs nothing. A slot
 * counts as filled while its gSlotCount is above 0. Nothing is drawn here: changes reach the
 * screen through host calls that refit the view or repaint it.
 */
#include "view/overlay_panel.h"

#include "view/host_call.h"

#include "core/user_messages.h"
#include "datafile/reader.h"
#include "view/shape_picker.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace kvn {

namespace {

// The technique display frames, hidden while the panel is open; the panel's closing shows
// the one of the technique in hand.
struct TechniqueFrame {
    std::int32_t from, to;
    const char16_t* frame;
};
// Both ends of a range are inclusive and the first match wins: technique 212 falls in 211..212 and
// gets Frame_电偶腐蚀.
constexpr TechniqueFrame kFrames[] = {
    {131, 131, u"Frame_Impedance"},      {132, 132, u"Frame_阻抗电位"},
    {133, 133, u"Frame_阻抗时间"},       {172, 172, u"Frame_电容频率"},
    {211, 212, u"Frame_电偶腐蚀"},       {143, 143, u"Frame_恒流循环充放电"},
    {153, 153, u"Frame_恒流循环充放电"}, {161, 161, u"Frame_恒流循环充放电"},
};
// Names each frame of kFrames once. A frame added there must be added here too, or it stays
// visible when the panel opens.
constexpr const char16_t* kAllFrames[] = {u"Frame_Impedance", u"Frame_阻抗电位", u"Frame_阻抗时间",
                                          u"Frame_电容频率",  u"Frame_电偶腐蚀", u"Frame_恒流循环充放电"};

constexpr int kCycleTechnic = 161; // its overlays would hide the cycle view: no loading
constexpr int kRightButton = 2;

// Gives -1 for a path without a separator; callers add 1, so the whole string is then the name and
// the folder is empty.
qsizetype lastSeparator(const QString& path)
{
    return std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
}

bool isOverlay(int k) { return k >= 1 && k <= kv8::kOverlays; }

} // namespace

QString legendTitle(const QString& path)
{
    // For "D:\data\run1.kv8" the last separator is at 7, so mid(8) gives "run1.kv8" and the chop
    // leaves "run1". A name of four characters or fewer ends up empty.
    QString name = path.mid(lastSeparator(path) + 1);
    name.chop(4);
    return name;
}

QString techniqueDisplayFrame(std::int32_t technic)
{
    for (const TechniqueFrame& f : kFrames)
        if (technic >= f.from && technic <= f.to)
            return QString::fromUtf16(f.frame);
    return {};
}

OverlayPanel::OverlayPanel(CurveSlots& curves, MemoState& memos, OverlayPanelHost h)
    : host(std::move(h)), mSlots(curves), mMemos(memos)
{
}

void OverlayPanel::menu_BackAdd_Click(std::int32_t technic)
{
    // Starts at 1, so the load button of row 0 keeps its state. The buttons are set on closing as
    // well as on opening.
    for (int k = 1; k < overlay::kRows; ++k)
        call(host.enableLoadButton, k, technic != kCycleTechnic);
    // Hidden in both directions: opening leaves them all hidden, closing then shows at most one.
    for (const char16_t* frame : kAllFrames)
        call(host.setFrameVisible, QString::fromUtf16(frame), false);
    if (host.panelShown && host.panelShown()) {
        call(host.showPanel, false);
        const QString frame = techniqueDisplayFrame(technic);
        if (!frame.isEmpty())
            call(host.setFrameVisible, frame, true);
    } else {
        call(host.setMenuChecked, QStringLiteral("menu_PeakDisp"), false);
        call(host.CloseProcessPanels);
        call(host.showPanel, true);
    }
    call(host.RefreshMenu);
    call(host.menu_ZoomFull_Click);
}

void OverlayPanel::Cmd_LoadBack_Click(int k)
{
    if (k == 0) {
        call(host.menu_FileOpen);
        // A cancelled Open leaves the path, and the caption shows its title again.
        call(host.setLegendCaption, 0, legendTitle(host.gDataPath ? host.gDataPath() : QString()));
        return;
    }
    // The blank slot lies outside 1..8 and needs its own test; this check also keeps k a valid
    // index for the arrays below.
    if (!isOverlay(k) && k != kSlotBlank)
        return;
    const QString& title = k == kSlotBlank ? overlay::kBlankTitle : overlay::kOverlayTitle;
    const std::optional<QString> chosen = FileChooser::current().openFile(title, overlay::kFilter, mLastOverlayDir);
    if (!chosen || chosen->isEmpty())
        return;
    const QString path = *chosen;
    // Remembered before the read, so a refused file still moves the folder where the next dialog
    // starts.
    mLastOverlayDir = path.left(lastSeparator(path) + 1);

    std::int32_t count = 0;
    std::int32_t version = 0;
    const ReadResult read =
        PeekDataFile(path, count, k, {&mSlots.gStageX, &mSlots.gStageY, &mSlots.gStageY2}, version);
    if (!read.ok()) {
        // A refused file was explained by the reader; one that cannot be read is told here.
        // Either way the slot keeps what it held.
        if (read.error == ReadError::Open)
            UserMessages::current().inform(QStringLiteral("文件“%1”无法读取。").arg(path), title, MsgIcon::Warning);
        return;
    }
    // The blank curve has no legend box, so only overlays get a caption and tool tip.
    if (isOverlay(k)) {
        call(host.setLegendCaption, k, legendTitle(path));
        call(host.setLegendToolTip, k, path);
    }
    const auto i = static_cast<std::size_t>(k);
    // The count is replaced together with the arrays, as it tells how much of them belongs to the
    // new curve.
    mSlots.X[i] = mSlots.gStageX;
    mSlots.Y[i] = mSlots.gStageY;
    mSlots.Y2[i] = mSlots.gStageY2;
    mSlots.gSlotCount[i] = count;
    if (k == kSlotBlank)
        return;
    // Setting a new tick already runs CkFb_Click. Reloading a slot that is still ticked causes no
    // such click, so the zoom below is what refits the view then.
    if (!(host.legendTicked && host.legendTicked(k)))
        call(host.setLegendTicked, k, true);
    call(host.menu_ZoomFull_Click);
}

void OverlayPanel::Cmd_LoadBack_MouseUp(int k, int button)
{
    // isOverlay must come before the count test, since k is used there as an index.
    if (button == kRightButton && isOverlay(k) && mSlots.gSlotCount[static_cast<std::size_t>(k)] > 0)
        DeleteOverlay(k);
}

void OverlayPanel::DeleteOverlay(int k)
{
    if (!isOverlay(k))
        return;
    const QString text = QStringLiteral("本操作将删除 <叠加%1> 曲线，是否执行？").arg(k);
    // No is the preselected answer, and anything but Yes leaves the overlay as it was.
    if (UserMessages::current().ask(text, overlay::kDeleteTitle, MsgIcon::Warning, MsgButtons::YesNo, MsgAnswer::No) !=
        MsgAnswer::Yes)
        return;
    call(host.setLegendCaption, k, QString());
    call(host.setLegendToolTip, k, QString());
    const auto i = static_cast<std::size_t>(k);
    // The arrays keep their values: a count of 0 marks the slot empty.
    mSlots.gSlotCount[i] = 0;
    mMemos.gMemo2Lines[i].clear();
    // Comes last because a real change of the tick runs CkFb_Click, and that refit must already
    // find the count at 0. An unticked box stays silent.
    call(host.setLegendTicked, k, false);
}

void OverlayPanel::CkFb_Click() { call(host.menu_ZoomFull_Click); }

void OverlayPanel::Pb_Click(int k)
{
    if (k < 0 || k >= overlay::kRows)
        return;
    // Set before the picker is shown, because ShapePicker::Form_Activate takes the marker and
    // colour to edit from this slot.
    gShapeSlot = k;
    call(host.showPicker);
    const auto i = static_cast<std::size_t>(k);
    // The picker is modal, so these reads see its result: OK has written the slot by now, while
    // Cancel has left the old values, which are drawn again.
    call(host.drawSwatch, k, mSlots.gSlotShape[i], mSlots.gSlotColor[i]);
    call(host.setLegendColour, k, mSlots.gSlotColor[i]);
    call(host.ReDrawCurve);
}

void OverlayPanel::Pb_DblClick(int k)
{
    // chooseColour returns a value and is called directly, so an empty one has to be caught here.
    if (k < 0 || k >= overlay::kRows || !host.chooseColour)
        return;
    const auto i = static_cast<std::size_t>(k);
    const std::optional<Colour> chosen = host.chooseColour(mSlots.gSlotColor[i]);
    if (!chosen)
        return;
    mSlots.gSlotColor[i] = *chosen;
    call(host.paintSwatch, k, *chosen);
    call(host.ReDrawCurve);
}

} // namespace kvn
