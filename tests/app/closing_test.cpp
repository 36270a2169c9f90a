/*
 * Checks the two decisions made when the program closes, without a main window or an instrument.
 * formQueryUnload gets a RunState, scripted message answers and a set of callbacks, and returns
 * true when the close is refused. Its save step is itself a callback, so askSaveData is tested
 * separately, with its own answers and a stand-alone save function. Both table tests build fresh
 * state for each row, so no answer or flag carries over to the next.
 */
#include "app/closing.h"
#include "core/user_messages.h"

#include <QStringList>

#include <optional>

#include <gtest/gtest.h>

using namespace kvn;
using namespace kvn::app;

namespace {

// Turns each callback into a line of text, so one list comparison covers which services were
// called, with what arguments and in what order. The lambdas capture this, so the Recorder must
// outlive the services it hands out.
struct Recorder {
    QStringList events;
    QString saveAnswer;
    CloseServices services()
    {
        CloseServices s;
        s.SendRunState = [this](std::uint8_t v) { events << QStringLiteral("RunState %1").arg(v); };
        s.WaitTicks = [this](std::int16_t n) { events << QStringLiteral("Wait %1").arg(n); };
        s.DisplayLogLine = [this](const QString& t) { events << "Log " + t; };
        s.ResetABoard = [this] { events << "ResetABoard"; };
        s.AskSaveData = [this] {
            events << "AskSaveData";
            return saveAnswer;
        };
        return s;
    }
};

} // namespace

TEST(Closing, TheRunningQuestionAndTheSavePromptDecideInTheirOrder)
{
    const QStringList stop = {"RunState 0", "Wait 2", "Log 电极断开", "ResetABoard"};
    // An empty answer means no question is expected. Answering No refuses the close before
    // anything is called, so the run goes on. Yes followed by "Cancel" at the save prompt also
    // refuses it, but by then the four stop steps have been carried out.
    const struct {
        bool running;
        std::optional<MsgAnswer> answer;
        QString save;
        bool refused;
        QStringList events;
    } cases[] = {
        {true, MsgAnswer::No, "", true, {}},
        {true, MsgAnswer::Yes, "Cancel", true, stop + QStringList{"AskSaveData"}},
        {true, MsgAnswer::Yes, "No", false, stop + QStringList{"AskSaveData"}},
        {false, std::nullopt, "", false, {"AskSaveData"}},
        {false, std::nullopt, "Cancel", true, {"AskSaveData"}},
        {false, std::nullopt, "Yes", false, {"AskSaveData"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.events.join('|').toStdString() + " / " + c.save.toStdString());
        RunState run;
        run.f_Running = c.running;
        ScriptedMessages messages;
        if (c.answer)
            messages.answers = {*c.answer};
        Recorder r;
        r.saveAnswer = c.save;
        EXPECT_EQ(formQueryUnload(run, messages, r.services()), c.refused);
        EXPECT_EQ(r.events, c.events);
        EXPECT_EQ(messages.shown.size(), c.running ? 1u : 0u);
        EXPECT_TRUE(run.f_Running == c.running); // the flags stay: the process ends next
    }
}

TEST(Closing, WithoutAnInstrumentTheStopGoesNowhereAndTheCloseGoesOn)
{
    // The callbacks are all left unset here, so formQueryUnload has to pass over each one instead
    // of calling it. With no save prompt to cancel, Yes to the running question is enough to let
    // the close go on.
    RunState run;
    run.f_Running = true;
    ScriptedMessages messages;
    messages.answers = {MsgAnswer::Yes};
    EXPECT_FALSE(formQueryUnload(run, messages, CloseServices{}));
}

TEST(Closing, TheSavePromptSavesDropsOrKeepsAsAnswered)
{
    // stillUnsaved is mNeedSave afterwards. Yes clears it only if the save went through: "Saved"
    // gives "Yes" and false, while a cancelled save gives "Cancel" and leaves it true. No clears
    // it as well, since the data is given up.
    const struct {
        bool needSave, engineering;
        std::optional<MsgAnswer> answer;
        std::optional<QString> saveResult; // nullopt: no save dialog yet
        QString result;
        bool stillUnsaved;
        int asked;
    } cases[] = {
        {false, false, std::nullopt, "Saved", "", false, 0},
        {true, true, std::nullopt, "Saved", "", true, 0}, // the engineering button is shown
        {true, false, MsgAnswer::Yes, "Saved", "Yes", false, 1},
        {true, false, MsgAnswer::Yes, "Cancel", "Cancel", true, 1},
        {true, false, MsgAnswer::Yes, std::nullopt, "Cancel", true, 1},
        {true, false, MsgAnswer::No, "Saved", "No", false, 1},
        {true, false, MsgAnswer::Cancel, "Saved", "Cancel", true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result.toStdString());
        RunState run;
        run.mNeedSave = c.needSave;
        ScriptedMessages messages;
        if (c.answer)
            messages.answers = {*c.answer};
        // Stays an empty function when the row has no save result. Yes must then come back as
        // "Cancel" with the data still marked unsaved, so that closing cannot lose it.
        std::function<QString()> saveAs;
        if (c.saveResult)
            saveAs = [&] { return *c.saveResult; };
        EXPECT_EQ(askSaveData(run, c.engineering, messages, saveAs), c.result);
        EXPECT_EQ(run.mNeedSave, c.stillUnsaved);
        // Fatal on purpose: shown[0] is read next and must exist.
        ASSERT_EQ(static_cast<int>(messages.shown.size()), c.asked);
        if (c.asked) {
            EXPECT_EQ(messages.shown[0].text, "数据已改变，是否存盘？");
            EXPECT_EQ(messages.shown[0].title, "数据尚未存盘！");
            EXPECT_EQ(messages.shown[0].buttons, MsgButtons::YesNoCancel);
        }
    }
}
