#pragma once

// A three-step script (codes 200, 11 and 161) as the file holds it, line by line, and the
// step table it stands for: the library's defaults with a current range of 5E-09 in step 1
// and a charge current of 1E-05 in step 2, so both number forms appear.

#include "core/gbk.h"
#include "macro/macro_library.h"
#include "macro/macro_steps.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

namespace kvn::macro::test {

inline QStringList threeStepLines(const QString& path, const QString& date, const QString& time)
{
    return {
        QStringLiteral("\"kvnscr  KVN宏方法脚本文件  朔岚柯沃晟电子有限公司\""),
        QStringLiteral("\"V1.0\""),
        QStringLiteral("\"为保证正确运行宏方法  请勿修改此文件\""),
        QString(),
        QStringLiteral("\"KVN宏方法脚本文件开始\""),
        QStringLiteral("\"%1\"").arg(path),
        QStringLiteral("\"%1\",\"%2\"").arg(date, time),
        QString(),
        QStringLiteral("\"##工作步骤\",\"0\""),
        QStringLiteral("\"断开电极等待\",\"200\""),
        QStringLiteral("\"等待时间\",\"2\""),
        QString(),
        QStringLiteral("\"##工作步骤\",\"1\""),
        QStringLiteral("\"线性扫描伏安法\",\"11\""),
        QStringLiteral("\"静置时间\",\"5\""),
        QStringLiteral("\"起始电位\",\"-0.2\""),
        QStringLiteral("\"终止电位\",\"0.6\""),
        QStringLiteral("\"扫描速率\",\"0.01\""),
        QStringLiteral("\"采样间隔\",\"0.001\""),
        QStringLiteral("\"自动调整量程\",\"1\""),
        QStringLiteral("\"电流量程\",\"5E-09\""),
        QString(),
        QStringLiteral("\"##工作步骤\",\"2\""),
        QStringLiteral("\"恒流限压快速循环充放电\",\"161\""),
        QStringLiteral("\"充电电流\",\"1E-05\""),
        QStringLiteral("\"充电上限电压\",\"2.7\""),
        QStringLiteral("\"放电电流\",\"-0.01\""),
        QStringLiteral("\"放电下限电压\",\"0\""),
        QStringLiteral("\"循环次数\",\"100\""),
        QStringLiteral("\"采样周期\",\"0.1\""),
        QStringLiteral("\"电压量程\",\"5\""),
        QString(),
        QStringLiteral("\"##工作步骤\",\"10000\""),
        QStringLiteral("\"KVN宏方法脚本文件结束\""),
        QStringLiteral("\"\""),
    };
}

// The lines as GBK bytes, each ended by CR LF.
inline QByteArray scriptBytes(const QStringList& lines)
{
    QByteArray out;
    for (const QString& line : lines)
        out += toGbk(line) + "\r\n";
    return out;
}

inline QByteArray threeStepScript(const QString& path = QStringLiteral("/data/三步.kvnscr"),
                                  const QString& date = QStringLiteral("12-26-2026"),
                                  const QString& time = QStringLiteral("01:21:38"))
{
    return scriptBytes(threeStepLines(path, date, time));
}

inline void fillThreeSteps(MacroSteps& steps)
{
    steps.clear();
    steps.appendFromLibrary(macroLibrary(), 200);
    steps.appendFromLibrary(macroLibrary(), 11);
    steps.appendFromLibrary(macroLibrary(), 161);
    steps.gMacroStepValue[7][1] = 5e-9f;
    steps.gMacroStepValue[1][2] = 1e-5f;
}

// A file's bytes, empty when it cannot be read; and a file written whole.
inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace kvn::macro::test
