#pragma once

#include "datafile/text_export.h"

#include <QDialog>

#include <array>
#include <cstdint>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;

namespace kvn::app {

// frmExportTxt导出TXT, "导出文本文件": the head and the options of the sweep, impedance,
// fast-cycling and noise exports. Created once and only hidden after use, so every option
// keeps the state the user last gave it. Answers through Tag: "Ok" or "Cancel".
class ExportTextDialog : public QDialog {
public:
    explicit ExportTextDialog(QWidget* parent = nullptr);

    // Activate for the technique and its sample count, then modal; true when confirmed.
    bool showModal(std::int32_t technic, std::int32_t plptwork);
    // Shows the frames of the technique and resets the two sample numbers of 161.
    void activate(std::int32_t technic, std::int32_t plptwork);
    // The states of the controls, with gTxtExportMode as the last 确定 set it.
    TextExportOptions options() const;

    std::int16_t gTxtExportMode = 1;
    QString Tag;

    void reject() override; // Esc and the close box answer like 取消

private:
    QCheckBox* box(const char* name, const char* caption, bool ticked, QWidget* parent);
    void Command_Enter_Click();

    QGroupBox* mSweep = nullptr;
    QGroupBox* mImpedance = nullptr;
    QGroupBox* mCycling = nullptr;
    QGroupBox* mMeasured = nullptr; // Frame_时间电压电流
    QGroupBox* mNoise = nullptr;
    QCheckBox* mPhaseSign = nullptr;
    std::array<QRadioButton*, 2> mMode{};
    QLineEdit* mFirst = nullptr;
    QLineEdit* mLast = nullptr;
    QRadioButton* mSpectra = nullptr;
};

} // namespace kvn::app
