// SPDX-License-Identifier: GPL-3.0-or-later
#include "artwork.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {

constexpr QSize kPictureSize{311, 456};
constexpr double kBarWidth = 9;
constexpr double kStrokeWidth = 7;
constexpr double kIconUnits = 32;

// A PNG from the resources. Reading with format detection would first load
// every image plugin to ask whether it knows the file.
QImage readPng(const QString& file)
{
    QImageReader reader(file, "png");
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    image.setDevicePixelRatio(1);
    return image;
}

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

namespace {

// The icon's design, in units of its 32-pixel square.
constexpr QColor kDisc{0x00, 0x00, 0xFF};
constexpr QRectF kDot{14, 5, 4.5, 4.5};
// The letter's outline: a serif sloping into the stem, then a flat base.
constexpr QPointF kLetter[] = {{11.5, 12},   {18.5, 12}, {18.5, 24}, {21.5, 24}, {21.5, 26.5},
                               {10.5, 26.5}, {10.5, 24}, {14, 24},   {14, 14.5}, {11.5, 14.5}};

} // namespace

QImage programIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.scale(size / kIconUnits, size / kIconUnits);

    painter.setPen(Qt::NoPen);
    painter.setBrush(kDisc);
    painter.drawEllipse(QRectF(0, 0, kIconUnits, kIconUnits));

    painter.setBrush(Qt::black);
    painter.drawEllipse(kDot);
    QPainterPath letter;
    letter.moveTo(kLetter[0]);
    for (const QPointF& corner : kLetter)
        letter.lineTo(corner);
    letter.closeSubpath();
    painter.drawPath(letter);
    return image;
}

QByteArray programIconSvg()
{
    auto number = [](double value) { return QByteArray::number(value, 'g', 6); };
    QByteArray path = "M";
    for (const QPointF& corner : kLetter)
        path += ' ' + number(corner.x()) + ',' + number(corner.y());
    path += " Z";
    const QPointF dot = kDot.center();
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!-- SPDX-License-Identifier: GPL-3.0-or-later -->\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" "
           "viewBox=\"0 0 32 32\">\n"
           "  <rect width=\"32\" height=\"32\" fill=\"#ffffff\"/>\n"
           "  <circle cx=\"16\" cy=\"16\" r=\"16\" fill=\"" +
           kDisc.name().toLatin1() +
           "\"/>\n"
           "  <ellipse cx=\"" +
           number(dot.x()) + "\" cy=\"" + number(dot.y()) + "\" rx=\"" + number(kDot.width() / 2) +
           "\" ry=\"" + number(kDot.height() / 2) +
           "\" fill=\"#000000\"/>\n"
           "  <path d=\"" +
           path + "\" fill=\"#000000\"/>\n</svg>\n";
}

QString programIconFile(int size)
{
    return QStringLiteral("icon-%1.png").arg(size);
}

QImage stretchedPicture(QSize box, int scale)
{
    return dollarPicture(scale).scaled(box * scale, Qt::IgnoreAspectRatio,
                                       Qt::SmoothTransformation);
}

QString stretchedPictureFile(QSize box, int scale)
{
    return QStringLiteral("dollar-%1x%2%3.png")
        .arg(box.width())
        .arg(box.height())
        .arg(scale > 1 ? QStringLiteral("@%1x").arg(scale) : QString());
}

QPixmap loadPicture(QSize box, const QColor& ink)
{
    const int scale = qApp && qApp->devicePixelRatio() > 1 ? 2 : 1;
    // Stretching at run time would hold the full picture and a copy of it at
    // once and start the scaling threads, for pixels that never change.
    QImage image = readPng(QStringLiteral(":/assets/") + stretchedPictureFile(box, scale));
    if (image.isNull()) {
        image = readPng(scale > 1 ? QStringLiteral(":/assets/dollar@2x.png")
                                  : QStringLiteral(":/assets/dollar.png"))
                    .scaled(box * scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // The picture is black throughout, so its alpha is all it holds: a quarter of
    // the memory, kept so in the pixmap and drawn as black by the painter.
    QImage alpha = image.convertToFormat(QImage::Format_Alpha8);
    if (ink != QColor(Qt::black)) {
        // Another ink, on a dark palette, takes the whole colour.
        QImage inked(alpha.size(), QImage::Format_ARGB32_Premultiplied);
        inked.fill(ink);
        inked.setAlphaChannel(alpha);
        alpha = std::move(inked);
    }
    QPixmap pixmap = QPixmap::fromImage(std::move(alpha), Qt::NoFormatConversion);
    pixmap.setDevicePixelRatio(scale);
    return pixmap;
}

QIcon programWindowIcon()
{
    // Not QIcon(fileName), which loads every image plugin to recognise the file.
    QIcon icon;
    for (const int size : {32, 64}) {
        QImage image = readPng(QStringLiteral(":/assets/") + programIconFile(size));
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(std::move(image)));
    }
    return icon;
}
