#pragma once

// The one-shot operations of the processing menu over a curve and a blank slot of their own,
// with the spy of the main window's methods and a fake of the rest of the window.

#include "process_fixture.h"

#include "experiment/curve_slots.h"
#include "experiment/work_curves.h"
#include "process/curve_operations.h"

#include <functional>

namespace kvn::process::test {

struct FakeOperationsUi : CurveOperationsUi {
    bool cellAnswer = false;
    int cellShown = 0;
    std::function<void()> onLoadBlank; // what the user's file choice puts into slot 15
    int blankDialogs = 0;
    bool restoreEnabled = false;
    bool plain = false;
    QString technicName;

    bool cellDialogConfirmed() override
    {
        ++cellShown;
        return cellAnswer;
    }
    void loadBlankCurve() override
    {
        ++blankDialogs;
        if (onLoadBlank)
            onLoadBlank();
    }
    void setRestoreEnabled(bool on) override { restoreEnabled = on; }
    bool plainImpedanceMeans() const override { return plain; }
    void setTechnicName(const QString& caption) override { technicName = caption; }
};

struct OperationsRig {
    explicit OperationsRig(std::vector<float> y = {1, 2, 3}, std::int32_t technic = 13)
    {
        setCurve(std::move(y));
        para.plnumtechnic = technic;
        UserMessages::setCurrent(&messages);
    }
    ~OperationsRig() { UserMessages::setCurrent(nullptr); }

    // The main curve: X the index, Y as given, Y2 ten times Y; arrays ten samples longer.
    void setCurve(std::vector<float> y)
    {
        const std::size_t n = y.size();
        ReDimCurveArrays(work, static_cast<std::int32_t>(n));
        for (std::size_t i = 0; i < n; ++i) {
            work.gWorkX[i] = static_cast<float>(i);
            work.gWorkY[i] = y[i];
            work.gWorkY2[i] = 10 * y[i];
        }
        para.plptwork = static_cast<std::int32_t>(n);
    }
    void setBlank(const std::vector<float>& y, const std::vector<float>& y2)
    {
        curves.Y[kSlotBlank] = y;
        curves.Y2[kSlotBlank] = y2;
        curves.X[kSlotBlank].assign(y.size(), 0.0f);
        curves.gSlotCount[kSlotBlank] = static_cast<std::int32_t>(y.size());
    }
    std::vector<float> y() const { return {work.gWorkY.begin(), work.gWorkY.begin() + para.plptwork}; }
    std::vector<float> y2() const { return {work.gWorkY2.begin(), work.gWorkY2.begin() + para.plptwork}; }
    ProcessContext context()
    {
        return {{work.gWorkX, work.gWorkY, work.gWorkY2, para.plptwork}, para, mNeedSave, mDealling, mIntegralText, f1};
    }

    TechnicPara para;
    WorkCurves work;
    CurveSlots curves;
    QString gSingleCurveMode;
    bool mNeedSave = false;
    std::int16_t mDealling = 0;
    QString mIntegralText;
    SpyFacade f1;
    ScriptedMessages messages;
    FakeOperationsUi ui;
    CurveOperations ops{context(), {work, curves, gSingleCurveMode}, ui};
};

} // namespace kvn::process::test
