#include "app/helpers.h"

#include <algorithm>

namespace kvn::app {

namespace {

qsizetype lastSeparator(const QString& path)
{
    return std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
}

constexpr qsizetype kLogLimit = 256;

} // namespace

QString DebugLog::append(const QString& text)
{
    mText += text;
    mText += QStringLiteral("\r\n");
    if (text.isEmpty())
        mText.clear();
    if (mText.size() > kLogLimit)
        mText.clear();
    return text;
}

QString GetFileBaseName(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QString name = path.mid(lastSeparator(path) + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

QString GetFileDir(const QString& path)
{
    const qsizetype sep = lastSeparator(path);
    return sep < 0 ? QString() : path.left(sep);
}

QString HexByte(std::uint8_t value)
{
    return QStringLiteral("%1 ").arg(static_cast<uint>(value), 2, 16, QLatin1Char('0')).toUpper();
}

void ReDimCurveArrays(WorkCurves& c, std::int32_t count)
{
    const size_t n = static_cast<size_t>(std::max<std::int32_t>(count, 0)) + 10;
    for (std::vector<float>* a : {&c.gWorkXCurrent, &c.gWorkTime, &c.gWorkPotential, &c.gWorkTemp,
                                  &c.gWorkX, &c.gWorkY, &c.gWorkY2, &c.gWorkY3, &c.gWorkY4})
        a->assign(n, 0.0f);
    c.gWorkYY.assign(n, std::array<float, 5>{});
}

QString commandLinePath(const QStringList& arguments)
{
    QString line = arguments.join(u' ');
    if (line.startsWith(u'"'))
        line = line.size() >= 2 ? line.mid(1, line.size() - 2) : QString();
    return line;
}

QString newExperimentPath(const QString& storedDataPath, const QString& programFolder)
{
    QString path = storedDataPath;
    if (GetFileDir(path).isEmpty())
        path = programFolder + QStringLiteral("/");
    return GetFileDir(path) + QStringLiteral("/") + QStringLiteral("未命名.kv8");
}

} // namespace kvn::app
