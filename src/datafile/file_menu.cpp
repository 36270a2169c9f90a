/*
 * Takes an experiment from memory to a data file and back, and brings the windows into line with
 * it. On a save, references to the live curves and copies of smaller values are collected into the
 * writer's inputs. On a read, the reader fills a separate record that is moved into the program's
 * state after success. Display values travel through displayState and the tables in fileState:
 * gathered before Save As writes, applied after a .kv8 file is read. An open must keep the order
 * prompt, read, display restore, AfterFileOpen, because each step relies on values the former one
 * put in place.
 */
#include "core/hook.h"
#include "datafile/file_menu.h"

#include "core/number_text.h"
#include "core/paths.h"
#include "core/user_messages.h"
#include "datafile/technique_binding.h"
#include "experiment/file_paths.h"
#include "experiment/work_curves.h"
#include "technique/technic_chooser.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace kvn {

using namespace filemenu;

namespace {

// Box 0 belongs to the main curve, the others to the overlays. The same number indexes the curve
// slots and DisplayState::slotColor, so it must not exceed the nine colours held there.
constexpr int kLegendBoxes = kv8::kOverlays + 1;

// Save As and both steps after a read use this one test, so the potential copy made after opening
// is there when Save As puts it back as X.
bool isSweep(std::int32_t t) { return keepsPotentialAxis(t); }

// Elements of gBatLimit that carry the pitting technique's calibration.
constexpr int calibrationElement(int i) { return 4 * i; }


// What a technique's file shows after it was read: its display frame, the option of the
// stored display mode, and the point markers.
struct TechniqueView {
    std::int32_t from, to;
    const char16_t* frame;
    const char16_t* modeOption; // selected by NumDispMode; null: none
    bool points;
};
// Ranges include both ends. AfterFileOpen walks the whole table without stopping at a match, so
// rows that overlap would all take effect. A technique in no row, such as 13, gets no frame and
// keeps the point markers off.
constexpr TechniqueView kTechniqueViews[] = {
    {131, 131, u"Frame_Impedance", u"Option_ImpeDispMode", true},
    {132, 132, u"Frame_阻抗电位", u"Option_阻抗电位显示模式", true},
    {133, 133, u"Frame_阻抗时间", u"Option_阻抗时间显示模式", true},
    {143, 143, u"Frame_恒流循环充放电", nullptr, false},
    {153, 153, u"Frame_恒流循环充放电", nullptr, false},
    {161, 161, u"Frame_恒流循环充放电", nullptr, false},
    {172, 172, u"Frame_电容频率", u"Option_电容频率显示模式", true},
    {211, 212, u"Frame_电偶腐蚀", nullptr, false},
    {271, 276, nullptr, nullptr, true},
};

// The captions of the galvanic-corrosion options: 211 and the noise view of 212.
struct CorrosionCaptions {
    std::int32_t technic;
    const char16_t* frameCaption; // null: left as it is
    const char16_t* options[3];
};
constexpr CorrosionCaptions kCorrosionCaptions[] = {
    {211, nullptr, {u"电偶电流 电偶电位", u"电偶电流", u"电偶电位"}},
    {212, u"电化学噪声", {u"电流-时间、电压-时间", u"电流-时间(I-t)", u"电压-时间(U-t)"}},
};

// Needs a zero-terminated string; the table columns that may be null are tested before they are
// passed here.
QString text(const char16_t* s) { return QString::fromUtf16(s); }

// The peak table entries 1..8 between the measurement's table and the file's results:
// both carry the same fields under the same names.
template <typename From, typename To>
void copyPeakFields(const From& f, To& t)
{
    t.gPeakMethod = f.gPeakMethod;
    t.gPeakMethodAux = f.gPeakMethodAux;
    t.gPeakCycle = f.gPeakCycle;
    // Entries count from 1, so the arrays need kPeakEntries + 1 elements, and element 0 of the
    // target keeps its value.
    for (std::size_t k = 1; k <= static_cast<std::size_t>(kPeakEntries); ++k) {
        t.gPeakOn[k] = f.gPeakOn[k];
        t.gPeakStart[k] = f.gPeakStart[k];
        t.gPeakEnd[k] = f.gPeakEnd[k];
        t.gPeakTop[k] = f.gPeakTop[k];
        t.gPeakWinLo[k] = f.gPeakWinLo[k];
        t.gPeakWinHi[k] = f.gPeakWinHi[k];
        t.gPeakHeight[k] = f.gPeakHeight[k];
        t.gPeakArea[k] = f.gPeakArea[k];
    }
}

void peaksToResults(const PeakTable& t, ResultValues& r) { copyPeakFields(t, r); }

void resultsToPeaks(const ResultValues& r, PeakTable& t) { copyPeakFields(r, t); }

} // namespace

// The data argument consists of references, so everything behind it must outlive this object. The
// hooks are moved in and belong to it.
FileMenu::FileMenu(FileMenuData data, FileMenuHost h) : host(std::move(h)), d(data) {}

// ---- The save prompt and the File menu items ----

QString FileMenu::AskSaveData()
{
    // Without a prompt nothing unsaved may be dropped unasked.
    if (!host.AskSaveData)
        return d.run.mNeedSave ? kCancel : QString();
    // New and Open stop on kCancel only and do no saving of their own for kYes, so that saving is
    // up to the hook.
    return host.AskSaveData();
}

void FileMenu::menu_FileNew()
{
    if (AskSaveData() == kCancel)
        return;
    d.gDataPath = newExperimentPath(d.gDataPath, dataFolder());
    call(host.Initiate);
    // Cleared after Initiate and before RefreshMenu: a mark set during the reset does not survive,
    // and the menu is refreshed from the final state.
    d.run.mNeedSave = false;
    call(host.RefreshMenu);
}

void FileMenu::menu_FileOpen()
{
    if (AskSaveData() == kCancel)
        return;
    const std::optional<QString> chosen =
        FileChooser::current().openFile(kOpenTitle, kOpenFilter, GetFileDir(d.gDataPath));
    if (!chosen || chosen->isEmpty())
        return;
    const QString path = *chosen;
    // The last four characters in lower case decide the reader: "RUN.KV8" gives ".kv8", while a
    // bare "data" matches no branch and ends in the message that it is not a data file.
    const QString ext = path.right(4).toLower();
    if (ext == QLatin1String(".elc") && !host.OpenOldDataFile) {
        // Nothing is read, and the current experiment stays as it is, its path included.
        UserMessages::current().inform(
            QStringLiteral("本程序不能读入旧格式数据文件（.elc）：“%1”未读入。").arg(path), kFormatErrorTitle,
            MsgIcon::Warning);
        return;
    }
    const QString former = d.gDataPath;
    d.gDataPath = path;
    if (!d.run.f_Running)
        call(host.setStatusPanel, 3, kReading);

    bool read = false;
    if (ext == QLatin1String(".kv8")) {
        // Closed before the read, since these views hold state derived from the experiment about
        // to be replaced. Nothing here reopens them if the read fails.
        call(host.closeResultViews);
        read = readDataFile(path);
        if (read) {
            // The reverse of the save worker's first step, which copies mSliceCount into gSlice.
            mSliceCount = gSlice;
            赋值开图属性及点蚀电位校正值();
        }
    } else if (ext == QLatin1String(".ecd")) {
        read = readDataFile(path);
    } else if (ext == QLatin1String(".elc")) {
        // An older file that is refused leaves the experiment as it was, and Open goes on
        // with it; its path is the file it really came from.
        read = host.OpenOldDataFile(path);
        if (!read)
            d.gDataPath = former;
        read = true;
    } else {
        call(host.setStatusPanel, 3, QString());
        UserMessages::current().inform(kNotDataFile, kFormatErrorTitle, MsgIcon::None);
        return;
    }
    if (!read) {
        // The reader has said why; the experiment in memory is unchanged.
        call(host.setStatusPanel, 3, QString());
        return;
    }
    call(host.setMainLegendToolTip, d.gDataPath);
    AfterFileOpen();
    // Done last, so the reading notice in panel 3 stays up until the curve has been drawn.
    for (int panel = 1; panel <= 4; ++panel)
        call(host.setStatusPanel, panel, QString());
}

// Follows the .kv8 branch of menu_FileOpen, but neither sets gDataPath nor calls AfterFileOpen;
// both are left to the caller.
bool FileMenu::openCommandLineFile(const QString& path)
{
    if (!readDataFile(path))
        return false;
    mSliceCount = gSlice;
    赋值开图属性及点蚀电位校正值();
    return true;
}

// The axis and the zoom are put back before the dialog appears, so cancelling the dialog does not
// undo them. A failed write answers kCancel as well, hence kSaved means the file was really
// written.
QString FileMenu::SaveAsDialog()
{
    const std::int32_t technic = d.para.plnumtechnic;
    if (isSweep(technic)) {
        d.mf_X坐标为时间 = false;
        // The main curve's X is the potential again, unless the potentials were never
        // made (then X is left as it is rather than replaced by a shorter copy).
        const auto samples = static_cast<std::size_t>(std::max(d.para.plptwork, 0));
        // Both tests are needed: with plptwork at 0 the size test passes even for an empty vector.
        // For 1000 samples a copy of 1001 potentials is taken, one of 900 is not.
        if (d.work.gWorkPotential.size() >= samples && !d.work.gWorkPotential.empty())
            d.work.gWorkX = d.work.gWorkPotential;
        call(host.menu_ZoomFull_Click);
    }
    const QString timeAxis = QStringLiteral("Check_X_时间轴");
    if (host.controlValue && host.controlValue(timeAxis, 0)) {
        // Unticking the box runs its Click handling (SelectTimeAxis).
        call(host.setControlValue, timeAxis, 0, false);
        call(host.menu_ZoomScale_Click);
    }

    const std::optional<QString> chosen = FileChooser::current().saveFile(
        kSaveAsTitle, kSaveAsFilter, GetFileDir(d.gDataPath), GetFileBaseName(d.gDataPath));
    if (!chosen || chosen->isEmpty())
        return kCancel;
    QString path = *chosen;
    // A name typed without an extension gets the workstation's, so that Open finds it again.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".kv8");
    d.gDataPath = path;
    // Must precede the worker, which writes the overlay counts and display tables from fileState
    // but does not gather them.
    PrepareFileSave();
    if (!执行文件存盘(false, NamedBy::User))
        return kCancel;
    return kSaved;
}

QString FileMenu::chooseImageFile() const
{
    const std::optional<QString> chosen =
        FileChooser::current().saveFile(kImageTitle, kImageFilter, GetFileDir(d.gDataPath),
                                        GetFileBaseName(d.gDataPath) + QStringLiteral(".bmp"));
    return chosen ? *chosen : QString();
}

// ---- The save worker ----

void FileMenu::clearOverlays()
{
    // Only the counts go to 0. The X, Y and Y2 arrays keep their contents, so the worker can still
    // pass them to the writer after this call. Slot 0, the main curve, is not touched.
    for (int k = 1; k <= kv8::kOverlays; ++k) {
        d.curves.gSlotCount[static_cast<std::size_t>(k)] = 0;
        call(host.setLegendCaption, k, QString());
        call(host.setLegendTicked, k, false);
    }
}

// Settles the parameter fields and the stored form of the curve, binds the inputs, then writes.
// Without PrepareFileSave beforehand the overlay counts and display tables go out as last gathered
// or read. On failure mNeedSave keeps its value, but changes already made to the parameters and
// curves remain.
bool FileMenu::执行文件存盘(bool autoBackup, NamedBy namedBy)
{
    gSlice = mSliceCount;
    TechnicPara& p = d.para;
    const std::int32_t technic = p.plnumtechnic;
    // AfterFileOpen takes the Add fields back for the same technique numbers, so a field added
    // here needs its counterpart there. The calls that change the main curve stand here because
    // they must come before the spans are bound below.
    switch (technic) {
    case 13:
        p.Add00 = gElectrodeSystem;
        p.Add01 = gActiveMass;
        break;
    case 71:
    case 72:
    case 111:
    case 112:
    case 113:
    case 114:
    case 115:
        call(host.makeStoredMainCurve, technic);
        clearOverlays();
        break;
    case 161:
        p.Add00 = gElectrodeSystem;
        p.Add01 = gActiveMass;
        p.Add07 = gCycleOffset;
        break;
    case 181:
        call(host.makeStoredMainCurve, technic);
        break;
    default:
        break;
    }
    if (!d.run.f_Running)
        call(host.setStatusPanel, 3, kSaving);

    DataFileInputs in;
    bindTechniqueState(in);
    in.para = &p;
    in.gResultTable = gResultTable;
    peaksToResults(d.peaks, in.results);
    WorkCurves& w = d.work;
    // These are views, not copies. Nothing may resize or replace the work vectors until
    // SaveDataFile has returned, and that includes the completeInputs hook.
    in.work = {std::span<const float>(w.gWorkX), std::span<const float>(w.gWorkY),
               std::span<const float>(w.gWorkY2), std::span<const float>(w.gWorkY3),
               std::span<const float>(w.gWorkY4)};
    in.gSlice = gSlice;
    in.gSliceData = d.work.gSliceData;
    // Each row holds five floats in sequence, so a column starts at element c of row 0 and
    // advances by 5: with three rows, column 2 is made of floats 2, 7 and 12. The test for empty
    // is needed because row 0 is addressed.
    if (!w.gPulseYY.empty())
        for (std::size_t c = 0; c < in.gPulseYY.size(); ++c)
            in.gPulseYY[c] = FloatColumn{&w.gPulseYY[0][c], w.gPulseYY.size(), 5};
    in.gHeadLine = d.gHeadLine;
    in.gSingleCurveMode = d.gSingleCurveMode;
    in.gMemo1Lines = d.memos.gMemo1Lines;
    in.gMemo2Lines = d.memos.gMemo2Lines;
    for (int k = 0; k < kLegendBoxes; ++k) {
        const auto s = static_cast<std::size_t>(k);
        in.legendCaptions[s] = host.legendCaption ? host.legendCaption(k) : QString();
        // Slot 0 gets a caption but no arrays, as the main curve already went in through in.work.
        if (k >= 1)
            in.curveSlots[s] = {d.curves.X[s], d.curves.Y[s], d.curves.Y2[s]};
    }
    // Called after all other inputs are bound, so the hook finds them filled and what it sets is
    // not overwritten here.
    call(host.completeInputs, in);

    // A copy, so the other way of opening the output applies to this save alone and host.io stays
    // unchanged.
    DataFileHost window = host.io.window;
    if (namedBy == NamedBy::Program)
        window.openOutput = openProgramNamedFile;
    const SaveResult saved = SaveDataFile(d.gDataPath, in, fileState, window);
    if (!saved.ok()) {
        // The experiment stays unsaved; the writer has left the window as it was.
        UserMessages::current().inform(
            QStringLiteral("数据文件“%1”未能存盘（%2）。").arg(d.gDataPath, saved.detail),
            QStringLiteral("存盘"), MsgIcon::Warning);
        return false;
    }
    call(host.setStatusPanel, 3, QString());
    d.run.mNeedSave = false;
    call(host.RefreshMenu);
    if (!autoBackup)
        call(host.setLegendCaption, 0, GetFileBaseName(d.gDataPath));
    return true;
}

// ---- Reading ----

bool FileMenu::readDataFile(const QString& path)
{
    DataFileExperiment exp;
    bindTechniqueState(exp);
    // The record points at the live parameter set. That is why d.para needs no copying back after
    // the read and its plptwork can size the curve arrays below.
    exp.para = &d.para;
    exp.gResultTable = gResultTable;
    peaksToResults(d.peaks, exp.results);
    // What a file of an older version does not carry stays as it is.
    exp.gHeadLine = d.gHeadLine;
    exp.gSingleCurveMode = d.gSingleCurveMode;
    exp.gMemo1Lines = d.memos.gMemo1Lines;
    exp.gMemo2Lines = d.memos.gMemo2Lines;
    std::copy(d.curves.gSlotCount.begin(), d.curves.gSlotCount.end(), exp.gSlotCount.begin());

    const ReadResult r = OpenDataFile(path, exp, fileState, host.io);
    if (!r.ok()) {
        // Every error except Refused gets its message here, so callers need not report a failed
        // read again.
        if (r.error != ReadError::Refused)
            UserMessages::current().inform(QStringLiteral("数据文件“%1”无法读入（%2），未读入任何数据。").arg(path, r.detail),
                                           QStringLiteral("读数据文件"), MsgIcon::Warning);
        return false;
    }
    applyTechniqueState(exp);
    resultsToPeaks(exp.results, d.peaks);
    // Must be set before the overlay test below and before the display restore, as both choose by
    // this version.
    gDataVersion = exp.gDataVersion;

    WorkCurves& w = d.work;
    // Resizing has to come before the channels are moved in; afterwards it would act on the data
    // just taken over.
    if (exp.workResizedAll)
        ReDimCurveArrays(w, d.para.plptwork);
    std::vector<float>* channels[kv8::kStoredChannels] = {&w.gWorkX, &w.gWorkY, &w.gWorkY2, &w.gWorkY3,
                                                          &w.gWorkY4};
    for (int k = 0; k < kv8::kStoredChannels; ++k) {
        // When all arrays were resized, an empty channel is moved too and empties its target.
        // Otherwise empty means the record did not bring that channel, and the former vector
        // stays.
        auto& read = exp.work[static_cast<std::size_t>(k)];
        // A cycling record sizes its first three channels only.
        if (exp.workResizedAll || !read.empty())
            *channels[k] = std::move(read);
    }
    std::size_t pulseRows = 0;
    for (const auto& column : exp.gPulseYY)
        pulseRows = std::max(pulseRows, column.size());
    // The longest column sets the row count and shorter ones are filled up with 0: columns of 4, 4
    // and 3 values give four rows, the last with 0 in the third column. If all are empty, the
    // former pulse data stays.
    if (pulseRows > 0) {
        w.gPulseYY.assign(pulseRows, {});
        for (std::size_t c = 0; c < exp.gPulseYY.size(); ++c)
            for (std::size_t i = 0; i < exp.gPulseYY[c].size(); ++i)
                w.gPulseYY[i][c] = exp.gPulseYY[c][i];
    }
    d.work.gSliceData = std::move(exp.gSliceData);

    d.gHeadLine = exp.gHeadLine;
    d.gSingleCurveMode = exp.gSingleCurveMode;
    d.memos.gMemo1Lines = exp.gMemo1Lines;
    d.memos.gMemo2Lines = exp.gMemo2Lines;
    // A file that carries overlays replaces every slot: an overlay it does not hold (or
    // that was too large to read) leaves its slot empty rather than showing the old curve.
    // The other counts, the fitted curve's and the blank's among them, are the file's too
    // (0 in the files this program writes), so no curve of the former experiment stays.
    if (kv8::versionTraits(gDataVersion).displayAndOverlays)
        for (std::size_t s = 0; s < d.curves.gSlotCount.size(); ++s) {
            // Slots outside the overlay range keep their arrays and take only a count from the
            // file.
            const bool overlay = s >= 1 && s <= static_cast<std::size_t>(kv8::kOverlays);
            if (overlay) {
                CurveSlotArrays& read = exp.curveSlots[s];
                d.curves.X[s] = std::move(read.x);
                d.curves.Y[s] = std::move(read.y);
                d.curves.Y2[s] = std::move(read.y2);
            }
            // Never more points than the slot's arrays hold.
            const auto held = static_cast<std::int32_t>(
                std::min({d.curves.X[s].size(), d.curves.Y[s].size(), d.curves.Y2[s].size()}));
            // A stored count of 500 with arrays of 500, 500 and 480 points becomes 480; a negative
            // count becomes 0. Loops over the count therefore stay inside all three arrays.
            d.curves.gSlotCount[s] = std::clamp<std::int32_t>(exp.gSlotCount[s], 0, held);
        }
    return true;
}

// ---- The display state ----

void FileMenu::PrepareFileSave()
{
    // Gathers into memory only; nothing is written to disk here. A box, line width or window size
    // whose hook is empty keeps the value from the last gathering or read.
    TechnicPara& p = d.para;
    // The sixteen calibration values go to every fourth element of gBatLimit, so value 3 lands in
    // element 12 and value 15 in element 60. The display restore reads them back with the same
    // index rule.
    if (p.plnumtechnic == kPittingTechnic && host.potentialCalibration)
        if (const std::optional<PotentialCalibration> cal = host.potentialCalibration())
            for (std::size_t i = 0; i < cal->size(); ++i)
                gBatLimit[static_cast<std::size_t>(calibrationElement(static_cast<int>(i)))] = (*cal)[i];

    auto& store = fileState.gSaveSlotCount;
    int counted = 0;
    for (int k = 1; k <= kv8::kOverlays; ++k) {
        const auto s = static_cast<std::size_t>(k);
        // Zeroed first, so a count from an earlier save or read cannot remain for an overlay that
        // is now unticked or empty.
        store[s] = 0;
        if (!(host.legendTicked && host.legendTicked(k)))
            continue;
        if (d.curves.gSlotCount[s] < 1) {
            call(host.setLegendTicked, k, false);
            continue;
        }
        store[s] = d.curves.gSlotCount[s];
        ++counted;
    }
    // One question covers all ticked overlays: any answer but Yes clears every count, so either
    // all of them go into the file or none.
    if (counted > 0) {
        const QString question = QStringLiteral("已勾选") + QString::number(counted)
                                 + QStringLiteral("条叠加曲线，是否将其与主曲线一起存储到同一文件中？");
        if (UserMessages::current().ask(question, QString(), MsgIcon::None, MsgButtons::YesNo, MsgAnswer::No)
            != MsgAnswer::Yes)
            std::fill(store.begin(), store.end(), 0);
    }

    DisplayState& s = displayState;
    // Worked out after the question, so a No also gives 0. The search starts at slot 1 because
    // slot 0 is no overlay.
    s.overlayFlag = std::any_of(store.begin() + 1, store.end(), [](std::int32_t n) { return n > 0; }) ? 1 : 0;
    for (int b = 0; b < kDisplayBoxes; ++b)
        if (host.displayBox)
            s.boxes[static_cast<std::size_t>(b)] = host.displayBox(static_cast<DisplayBox>(b));
    // The highest ticked box wins; none ticked keeps the width last gathered or applied.
    for (int i = 1; i <= 3; ++i)
        if (host.lineWidthBoxTicked && host.lineWidthBoxTicked(i))
            s.gDispLineWidth = i;
    s.gViewXScale = d.view.mDispXScale;
    s.gViewYScale = d.view.mDispYScale;
    s.gViewXCenter = d.view.mDispXCenter;
    s.gViewYCenter = d.view.mDispYCenter;
    if (host.windowRect) {
        const WindowRect r = host.windowRect();
        s.gViewWidth = r.width;
        s.gViewHeight = r.height;
        s.gViewLeft = r.left;
        s.gViewTop = r.top;
    }
    // The axes flag is stored as -1 and the memo flags as 1; the restore tests each for nonzero.
    s.gAxesSwapped = d.display.gAxesSwapped ? -1 : 0;
    const MemoState& m = d.memos;
    s.gf_Memo1 = m.gf_Memo1 ? 1 : 0;
    s.gMemo1Count = m.gMemo1Count;
    s.gMemo1FontSize = m.gMemo1FontSize;
    s.gMemo1Color = m.gMemo1Color;
    s.gMemo1X = m.gMemo1X;
    s.gMemo1Y = m.gMemo1Y;
    s.gf_Memo2 = m.gf_Memo2 ? 1 : 0;
    s.gMemo2FontSize = m.gMemo2FontSize;
    s.gMemo2X = m.gMemo2X;
    s.gMemo2Y = m.gMemo2Y;
    for (std::size_t k = 0; k < s.slotColor.size(); ++k)
        s.slotColor[k] = d.curves.gSlotColor[k];
    // Must stay last: this call carries the gathered values into fileState, where the writer finds
    // them.
    storeDisplayTables(s, fileState.gDisplayTables);
}

void FileMenu::赋值开图属性及点蚀电位校正值()
{
    // Rebuilds what the file only implies, such as the time axis, and applies its display state.
    // The curve, the parameters, gDataVersion and the display tables must already come from the
    // read.
    TechnicPara& p = d.para;
    WorkCurves& w = d.work;
    const std::int32_t technic = p.plnumtechnic;
    d.mPt起始循环 = 1;
    d.m显示循环数 = 1;

    const auto samples = static_cast<std::size_t>(std::max(p.plptwork, 0));
    if (isSweep(technic)) {
        w.gWorkPotential = w.gWorkX;
        // All times start at 0 and the loop is bounded by both plptwork and the array, so a count
        // larger than the curve does no harm and surplus elements stay 0. With increment 0.001 and
        // rate 0.1, sample 50 gets 0.5.
        w.gWorkTime.assign(w.gWorkX.size(), 0.0f);
        const double inc = viaText(p.piEvIncrement), rate = viaText(p.piRatioScan);
        for (std::size_t i = 0; i < std::min(samples, w.gWorkTime.size()); ++i)
            w.gWorkTime[i] = static_cast<float>(static_cast<double>(i) * inc / rate);
    } else if (technic == 181) {
        w.gWorkXCurrent = w.gWorkX;
        w.gWorkTime.assign(w.gWorkX.size(), 0.0f);
        // Here the quotient goes through viaText once and is then multiplied, while the sweep
        // branch converts both operands and divides last. Merging the two could change the last
        // digits of the times.
        const double q = viaText(static_cast<float>(p.piEvIncrement / p.piRatioScan));
        for (std::size_t i = 0; i < std::min(samples, w.gWorkTime.size()); ++i)
            w.gWorkTime[i] = static_cast<float>(static_cast<double>(i) * q);
    }
    if (technic >= 111 && technic <= 114) {
        acView.gf_PhaseCurve = 0;
        acView.gPhaseAngle = 0;
    } else if (technic == 115) {
        acView.gHarmonicOrder = 1;
    }
    if (technic == kPittingTechnic && host.setPotentialCalibration) {
        PotentialCalibration cal{};
        for (std::size_t i = 0; i < cal.size(); ++i)
            cal[i] = gBatLimit[static_cast<std::size_t>(calibrationElement(static_cast<int>(i)))];
        host.setPotentialCalibration(cal);
    }

    DisplayState& s = displayState;
    loadDisplayTables(fileState.gDisplayTables, s);
    d.display.gAxesSwapped = s.gAxesSwapped != 0;
    // The axes transposition and the memo settings are taken from the tables whatever the version;
    // the boxes, line width, view, window size and colours depend on this test.
    const bool stored = gDataVersion >= 3;
    if (!stored) {
        // A file without display state shows the defaults.
        constexpr std::array<std::int32_t, kDisplayBoxes> kDefaults = {1, 0, 1, 1, 1};
        for (int b = 0; b < kDisplayBoxes; ++b)
            call(host.setDisplayBox, static_cast<DisplayBox>(b), kDefaults[static_cast<std::size_t>(b)]);
        for (int k = 1; k <= kv8::kOverlays; ++k) {
            call(host.setLegendCaption, k, QString());
            call(host.setLegendTicked, k, false);
        }
    } else {
        call(host.showOverlayPanel, s.overlayFlag != 0);
        for (int b = 0; b < kDisplayBoxes; ++b)
            call(host.setDisplayBox, static_cast<DisplayBox>(b), s.boxes[static_cast<std::size_t>(b)]);
        // Width 0 counts as 1. A value outside 0 to 3 ticks nothing and leaves the boxes as they
        // are.
        if (s.gDispLineWidth == 0 || s.gDispLineWidth == 1)
            call(host.tickLineWidthBox, 1);
        else if (s.gDispLineWidth == 2 || s.gDispLineWidth == 3)
            call(host.tickLineWidthBox, s.gDispLineWidth);
        d.view.mDispXScale = s.gViewXScale;
        d.view.mDispYScale = s.gViewYScale;
        d.view.mDispXCenter = s.gViewXCenter;
        d.view.mDispYCenter = s.gViewYCenter;
        // Width and height have already been raised to the minimum by loadDisplayTables. The
        // stored left and top are not used, since the window is centred.
        call(host.placeWindowCentred, s.gViewWidth, s.gViewHeight);
    }

    MemoState& m = d.memos;
    m.gf_Memo1 = s.gf_Memo1 != 0;
    m.gMemo1Count = s.gMemo1Count;
    m.gMemo1FontSize = s.gMemo1FontSize;
    m.gMemo1Color = s.gMemo1Color;
    m.gMemo1X = s.gMemo1X;
    m.gMemo1Y = s.gMemo1Y;
    call(host.setMemoEditorBox, 1, m.gf_Memo1);
    m.gf_Memo2 = s.gf_Memo2 != 0;
    m.gMemo2FontSize = s.gMemo2FontSize;
    m.gMemo2X = s.gMemo2X;
    m.gMemo2Y = s.gMemo2Y;
    call(host.setMemoEditorBox, 2, m.gf_Memo2);

    for (int k = 0; k < kLegendBoxes; ++k) {
        const auto i = static_cast<std::size_t>(k);
        d.curves.gSlotColor[i] = stored ? s.slotColor[i] : gCurveColor()[i];
        call(host.paintLegend, k, d.curves.gSlotShape[i], d.curves.gSlotColor[i]);
    }
    // A count of 0 empties a slot although its arrays remain; unlike clearOverlays, this includes
    // slot 0.
    if (!stored)
        for (int k = 0; k < kLegendBoxes; ++k)
            d.curves.gSlotCount[static_cast<std::size_t>(k)] = 0;
}

// Sets menus, frames, options and flags for the technique just read, draws the curve and only then
// marks the experiment as saved. The general defaults come first and the technique's own settings
// override them, so the blocks cannot be swapped freely.
void FileMenu::AfterFileOpen()
{
    TechnicPara& p = d.para;
    const std::int32_t technic = p.plnumtechnic;
    d.mf_X坐标为时间 = false;
    call(host.clearIntegralText);
    if (p.piMultiArer == 0)
        p.piMultiArer = 1;
    // With 1000 points the argument is 999, and the hook's axis from 0 to n+1 then ends at index
    // 1000.
    if (isSweep(technic))
        call(host.MakeTimeAxis, p.plptwork - 1);
    // A run with the second electrode keeps its range and potential under these keys.
    p.IaScaleE2 = p.EvScale;
    gEvE2 = p.EvBias;

    const bool lumi = technic == 251;
    call(host.setXIsTime, lumi);
    call(host.setLumiRun, lumi);
    call(host.setControlValue, QStringLiteral("Check_X_时间轴"), 0, lumi);
    if (lumi)
        call(host.OpenUsbDevice);
    // Called explicitly because setting the box runs its Click handling only when the value
    // changes; an unchanged box would leave the X axis as the former file had it.
    call(host.SelectTimeAxis);

    const QString overlap = QStringLiteral("menu_OverLap");
    call(host.setMenuEnabled, overlap, false);
    if (technic == 143 || technic == 153) {
        call(host.FindCycleStarts);
        call(host.setMenuEnabled, overlap, true);
    } else if (technic == 161) {
        call(host.FindChargeStarts);
        gSetCycles = p.plnumsegment;
    }

    call(host.MakeTxtPara);
    gParaState = ParaConfirmed;
    call(host.setLegendTicked, 0, true);
    call(host.ShowAxisDirection);
    d.mStatus = 0;
    call(host.WaitTicks, static_cast<std::int16_t>(2));

    // Hidden first, so the frame of the formerly opened technique does not stay beside the one
    // shown below.
    for (const char* frame : kDisplayFrames)
        call(host.setFrameVisible, QString::fromUtf8(frame), false);
    call(host.setDisplayBox, BoxPoints, 0);

    switch (technic) {
    case 13:
        gElectrodeSystem = p.Add00;
        gActiveMass = p.Add01;
        break;
    case 106:
        // Technique 106 is shown with exchanged axes whatever the file stored. This has to precede
        // the menu mark below, which reads the flag.
        d.display.gAxesSwapped = true;
        break;
    case 161:
        gElectrodeSystem = p.Add00;
        gActiveMass = p.Add01;
        gCycleOffset = p.Add07;
        break;
    default:
        break;
    }
    call(host.setMenuChecked, QStringLiteral("menu_坐标系转置"), d.display.gAxesSwapped);

    for (const TechniqueView& v : kTechniqueViews) {
        if (technic < v.from || technic > v.to)
            continue;
        if (v.points)
            call(host.setDisplayBox, BoxPoints, 1);
        if (v.frame)
            call(host.setFrameVisible, text(v.frame), true);
        if (v.modeOption)
            call(host.setControlValue, text(v.modeOption), p.NumDispMode, true);
    }
    if (technic == 143 || technic == 153 || technic == 161)
        call(host.setControlValue, QStringLiteral("Check_显示电流"), 0, false);
    for (const CorrosionCaptions& c : kCorrosionCaptions) {
        if (c.technic != technic)
            continue;
        if (c.frameCaption)
            call(host.setControlCaption, QStringLiteral("Frame_电偶腐蚀"), 0, text(c.frameCaption));
        for (int i = 0; i < 3; ++i)
            call(host.setControlCaption, QStringLiteral("Option_电偶腐蚀"), i, text(c.options[i]));
        // Option 1, the current alone, is selected for 211 and 212 alike.
        call(host.setControlValue, QStringLiteral("Option_电偶腐蚀"), 1, true);
    }
    // Replaces the ParaConfirmed set earlier, for these techniques only.
    if (technic >= 271 && technic <= 276)
        gParaState = ParaEditing;

    // The results the file brought are shown: the mark is set before the repaint below, which
    // prints them only while it is set (an overlay panel may have cleared it earlier).
    call(host.setMenuChecked, QStringLiteral("menu_PeakDisp"), true);
    // The view is assigned again because the hooks called since the display restore may have moved
    // it. Without a memo the stored view gives way to a zoom.
    if (d.memos.gf_Memo1 || d.memos.gf_Memo2) {
        // Memos lie in plot coordinates: the view they were placed in comes back.
        d.view.mDispXScale = displayState.gViewXScale;
        d.view.mDispYScale = displayState.gViewYScale;
        d.view.mDispXCenter = displayState.gViewXCenter;
        d.view.mDispYCenter = displayState.gViewYCenter;
        call(host.ReDrawCurve);
    } else if (technic == 131) {
        call(host.menu_ZoomScale_Click);
    } else {
        call(host.menu_ZoomFull_Click);
    }

    // Cleared after all the control changes and the drawing, so a mark their handlers set does not
    // make a freshly opened file look changed.
    d.run.mNeedSave = false;
    call(host.RefreshMenu);
    call(host.setLegendCaption, 0, GetFileBaseName(d.gDataPath));
}

} // namespace kvn
