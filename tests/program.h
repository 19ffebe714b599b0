// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fakes.h"
#include "game/gamewindow.h"
#include "records/recordfile.h"
#include "records/recordwindow.h"
#include "shell/helpwindow.h"
#include "shell/menuwindow.h"
#include "shell/programwindows.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// The whole program as main() wires it, with the random source, the boxes and
// the record folder in the test's hands. Starts on its menu.
struct Program
{
    ScriptedRandom random;
    FakeBoxes boxes;
    QTemporaryDir folder;
    RecordFile records{folder.path()};
    ProgramWindows windows{random, boxes, records};

    Program() { windows.showMenu(); }

    QPushButton* button(const char* name) const
    {
        return windows.menu()->findChild<QPushButton*>(QLatin1String(name));
    }
    void press(const char* name) const { QTest::mouseClick(button(name), Qt::LeftButton); }
    void putRecord(const QByteArray& bytes) const
    {
        QFile file(records.path());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    QWidget* window(const QString& name) const
    {
        for (QWidget* w :
             {static_cast<QWidget*>(windows.menu()), static_cast<QWidget*>(windows.game()),
              static_cast<QWidget*>(windows.help()), static_cast<QWidget*>(windows.records())}) {
            if (w && w->objectName() == name)
                return w;
        }
        return nullptr;
    }
    // Opens every window, as the player would from the menu.
    void openAll() const
    {
        press("Command1");
        press("Command2");
        press("Command3");
    }
};
