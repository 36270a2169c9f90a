/*
 * Shows or hides the anodic-limit controls of the test panel and lets the panel's frame follow.
 * Both limit functions end in setLimitShown, which calls updateTestPanelFrame after the change, so
 * the frame is judged by the new state.
 */
#include "app/main_test_panel.h"

#include "app/main_window.h"
#include "core/number_text.h"

#include <QLineEdit>

namespace kvn::app {

namespace {

const QString kFrame = QStringLiteral("Frame_Main");
const QString kGraphButton = QStringLiteral("Cmd_图形操作");
const QString kLimitBox = QStringLiteral("Text_阳极限流");
constexpr const char16_t* kLimitControls[] = {u"Label_阳极限流", u"Text_阳极限流", u"Cmd_更改阳极限流"};

void setLimitShown(MainWindow& f1, bool on)
{
    for (const char16_t* name : kLimitControls)
        if (QWidget* c = f1.control(QString::fromUtf16(name)))
            c->setVisible(on);
    updateTestPanelFrame(f1);
}

} // namespace

void updateTestPanelFrame(MainWindow& f1)
{
    QWidget* frame = f1.control(kFrame);
    if (!frame)
        return;
    bool any = false;
    // isHidden() reads a control's own setting. isVisible() would be false for every child of a
    // hidden frame, and the frame could never come back.
    for (QWidget* c : frame->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (c->objectName() != kGraphButton && !c->objectName().isEmpty() && !c->isHidden())
            any = true;
    frame->setVisible(any);
}

void showAnodicLimit(MainWindow& f1, float limit)
{
    if (auto* box = qobject_cast<QLineEdit*>(f1.control(kLimitBox)))
        box->setText(plainNumberText(limit));
    setLimitShown(f1, true);
}

void hideAnodicLimit(MainWindow& f1) { setLimitShown(f1, false); }

} // namespace kvn::app
