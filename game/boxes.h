// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>

class QWidget;

enum class BoxIcon
{
    Information,
    Warning,
    Error,
};

// The modal boxes of the game. Every box uses its text as prompt and as title.
class Boxes
{
public:
    virtual ~Boxes() = default;

    // A box with an OK button. False when it closed because the program is ending
    // rather than by the player: the caller must then go no further.
    virtual bool message(QWidget* parent, BoxIcon icon, const QString& text) = 0;

    // A line of input with an empty initial text, which takes only the
    // characters the record file keeps. Cancel gives an empty name;
    // nullopt when the box closed because the program is ending.
    virtual std::optional<QString> askName(QWidget* parent, const QString& prompt,
                                           const QString& title) = 0;
};

// QMessageBox and QInputDialog.
class QtBoxes final : public Boxes
{
public:
    bool message(QWidget* parent, BoxIcon icon, const QString& text) override;
    std::optional<QString> askName(QWidget* parent, const QString& prompt,
                                   const QString& title) override;
};
