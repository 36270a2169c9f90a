/*
 * Checks the impedance calibration buttons, the login box and the forms around them without an
 * instrument. A button press combines its table row, the instrument version and the series box,
 * then either shows a refusal or writes a measuring plan into the reference, the technique
 * parameters, the setup globals and two global band arrays. The forms reach the outside through
 * host callbacks, which the tests replace with flags and counters. Messages go to a scripted
 * receiver that is installed globally, so it has to exist before the code under test shows
 * anything.
 */
#include "service/screens/impedance_calibration.h"

#include "core/user_messages.h"
#include "experiment/config_values.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace kvn::service {
namespace {

using R = CalibReference;

// Owns the objects that CalibrationTargets refers to. A press writes through those references, so
// the result of targets() must not outlive this object.
struct Targets {
    ImpedanceReference ref;
    TechnicPara para;
    setup::SetupGlobals globals;
    std::int32_t paraState = 0;
    CalibrationTargets targets() { return {ref, para, globals, paraState}; }
};

// Receives the program's messages for as long as it lives. The destructor sets the receiver to
// null rather than back to an earlier one, so two of these must not overlap.
struct Messages {
    ScriptedMessages messages;
    Messages() { UserMessages::setCurrent(&messages); }
    ~Messages() { UserMessages::setCurrent(nullptr); }
    std::vector<QString> texts() const
    {
        std::vector<QString> t;
        for (const auto& s : messages.shown)
            t.push_back(s.text);
        return t;
    }
};

// Relies on the table having its rows in the order of the CalibReference values.
const CalibButtonRow& rowOf(R r) { return calibButtonTable()[static_cast<int>(r)]; }

TEST(CalibButtons, LetterAndSeriesBoxGiveTheRefusalOrThePlan)
{
    enum Plan { Refused, Own, Common };
    // Version 4 refuses R20 and R5 with the series box ticked, and R3 and R0 altogether; version 5
    // runs R3 and R0 just with the box ticked. Own is the longer plan of R1000, ending at
    // frequency 10, and Common ends at 1000. The refusal pointer is null for the cases that run
    // and is dereferenced for refused ones alone.
    struct Case {
        R button;
        int version;
        bool ticked;
        Plan plan;
        const QString* refusal;
        float iaScale;
        std::int32_t seriesOn;
        bool lowZ;
    } cases[] = {
        {R::R1000, 4, true, Own, nullptr, 0.00002f, 0, false},
        {R::R1000, 5, false, Own, nullptr, 0.00002f, 0, false},
        {R::R100, 4, true, Common, nullptr, 0.0002f, 0, false},
        {R::R100, 5, false, Common, nullptr, 0.0002f, 0, false},
        {R::R20, 4, true, Refused, &kRefusedSeriesOnOld, 0, 0, true},
        {R::R20, 4, false, Common, nullptr, 0.001f, 0, true},
        {R::R20, 5, true, Common, nullptr, 0.0002f, -1, false},
        {R::R20, 5, false, Common, nullptr, 0.001f, 0, true},
        {R::R5, 4, true, Refused, &kRefusedSeriesOnOld, 0, 0, true},
        {R::R5, 4, false, Common, nullptr, 0.005f, 0, true},
        {R::R5, 5, true, Common, nullptr, 0.0002f, -1, false},
        {R::R5, 5, false, Common, nullptr, 0.005f, 0, true},
        {R::R3, 4, true, Refused, &kRefusedOldModel, 0, 0, true},
        {R::R3, 5, false, Refused, &kRefusedNeedsSeries, 0, 0, true},
        {R::R3, 5, true, Common, nullptr, 0.0002f, -1, false},
        {R::R0, 4, false, Refused, &kRefusedOldModel, 0, 0, true},
        {R::R0, 5, false, Refused, &kRefusedNeedsSeries, 0, 0, true},
        {R::R0, 5, true, Common, nullptr, 0.0002f, -1, false},
    };
    for (const Case& c : cases) {
        const CalibButtonRow& row = rowOf(c.button);
        SCOPED_TRACE(row.objectName().toStdString() + " letter " + std::to_string(c.version) +
                     (c.ticked ? " ticked" : " unticked"));
        Messages m;
        // R20 starts with the expected value, the others with the opposite, so for those the press
        // has to write it.
        Targets t;
        // What an earlier run left: the run must not inherit it.
        t.globals.gImpeLowZRange = c.button == R::R20 ? c.lowZ : !c.lowZ;
        // Starts as on, so a run without the series resistor must reset it to 0.
        t.globals.gSeries100ROn = -1;
        t.para.piIaScale = 1;
        // 0.7 and 0.3 are marks: a table that still holds them was not refilled.
        t.ref.mod(c.button).fill(0.7f);
        t.ref.pha(c.button).fill(0.3f);
        // 3 marks the band entries a plan leaves alone; it reappears in the expected arrays below.
        gAcBandPoints.fill(3);
        gAcBandCycles.fill(3);
        const CalibButtonResult r = pressCalibButton(row, c.version, c.ticked, t.targets());
        // Whatever follows, the reference is the button's.
        EXPECT_EQ(t.ref.gCalibRefOhm, kCalibReferenceRows[static_cast<int>(c.button)].ohm);
        EXPECT_EQ(t.globals.gImpeLowZRange, c.lowZ);
        // A refusal comes after the reference and the low range flag were set, but before the
        // parameters, tables and bands are touched.
        if (c.plan == Refused) {
            EXPECT_FALSE(r.run);
            EXPECT_EQ(m.texts(), std::vector<QString>{*c.refusal});
            EXPECT_EQ(t.paraState, 0);
            EXPECT_EQ(t.para.NumDispMode, 0);
            EXPECT_EQ(t.ref.pha(c.button)[0], 0.3f) << "a refused button keeps the tables";
            EXPECT_EQ(gAcBandPoints[9], 3);
            continue;
        }
        EXPECT_TRUE(r.run);
        EXPECT_TRUE(m.texts().empty());
        EXPECT_FLOAT_EQ(t.para.piIaScale, c.iaScale);
        EXPECT_EQ(t.globals.gSeries100ROn, c.seriesOn);
        EXPECT_EQ(t.para.NumDispMode, 7);
        EXPECT_EQ(t.para.plNumXdirection, 1);
        EXPECT_EQ(t.para.plNumydirection, 1);
        EXPECT_EQ(t.paraState, 2);
        EXPECT_FLOAT_EQ(t.para.FreqInit, 1390000);
        EXPECT_FLOAT_EQ(t.para.FreqFinal, c.plan == Own ? 10 : 1000);
        // The rms value of a sine with peak 0.01, about 0.00707.
        EXPECT_FLOAT_EQ(t.para.piEvAmplitude, static_cast<float>(0.01 / std::sqrt(2.0)));
        // The own plan sets entries 7 to 11 and the common one entries 9 to 11; the 3s around them
        // are the filling from above.
        const std::array<std::int32_t, 15> ownPoints{3, 3, 3, 3, 3, 3, 3, 24, 24, 24, 12, 12, 3, 3, 3};
        const std::array<std::int32_t, 15> ownCycles{3, 3, 3, 3, 3, 3, 3, 20, 20, 100, 300, 400, 3, 3, 3};
        const std::array<std::int32_t, 15> points{3, 3, 3, 3, 3, 3, 3, 3, 3, 12, 12, 12, 3, 3, 3};
        const std::array<std::int32_t, 15> cycles{3, 3, 3, 3, 3, 3, 3, 3, 3, 100, 300, 400, 3, 3, 3};
        EXPECT_EQ(gAcBandPoints, c.plan == Own ? ownPoints : points);
        EXPECT_EQ(gAcBandCycles, c.plan == Own ? ownCycles : cycles);
        // R1000 refills its modulus with 0.5 and R100 with 1, while the smaller references keep
        // the 0.7 from above. The phase is zeroed for all of them.
        const float modulus = c.button == R::R1000 ? 0.5f : c.button == R::R100 ? 1.0f : 0.7f;
        EXPECT_EQ(t.ref.mod(c.button)[200], modulus);
        EXPECT_EQ(t.ref.pha(c.button)[200], 0.0f);
    }
    // These arrays are global and outlive the test, so they are put back to zero for the tests
    // that follow.
    gAcBandPoints.fill(0);
    gAcBandCycles.fill(0);
}

TEST(CalibButtons, TheSmallerReferencesWaitForTheThousandOhmFlag)
{
    // Bit 0x80 marks the 1000 reference as done and also enables 100, 20 and 5; 3 and 0 are
    // enabled in each case. Done and enabled are independent: with 0x3E the middle three show as
    // done though disabled. Bit 0x08 belongs to 100, the one reference not done with 0xB6.
    struct Case {
        std::uint8_t flags;
        std::array<bool, 6> enabled, done; // 1000, 100, 20, 5, 3, 0
    } cases[] = {
        {0x00, {1, 0, 0, 0, 1, 1}, {0, 0, 0, 0, 0, 0}},
        {0x80, {1, 1, 1, 1, 1, 1}, {1, 0, 0, 0, 0, 0}},
        {0x8E, {1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 0, 0}},
        {0xB6, {1, 1, 1, 1, 1, 1}, {1, 0, 1, 1, 1, 1}},
        {0x3E, {1, 0, 0, 0, 1, 1}, {0, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        const auto looks = calibButtonLooks(c.flags);
        for (int k = 0; k < kCalibReferences; ++k) {
            EXPECT_EQ(looks[k].enabled, c.enabled[k]) << int(c.flags) << " " << k;
            EXPECT_EQ(looks[k].done, c.done[k]) << int(c.flags) << " " << k;
        }
    }
}

TEST(Login, TheCodeIsComparedUpperCasedAndAWrongOneSaysSo)
{
    Messages m;
    LoginForm f;
    for (const char* typed : {"qoz", "QOZ", "Qoz"}) {
        f.Form_Load();
        f.txtPassword = QString::fromLatin1(typed);
        f.cmdOK_Click();
        EXPECT_EQ(f.tag, QStringLiteral("OK")) << typed;
    }
    for (const char* typed : {"", "qo", "qozz", "6083"}) {
        f.Form_Load();
        f.txtPassword = QString::fromLatin1(typed);
        f.cmdOK_Click();
        EXPECT_EQ(f.tag, QString()) << typed;
    }
    // One message for each of the four wrong entries and none for the three accepted ones.
    ASSERT_EQ(m.messages.shown.size(), 4u);
    EXPECT_EQ(m.messages.shown[0].text, kLoginWrong);
    EXPECT_EQ(m.messages.shown[0].title, kLoginTitle);
    // Another code from the settings replaces the default.
    f.accessCode = QStringLiteral("ABC");
    f.txtPassword = QStringLiteral("qoz");
    // Form_Load is not called before this try, so the tag is emptied by hand.
    f.tag.clear();
    f.cmdOK_Click();
    EXPECT_EQ(f.tag, QString());
}

// forms is declared last because it is built from the targets, the choice and the host callbacks.
// The callbacks read loggedIn, connected and path when called, so a test can change these between
// clicks.
struct HighSet : ::testing::Test {
    Messages m;
    Targets t;
    QString choice = cfg::kImpeRefUser;
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("KVN7ImpeRefTable_2026123107_UserV30.cfg"));
    bool loggedIn = true;
    bool connected = true;
    int logins = 0, saves = 0, unread = 0;
    ImpedanceCalibrationForms forms{t.targets(), choice, host()};

    ImpedanceCalibrationHost host()
    {
        ImpedanceCalibrationHost h;
        // Counts the request before answering, so refused logins are included.
        h.login = [this] {
            ++logins;
            return loggedIn;
        };
        // An empty optional stands for an instrument that is not connected.
        h.MakeImpeRefFileName = [this]() -> std::optional<QString> {
            return connected ? std::optional(path) : std::nullopt;
        };
        h.SaveConfigFile = [this] { ++saves; };
        h.markReferenceUnread = [this] { ++unread; };
        return h;
    }
    // Returns void because ASSERT_TRUE leaves the function with a plain return. A failure
    // therefore ends this helper, not the test calling it.
    void makeFile()
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(2048, '\0'));
    }
};

TEST_F(HighSet, DeletingTheUserFileAsksForTheCodeThenTheInstrumentThenTheFile)
{
    // Each of the first three cases stops one step later: at the code, the instrument, the file. A
    // wrong code adds no message here, and the question with the full path appears once all three
    // are passed.
    struct Case {
        const char* name;
        bool loggedIn, connected, file;
        std::optional<MsgAnswer> answer;
        std::vector<QString> shown;
        bool remains;
    } cases[] = {
        {"wrong code", false, true, true, {}, {}, true},
        {"not connected", true, false, true, {}, {kRefNotConnected}, true},
        {"no file", true, true, false, {}, {kRefFileMissing}, false},
        {"yes", true, true, true, MsgAnswer::Yes, {QStringLiteral("已找到文件：") + path + QStringLiteral("，是否删除？")}, false},
        {"no", true, true, true, MsgAnswer::No, {QStringLiteral("已找到文件：") + path + QStringLiteral("，是否删除？")}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have left its file, so each one starts without any.
        QFile::remove(path);
        if (c.file)
            makeFile();
        loggedIn = c.loggedIn;
        connected = c.connected;
        m.messages.shown.clear();
        // Queued just for the cases that reach the question; an unused answer would be left for a
        // later one.
        if (c.answer)
            m.messages.answers.push_back(*c.answer);
        forms.Cmd_KillDiskRefTable_Click();
        EXPECT_EQ(m.texts(), c.shown);
        EXPECT_EQ(QFile::exists(path), c.remains);
        if (c.answer) {
            ASSERT_EQ(m.messages.shown.size(), 1u);
            EXPECT_EQ(m.messages.shown[0].title, kDeleteTitle);
            EXPECT_EQ(m.messages.shown[0].buttons, MsgButtons::YesNo);
        }
    }
    // One login for each of the five cases, also where no file or instrument was found.
    EXPECT_EQ(logins, 5);
}

TEST_F(HighSet, ExitStoresTheFactoryChoiceWhateverIsSelectedAndMarksTheReferenceUnread)
{
    forms.FHighSet_Activate();
    // The choice starts as the user's, so the change to the factory one on exit is visible.
    EXPECT_FALSE(forms.Option_ImpeRefDefault);
    forms.Cmd_Enter_Click();
    EXPECT_EQ(choice, cfg::kImpeRefFactory);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(unread, 1);
    // Activating again reloads the option from the stored choice.
    forms.FHighSet_Activate();
    EXPECT_TRUE(forms.Option_ImpeRefDefault);
}

TEST_F(HighSet, TheCalibrationDialogsAnswerBecomesTheMenusTag)
{
    // "Run" comes first on purpose of order: the empty tags after it show that a cancelled or
    // unanswered dialog clears the earlier tag.
    for (const auto& [answer, tag] : {std::pair{"Run", "RunCalibrate131"}, {"Cancel", ""}, {"", ""}}) {
        forms.host.showCalibrationDialog = [a = QString::fromLatin1(answer)] { return a; };
        forms.Cmd_Calibrate131_Click();
        EXPECT_EQ(forms.highSetTag, QString::fromLatin1(tag)) << answer;
    }
}

} // namespace
} // namespace kvn::service
