/*
 * Runs the file menu's New, Open and Save As without any window. Rig owns the experiment, lends it
 * to a FileMenu and answers its host callbacks from a plain Screen record, while scripted messages
 * and a scripted file chooser take the place of dialogs. A test queues its answers, calls a menu
 * entry and then looks at the experiment, the Screen and the file written. Files are real ones in
 * a temporary folder, and some tests patch their bytes before reopening them.
 */
#include "core/user_messages.h"
#include "core/virtual_clock.h"
#include "datafile/file_menu.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <bit>
#include <map>
#include <optional>
#include <utility>

namespace kvn {
namespace {

using namespace filemenu;

// The windows as the flow sees them: every control it sets, and what it reads back.
struct Screen {
    std::array<std::int32_t, kDisplayBoxes> boxes{1, 0, 1, 1, 1};
    int lineWidthTicked = 0; // Check_显示细中粗(i) ticked, 0: none
    std::array<QString, 9> captions;
    std::array<bool, 9> ticked{};
    std::array<std::int32_t, 9> legendColour{};
    std::array<QString, 5> panels;
    // Empty until the flow calls the host, so a test can tell "never set" from "set to false";
    // placed below works the same way.
    std::optional<bool> overlayPanel;
    std::optional<std::pair<float, float>> placed;
    WindowRect rect{14000, 9000, 300, 200};
    std::map<std::pair<QString, int>, bool> controls;
    std::map<QString, bool> frames;
    std::map<QString, bool> menuChecked;
    // Counters, so that a test can check how often a call was made as well as that it was made.
    int initiated = 0, viewsClosed = 0, zoomFull = 0, redrawn = 0;
    QString toolTip;
};

// Installs its own clock, messages and chooser as the process-wide current ones, so one Rig should
// live at a time. The queued answers are read by whatever menu call comes next.
struct Rig {
    Rig()
    {
        qputenv("KVN7720_HOME", dir.path().toUtf8());
        Clock::setCurrent(&clock);
        UserMessages::setCurrent(&messages);
        FileChooser::setCurrent(&chooser);
        // A global that outlives the Rig, so it is reset here; otherwise the state left by an
        // earlier test would show.
        gParaState = ParaNotLoaded;
        para.plnumtechnic = 13;
        para.piEvIncrement = 0.002f;
        para.piRatioScan = 0.1f;
        fillCurve(40);
        gDataPath = dir.filePath(QStringLiteral("未命名.kv8"));
        // Built last, when the data it is lent has its starting values.
        menu = std::make_unique<FileMenu>(data(), host());
    }
    // The body runs before the members are destroyed, so the globals are cleared while the objects
    // they point to still exist.
    ~Rig()
    {
        FileChooser::setCurrent(nullptr);
        UserMessages::setCurrent(nullptr);
        Clock::setCurrent(nullptr);
        qunsetenv("KVN7720_HOME");
    }
    // The callbacks hold this Rig's address, so a copy would keep working on the original.
    Rig(const Rig&) = delete;

    // A sweep that starts at -0.2 and rises by 0.002 a sample, the same step as piEvIncrement. Y
    // grows with the square of the index, so samples differ from each other.
    void fillCurve(int n)
    {
        para.plptwork = n;
        ReDimCurveArrays(work, n);
        for (int i = 0; i < n; ++i) {
            work.gWorkX[static_cast<std::size_t>(i)] = -0.2f + 0.002f * static_cast<float>(i);
            work.gWorkY[static_cast<std::size_t>(i)] = 1e-6f * static_cast<float>(i * i);
        }
        // A second copy of the potentials, which stays when a test puts a time axis into X.
        work.gWorkPotential = work.gWorkX;
    }
    // X is 0.5k and Y is 2k at every point, so overlay 4 shows 8 in Y. With points at 0 the slot
    // is empty but still has a caption.
    void setOverlay(int k, int points)
    {
        const auto s = static_cast<std::size_t>(k);
        curves.X[s].assign(static_cast<std::size_t>(points), 0.5f * static_cast<float>(k));
        curves.Y[s].assign(static_cast<std::size_t>(points), 2.0f * static_cast<float>(k));
        curves.Y2[s].assign(static_cast<std::size_t>(points), 0.0f);
        curves.gSlotCount[s] = points;
        screen.captions[s] = QStringLiteral("overlay %1").arg(k);
    }
    QString file(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    // The menu works on the Rig's own members through this, so tests can change them between calls
    // and see what the menu changed.
    FileMenuData data()
    {
        return {para,     run,        work,       curves,     display,     view,      memos,  peaks,
                gDataPath, headLine, singleMode, mfTimeAxis, firstCycle, cyclesShown, mStatus};
    }
    FileMenuHost host()
    {
        // Tests reset the record by assigning a new Screen to it, which keeps the object in place
        // and this reference valid.
        Screen& s = screen;
        FileMenuHost h;
        h.AskSaveData = [this] {
            ++prompted;
            return promptAnswer;
        };
        h.setStatusPanel = [&s](int p, const QString& t) { s.panels[static_cast<std::size_t>(p)] = t; };
        // Clears just the technique and the sample count; other changes seen after New come from
        // the menu.
        h.Initiate = [this] {
            ++screen.initiated;
            para.plnumtechnic = 0;
            para.plptwork = 0;
        };
        h.closeResultViews = [&s] { ++s.viewsClosed; };
        h.menu_ZoomFull_Click = [&s] { ++s.zoomFull; };
        h.ReDrawCurve = [&s] { ++s.redrawn; };
        h.setControlValue = [&s](const QString& n, int i, bool on) { s.controls[{n, i}] = on; };
        // A control that was never set reads as false, and the lookup adds it to the map.
        h.controlValue = [&s](const QString& n, int i) { return s.controls[{n, i}]; };
        h.setFrameVisible = [&s](const QString& n, bool on) { s.frames[n] = on; };
        h.setMenuChecked = [&s](const QString& n, bool on) { s.menuChecked[n] = on; };
        h.windowRect = [&s] { return s.rect; };
        h.placeWindowCentred = [&s](float w, float hgt) { s.placed = {w, hgt}; };
        h.showOverlayPanel = [&s](bool on) { s.overlayPanel = on; };
        h.displayBox = [&s](DisplayBox b) { return s.boxes[static_cast<std::size_t>(b)]; };
        h.setDisplayBox = [&s](DisplayBox b, std::int32_t v) { s.boxes[static_cast<std::size_t>(b)] = v; };
        h.lineWidthBoxTicked = [&s](int i) { return s.lineWidthTicked == i; };
        h.tickLineWidthBox = [&s](int i) { s.lineWidthTicked = i; };
        h.legendCaption = [&s](int k) { return s.captions[static_cast<std::size_t>(k)]; };
        h.setLegendCaption = [&s](int k, const QString& t) { s.captions[static_cast<std::size_t>(k)] = t; };
        h.legendTicked = [&s](int k) { return s.ticked[static_cast<std::size_t>(k)]; };
        h.setLegendTicked = [&s](int k, bool on) { s.ticked[static_cast<std::size_t>(k)] = on; };
        h.paintLegend = [&s](int k, std::int32_t, std::int32_t c) { s.legendColour[static_cast<std::size_t>(k)] = c; };
        h.setMainLegendToolTip = [&s](const QString& t) { s.toolTip = t; };
        // Sets caption and tick in one call for the file reader, in the same record that the
        // single setters above use.
        h.io.setLegendBox = [&s](int k, const QString& caption, bool on) {
            s.captions[static_cast<std::size_t>(k)] = caption;
            s.ticked[static_cast<std::size_t>(k)] = on;
        };
        return h;
    }

    // Declared first and so destroyed last, after the menu that uses the files in it.
    QTemporaryDir dir;
    VirtualClock clock;
    ScriptedMessages messages;
    ScriptedFileChooser chooser;
    TechnicPara para;
    RunState run;
    WorkCurves work;
    CurveSlots curves;
    DisplayOptions display;
    ViewWindow view;
    MemoState memos;
    PeakTable peaks;
    QString gDataPath, headLine, singleMode;
    bool mfTimeAxis = false;
    std::int32_t firstCycle = 0, cyclesShown = 0;
    // Not 0 at the start, so a reset to 0 can be seen.
    std::int16_t mStatus = 3;
    Screen screen;
    QString promptAnswer; // of the main window's save prompt
    int prompted = 0;
    std::unique_ptr<FileMenu> menu;
};

// The main window's prompt guards New: only its Cancel stops it.
TEST(FileMenuTest, SavePromptDecidesWhetherNewGoesOn)
{
    struct Case {
        const char* answer; // the prompt's answer
        bool newRuns;
    };
    // An empty answer lets New go on just as Yes and No do.
    const Case cases[] = {{"", true}, {"Yes", true}, {"No", true}, {"Cancel", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        Rig r;
        r.run.mNeedSave = true;
        r.promptAnswer = QString::fromLatin1(c.answer);
        r.gDataPath = r.file("old.kv8");

        r.menu->menu_FileNew();

        EXPECT_EQ(r.prompted, 1);
        EXPECT_EQ(r.screen.initiated, c.newRuns ? 1 : 0);
        EXPECT_EQ(r.run.mNeedSave, !c.newRuns);
        // New gives the path its default name in the same folder; a cancelled New leaves the old
        // path.
        EXPECT_EQ(r.gDataPath, r.file(c.newRuns ? "未命名.kv8" : "old.kv8"));
    }

    // A flow without the window's prompt never drops an unsaved curve.
    Rig r;
    // Without the callback nobody can be asked, so New does nothing while the curve is unsaved and
    // runs once the flag is off.
    r.menu->host.AskSaveData = nullptr;
    r.run.mNeedSave = true;
    r.menu->menu_FileNew();
    EXPECT_EQ(r.screen.initiated, 0);
    r.run.mNeedSave = false;
    r.menu->menu_FileNew();
    EXPECT_EQ(r.screen.initiated, 1);
}

// A save that the file system refuses answers "Cancel", so the prompt keeps the curve.
TEST(FileMenuTest, FailedSaveKeepsTheCurveUnsaved)
{
    Rig r;
    r.run.mNeedSave = true;
    // The folder does not exist, so the write cannot succeed.
    r.chooser.answers.push_back(r.file("no such folder/x.kv8"));
    EXPECT_EQ(r.menu->SaveAsDialog(), kCancel);
    EXPECT_TRUE(r.run.mNeedSave);
    EXPECT_TRUE(r.messages.sawText(QStringLiteral("未能存盘")));
}

// Technique 251 shown against time: Save As first gives X back its potentials and unticks
// "X-时间", and that stays when the dialog is then cancelled.
TEST(FileMenuTest, SaveAsReturnsTheTimeAxisToPotentialEvenWhenCancelled)
{
    Rig r;
    r.para.plnumtechnic = 251;
    // Kept for the comparison, since X is overwritten next.
    const std::vector<float> potentials = r.work.gWorkX;
    for (std::size_t i = 0; i < r.work.gWorkX.size(); ++i)
        r.work.gWorkX[i] = 0.02f * static_cast<float>(i); // the time axis shown
    r.mfTimeAxis = true;
    r.screen.controls[{QStringLiteral("Check_X_时间轴"), 0}] = true;
    // No answer is queued, so the chooser cancels. The dialog was still reached once, as the call
    // count at the end shows.
    EXPECT_EQ(r.menu->SaveAsDialog(), kCancel);
    EXPECT_EQ(r.work.gWorkX, potentials);
    EXPECT_FALSE(r.mfTimeAxis);
    EXPECT_FALSE((r.screen.controls[{QStringLiteral("Check_X_时间轴"), 0}]));
    EXPECT_EQ(r.chooser.calls, 1);
}

// The pitting technique keeps the potential calibration of its run in its file, and
// opening the file puts that calibration in force.
TEST(FileMenuTest, PittingFileCarriesThePotentialCalibration)
{
    Rig r;
    // gBatLimit is global, so it is copied here and put back at the end of the test.
    const std::array<float, 128> limitsBefore = gBatLimit;
    r.para.plnumtechnic = kPittingTechnic;
    // Even entries are thousandths and odd ones whole numbers, for example 0.003 at 2 and 4 at 3,
    // so a swapped or shifted entry is noticed.
    PotentialCalibration inForce{};
    for (std::size_t i = 0; i < inForce.size(); ++i)
        inForce[i] = (i % 2 == 0 ? 0.001f : 1.0f) * static_cast<float>(i + 1);
    std::optional<PotentialCalibration> applied;
    r.menu->host.potentialCalibration = [&] { return std::optional(inForce); };
    r.menu->host.setPotentialCalibration = [&](const PotentialCalibration& c) { applied = c; };

    r.menu->PrepareFileSave();
    // Entry i goes to element 4i of the table. The element after it must keep its former value,
    // which shows that the rest of a group of four is left alone.
    for (std::size_t i = 0; i < inForce.size(); ++i) {
        EXPECT_EQ(gBatLimit[4 * i], inForce[i]) << i;
        EXPECT_EQ(gBatLimit[4 * i + 1], limitsBefore[4 * i + 1]) << i;
    }
    // Reads the values back from gBatLimit, where the call above put them; no file is involved in
    // this step.
    r.menu->赋值开图属性及点蚀电位校正值();
    EXPECT_EQ(applied, std::optional(inForce));
    gBatLimit = limitsBefore;
}

// Open picks the reader by the extension, whatever its letter case.
TEST(FileMenuTest, OpenChoosesTheReaderByExtension)
{
    struct Case {
        const char* name;
        bool read;          // the curve of the file comes back
        bool displayState;  // the stored window size is applied
        int viewsClosed;
        bool pathChanges;
        const char* message; // part of the message shown, or null
    };
    // A .ecd file gives back its curve but no window placement. The two refused names differ in
    // the path: .txt becomes the current path even so, .elc does not.
    const Case cases[] = {
        {"a.kv8", true, true, 1, true, nullptr},
        {"B.KV8", true, true, 1, true, nullptr},
        {"c.ecd", true, false, 0, true, nullptr},
        {"d.txt", false, false, 0, true, "非电化学数据文件，返回。"},
        {"e.elc", false, false, 0, false, ".elc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        // A file of 40 samples, saved under this name.
        r.chooser.answers.push_back(r.file(c.name));
        // The file is written by the same Save As under each name, so the outcomes below depend on
        // the extension.
        ASSERT_EQ(r.menu->SaveAsDialog(), kSaved);
        const std::vector<float> savedY = r.work.gWorkY;
        // Five samples instead of 40, so an unread file leaves 5 and a read one gives 40.
        r.fillCurve(5);
        // Clears what the save did to the record, so the counters below belong to the opening.
        r.screen = Screen{};
        r.gDataPath = r.file("before.kv8");

        r.chooser.answers.push_back(r.file(c.name));
        r.menu->menu_FileOpen();

        EXPECT_EQ(r.para.plptwork, c.read ? 40 : 5);
        if (c.read) {
            EXPECT_EQ(r.work.gWorkY, savedY);
            EXPECT_EQ(r.screen.toolTip, r.file(c.name));
            EXPECT_EQ(gParaState, ParaConfirmed);
        }
        EXPECT_EQ(r.screen.placed.has_value(), c.displayState);
        EXPECT_EQ(r.screen.viewsClosed, c.viewsClosed);
        EXPECT_EQ(r.gDataPath, c.pathChanges ? r.file(c.name) : r.file("before.kv8"));
        // Panel 3 must be empty again at the end, whether the file was read or refused.
        EXPECT_TRUE(r.screen.panels[3].isEmpty());
        if (c.message) {
            ASSERT_FALSE(r.messages.shown.empty());
            EXPECT_TRUE(r.messages.shown.back().text.contains(QString::fromUtf8(c.message)));
        }
    }
}

// A damaged file is refused whole: the experiment in memory stays as it was.
TEST(FileMenuTest, RefusedFileChangesNothing)
{
    Rig r;
    QFile f(r.file("broken.kv8"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Not a data file at all: 300 equal bytes, with no header that could match.
    f.write(QByteArray(300, 'x'));
    f.close();
    r.run.mNeedSave = false;
    const std::vector<float> before = r.work.gWorkY;
    r.chooser.answers.push_back(r.file("broken.kv8"));
    r.menu->menu_FileOpen();
    EXPECT_EQ(r.work.gWorkY, before);
    EXPECT_EQ(r.para.plptwork, 40);
    EXPECT_FALSE(r.messages.shown.empty());
    EXPECT_TRUE(r.screen.panels[3].isEmpty());
    // The Rig starts with ParaNotLoaded, and a refused file must not confirm the parameters.
    EXPECT_NE(gParaState, ParaConfirmed);
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Overwrites four bytes in place and keeps the length, so the offsets stored in the file stay
// valid. The array type makes the compiler refuse any other size. A failing ASSERT leaves this
// helper, not the test that called it.
void patchFile(const QString& path, qsizetype at, const char (&bytes)[4])
{
    QByteArray b = fileBytes(path);
    b.replace(at, 4, QByteArray(bytes, 4));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(b);
}

// Opening a file replaces all sixteen slot counts: the fitted curve (9) and the blank (15)
// of the former experiment do not stay; a count is never more than the slot's arrays hold.
TEST(FileMenuTest, OpenTakesEverySlotCountFromTheFile)
{
    const struct {
        std::int32_t stored; // table 12, element 15 of the file; -1: as written
        std::int32_t blank;
    } cases[] = {{-1, 0}, {2, 2}, {9, 5}};
    // The slots hold five points each, so a stored count of 2 is taken as it is and 9 is held to
    // 5. Unpatched, the file says 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Rig r;
        r.chooser.answers.push_back(r.file("plain.kv8"));
        ASSERT_EQ(r.menu->SaveAsDialog(), kSaved);
        const QString path = r.file("plain.kv8");
        if (c.stored >= 0) {
            char b[4];
            putI32(b, c.stored);
            const QByteArray f = fileBytes(path);
            // The section table gives the start of this block. Its tables are 64 bytes long,
            // sixteen elements of four bytes, so element 15 is the last of its table.
            const qsizetype table = getI32(f.constData() + kv8::kSectionTableOffset + 4 * kv8::kEntryRemark2);
            patchFile(path, table + 64 * kv8::kOverlaySlotTable + 4 * 15, b);
        }
        // Leaves five points of a former experiment in both slots before the file is opened.
        for (std::size_t s : {9u, 15u}) {
            r.curves.X[s].assign(5, 1.0f);
            r.curves.Y[s].assign(5, 2.0f);
            r.curves.Y2[s].assign(5, 0.0f);
            r.curves.gSlotCount[s] = 5;
        }
        r.chooser.answers.push_back(path);
        r.menu->menu_FileOpen();
        EXPECT_EQ(r.curves.gSlotCount[9], 0);
        EXPECT_EQ(r.curves.gSlotCount[15], c.blank);
    }
}

// The three spare values of a tin stripping file are carried through a read and a save:
// the result table of the saved file is the read file's, byte for byte.
TEST(FileMenuTest, TinStrippingResultTableSurvivesOpenAndSave)
{
    Rig r;
    r.para.plnumtechnic = 86;
    r.chooser.answers.push_back(r.file("tin.kv8"));
    ASSERT_EQ(r.menu->SaveAsDialog(), kSaved);
    const QString first = r.file("tin.kv8");
    const struct {
        int row, column;
        float value;
    } stored[] = {{0, 1, 1.25f}, {1, 1, 7}, {2, 1, 19}, {3, 1, -2.5f}, {4, 1, 3e-4f}, {5, 1, 8.5f}, {6, 1, 0.75f}};
    // Seven different values in column 1, written straight into the file so that the menu sees
    // them for the first time on opening.
    for (const auto& e : stored) {
        char b[4];
        putF32(b, e.value);
        patchFile(first, kv8::kResultTableOffset + 4 * kv8::resultTablePosition(e.row, e.column), b);
    }

    r.chooser.answers.push_back(first);
    r.menu->menu_FileOpen();
    ASSERT_EQ(r.para.plnumtechnic, 86);
    r.chooser.answers.push_back(r.file("again.kv8"));
    ASSERT_EQ(r.menu->SaveAsDialog(), kSaved);
    const QByteArray before = fileBytes(first).mid(kv8::kResultTableOffset, 4 * kResultElements);
    const QByteArray after = fileBytes(r.file("again.kv8")).mid(kv8::kResultTableOffset, 4 * kResultElements);
    // These are globals that the opened file filled. They are cleared before the checks below, so
    // a failing check does not leave them set for other tests.
    gTinSpare0 = gTinSpare3 = gTinSpare4 = gTinT1 = gTinT2 = gTinAmount = gAlloyAmount = gStepResultValid = 0;
    // Two files that could not be read would give two equal empty arrays, so the length is checked
    // first.
    ASSERT_EQ(before.size(), 4 * kResultElements);
    EXPECT_EQ(after.toHex(), before.toHex());
}

// A table element is a raw 32-bit pattern, and the caller has to know whether it holds an integer
// or a float.
std::int32_t i32(const DisplayTables& t, int table, int element)
{
    return static_cast<std::int32_t>(t[static_cast<std::size_t>(table)][static_cast<std::size_t>(element)]);
}
float f32(const DisplayTables& t, int table, int element)
{
    return std::bit_cast<float>(t[static_cast<std::size_t>(table)][static_cast<std::size_t>(element)]);
}

// Save As with overlays 2 and 5 ticked, 5 empty: one overlay counts, the answer decides.
TEST(FileMenuTest, PrepareFileSaveAsksAboutTheTickedOverlays)
{
    for (const MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
        SCOPED_TRACE(answer == MsgAnswer::Yes ? "yes" : "no");
        Rig r;
        r.setOverlay(2, 7);
        r.setOverlay(5, 0);
        // Both are ticked, but slot 5 has no points. It is unticked and left out of the count, so
        // the question speaks of one curve.
        r.screen.ticked[2] = r.screen.ticked[5] = true;
        r.messages.answers.push_back(answer);
        r.menu->PrepareFileSave();

        ASSERT_EQ(r.messages.shown.size(), 1u);
        EXPECT_EQ(r.messages.shown[0].text, QStringLiteral("已勾选1条叠加曲线，是否将其与主曲线一起存储到同一文件中？"));
        EXPECT_EQ(r.messages.shown[0].buttons, MsgButtons::YesNo);
        EXPECT_FALSE(r.screen.ticked[5]);
        const bool yes = answer == MsgAnswer::Yes;
        // A No stores a count of 0, which keeps the overlay out of the file although it stays on
        // the screen.
        EXPECT_EQ(r.menu->fileState.gSaveSlotCount[2], yes ? 7 : 0);
        EXPECT_EQ(r.menu->fileState.gSaveSlotCount[5], 0);
        EXPECT_EQ(i32(r.menu->fileState.gDisplayTables, 0, 0), yes ? 1 : 0);
    }
}

TEST(FileMenuTest, PrepareFileSaveFillsTheTables)
{
    Rig r;
    r.setOverlay(3, 4); // not ticked: no question
    r.screen.boxes = {0, 1, 0, 1, 0};
    r.screen.lineWidthTicked = 3;
    r.view.mDispXScale = 0.8f;
    r.view.mDispYScale = 2e-5f;
    r.view.mDispXCenter = 0.1f;
    r.view.mDispYCenter = -1e-6f;
    r.display.gAxesSwapped = true;
    r.curves.gSlotColor[0] = 0x123456;
    r.curves.gSlotColor[8] = 0x00FF00;
    r.memos.gf_Memo1 = true;
    r.memos.gMemo1X = 0.25f;
    // A reference into the menu, so the checks after the second call below see the new contents
    // too.
    DisplayTables& t = r.menu->fileState.gDisplayTables;
    // A stale value in an element that the save does set; it must be back to 0 afterwards.
    t[14][3] = 99;
    t[5][7] = 0xABCD; // never set by the program: carried

    r.menu->PrepareFileSave();

    EXPECT_TRUE(r.messages.shown.empty());
    EXPECT_EQ(i32(t, 0, 0), 0);
    const std::int32_t boxes[] = {0, 1, 0, 1, 0};
    for (int b = 0; b < 5; ++b)
        EXPECT_EQ(i32(t, 0, 8 + b), boxes[b]) << b;
    EXPECT_EQ(i32(t, 0, 15), 3);
    // The swapped axes are stored as -1 for true, while the memo flag checked below is stored as
    // 1.
    EXPECT_EQ(i32(t, 1, 0), -1);
    EXPECT_EQ(f32(t, 2, 0), 0.8f);
    EXPECT_EQ(f32(t, 2, 1), 2e-5f);
    EXPECT_EQ(f32(t, 2, 2), 0.1f);
    EXPECT_EQ(f32(t, 2, 3), -1e-6f);
    EXPECT_EQ(f32(t, 2, 8), 14000.0f);
    EXPECT_EQ(f32(t, 2, 9), 9000.0f);
    EXPECT_EQ(f32(t, 2, 10), 300.0f);
    EXPECT_EQ(f32(t, 2, 11), 200.0f);
    EXPECT_EQ(i32(t, 4, 0), 1);
    EXPECT_EQ(f32(t, 6, 0), 0.25f);
    EXPECT_EQ(i32(t, 13, 0), 0x123456);
    EXPECT_EQ(i32(t, 13, 8), 0x00FF00);
    EXPECT_EQ(i32(t, 14, 3), 0);
    EXPECT_EQ(i32(t, 5, 7), 0xABCD);
    // Without a tick the overlay is not saved, though the slot holds four points.
    EXPECT_EQ(r.menu->fileState.gSaveSlotCount[3], 0);

    // No line width box ticked: the width last gathered stays.
    r.screen.lineWidthTicked = 0;
    r.menu->PrepareFileSave();
    // 3 is the width from the first call; a missing tick does not overwrite it with 0.
    EXPECT_EQ(i32(t, 0, 15), 3);
}

// Applying a file's display state: a version 3 file gives its own, an older one the
// defaults; a stored window below the minimum is raised to it.
TEST(FileMenuTest, AppliesStoredStateByVersion)
{
    for (const int version : {2, 3}) {
        SCOPED_TRACE(version);
        Rig r;
        DisplayState stored;
        stored.overlayFlag = 1;
        stored.boxes = {0, 1, 0, 0, 1};
        stored.gDispLineWidth = 2;
        stored.gViewXScale = 0.5f;
        stored.gViewXCenter = 0.2f;
        stored.gViewWidth = 8000;
        stored.gViewHeight = 6000;
        stored.slotColor[3] = 0x0000FF;
        // Puts the state straight into the menu's tables, where reading a file would leave it; the
        // version is set by hand in the next line.
        storeDisplayTables(stored, r.menu->fileState.gDisplayTables);
        r.menu->gDataVersion = version;
        r.setOverlay(3, 4);
        r.screen.ticked[3] = true;
        // Differs from both the stored boxes and the defaults, so either outcome shows that the
        // boxes were set.
        r.screen.boxes = {0, 0, 0, 0, 0};

        r.menu->赋值开图属性及点蚀电位校正值();

        if (version >= 3) {
            EXPECT_EQ(r.screen.boxes, (std::array<std::int32_t, 5>{0, 1, 0, 0, 1}));
            EXPECT_EQ(r.screen.lineWidthTicked, 2);
            EXPECT_EQ(r.screen.overlayPanel, std::optional<bool>(true));
            ASSERT_TRUE(r.screen.placed);
            // 8000 by 6000 was stored, and each side is raised to its own minimum.
            EXPECT_EQ(*r.screen.placed, std::make_pair(10000.0f, 7000.0f));
            EXPECT_EQ(r.view.mDispXScale, 0.5f);
            EXPECT_EQ(r.view.mDispXCenter, 0.2f);
            EXPECT_EQ(r.curves.gSlotColor[3], 0x0000FF);
            EXPECT_EQ(r.curves.gSlotCount[3], 4);
            EXPECT_TRUE(r.screen.ticked[3]);
        } else {
            EXPECT_EQ(r.screen.boxes, (std::array<std::int32_t, 5>{1, 0, 1, 1, 1}));
            EXPECT_FALSE(r.screen.overlayPanel);
            EXPECT_FALSE(r.screen.placed);
            EXPECT_EQ(r.view.mDispXScale, 1.0f);
            EXPECT_EQ(r.curves.gSlotColor[3], gCurveColor()[3]);
            // For an older file the overlay still in memory is dropped together with its tick and
            // caption.
            EXPECT_EQ(r.curves.gSlotCount[3], 0);
            EXPECT_FALSE(r.screen.ticked[3]);
            EXPECT_TRUE(r.screen.captions[3].isEmpty());
        }
        EXPECT_EQ(r.screen.legendColour[3], r.curves.gSlotColor[3]);
        // The sweep's time axis: sample i at i × increment / rate.
        EXPECT_FLOAT_EQ(r.work.gWorkTime[10], 10 * 0.002f / 0.1f);
        // With an increment of 0.002 and a rate of 0.1, sample 10 lies at 0.2 on the time axis,
        // while its potential is the one held in X.
        EXPECT_EQ(r.work.gWorkPotential[10], r.work.gWorkX[10]);
    }
}

// Save As, New, Open: the curve, an overlay and the display state come back as saved;
// with memo 1 shown the view is the saved one, not refitted.
TEST(FileMenuTest, DisplayStateSurvivesSaveAndReopen)
{
    Rig r;
    r.setOverlay(4, 6);
    r.screen.ticked[4] = true;
    r.screen.boxes = {1, 1, 0, 1, 0};
    r.screen.lineWidthTicked = 2;
    r.view.mDispXScale = 0.3f;
    r.view.mDispYScale = 4e-4f;
    r.view.mDispXCenter = -0.1f;
    r.view.mDispYCenter = 2e-4f;
    r.memos.gf_Memo1 = true;
    r.memos.gMemo1Lines[0] = QStringLiteral("备忘 1");
    r.memos.gMemo1X = 0.05f;
    r.curves.gSlotColor[4] = 0x3366CC;
    // The peak values below use index 2, and each field gets its own value, so mixed-up fields are
    // noticed on reopening.
    r.para.NumResult = 2;
    r.peaks.gPeakMethod = 1;
    r.peaks.gPeakMethodAux = 5;
    r.peaks.gPeakCycle = 2;
    r.peaks.gPeakOn[2] = 1;
    r.peaks.gPeakTop[2] = 17;
    r.peaks.gPeakHeight[2] = 3.5e-6f;
    r.run.mNeedSave = true;
    // A copy, because work is emptied before the file is opened again.
    const std::vector<float> y = r.work.gWorkY;

    r.chooser.answers.push_back(r.file("round.kv8"));
    r.messages.answers.push_back(MsgAnswer::Yes); // store the overlay too
    ASSERT_EQ(r.menu->SaveAsDialog(), kSaved);
    EXPECT_FALSE(r.run.mNeedSave);
    // The caption of the main curve becomes the file name without its extension.
    EXPECT_EQ(r.screen.captions[0], QStringLiteral("round"));

    r.menu->menu_FileNew();
    r.screen = Screen{};
    // From here to the peaks everything is wiped or set to other values, so what is found after
    // opening has come from the file.
    r.screen.boxes = {0, 0, 0, 0, 0};
    r.view = ViewWindow{};
    r.memos = MemoState{};
    r.curves = CurveSlots{};
    r.work = WorkCurves{};
    r.peaks = PeakTable{};
    r.setOverlay(6, 3); // shown before: the file does not hold it

    r.chooser.answers.push_back(r.file("round.kv8"));
    r.menu->menu_FileOpen();

    EXPECT_EQ(r.para.plnumtechnic, 13);
    EXPECT_EQ(r.work.gWorkY, std::vector<float>(y.begin(), y.end()));
    EXPECT_EQ(r.curves.gSlotCount[4], 6);
    EXPECT_EQ(r.curves.Y[4][5], 8.0f);
    // Opening empties slots that the file does not hold, as well as filling those it does.
    EXPECT_EQ(r.curves.gSlotCount[6], 0);
    EXPECT_TRUE(r.screen.captions[6].isEmpty());
    EXPECT_TRUE(r.screen.ticked[4]);
    EXPECT_EQ(r.screen.captions[4], QStringLiteral("overlay 4"));
    EXPECT_EQ(r.screen.legendColour[4], 0x3366CC);
    EXPECT_EQ(r.screen.overlayPanel, std::optional<bool>(true));
    // Points are off after every read but for the impedance and resistance techniques.
    EXPECT_EQ(r.screen.boxes, (std::array<std::int32_t, 5>{1, 0, 0, 1, 0}));
    EXPECT_EQ(r.screen.lineWidthTicked, 2);
    EXPECT_TRUE(r.memos.gf_Memo1);
    EXPECT_EQ(r.memos.gMemo1Lines[0], QStringLiteral("备忘 1"));
    EXPECT_EQ(r.memos.gMemo1X, 0.05f);
    EXPECT_EQ(r.view.mDispXScale, 0.3f);
    EXPECT_EQ(r.view.mDispYScale, 4e-4f);
    EXPECT_EQ(r.view.mDispXCenter, -0.1f);
    EXPECT_EQ(r.view.mDispYCenter, 2e-4f);
    // The view was not refitted to the curve; a full zoom would have replaced the saved scales and
    // centres checked above.
    EXPECT_EQ(r.screen.zoomFull, 0);
    EXPECT_EQ(r.screen.redrawn, 1);
    EXPECT_EQ(r.screen.captions[0], QStringLiteral("round"));
    EXPECT_EQ(r.mStatus, 0);
    EXPECT_FALSE(r.run.mNeedSave);
    // The measurement came back with the curve.
    EXPECT_EQ(r.peaks.gPeakMethod, 1);
    EXPECT_EQ(r.peaks.gPeakMethodAux, 5);
    EXPECT_EQ(r.peaks.gPeakCycle, 2);
    EXPECT_EQ(r.peaks.gPeakOn[2], 1);
    EXPECT_EQ(r.peaks.gPeakTop[2], 17);
    EXPECT_EQ(r.peaks.gPeakHeight[2], 3.5e-6f);
}

} // namespace
} // namespace kvn
