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

} // namespace
