#include "app/tool_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QStringList>

#include <array>

namespace kvn::app {

namespace {

// Each picture is a list of steps: C r g b (colour), L x1 y1 x2 y2 (line), W x y ...
// (open polyline), R x y w h (outline box), F x y w h (filled box), P x y ... (filled
// polygon), E cx cy r (circle), O cx cy r (filled circle), T text.
const std::array<const char*, kToolPictureCount> kPictures = {
    /* 1 新建 */ "C 255 255 255; F 3 1 9 14; C 40 40 40; R 3 1 9 14; L 9 1 12 4; L 9 1 9 4; L 9 4 12 4",
    /* 2 打开 */ "C 220 180 60; P 1 5 6 5 7 3 14 3 14 14 1 14; C 120 90 20; R 1 5 13 9",
    /* 3 另存 */ "C 40 70 170; F 2 2 12 12; C 255 255 255; F 4 2 8 4; F 4 9 8 5; C 40 70 170; F 9 3 2 2",
    /* 4 复制 */ "C 255 255 255; F 2 1 8 10; C 40 40 40; R 2 1 8 10; C 255 255 255; F 6 5 8 10; C 40 40 40; R 6 5 8 10",
    /* 5 打印 */ "C 255 255 255; F 4 1 8 5; C 40 40 40; R 4 1 8 5; C 120 120 120; F 1 6 14 6; C 255 255 255; F 4 10 8 5; C 40 40 40; R 4 10 8 5",
    /* 6 选择方法 */ "C 40 40 40; F 1 2 2 2; F 1 7 2 2; F 1 12 2 2; L 5 3 14 3; L 5 8 14 8; L 5 13 14 13",
    /* 7 设定参数 */ "C 40 40 40; L 2 4 14 4; L 2 8 14 8; L 2 12 14 12; C 40 70 170; F 9 2 3 4; F 4 6 3 4; F 10 10 3 4",
    /* 8 运行 */ "C 0 150 0; P 4 2 13 8 4 14",
    /* 9 暂停 */ "C 40 40 40; F 4 3 3 10; F 9 3 3 10",
    /* 10 停止 */ "C 200 0 0; F 3 3 10 10",
    /* 11 X- Y+ */ "C 40 40 40; L 13 13 2 13; P 1 13 4 11 4 15; L 13 13 13 2; P 13 1 11 4 15 4",
    /* 12 X- Y- */ "C 40 40 40; L 13 3 2 3; P 1 3 4 1 4 5; L 13 3 13 14; P 13 15 11 12 15 12",
    /* 13 X+ Y- */ "C 40 40 40; L 3 3 14 3; P 15 3 12 1 12 5; L 3 3 3 14; P 3 15 1 12 5 12",
    /* 14 X+ Y+ */ "C 40 40 40; L 3 13 14 13; P 15 13 12 11 12 15; L 3 13 3 2; P 3 1 1 4 5 4",
    /* 15 增高 */ "C 40 70 170; P 8 1 3 6 13 6; F 7 6 3 9",
    /* 16 降低 */ "C 40 70 170; P 8 15 3 10 13 10; F 7 1 3 9",
    /* 17 全图显示 */ "C 40 40 40; R 5 5 6 6; L 1 1 4 4; L 15 1 12 4; L 1 15 4 12; L 15 15 12 12",
    /* 18 全量程显示 */ "C 40 40 40; R 1 1 14 14; C 200 0 0; W 2 12 6 9 10 6 14 3",
    /* 19 缩小 */ "C 40 40 40; E 6 6 5; L 10 10 15 15; L 4 6 8 6",
    /* 20 放大 */ "C 40 40 40; E 6 6 5; L 10 10 15 15; L 4 6 8 6; L 6 4 6 8",
    /* 21 跟踪读数 */ "C 200 0 0; L 8 1 8 15; L 1 8 15 8; C 40 40 40; E 8 8 4",
    /* 22 数据列表 */ "C 255 255 255; F 1 2 14 12; C 40 40 40; R 1 2 14 12; L 1 6 15 6; L 1 10 15 10; L 6 2 6 14",
    /* 23 叠加曲线 */ "C 40 40 40; W 1 12 5 6 9 9 15 3; C 200 0 0; W 1 15 5 10 9 13 15 7",
    /* 24 微分 */ "C 40 40 40; T d/dx",
    /* 25 积分 */ "C 40 40 40; T ∫",
    /* 26 平滑 */ "C 40 40 40; W 1 8 3 6 5 9 7 6 9 9 11 6 13 9 15 7; C 200 0 0; W 1 12 5 11 9 11 15 12",
    /* 27 测量 */ "C 230 200 120; F 1 5 14 6; C 40 40 40; R 1 5 14 6; L 4 5 4 8; L 7 5 7 9; L 10 5 10 8; L 13 5 13 9",
    /* 28 清洗电极 */ "C 40 120 220; P 8 1 4 9 12 9; O 8 10 4",
};

QPolygonF points(const QStringList& parts)
{
    QPolygonF poly;
    for (int i = 1; i + 1 < parts.size(); i += 2)
        poly << QPointF(parts[i].toDouble(), parts[i + 1].toDouble());
    return poly;
}

void paintSteps(QPainter& p, const QString& steps)
{
    QColor colour(40, 40, 40);
    for (const QString& step : steps.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString s = step.trimmed();
        const QStringList parts = s.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.isEmpty())
            continue;
        auto num = [&parts](int i) { return i < parts.size() ? parts[i].toDouble() : 0.0; };
        const QChar op = parts[0].at(0);
        QPen pen(colour, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        switch (op.unicode()) {
        case 'C': colour = QColor(int(num(1)), int(num(2)), int(num(3))); break;
        case 'L': p.drawLine(QPointF(num(1), num(2)), QPointF(num(3), num(4))); break;
        case 'W': p.drawPolyline(points(parts)); break;
        case 'R': p.drawRect(QRectF(num(1), num(2), num(3), num(4))); break;
        case 'F': p.fillRect(QRectF(num(1), num(2), num(3), num(4)), colour); break;
        case 'P':
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            p.drawPolygon(points(parts));
            break;
        case 'E': p.drawEllipse(QPointF(num(1), num(2)), num(3), num(3)); break;
        case 'O':
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            p.drawEllipse(QPointF(num(1), num(2)), num(3), num(3));
            break;
        case 'T': {
            QFont f = p.font();
            const QString text = s.mid(2);
            f.setPixelSize(text.size() > 1 ? 7 : 14);
            f.setBold(true);
            p.setFont(f);
            p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, text);
            break;
        }
        default: break;
        }
    }
}

} // namespace

QImage toolPicture(int n, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (n < 1 || n > kToolPictureCount)
        return image;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 16.0, size / 16.0);
    paintSteps(p, QString::fromUtf8(kPictures[static_cast<std::size_t>(n - 1)]));
    return image;
}

QIcon toolIcon(int n)
{
    QIcon icon;
    for (int size : {16, 24, 32})
        icon.addPixmap(QPixmap::fromImage(toolPicture(n, size)));
    return icon;
}

} // namespace kvn::app
