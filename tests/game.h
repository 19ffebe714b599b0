// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fakes.h"
#include "game/actionlabel.h"
#include "game/amountedit.h"
#include "game/gamewindow.h"
#include "records/recordfile.h"
#include "rules/gamestate.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// One game window with every dependency in the test's hands. Nothing here runs
// the event loop, so no real timer fires unless a test asks for it.
struct Game
{
    // Members are built in this order and destroyed in reverse. The window holds on to what stands
    // above it, so it must stay last.
    GameState state;
    ScriptedRandom random;
    FakeBoxes boxes;
    QTemporaryDir folder;
    // Takes its path from folder, which must therefore be declared before it.
    RecordFile records{folder.path()};
    int recordWindowShown = 0;
    // The callback only counts the requests for the record window; none is opened.
    GameWindow window{state, random, boxes, records, [this] { ++recordWindowShown; }};

    QLabel* field(const char* name) const
    {
        auto* label = window.findChild<QLabel*>(QLatin1String(name));
        // A misspelt name ends the whole test run here, whereas amount(), action() and timer()
        // hand back null for the caller to check.
        if (!label)
            qFatal("no field %s", name);
        return label;
    }
    QString text(const char* name) const { return field(name)->text(); }
    void set(const char* name, const QString& text) { field(name)->setText(text); }
    AmountEdit* amount() const { return window.findChild<AmountEdit*>(QStringLiteral("Text1")); }
    ActionLabel* action(const char* name) const
    {
        return window.findChild<ActionLabel*>(QLatin1String(name));
    }
    QTimer* timer(const char* name) const { return window.findChild<QTimer*>(QLatin1String(name)); }
    bool clockRunning() const { return timer("Timer1")->isActive(); }
    void storeRecord(const QString& name, const QString& money)
    {
        // The rule accepts whatever is there, so a test can put a lower record over a higher one.
        const auto stored =
            records.storeIfBetter(name, money, [](const QStringList&) { return true; });
        // On a mismatch this marks the test as failed but returns only from storeRecord; the
        // calling test goes on.
        QCOMPARE(stored.outcome, RecordFile::Outcome::Stored);
    }
    QStringList record() const { return records.readRecordLines(); }
};
