// SPDX-License-Identifier: GPL-3.0-or-later
// A suite that skips its one test, as a suite would that cannot run a check:
// QtTest ends it with status 0, and only the line it prints tells the gate.
#include <QTest>

class Skipping : public QObject
{
    Q_OBJECT
private slots:
    void aCheckThatCannotRunHere() { QSKIP("the tool this check needs is missing"); }
};

QTEST_GUILESS_MAIN(Skipping)
#include "skipping.moc"
