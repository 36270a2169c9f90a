// The overlay panel over a recorded main window: loading overlays from saved files,
// refusing what cannot be loaded, deleting, and opening and closing the panel.

#include "core/user_messages.h"
#include "datafile/experiment_fixture.h"
#include "datafile/writer.h"
#include "view/overlay_panel.h"

#include <QDir>

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <optional>
#include <vector>

using namespace kvn;

namespace {

// Answers the open dialog from a queue and remembers how it was asked.
struct RecordingChooser : FileChooser {
    // An empty queue answers like a cancelled dialog. A queued nullopt does the same but lets a
    // test place the cancel between real answers.
    std::optional<QString> openFile(const QString& title, const QString& filter, const QString& dir) override
    {
        titles.push_back(title);
        filters.push_back(filter);
        dirs.push_back(dir);
        if (answers.empty())
            return std::nullopt;
        std::optional<QString> a = answers.front();
        answers.pop_front();
        return a;
    }
    std::optional<QString> saveFile(const QString&, const QString&, const QString&, const QString&) override
    {
        // The panel only opens files here, so a request to save is answered as cancelled.
        return std::nullopt;
    }
    std::deque<std::optional<QString>> answers;
    std::vector<QString> titles, filters, dirs;
};

// Holds the state that the window would hold, and the panel reaches it through the callbacks of
// host(). Tests queue the dialog answers, call a panel handler, then read the recorded state and
// counters.
struct Panel : kvn::testing::WithClock {
    void SetUp() override
    {
        WithClock::SetUp();
        // The chooser and the messages are installed globally, so they must be in place before a
        // handler can open a dialog, and taken out in TearDown before these members are destroyed.
        FileChooser::setCurrent(&chooser);
        UserMessages::setCurrent(&messages);
        // The box of the main curve starts ticked, so row 0 counts as shown before any overlay is
        // loaded.
        ticked[0] = true;
    }
    void TearDown() override
    {
        UserMessages::setCurrent(nullptr);
        FileChooser::setCurrent(nullptr);
        WithClock::TearDown();
    }

    // The callbacks capture the fixture by pointer and run only when the panel calls them, so each
    // sees the values current at that moment. Row numbers go through at(), which throws for a row
    // outside the nine instead of writing past the array.
    OverlayPanelHost host()
    {
        OverlayPanelHost h;
        h.setLegendCaption = [this](int k, const QString& t) { caption.at(static_cast<std::size_t>(k)) = t; };
        h.setLegendToolTip = [this](int k, const QString& t) { tip.at(static_cast<std::size_t>(k)) = t; };
        h.legendTicked = [this](int k) { return ticked.at(static_cast<std::size_t>(k)); };
        // As the window's box does: a real change runs the box's click.
        h.setLegendTicked = [this](int k, bool on) {
            // Setting a box to the value it already has runs no click. The fit counts rely on
            // this: a load into an unticked slot fits twice, a load into a ticked one once.
            if (ticked.at(static_cast<std::size_t>(k)) == on)
                return;
            ticked.at(static_cast<std::size_t>(k)) = on;
            panel.CkFb_Click();
        };
        h.enableLoadButton = [this](int k, bool on) { loadEnabled.at(static_cast<std::size_t>(k)) = on; };
        h.panelShown = [this] { return shown; };
        h.showPanel = [this](bool on) { shown = on; };
        // Keeps the visible frames in the order they were shown. A frame shown twice without being
        // hidden is listed twice, so an exact comparison also catches that.
        h.setFrameVisible = [this](const QString& f, bool on) {
            if (on)
                visibleFrames.push_back(f);
            else
                std::erase(visibleFrames, f);
        };
        h.setMenuChecked = [this](const QString& item, bool on) { marks.emplace_back(item, on); };
        h.CloseProcessPanels = [this] { ++closedPanels; };
        h.RefreshMenu = [this] { ++refreshes; };
        h.menu_ZoomFull_Click = [this] { ++fits; };
        // Acts as an Open flow that succeeded: the data path becomes the one the test prepared.
        h.menu_FileOpen = [this] {
            ++opens;
            dataPath = openedPath;
        };
        h.gDataPath = [this] { return dataPath; };
        // An empty queue means that the colour dialog was cancelled. The colour offered at the
        // start is recorded either way.
        h.chooseColour = [this](Colour initial) {
            initialColours.push_back(initial);
            std::optional<Colour> c = colourAnswers.empty() ? std::nullopt : colourAnswers.front();
            if (!colourAnswers.empty())
                colourAnswers.pop_front();
            return c;
        };
        h.paintSwatch = [this](int k, Colour c) { swatches.emplace_back(k, c); };
        h.ReDrawCurve = [this] { ++repaints; };
        return h;
    }

    // A saved run of technique 13 with n samples: channel k holds 1000k + i + 0.5.
    QString saveRun(const char* name, int n)
    {
        kvn::testing::Experiment x(13, n);
        const QString p = path(name);
        EXPECT_TRUE(SaveDataFile(p, x.in, x.state).ok());
        return p;
    }
    // Axis 0 is X, 1 is Y and any other value Y2. The length is cut to what the array holds, so a
    // slot that is too short fails the comparison instead of being read past its end.
    std::vector<float> slot(int k, int axis, int n) const
    {
        const auto& a = axis == 0 ? curves.X[k] : axis == 1 ? curves.Y[k] : curves.Y2[k];
        return {a.begin(), a.begin() + std::min<std::ptrdiff_t>(n, static_cast<std::ptrdiff_t>(a.size()))};
    }
    // The values saveRun is expected to store: channel 1 with 3 samples is 1000.5, 1001.5, 1002.5.
    // They differ between channels, so a column loaded into the wrong axis is noticed.
    static std::vector<float> channel(int k, int n)
    {
        std::vector<float> v;
        for (int i = 0; i < n; ++i)
            v.push_back(1000.0f * static_cast<float>(k) + static_cast<float>(i) + 0.5f);
        return v;
    }
    // Ends in a slash because the panel remembers its folder in that form.
    QString folder() const { return QDir(dir.path()).absolutePath() + QLatin1Char('/'); }

    RecordingChooser chooser;
    ScriptedMessages messages;
    CurveSlots curves;
    MemoState memos;
    std::array<QString, 9> caption, tip;
    std::array<bool, 9> ticked{};
    std::array<bool, 9> loadEnabled{true, true, true, true, true, true, true, true, true};
    std::vector<QString> visibleFrames;
    std::vector<std::pair<QString, bool>> marks;
    bool shown = false;
    int fits = 0, refreshes = 0, closedPanels = 0, opens = 0;
    QString dataPath, openedPath;
    std::deque<std::optional<Colour>> colourAnswers;
    std::vector<Colour> initialColours;
    std::vector<std::pair<int, Colour>> swatches;
    int repaints = 0;
    // Declared last, so everything its callbacks touch already exists when it is built and still
    // exists while it is destroyed.
    OverlayPanel panel{curves, memos, host()};
};

TEST_F(Panel, LoadingAnOverlayFillsItsSlotTicksItsBoxAndRefits)
{
    const QString file = saveRun("abc.kv8", 40);
    chooser.answers.push_back(file);
    panel.Cmd_LoadBack_Click(3);

    ASSERT_EQ(chooser.titles.size(), 1u);
    EXPECT_EQ(chooser.titles[0], overlay::kOverlayTitle);
    EXPECT_EQ(chooser.filters[0], QStringLiteral("(*.kv8)"));
    EXPECT_EQ(chooser.dirs[0], QString());
    // The text after the check is evaluated only when the check fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text.toStdString();
    EXPECT_EQ(caption[3], QStringLiteral("abc"));
    EXPECT_EQ(tip[3], file);
    EXPECT_EQ(panel.mLastOverlayDir, folder());
    EXPECT_EQ(curves.gSlotCount[3], 40);
    // The array has one element more than there are points, 41 for 40, so its size must not be
    // taken as the number of points; gSlotCount gives that.
    EXPECT_EQ(curves.X[3].size(), 41u);
    EXPECT_EQ(slot(3, 0, 40), channel(0, 40));
    EXPECT_EQ(slot(3, 1, 40), channel(1, 40));
    EXPECT_TRUE(ticked[3]);
    EXPECT_EQ(fits, 2); // the new tick, then the loader's own
    // Nothing of the other rows changed.
    EXPECT_EQ(curves.gSlotCount[2], 0);
    EXPECT_TRUE(caption[2].isEmpty());

    // Again into the ticked slot, a shorter run: the dialog starts in the last folder,
    // the tick stays and the view is fitted once.
    const QString shorter = saveRun("short.kv8", 12);
    chooser.answers.push_back(shorter);
    panel.Cmd_LoadBack_Click(3);
    EXPECT_EQ(chooser.dirs[1], folder());
    // The count has to drop from 40 to 12, or the tail of the longer run would still belong to the
    // curve.
    EXPECT_EQ(curves.gSlotCount[3], 12);
    EXPECT_EQ(caption[3], QStringLiteral("short"));
    EXPECT_EQ(fits, 3);
}

// Whatever goes wrong, the slot keeps the curve it had.
TEST_F(Panel, ALoadThatFailsKeepsTheSlotAsItWas)
{
    // A file that exists but cannot be parsed, to tell a format error from a missing file, which
    // is a separate case.
    QFile junk(path("junk.kv8"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("this is not a data file at all, only some text");
    junk.close();

    struct Case {
        const char* what;
        std::optional<QString> answer;
        bool dirMoves; // the chosen folder becomes the next dialog's
        std::size_t messages;
    };
    const Case cases[] = {
        {"cancelled", std::nullopt, false, 0},
        {"empty name", QString(), false, 0},
        {"not a data file", path("junk.kv8"), true, 1},
        {"missing file", path("none.kv8"), true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case begins with a good load into slot 5, so there is a curve, a caption and a tick
        // that the failing load could damage.
        chooser.answers.push_back(saveRun("first.kv8", 20));
        panel.Cmd_LoadBack_Click(5);
        ASSERT_EQ(curves.gSlotCount[5], 20);
        // A folder that no load here can produce, so both outcomes show: replaced once a file was
        // chosen, kept after a cancel or an empty name.
        panel.mLastOverlayDir = QStringLiteral("/elsewhere/");
        // Drops what the good load may have left, so only messages from the failing load are
        // counted.
        messages.shown.clear();
        const int fitsBefore = fits;

        chooser.answers.push_back(c.answer);
        panel.Cmd_LoadBack_Click(5);
        EXPECT_EQ(curves.gSlotCount[5], 20);
        EXPECT_EQ(slot(5, 1, 20), channel(1, 20));
        EXPECT_EQ(caption[5], QStringLiteral("first"));
        EXPECT_EQ(tip[5], path("first.kv8"));
        EXPECT_TRUE(ticked[5]);
        EXPECT_EQ(fits, fitsBefore);
        EXPECT_EQ(messages.shown.size(), c.messages);
        // The folder is taken from the chosen name even when the load then fails, so the next
        // dialog opens where the user last looked.
        EXPECT_EQ(panel.mLastOverlayDir, c.dirMoves ? folder() : QStringLiteral("/elsewhere/"));
    }
}

TEST_F(Panel, TheBlankSlotIsFilledWithoutCaptionTickOrRepaint)
{
    chooser.answers.push_back(saveRun("blank.kv8", 30));
    panel.Cmd_LoadBack_Click(kSlotBlank);
    EXPECT_EQ(chooser.titles.at(0), overlay::kBlankTitle);
    EXPECT_EQ(curves.gSlotCount[kSlotBlank], 30);
    EXPECT_EQ(slot(kSlotBlank, 1, 30), channel(1, 30));
    EXPECT_EQ(caption, (std::array<QString, 9>{}));
    // The initialiser sets element 0 and leaves the other eight false: only the main curve is
    // ticked, as before the load.
    EXPECT_EQ(ticked, (std::array<bool, 9>{true}));
    EXPECT_EQ(fits, 0);
    // Slots the panel does not know are left alone.
    chooser.answers.push_back(path("blank.kv8"));
    // The queued answer names a valid file, so a panel that did open a dialog for these slots
    // would load it; the title count staying at 1 shows that it did not ask.
    panel.Cmd_LoadBack_Click(9);
    panel.Cmd_LoadBack_Click(16);
    EXPECT_EQ(chooser.titles.size(), 1u);
}

TEST_F(Panel, RowZeroOpensTheMainCurveAndShowsItsTitle)
{
    // The old path differs from the new one, so the caption shows that the panel reads the path
    // after the Open flow and not before it.
    dataPath = QStringLiteral("/data/old.kv8");
    openedPath = QStringLiteral("/data/run7.kv8");
    panel.Cmd_LoadBack_Click(0);
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(caption[0], QStringLiteral("run7"));
    EXPECT_TRUE(chooser.titles.empty()); // the Open flow has its own dialog
    EXPECT_EQ(fits, 0);
}

TEST(LegendTitle, IsTheNameWithoutItsLastFourCharacters)
{
    // The folder part ends at the last slash or backslash, then four characters go whatever they
    // are: run.1.kv8 gives run.1, while a.kv is exactly four long and gives an empty title.
    const std::pair<const char*, const char*> cases[] = {
        {"D:\\data\\abc.kv8", "abc"}, {"/home/u/cv1.kv8", "cv1"}, {"abc.kv8", "abc"},
        {"D:\\data\\.kv8", ""},       {"D:\\d\\a.kv", ""},        {"/a.b/run.1.kv8", "run.1"},
    };
    for (const auto& [path, title] : cases)
        EXPECT_EQ(legendTitle(QString::fromUtf8(path)), QString::fromUtf8(title)) << path;
}

TEST_F(Panel, TheRightButtonDeletesAnOverlayOnlyWithPointsAndConsent)
{
    chooser.answers.push_back(saveRun("abc.kv8", 25));
    panel.Cmd_LoadBack_Click(4);
    memos.gMemo2Lines[4] = QStringLiteral("note of four");
    // The neighbour's note must survive the deletion of row 4.
    memos.gMemo2Lines[3] = QStringLiteral("note of three");

    // An empty slot and any other button ask nothing.
    panel.Cmd_LoadBack_MouseUp(5, 2);
    panel.Cmd_LoadBack_MouseUp(4, 1);
    panel.Cmd_LoadBack_MouseUp(4, 4);
    EXPECT_TRUE(messages.shown.empty());

    // Declining has to leave the count, tick and caption alone; the same click is then repeated
    // with consent.
    messages.answers.push_back(MsgAnswer::No);
    panel.Cmd_LoadBack_MouseUp(4, 2);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("本操作将删除 <叠加4> 曲线，是否执行？"));
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("删除叠加曲线"));
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Warning);
    EXPECT_EQ(curves.gSlotCount[4], 25);
    EXPECT_TRUE(ticked[4]);
    EXPECT_EQ(caption[4], QStringLiteral("abc"));

    const int fitsBefore = fits;
    messages.answers.push_back(MsgAnswer::Yes);
    panel.Cmd_LoadBack_MouseUp(4, 2);
    EXPECT_EQ(curves.gSlotCount[4], 0);
    // Clearing the tick runs the box's click through the host, and that is where the single extra
    // fit comes from.
    EXPECT_FALSE(ticked[4]);
    EXPECT_TRUE(caption[4].isEmpty());
    EXPECT_TRUE(tip[4].isEmpty());
    EXPECT_TRUE(memos.gMemo2Lines[4].isEmpty());
    EXPECT_EQ(memos.gMemo2Lines[3], QStringLiteral("note of three"));
    EXPECT_EQ(fits, fitsBefore + 1); // the untick refits to what is left
    // The arrays keep their values; the count alone empties the slot.
    EXPECT_EQ(slot(4, 1, 25), channel(1, 25));
    // Row 0 is the main curve and is never deleted.
    panel.Cmd_LoadBack_MouseUp(0, 2);
    // Still the two questions asked for row 4, so the click on row 0 did not even ask.
    EXPECT_EQ(messages.shown.size(), 2u);
}

TEST_F(Panel, OpeningAndClosingThePanel)
{
    // The panel starts hidden, so this call opens it. Technique 212 has a display frame of its
    // own, but opening shows none; it appears only on closing.
    panel.menu_BackAdd_Click(212);
    EXPECT_TRUE(shown);
    EXPECT_EQ(closedPanels, 1);
    EXPECT_EQ(marks, (std::vector<std::pair<QString, bool>>{{QStringLiteral("menu_PeakDisp"), false}}));
    EXPECT_TRUE(visibleFrames.empty());
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(fits, 1);

    // Closing shows the technique's display frame and closes no other panel.
    struct Case {
        std::int32_t technic;
        const char16_t* frame; // nullptr: none
    };
    const Case cases[] = {{212, u"Frame_电偶腐蚀"},     {131, u"Frame_Impedance"},  {132, u"Frame_阻抗电位"},
                          {133, u"Frame_阻抗时间"},     {172, u"Frame_电容频率"},   {153, u"Frame_恒流循环充放电"},
                          {161, u"Frame_恒流循环充放电"}, {11, nullptr},            {171, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.technic);
        // The handler toggles on this flag, so setting it makes every pass test the closing.
        shown = true;
        // Starts with two frames visible, one of them the frame wanted in the cases 212 and 131.
        // The exact comparison below then requires that frames of other techniques are hidden and
        // that the wanted one is listed once.
        visibleFrames = {QStringLiteral("Frame_Impedance"), QStringLiteral("Frame_电偶腐蚀")};
        const int closed = closedPanels;
        panel.menu_BackAdd_Click(c.technic);
        EXPECT_FALSE(shown);
        EXPECT_EQ(closedPanels, closed);
        EXPECT_EQ(visibleFrames, c.frame ? std::vector<QString>{QString::fromUtf16(c.frame)} : std::vector<QString>{});
    }

    // 161 loads no overlays; any other technique does.
    panel.menu_BackAdd_Click(161);
    EXPECT_EQ(loadEnabled, (std::array<bool, 9>{true, false, false, false, false, false, false, false, false}));
    panel.menu_BackAdd_Click(13);
    EXPECT_EQ(loadEnabled, (std::array<bool, 9>{true, true, true, true, true, true, true, true, true}));
}

TEST_F(Panel, ASwatchDoubleClickedTakesTheChosenColourAndACancelChangesNothing)
{
    // The dialog must be offered the slot's present colour, and a cancel must leave that colour in
    // place.
    const Colour before = curves.gSlotColor[2];
    colourAnswers.push_back(std::nullopt);
    panel.Pb_DblClick(2);
    EXPECT_EQ(initialColours, std::vector<Colour>{before});
    EXPECT_EQ(curves.gSlotColor[2], before);
    EXPECT_TRUE(swatches.empty());
    EXPECT_EQ(repaints, 0);

    const Colour green = rgbColour(0, 200, 0);
    colourAnswers.push_back(green);
    panel.Pb_DblClick(2);
    EXPECT_EQ(curves.gSlotColor[2], green);
    EXPECT_EQ(swatches, (std::vector<std::pair<int, Colour>>{{2, green}}));
    EXPECT_EQ(repaints, 1);
    // Only slot 2 was recoloured; its neighbour still has the default curve colour.
    EXPECT_EQ(curves.gSlotColor[1], gCurveColor()[1]);
    // Only the nine rows have swatches.
    panel.Pb_DblClick(9);
    EXPECT_EQ(initialColours.size(), 2u);
}

} // namespace
