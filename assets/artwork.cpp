#include "artwork.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {

constexpr QSize kPictureSize{311, 456};
constexpr double kBarWidth = 9;
constexpr double kStrokeWidth = 7;
constexpr double kIconUnits = 32;

} // namespace

QImage dollarPicture(int scale)
{
    QImage image(kPictureSize * scale, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(scale, scale);
    // Hard edges, as a picture with one transparent colour has.
    painter.setRenderHint(QPainter::Antialiasing, false);

    // Two bars from near the top to near the bottom.
    painter.fillRect(QRectF(112, 21, kBarWidth, 344), Qt::black);
    painter.fillRect(QRectF(166, 21, kBarWidth, 344), Qt::black);

    // An angular S of five strokes: a peak at the top, a long diagonal from the
    // upper left down to the lower right, a trough at the bottom.
    QPen pen(Qt::black, kStrokeWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    painter.setPen(pen);
    const QPolygonF s{{220.5, 100}, {140, 46}, {60.5, 100}, {220.5, 282}, {140, 338}, {60.5, 282}};
    painter.drawPolyline(s);
    return image;
}

QImage programIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.scale(size / kIconUnits, size / kIconUnits);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x00, 0x00, 0xFF));
    painter.drawEllipse(QRectF(0, 0, kIconUnits, kIconUnits));

    painter.setBrush(Qt::black);
    painter.drawEllipse(QRectF(14, 5, 4.5, 4.5)); // the dot
    QPainterPath letter;
    letter.moveTo(11.5, 12); // serif, sloping into the stem
    letter.lineTo(18.5, 12);
    letter.lineTo(18.5, 24);
    letter.lineTo(21.5, 24); // flat base
    letter.lineTo(21.5, 26.5);
    letter.lineTo(10.5, 26.5);
    letter.lineTo(10.5, 24);
    letter.lineTo(14, 24);
    letter.lineTo(14, 14.5);
    letter.lineTo(11.5, 14.5);
    letter.closeSubpath();
    painter.drawPath(letter);
    return image;
}

QPixmap loadPicture(const QString& resource, QSize box)
{
    const qreal ratio = qApp && qApp->devicePixelRatio() > 1 ? 2 : 1;
    QImage image;
    if (ratio > 1) {
        QString doubled = resource;
        doubled.insert(doubled.lastIndexOf(u'.'), QStringLiteral("@2x"));
        image.load(doubled);
    }
    if (image.isNull())
        image.load(resource);
    // A QImage, not a QPixmap: QPixmap::load would keep the full-size picture
    // in the pixmap cache for the whole run.
    QPixmap pixmap = QPixmap::fromImage(
        image.scaled(box * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}
