// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/gamewindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>

// Counts the paint events of the widgets it watches.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    void watch(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

enum class Rewrite
{
    BySetText,      // QLabel::setText with the text the label shows
    ByRepaymentTick // the repayment, which writes the money and the debt it found
};

// The repaints of the money and the debt (" 5" and "0", no debt to repay)
// while they are rewritten with their own texts 100 times, the event loop
// turning in between. `window` must be shown and exposed.
inline int repaintsOfUnchangedFields(GameWindow& window, Rewrite rewrite)
{
    auto* denga = window.findChild<QLabel*>(QStringLiteral("denga"));
    auto* dolg = window.findChild<QLabel*>(QStringLiteral("dolg"));
    denga->setText(QStringLiteral(" 5"));
    dolg->setText(QStringLiteral("0"));
    // Their repaints for these texts are done before the count begins.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    PaintCounter counter;
    counter.watch(denga);
    counter.watch(dolg);
    for (int i = 0; i < 100; ++i) {
        if (rewrite == Rewrite::ByRepaymentTick)
            window.onTimerCreditTimer();
        else
            denga->setText(QStringLiteral(" 5"));
        QCoreApplication::processEvents();
    }
    return counter.paints;
}
