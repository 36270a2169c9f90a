#pragma once

// One parameter dialog, loaded and activated as menu_SetPara shows it, with clean
// process-wide state and a scripted user.

#include "dialog_fakes.h"
#include "dialogs/param_dialog_model.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kvn::test {

struct OpenedDialog {
    DialogWorld world;
    FakeDialogHost host;
    std::unique_ptr<dialogs::ParamDialogModel> model;
    int hidden = 0;
    QString focus; // where the focus went last
    std::vector<QString> focused;

    // Opening messages are cleared unless a test looks at what the opening itself says.
    OpenedDialog(const dialogs::DialogDesc& desc, std::int32_t code, bool e2Module = false,
                 bool keepOpeningMessages = false)
    {
        if (e2Module)
            host.e2 = dialogs::kHasE2Module;
        gTechnicPara.plnumtechnic = code;
        model = std::make_unique<dialogs::ParamDialogModel>(desc, host);
        model->onHide = [this] { ++hidden; };
        model->onFocus = [this](const QString& name) {
            focus = name;
            focused.push_back(name);
        };
        model->activate();
        if (!keepOpeningMessages)
            world.messages.shown.clear();
    }

    void set(dialogs::FieldIndex i, const char* text) { model->setFieldText(i, QString::fromUtf8(text)); }
    // Typing into a box by its name.
    void set(const char* box, const char* text)
    {
        const QString name = QString::fromUtf8(box);
        for (const dialogs::FieldDesc& f : model->desc().fields)
            if (dialogs::fieldName(f) == name) {
                model->setFieldText(f.index, QString::fromUtf8(text));
                return;
            }
        ADD_FAILURE() << "no field " << box;
    }
    QString text(const char* box) const { return model->text(QString::fromUtf8(box)); }
    std::uint32_t color(const char* box) const { return model->control(QString::fromUtf8(box)).color; }

    // 确定: true when the dialog accepted and closed.
    bool ok()
    {
        const int before = hidden;
        model->click(QStringLiteral("Cmd_Enter"));
        return hidden > before;
    }
    QStringList messages() const { return world.texts(); }
    QString lastMessage() const
    {
        return world.messages.shown.empty() ? QString() : world.messages.shown.back().text;
    }
};

} // namespace kvn::test
