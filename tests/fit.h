// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program.h"
#include "shell/translations.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTest>

// A row for each language the game speaks, in the column "language": the
// fit is checked in every one of them.
inline void addLanguageRows()
{
    QTest::addColumn<QString>("language");
    for (const QString& language : QStringList{kSourceLanguage} + translatedLanguages())
        QTest::newRow(qPrintable(language)) << language;
}

// Every text of every open window, and the widest texts a game normally shows,
// must fit its control's box at the control's font.
inline int checkTextsFit()
{
    const QMap<QString, QStringList> shown{
        {"denga", {" 999999999", "-60000"}},
        {"dolg", {" 60000"}},
        {"time", {" 165"}},
        {"Label8", {" 499999"}},
        {"Label10", {" 299999"}},
        {"nik", {"Ж Ж Ж Ж Ж Ж Ж Ж Ж Ж Ж"}},
    };
    int checked = 0;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        for (QWidget* w : window->findChildren<QWidget*>()) {
            QStringList texts;
            if (auto* label = qobject_cast<QLabel*>(w))
                texts << label->text();
            else if (auto* button = qobject_cast<QPushButton*>(w))
                texts << button->text();
            texts += shown.value(w->objectName());
            for (const QString& t : texts) {
                if (t.isEmpty())
                    continue;
                const QFontMetrics metrics(w->font());
                // A button's caption keeps clear of its border.
                const QRect box =
                    qobject_cast<QPushButton*>(w) ? w->rect().adjusted(4, 4, -4, -4) : w->rect();
                const QRect needed =
                    metrics.boundingRect(QRect(0, 0, box.width(), 10000), Qt::TextWordWrap, t);
                const QString where = window->objectName() + "." + w->objectName() + ": " + t;
                if (needed.width() > box.width() || needed.height() > box.height()) {
                    QTest::qFail(qPrintable(where + " does not fit"), __FILE__, __LINE__);
                    return -1;
                }
                ++checked;
            }
        }
    }
    return checked;
}

// The fit check of one row of addLanguageRows(): every window opened in
// `language`, each text in its box, and the action labels on one line each.
inline void checkTextsFitIn(const QString& language)
{
    // The windows take their texts when they are built: a program of the language's own.
    const LanguageTranslators translators(language);
    QVERIFY(translators.gameSpeaksIt());
    Program program;
    program.openAll();
    QVERIFY(checkTextsFit() >= 30);
    auto* proz = program.windows.game()->findChild<QLabel*>("proz");
    QVERIFY(proz);
    QVERIFY(QFontMetrics(proz->font()).horizontalAdvance(proz->text()) <= proz->width());
}
