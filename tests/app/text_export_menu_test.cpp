// 导出数据文本(.txt)... on the running program: a short cyclic voltammogram exported through
// the options dialog and the save dialog, and a cancelled dialog that writes nothing.

#include "app/technique_wiring.h"
#include "core/gbk.h"
#include "core/number_text.h"
#include "plot/plot_state.h"
#include "program_rig.h"
#include "technique/parameter_panel.h"
#include "technique/technic_chooser_window.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

#include <cmath>

using namespace kvn;
using namespace kvn::app;
using namespace kvn::app::test;

namespace {

struct ExportRig : ProgramRig {
    ExportRig() { FileChooser::setCurrent(&chooser); }
    ~ExportRig() { FileChooser::setCurrent(nullptr); }

    QStringList fileLines(const QString& path) const
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {QStringLiteral("<none>")};
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        QStringList l = fromGbk(bytes).split(QStringLiteral("\r\n"));
        l.removeLast();
        return l;
    }

    ScriptedFileChooser chooser;
};

TEST(ProgramTextExport, CyclicVoltammogramThroughTheMenu)
{
    ExportRig p;
    p.runCyclicVoltammogram();
    const QString target = p.home.filePath(QStringLiteral("cv.txt"));
    p.chooser.answers.push_back(p.home.filePath(QStringLiteral("cv.dat")));
    p.withModal(QStringLiteral("menu_SaveText"), [](QWidget& dialog) {
        EXPECT_EQ(dialog.objectName(), QStringLiteral("frmExportTxt导出TXT"));
        auto* sweep = dialog.findChild<QGroupBox*>(QStringLiteral("Frame_线性扫描"));
        auto* impedance = dialog.findChild<QGroupBox*>(QStringLiteral("Frame_交流阻抗"));
        ASSERT_TRUE(sweep && impedance);
        EXPECT_FALSE(sweep->isHidden());
        EXPECT_TRUE(impedance->isHidden());
        dialog.findChild<QCheckBox*>(QStringLiteral("Check_时间"))->setChecked(true);
        click(dialog, "Command_Enter");
    });
    EXPECT_EQ(p.chooser.calls, 1);
    const QStringList lines = p.fileLines(target);
    ASSERT_GT(lines.size(), 8) << lines.value(0).toStdString();
    const ParameterPanel& panel = p.program.technique().panel();
    EXPECT_EQ(lines[0], panel.mTechnicName);
    const int table = static_cast<int>(lines.indexOf(QStringLiteral("样点数据表：")));
    ASSERT_GT(table, 0);
    EXPECT_EQ(lines[table + 2], QStringLiteral("序号         时间(S)        电位(V)        电流(A)"));
    EXPECT_EQ(lines[table + 3], QString());
    EXPECT_EQ(lines[table + 4], QString());

    // One row per sample after the lead-in, numbered and timed from 0.
    const TechnicPara& ran = gTechnicPara;
    const std::int32_t start = ran.NumCareStart == 1 ? p.plot.state().mLeadInPoints : 0;
    const QStringList rows = lines.mid(table + 5);
    ASSERT_EQ(rows.size(), ran.plptwork - start);
    const auto& work = p.exp().work;
    const auto row = [&](std::int32_t k, const QString& time) {
        const auto i = static_cast<std::size_t>(k + start);
        QString line = plainNumberText(k).leftJustified(14, QLatin1Char(' '));
        line += time.leftJustified(14, QLatin1Char(' '));
        line += formatPicture(work.gWorkX[i], QStringLiteral("0.000###")).leftJustified(14, QLatin1Char(' '));
        return line + formatPicture(work.gWorkY[i], QStringLiteral("0.000000E-0"));
    };
    EXPECT_EQ(rows.first(), row(0, QStringLiteral("0.000")));
    // 4 mV at 0.5 V/s: 8 ms a sample.
    EXPECT_EQ(rows[1], row(1, QStringLiteral("0.008")));
    const std::int32_t last = ran.plptwork - start - 1;
    EXPECT_EQ(rows.last(), row(last, formatPicture(last * 0.008, QStringLiteral("0.000###"))));

    // Cancelled: the save dialog is not shown and the file stays as it was.
    QFile::remove(target);
    p.withModal(QStringLiteral("menu_SaveText"), [](QWidget& dialog) {
        // The box keeps the state it was last given.
        EXPECT_TRUE(dialog.findChild<QCheckBox*>(QStringLiteral("Check_时间"))->isChecked());
        click(dialog, "Command_Cancel");
    });
    EXPECT_EQ(p.chooser.calls, 1);
    EXPECT_FALSE(QFile::exists(target));
}

// A noise record of 1000 samples at 10 ms with a sine of 2 uA peak at bin 37 of 512 in the
// current: the spectra rows are the transform of its first 512 samples, and the graph holds
// the same spectra afterwards.
TEST(ProgramTextExport, NoiseSpectraOfAnElectrochemicalNoiseCurve)
{
    ExportRig p;
    TechnicPara& para = gTechnicPara;
    para.plnumtechnic = 212;
    para.piperiodP = 0.01f;
    para.plptwork = 1000;
    auto& w = p.exp().work;
    w.gWorkX.assign(1001, 0.0f);
    w.gWorkY.assign(1001, 0.0f);
    w.gWorkY2.assign(1001, 0.0f);
    for (int k = 0; k < 1000; ++k) {
        const auto i = static_cast<std::size_t>(k);
        w.gWorkX[i] = 0.01f * static_cast<float>(k);
        w.gWorkY[i] = 0.25f;
        w.gWorkY2[i] = static_cast<float>(2e-6 * std::sin(2 * M_PI * 37 * k / 512.0));
    }
    const QString target = p.home.filePath(QStringLiteral("noise.txt"));
    p.plot.inputs().noise.m始显谱 = 0;
    p.chooser.answers.push_back(target);
    p.withModal(QStringLiteral("menu_SaveText"), [](QWidget& dialog) {
        auto* spectra = dialog.findChild<QRadioButton*>(QStringLiteral("Option_电化学噪声频谱"));
        ASSERT_NE(spectra, nullptr);
        spectra->setChecked(true);
        click(dialog, "Command_Enter");
    });
    const QStringList lines = p.fileLines(target);
    // Numbered rows of the bins: frequency, the current's and the voltage's two-sided
    // spectrum, then (below N/2) the rms and density columns.
    QStringList rows;
    for (const QString& l : lines)
        if (!l.isEmpty() && l.front().isDigit())
            rows << l;
    ASSERT_EQ(rows.size(), 512) << lines.value(0).toStdString();
    auto fields = [&](int bin) { return rows[bin].split(QLatin1Char(' '), Qt::SkipEmptyParts); };
    const QStringList dc = fields(0), peak = fields(37), beside = fields(38);
    ASSERT_GE(peak.size(), 8);
    EXPECT_NEAR(peak[1].toDouble(), 37 / (0.01 * 512), 1e-4);
    EXPECT_NEAR(peak[2].toDouble(), 1e-6, 1e-11);               // a/2
    EXPECT_NEAR(peak[4].toDouble(), 0.70710678 * 2e-6, 1e-11); // rms
    EXPECT_NEAR(beside[2].toDouble(), 0, 1e-11);
    EXPECT_NEAR(dc[3].toDouble(), 0.25, 1e-6); // the voltage's mean in its DC bin
    EXPECT_EQ(fields(300).size(), 4u);        // above N/2 only the two-sided columns
    EXPECT_EQ(p.plot.inputs().noise.count(), 512);
    ASSERT_NE(p.plot.inputs().noise.gNoiseAmpE, nullptr);
    EXPECT_NEAR((*p.plot.inputs().noise.gNoiseAmpE)[37], 1e-6, 1e-11);
    // The noise view's computation also sets the first bin from its DC box, unticked as
    // the view is designed.
    EXPECT_EQ(p.plot.inputs().noise.m始显谱, 1);
}

} // namespace
