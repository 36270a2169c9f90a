#pragma once

#include "service/screens/eeprom_image_tools.h"
#include "service/screens/zero_full_records.h"

#include <map>

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;

namespace kvn::service {

inline const QString kZeroFullWindow = QStringLiteral("FZeroFull");

// FZeroFull "零点满度配置": the factory console. Made once and hidden by Cmd_Exit.
class ZeroFullWindow : public QDialog {
public:
    ZeroFullWindow(EepromImageTools& tools, ZeroFullRecords& records, QWidget* parent = nullptr);

private:
    void showDumps();
    void showBoxes();

    EepromImageTools& mTools;
    ZeroFullRecords& mRecords;
    std::map<QString, QLineEdit*> mBoxes;
    QPlainTextEdit* mAee = nullptr;
    QPlainTextEdit* mYee = nullptr;
    QPlainTextEdit* mQqYee = nullptr;
};

} // namespace kvn::service
