#pragma once

#include "service/screens/variable_dump.h"

#include <QWidget>

class QPlainTextEdit;

namespace kvn::service {

// D2 "调试2": one button per group or array, its lines into Text1.
class VariableDumpWindow : public QWidget {
public:
    explicit VariableDumpWindow(DumpSource source, QWidget* parent = nullptr);

private:
    DumpSource mSource;
    QPlainTextEdit* mText = nullptr;
};

} // namespace kvn::service
