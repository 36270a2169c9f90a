#pragma once

#include "service/screens/eeprom_image_tools.h"

#include <QDialog>

class QPlainTextEdit;

namespace kvn::service {

inline const QString kZeroFullWindow = QStringLiteral("FZeroFull");

// FZeroFull "零点满度配置": the factory console. Made once and hidden by Cmd_Exit.
class ZeroFullWindow : public QDialog {
public:
    explicit ZeroFullWindow(EepromImageTools& tools, QWidget* parent = nullptr);

private:
    void showDumps();

    EepromImageTools& mTools;
    QPlainTextEdit* mAee = nullptr;
    QPlainTextEdit* mYee = nullptr;
    QPlainTextEdit* mQqYee = nullptr;
};

} // namespace kvn::service
