// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/artwork.h"
#include "places.h"
#include "program.h"
#include "ui/design.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

namespace {

// A dark desktop scheme, as dark themes set it for the whole application.
QPalette darkPalette()
{
    // All three colour groups get the same values, so a disabled or inactive widget looks no
    // different from an active one. Roles not set below keep what a default-constructed palette
    // gives them.
    QPalette dark;
    const QColor window(0x35, 0x35, 0x35), base(0x2A, 0x2A, 0x2A), text(0xEE, 0xEE, 0xEE);
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        dark.setColor(group, QPalette::Window, window);
        dark.setColor(group, QPalette::WindowText, text);
        dark.setColor(group, QPalette::Base, base);
        dark.setColor(group, QPalette::AlternateBase, window);
        dark.setColor(group, QPalette::Text, text);
        dark.setColor(group, QPalette::Button, window);
        dark.setColor(group, QPalette::ButtonText, text);
        dark.setColor(group, QPalette::Light, QColor(0x50, 0x50, 0x50));
        dark.setColor(group, QPalette::Midlight, QColor(0x45, 0x45, 0x45));
        dark.setColor(group, QPalette::Mid, QColor(0x28, 0x28, 0x28));
        dark.setColor(group, QPalette::Dark, QColor(0x20, 0x20, 0x20));
        dark.setColor(group, QPalette::Shadow, Qt::black);
        dark.setColor(group, QPalette::Highlight, QColor(0x2A, 0x82, 0xDA));
        dark.setColor(group, QPalette::HighlightedText, Qt::white);
        dark.setColor(group, QPalette::PlaceholderText, QColor(0x90, 0x90, 0x90));
    }
    return dark;
}

// The weights add up to 1, so black gives 0 and white gives 1. They are applied to the colour
// components as stored, with no gamma correction.
double luminance(const QColor& c)
{
    return 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF();
}

// Every window of the program, opened as the player would, with the figures
// that move held at fixed texts, grabbed.
QMap<QString, QImage> grabAll(Program& program)
{
    program.openAll();
    GameWindow* game = program.windows.game();
    // The first pair fixes the element type of the list; the bare braces after it are converted to
    // that type.
    for (const auto& [name, text] : {std::pair{"Label8", " 123456"},
                                     {"Label10", " 65432"},
                                     {"time", " 99"},
                                     {"denga", " 20000"}})
        game->findChild<QLabel*>(QLatin1String(name))->setText(QLatin1String(text));
    game->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("500"));
    QMap<QString, QImage> shots;
    // The list covers the whole application, so hidden and unnamed top-level widgets are filtered
    // out. The object name is the key, and a second window with the same name would replace the
    // first one's picture.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && !window->objectName().isEmpty())
            shots.insert(window->objectName(), window->grab().toImage());
    return shots;
}

} // namespace

// The windows whose design fixes a background keep the usual scheme's black
// text on every palette; the help window follows the desktop and inks its
// picture in the desktop's text colour.
class TestPalette : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void fixedBackgroundsLookTheSameOnADarkPalette();
    void helpPictureStandsOutOnEveryPalette();
    void menuFocusIsMarkedOnEveryPalette();

private:
    // Kept out of the private slots, because Qt Test runs each of those as a test and this one
    // needs an argument.
    void helpPictureStandsOutOn(const QPalette& palette);

    // The application's palette before any test changed it; every test puts it back after
    // grabbing.
    QPalette m_light;
};

void TestPalette::initTestCase()
{
    design::installFontSubstitutes();
    // The cursor in the amount box stays drawn, not blinking between grabs.
    QApplication::setCursorFlashTime(0);
    m_light = QApplication::palette();
}

void TestPalette::fixedBackgroundsLookTheSameOnADarkPalette()
{
    QApplication::setPalette(m_light);
    // Declared outside the block so that the pictures outlive the program. The block ends the
    // first program before the palette changes, so the second is built from the start under the
    // dark one.
    QMap<QString, QImage> light;
    {
        Program program;
        light = grabAll(program);
    }
    QApplication::setPalette(darkPalette());
    QMap<QString, QImage> dark;
    {
        Program program;
        dark = grabAll(program);
        // Saved before the comparisons, so the pictures are there to look at when one of them
        // fails.
        QDir().mkpath(screenshotFolder());
        for (auto shot = dark.cbegin(); shot != dark.cend(); ++shot)
            shot.value().save(screenshotFolder() + QStringLiteral("/dark-%1.png").arg(shot.key()));
    }
    // Restored before the checks: a failing QCOMPARE or QVERIFY returns at once and would leave
    // the dark palette to the next test.
    QApplication::setPalette(m_light);

    // QMap keeps its keys sorted, so the order in which the windows were listed does not matter. A
    // missing or an extra named window fails here.
    QCOMPARE(dark.keys(), (QStringList{"Form1", "Form2", "Form3", "Form4"}));
    for (const char* window : {"Form1", "Form2", "Form3"})
        QVERIFY2(dark[window] == light[window], window);
    // The help window does follow the desktop.
    QVERIFY(dark["Form4"] != light["Form4"]);
}

void TestPalette::helpPictureStandsOutOnEveryPalette()
{
    // A failed check returns only from the helper, so the second palette is still tried after the
    // first has failed.
    for (const QPalette& palette : {m_light, darkPalette()})
        helpPictureStandsOutOn(palette);
}

void TestPalette::helpPictureStandsOutOn(const QPalette& palette)
{
    QApplication::setPalette(palette);
    Program program;
    program.press("Command2");
    QWidget* help = program.windows.help();
    const QImage shot = help->grab().toImage();
    QApplication::setPalette(m_light);

    auto* image = help->findChild<QLabel*>(QStringLiteral("Image1"));
    // The geometry is relative to the label's parent. Using it on the grab relies on the label
    // sitting directly in the help window and on one image pixel per logical pixel.
    const QRect box = image->geometry();
    const QImage drawing = stretchedPicture(box.size(), 1);
    // One pixel inside the box's corner stands for the background, so no stroke may cover that
    // spot.
    const double background = luminance(shot.pixelColor(box.topLeft() + QPoint(1, 1)));
    int strokes = 0;
    // Rows of the box that lie below the bottom edge of the grabbed window are skipped.
    for (int y = 0; y < drawing.height() && box.top() + y < shot.height(); ++y) {
        for (int x = 0; x < drawing.width(); ++x) {
            // Pixels that are not almost opaque blend ink with background, and their weaker
            // contrast would fail the check below.
            if (qAlpha(drawing.pixel(x, y)) < 250)
                continue;
            ++strokes;
            const double ink = luminance(shot.pixelColor(box.topLeft() + QPoint(x, y)));
            // On the dark palette, text 0xEE has luminance 0.93 and window 0x35 has 0.21, about
            // 0.73 apart, which passes. Black ink there would be only 0.21 away and fail.
            QVERIFY2(qAbs(ink - background) > 0.5,
                     qPrintable(
                         QStringLiteral("%1,%2: %3 on %4").arg(x).arg(y).arg(ink).arg(background)));
        }
    }
    // Without this, a blank drawing would pass, since the loop would have compared nothing.
    QVERIFY(strokes > 500);
}

// The keyboard's place in the menu: a frame of the caption's colour, two
// pixels wide, on the focused button and on no other, light or dark.
void TestPalette::menuFocusIsMarkedOnEveryPalette()
{
    for (const auto& [name, palette] :
         {std::pair{"light", m_light}, std::pair{"dark", darkPalette()}}) {
        QApplication::setPalette(palette);
        Program program;
        QWidget* menu = program.windows.menu();
        // Focus is reported only in an active window, so the focus checks below must wait for
        // this.
        QVERIFY(QTest::qWaitForWindowActive(menu));
        QList<QPushButton*> buttons;
        for (const char* button : {"Command1", "Command2", "Command3", "Command4"})
            buttons.append(menu->findChild<QPushButton*>(QLatin1String(button)));
        QCOMPARE(QApplication::focusWidget(), buttons[0]);
        // A real Tab press rather than setFocus(), so the move has a keyboard reason; the first
        // button, focused until now, must also lose its frame.
        QTest::keyClick(buttons[0], Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), buttons[1]);
        const QImage shot = menu->grab().toImage();
        QDir().mkpath(screenshotFolder());
        shot.save(screenshotFolder() +
                  QStringLiteral("/menu-focus-%1.png").arg(QLatin1String(name)));
        QApplication::setPalette(m_light);
        for (QPushButton* button : std::as_const(buttons)) {
            QStyleOptionButton option;
            option.initFrom(button);
            option.rect = button->rect();
            // The style answers in the button's own coordinates; adding the button's position
            // turns them into the menu's, which the grab uses.
            const QRect frame =
                button->style()
                    ->subElementRect(QStyle::SE_PushButtonFocusRect, &option, button)
                    .translated(button->pos());
            // Read after the light palette is back, so the comparison relies on the caption's
            // colour being the same under both palettes.
            const QColor ink = button->palette().color(QPalette::ButtonText);
            // Across the frame's left side, at mid height, and down its top.
            const QList<QPoint> inner{{frame.left(), frame.center().y()},
                                      {frame.left() + 1, frame.center().y()},
                                      {frame.center().x(), frame.top()},
                                      {frame.center().x(), frame.top() + 1}};
            // The two sides must agree: on the second button each of the four points has to be the
            // caption's colour, and on the other three buttons none may be.
            for (const QPoint& at : inner)
                QVERIFY2((shot.pixelColor(at) == ink) == (button == buttons[1]),
                         qPrintable(QStringLiteral("%1, %2 at %3,%4: %5")
                                        .arg(QLatin1String(name), button->objectName())
                                        .arg(at.x())
                                        .arg(at.y())
                                        .arg(shot.pixelColor(at).name())));
        }
    }
}

// Creates a full QApplication, which the widgets need, and then runs the private slots.
QTEST_MAIN(TestPalette)
#include "tst_palette.moc"
