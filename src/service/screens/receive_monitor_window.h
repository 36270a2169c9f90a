#pragma once

#include <QWidget>

#include <functional>

class QLineEdit;
class QPlainTextEdit;

namespace kvn::service {

inline const QString kReceiveMonitorWindow = QStringLiteral("D1");

// D1 "调试": the received bytes, the main window's log and the converter zero.
class ReceiveMonitorWindow : public QWidget {
public:
    // clearLog empties the log the main window keeps.
    explicit ReceiveMonitorWindow(std::function<void()> clearLog, QWidget* parent = nullptr);

    void showLog(const QString& text);
    void appendReceived(const QString& hex);
    void showVadZero(const QString& text);
    // The front and back currents of the last pulse period.
    void showPulseCurrents(const QString& front, const QString& back);

private:
    std::function<void()> mClearLog;
    QPlainTextEdit* mRec = nullptr;
    QPlainTextEdit* mLog = nullptr;
    QLineEdit* mVadZero = nullptr;
    QLineEdit *mA1 = nullptr, *mA2 = nullptr;
    QString mReceived;
};

} // namespace kvn::service
