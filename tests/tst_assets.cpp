// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/artwork.h"
#include "assets/pictureboxes.h"
#include "places.h"

#include <QFile>
#include <QIcon>
#include <QPixmap>
#include <QTest>

// The committed images are what the drawings make, and the drawings are what
// the game shows: a change to one without the other fails here.
class TestAssets : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs this with the test slot by the _data suffix, so the two must be renamed
    // together.
    void filesMatchTheirDrawings_data();
    void filesMatchTheirDrawings();
    void pictureIsABlackDollarOnTransparency();
    void iconIsABlueDiscWithWhiteCorners();
    void scalableIconIsTheSameDrawing();
};

// Draws each image afresh and pairs it with its file name; the test below runs once a row.
void TestAssets::filesMatchTheirDrawings_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QImage>("drawn");
    QTest::newRow("picture") << "dollar.png" << dollarPicture(1);
    QTest::newRow("picture @2x") << "dollar@2x.png" << dollarPicture(2);
    for (const QSize box : kPictureBoxes) {
        for (const int scale : {1, 2}) {
            const QString file = stretchedPictureFile(box, scale);
            QTest::newRow(qPrintable(file)) << file << stretchedPicture(box, scale);
        }
    }
    for (const int size : kIconSizes)
        QTest::newRow(qPrintable(programIconFile(size)))
            << programIconFile(size) << programIcon(size);
}

void TestAssets::filesMatchTheirDrawings()
{
    QFETCH(QString, file);
    QFETCH(QImage, drawn);
    QImage stored(sourceFolder(QStringLiteral("assets/")) + file);
    // A missing or unreadable file loads as a null image, so it stops here rather than at the
    // comparison.
    QVERIFY(!stored.isNull());
    stored.setDevicePixelRatio(1); // read from an @2x name
    // Both sides go to one format first, so that how the PNG stores its pixels does not count as a
    // difference.
    QCOMPARE(stored.convertToFormat(QImage::Format_ARGB32),
             drawn.convertToFormat(QImage::Format_ARGB32));
    // The files the windows show are compiled in as well.
    if (QFile::exists(QStringLiteral(":/assets/") + file)) {
        QImage resource(QStringLiteral(":/assets/") + file);
        resource.setDevicePixelRatio(1);
        QCOMPARE(resource.convertToFormat(QImage::Format_ARGB32),
                 drawn.convertToFormat(QImage::Format_ARGB32));
    }
}

void TestAssets::pictureIsABlackDollarOnTransparency()
{
    const QImage picture = dollarPicture(1);
    QCOMPARE(picture.size(), QSize(311, 456));
    // Starts null: uniting it with the first drawn pixel gives just that pixel's square. Were
    // nothing drawn, left() would stay 0, 57 away from the expected column, and the test would
    // fail.
    QRect drawing;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            // Only full transparency is skipped, so a half-transparent edge pixel fails the next
            // check.
            if (qAlpha(p) == 0)
                continue;
            QCOMPARE(p, qRgba(0, 0, 0, 255));
            // A one-pixel square has right() equal to x, so a last drawn column of 224 gives
            // right() 224, not 225.
            drawing |= QRect(x, y, 1, 1);
        }
    }
    // About columns 57 to 224 and rows 21 to 364.
    QVERIFY(qAbs(drawing.left() - 57) <= 2 && qAbs(drawing.right() - 224) <= 2);
    QVERIFY(qAbs(drawing.top() - 21) <= 2 && qAbs(drawing.bottom() - 364) <= 2);
}

void TestAssets::scalableIconIsTheSameDrawing()
{
    QFile stored(sourceFolder(QStringLiteral("assets/icon.svg")));
    // Opened without the Text flag, so line endings are compared byte for byte too.
    QVERIFY(stored.open(QIODevice::ReadOnly));
    const QByteArray svg = stored.readAll();
    QCOMPARE(svg, programIconSvg());
    // White corners behind the blue disc, the black letter on it.
    QVERIFY(svg.contains("<rect width=\"32\" height=\"32\" fill=\"#ffffff\"/>"));
    QVERIFY(svg.contains("<circle cx=\"16\" cy=\"16\" r=\"16\" fill=\"#0000ff\"/>"));
    QVERIFY(svg.contains("<path d=\"M 11.5,12 18.5,12 18.5,24"));
}

void TestAssets::iconIsABlueDiscWithWhiteCorners()
{
    const QImage icon = programIcon(32);
    QCOMPARE(icon.size(), QSize(32, 32));
    // This pixel's centre is about 21.9 from the icon's centre, outside the disc's radius of 16.
    QCOMPARE(icon.pixel(0, 0), qRgb(255, 255, 255));
    QCOMPARE(icon.pixel(31, 31), qRgb(255, 255, 255));
    // About 11.5 from the centre: inside the disc, yet left of the letter.
    QCOMPARE(icon.pixel(4, 16), qRgb(0, 0, 255));
    QCOMPARE(icon.pixel(16, 20), qRgb(0, 0, 0)); // the stem
    QCOMPARE(icon.pixel(16, 7), qRgb(0, 0, 0));  // the dot
    // An icon with an alpha channel passes as long as its middle is opaque.
    QVERIFY(icon.hasAlphaChannel() == false || qAlpha(icon.pixel(16, 16)) == 255);
}

QTEST_MAIN(TestAssets)
#include "tst_assets.moc"
