// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/artwork.h"
#include "designoracle.h"
#include "fakes.h"
#include "fit.h"
#include "game/gamewindow.h"
#include "program.h"
#include "records/recordfile.h"
#include "shell/helpwindow.h"
#include "shell/menuwindow.h"
#include "shell/programwindows.h"
#include "shell/translations.h"
#include "ui/design.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// On a screen of two device pixels to the pixel every window keeps its layout,
// twice as large, with sharp pictures.
class TestHighDpi : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void windowsDoubleInDevicePixels_data();
    void windowsDoubleInDevicePixels();
    void textsStillFit_data();
    void textsStillFit();
    void picturesAndIconsAreDrawnAtTheirSize();

private:
    // Built in initTestCase and shared by the tests after it. It is destroyed with the test
    // object, which main declares after the QApplication, so the windows are gone before the
    // application is.
    std::unique_ptr<Program> m_program;
};

void TestHighDpi::initTestCase()
{
    // If this fails, QtTest runs none of the test functions, so a platform that ignores the scale
    // factor gives one clear failure here.
    QCOMPARE(qApp->devicePixelRatio(), 2.0);
    // Comes before the Program is built, so that fonts resolved while its windows are made can
    // already find the substitutes.
    design::installFontSubstitutes();
    m_program = std::make_unique<Program>();
    m_program->openAll();
}

void TestHighDpi::windowsDoubleInDevicePixels_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QSize>("size");
    QTest::newRow("game") << "Form1" << oracle::windowSize("Form1");
    QTest::newRow("menu") << "Form2" << oracle::windowSize("Form2");
    QTest::newRow("record") << "Form3" << oracle::windowSize("Form3");
    QTest::newRow("help") << "Form4" << oracle::windowSize("Form4");
}

void TestHighDpi::windowsDoubleInDevicePixels()
{
    QFETCH(QString, window);
    QFETCH(QSize, size);
    // Stays null when no top-level widget bears the name, and the QVERIFY below then ends the row
    // before the pointer is used.
    QWidget* w = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == window)
            w = top;
    QVERIFY(w);
    // Widget sizes are in device-independent pixels and must equal the design's, while a grab has
    // device pixels: a 300 by 200 window grabs as 600 by 400.
    QCOMPARE(w->size(), size);
    QCOMPARE(w->devicePixelRatio(), 2.0);
    QCOMPARE(w->grab().size(), size * 2);
    // The same layout: every control keeps its place in pixels.
    for (QWidget* control : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // The oracle is asked by window and control object name, so a direct child needs a name it
        // knows.
        QCOMPARE(control->size(),
                 oracle::controlBox(qPrintable(window), qPrintable(control->objectName())).size());
        QCOMPARE(control->grab().size(), control->size() * 2);
    }
}

void TestHighDpi::textsStillFit_data()
{
    addLanguageRows();
}

void TestHighDpi::textsStillFit()
{
    QFETCH(QString, language);
    checkTextsFitIn(language);
}

void TestHighDpi::picturesAndIconsAreDrawnAtTheirSize()
{
    for (QWidget* top : {static_cast<QWidget*>(m_program->windows.game()),
                         static_cast<QWidget*>(m_program->windows.help())}) {
        auto* picture = top->findChild<QLabel*>("Image1");
        QVERIFY(picture);
        QCOMPARE(picture->pixmap().devicePixelRatio(), 2.0);
        // Stretched ahead of time for this box, at both scales.
        for (const int scale : {1, 2})
            QVERIFY(QFile::exists(":/assets/" + stretchedPictureFile(picture->size(), scale)));
        // The expected picture is scaled here from the artwork for ratio 2, straight to the device
        // size. Both sides become ARGB32 because QImages of different formats do not compare
        // equal.
        QImage image = picture->pixmap().toImage();
        image.setDevicePixelRatio(1);
        QCOMPARE(image.convertToFormat(QImage::Format_ARGB32),
                 dollarPicture(2)
                     .scaled(picture->size() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                     .convertToFormat(QImage::Format_ARGB32));

        // A 32 by 32 icon at ratio 2 holds 64 by 64 device pixels, hence programIcon(64).
        QImage icon = top->windowIcon().pixmap(QSize(32, 32), 2.0).toImage();
        icon.setDevicePixelRatio(1);
        QCOMPARE(icon.convertToFormat(QImage::Format_ARGB32), programIcon(64));
    }
}

int main(int argc, char* argv[])
{
    // Qt reads this variable while the application object is constructed, so it has to be set
    // first.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestHighDpi test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_highdpi.moc"
