// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>

// A line edit that limits what the player types or pastes to kTypedLength
// characters, while the program's own writes (setProgramText) are never cut.
class AmountEdit : public QLineEdit
{
    Q_OBJECT
public:
    static constexpr int kTypedLength = 9;

    explicit AmountEdit(QWidget* parent = nullptr);

    // Sets the text whole, whatever its length.
    void setProgramText(const QString& text);

private:
    friend class TypedLengthValidator;
    int m_programWrites = 0;
    qsizetype m_lastLength = 0;
};
