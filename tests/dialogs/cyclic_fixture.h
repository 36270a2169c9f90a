#pragma once

// A cyclic dialog (13 or 251) as menu_SetPara shows it, with a scripted user.

#include "dialog_fakes.h"
#include "dialogs/param_dialog_model.h"
#include "dialogs/voltammetry/lumi_cv_dialog.h"

#include <gtest/gtest.h>

#include <memory>

namespace kvn::test {

class CyclicDialogTest : public ::testing::Test {
protected:
    CyclicDialogTest(const dialogs::DialogDesc& desc, std::int32_t code) : mDesc(desc)
    {
        gTechnicPara.plnumtechnic = code;
        gRunCheckFlags = {};
    }
    void SetUp() override { open(); }

    // A new dialog object; with `factory` the set is the factory example again.
    void open(bool factory = false)
    {
        if (factory)
            gParaState = ParaNotLoaded;
        hidden = 0;
        model = std::make_unique<dialogs::ParamDialogModel>(mDesc, host);
        model->onHide = [this] { ++hidden; };
        model->onFocus = [this](const QString& name) { focus = name; };
        model->activate();
        world.messages.shown.clear();
    }

    // Types into a field and leaves it.
    void enter(dialogs::FieldIndex i, const QString& text)
    {
        model->setFieldText(i, text);
        model->lostFocus(i);
    }
    void tick(const char* box, bool on) { model->setChecked(QString::fromUtf8(box), on); }
    bool ticked(const char* box) const { return model->checked(QString::fromUtf8(box)); }
    QStringList said()
    {
        QStringList t = world.texts();
        world.messages.shown.clear();
        return t;
    }
    QString titleOfLast() const
    {
        return world.messages.shown.empty() ? QString() : world.messages.shown.back().title;
    }

    DialogWorld world;
    FakeDialogHost host;
    std::unique_ptr<dialogs::ParamDialogModel> model;
    int hidden = 0;
    QString focus;

private:
    const dialogs::DialogDesc& mDesc;
};

} // namespace kvn::test
