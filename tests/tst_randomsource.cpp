// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/randomsource.h"

#include <QTest>

class TestRandomSource : public QObject
{
    Q_OBJECT
private slots:
    void everyLaunchDrawsTheSameSequence();
    void valuesStayBelowOne();
};

void TestRandomSource::everyLaunchDrawsTheSameSequence()
{
    // The engine's documented first output in its default state: a source seeded
    // from the clock, or from anything else, fails here.
    DefaultRandomSource first;
    QCOMPARE(first.next(), double(14514284786278117030ULL >> 11) * 0x1.0p-53);

    DefaultRandomSource a;
    DefaultRandomSource b;
    for (int i = 0; i < 1000; ++i)
        QCOMPARE(a.next(), b.next());
}

void TestRandomSource::valuesStayBelowOne()
{
    DefaultRandomSource source;
    double lowest = 1;
    double highest = 0;
    for (int i = 0; i < 100000; ++i) {
        const double r = source.next();
        QVERIFY(r >= 0 && r < 1);
        lowest = std::min(lowest, r);
        highest = std::max(highest, r);
    }
    QVERIFY(lowest < 0.001);
    QVERIFY(highest > 0.999);
}

QTEST_GUILESS_MAIN(TestRandomSource)
#include "tst_randomsource.moc"
