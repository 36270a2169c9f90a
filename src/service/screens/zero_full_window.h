#pragma once

#include "service/screens/eeprom_image_tools.h"
#include "service/screens/zero_full_records.h"

#include <map>

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QVBoxLayout;

namespace kvn::service {

inline const QString kZeroFullWindow = QStringLiteral("FZeroFull");

// FZeroFull "零点满度配置": the factory console. Made once and hidden by Cmd_Exit.
class ZeroFullWindow : public QDialog {
public:
    ZeroFullWindow(EepromImageTools& tools, ZeroFullRecords& records, QWidget* parent = nullptr);

    // A group of another screen beside the console's own columns (the board test).
    void addBeside(QWidget* w);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showDumps();
    void showBoxes();

    EepromImageTools& mTools;
    ZeroFullRecords& mRecords;
    std::map<QString, QLineEdit*> mBoxes;
    QPlainTextEdit* mAee = nullptr;
    QPlainTextEdit* mYee = nullptr;
    QPlainTextEdit* mQqYee = nullptr;
    QScrollArea* mScroll = nullptr;
    QVBoxLayout* mBeside = nullptr;
};

} // namespace kvn::service
