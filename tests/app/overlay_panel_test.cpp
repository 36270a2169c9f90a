// The overlay panel of the running program: a cyclic voltammogram saved and loaded back
// as overlay 1 through its load button.

#include "plot/colors.h"
#include "plot/plot_state.h"
#include "program_rig.h"
#include "technique/technic_chooser_window.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>

using namespace kvn;
using namespace kvn::app;
using namespace kvn::app::test;

namespace {

struct OverlayRig : ProgramRig {
    OverlayRig() { FileChooser::setCurrent(&chooser); }
    ~OverlayRig() { FileChooser::setCurrent(nullptr); }

    QString path(const char* name) const { return home.filePath(QString::fromUtf8(name)); }
    QCheckBox* legend(int k) const { return qobject_cast<QCheckBox*>(w.control(QStringLiteral("CkFb"), k)); }
    QAbstractButton* load(int k) const
    {
        return qobject_cast<QAbstractButton*>(w.control(QStringLiteral("Cmd_LoadBack"), k));
    }
    bool panelShown() const { return !w.control(QStringLiteral("PicBackAdd"))->isHidden(); }
    bool toolPressed() const { return w.toolButton(30)->isChecked(); }
    // Pixels of the plot picture in the colour of curve slot k.
    int pixelsOfSlot(int k) const
    {
        const QImage& image = plot.surfaces().P1.image();
        const QRgb colour = toQRgb(plot.curveSlots().gSlotColor[static_cast<std::size_t>(k)]);
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += (image.pixel(x, y) & 0xFFFFFFu) == (colour & 0xFFFFFFu);
        return n;
    }

    void runCyclicVoltammogram()
    {
        withModal(QStringLiteral("menu_SetTech"), [](QWidget& ft) {
            auto* chooser = dynamic_cast<TechnicChooserWindow*>(&ft);
            ASSERT_NE(chooser, nullptr);
            chooser->option(13)->click();
            click(ft, "Com_Enter");
        });
        withModal(QStringLiteral("menu_SetPara"), [](QWidget& dialog) {
            for (const auto& [index, text] : {std::pair{1, "1"}, {5, "0.5"}, {6, "0.004"}, {7, "2"}})
                for (auto* box : dialog.findChildren<QLineEdit*>(QStringLiteral("T(%1)").arg(index))) {
                    box->setFocus();
                    box->selectAll();
                    box->insert(QString::fromLatin1(text));
                }
            click(dialog, "Cmd_Enter");
        });
        w.runMenuCommand(QStringLiteral("menu_Run"));
        ASSERT_TRUE(runToEnd());
        ASSERT_GT(gTechnicPara.plptwork, 100);
    }

    ScriptedFileChooser chooser;
};

TEST(ProgramOverlays, ASavedRunLoadsAsOverlayOneAndIsDrawn)
{
    OverlayRig p;
    p.runCyclicVoltammogram();
    const std::int32_t n = gTechnicPara.plptwork;
    p.chooser.answers.push_back(p.path("cv1.kv8"));
    p.w.runMenuCommand(QStringLiteral("menu_FileSaveAs"));
    ASSERT_TRUE(QFile::exists(p.path("cv1.kv8"))) << p.lastMessage();
    const std::size_t shown = p.messages.shown.size();

    // The tool-bar button opens the panel and stays pressed while it is open.
    ASSERT_FALSE(p.panelShown());
    p.w.tbToolBar_ButtonClick(QStringLiteral("叠加曲线"));
    ASSERT_TRUE(p.panelShown());
    EXPECT_TRUE(p.toolPressed());
    EXPECT_TRUE(p.w.menuAction(QStringLiteral("menu_BackAdd"))->isChecked());
    EXPECT_EQ(p.load(0)->text(), QStringLiteral("主曲线"));
    EXPECT_EQ(p.load(1)->text(), QStringLiteral("叠加1"));
    EXPECT_EQ(p.pixelsOfSlot(1), 0);

    p.chooser.answers.push_back(p.path("cv1.kv8"));
    p.load(1)->click();
    EXPECT_EQ(p.messages.shown.size(), shown) << p.lastMessage();
    EXPECT_EQ(p.plot.curveSlots().gSlotCount[1], n);
    EXPECT_TRUE(p.legend(1)->isChecked());
    EXPECT_EQ(p.legend(1)->text(), QStringLiteral("cv1"));
    EXPECT_EQ(p.legend(1)->toolTip(), p.path("cv1.kv8"));
    // The main curve unticked: what the plot shows in blue is the overlay alone.
    p.legend(0)->setChecked(false);
    EXPECT_GT(p.pixelsOfSlot(1), 50);
    EXPECT_EQ(p.pixelsOfSlot(0), 0);

    // Closed, the panel takes its overlays off the graph and keeps them.
    p.w.runMenuCommand(QStringLiteral("menu_BackAdd"));
    EXPECT_FALSE(p.panelShown());
    EXPECT_FALSE(p.toolPressed());
    EXPECT_EQ(p.pixelsOfSlot(1), 0);
    EXPECT_EQ(p.plot.curveSlots().gSlotCount[1], n);
    EXPECT_TRUE(p.legend(1)->isChecked());
}

} // namespace
