#pragma once

#include "datafile/data_list.h"

#include <QDialog>

class QPlainTextEdit;

namespace kvn::app {

// FList, "数据列表": the main curve as a paged text table. Each showing starts again at the
// first page and lists the arrays as they are then.
class DataListWindow : public QDialog {
public:
    DataListWindow(const TechnicPara& para, const WorkCurves& work, QWidget* parent = nullptr);

    void FillDataList(std::int16_t step);

protected:
    void showEvent(QShowEvent* event) override;

private:
    DataList mList;
    QPlainTextEdit* mText = nullptr;
};

} // namespace kvn::app
