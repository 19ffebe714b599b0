// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/boxes.h"
#include "rules/randomsource.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <deque>
#include <functional>

// Records every box and answers it as told.
class FakeBoxes final : public Boxes
{
public:
    struct Shown
    {
        BoxIcon icon;
        QString text;
        bool operator==(const Shown&) const = default;
    };
    struct Asked
    {
        QString prompt;
        QString title;
    };

    QList<Shown> shown;
    QList<Asked> asked;
    std::deque<QString> names;       // the names typed, in turn; none left: cancel
    bool programEnding = false;      // every box closes because the program ends
    std::function<void()> whileOpen; // runs while a box is open, as a tick would

    // As the real boxes do, a box whose window went while it was open counts as
    // unanswered.
    bool message(QWidget* parent, BoxIcon icon, const QString& text) override
    {
        shown.append({icon, text});
        const QPointer<QWidget> window(parent);
        runWhileOpen();
        return !programEnding && (window || !parent);
    }

    std::optional<QString> askName(QWidget* parent, const QString& prompt,
                                   const QString& title) override
    {
        asked.append({prompt, title});
        const QPointer<QWidget> window(parent);
        runWhileOpen();
        if (programEnding || (parent && !window))
            return std::nullopt;
        if (names.empty())
            return QString();
        QString name = names.front();
        names.pop_front();
        return name;
    }

private:
    void runWhileOpen()
    {
        if (whileOpen)
            whileOpen();
    }
};

// Hands out the values it is given, then 0.5.
class ScriptedRandom final : public RandomSource
{
public:
    std::deque<double> values;
    int drawn = 0;

    double next() override
    {
        ++drawn;
        if (values.empty())
            return 0.5;
        const double value = values.front();
        values.pop_front();
        return value;
    }
};
