// SPDX-License-Identifier: GPL-3.0-or-later
#include "amountedit.h"

#include "ui/accessible.h"

#include <QValidator>
#include <algorithm>

// QLineEdit::setMaxLength would also cut setText, so the limit lives in a
// validator, which sees the player's edits with the cursor just after the
// inserted characters; the excess is taken off there, as a length limit would.
class TypedLengthValidator final : public QValidator
{
public:
    explicit TypedLengthValidator(AmountEdit* edit) : QValidator(edit), m_edit(edit) {}

    State validate(QString& input, int& pos) const override
    {
        if (m_edit->m_programWrites > 0)
            return Acceptable;
        // A longer text written by the program may be shortened, never lengthened.
        const qsizetype limit = std::max<qsizetype>(AmountEdit::kTypedLength, m_edit->m_lastLength);
        const qsizetype excess = input.size() - limit;
        if (excess > 0 && input.size() > m_edit->m_lastLength) {
            const qsizetype cut = std::min<qsizetype>(excess, pos);
            input.remove(pos - cut, cut);
            pos -= int(cut);
            if (input.size() > limit)
                input.truncate(limit);
        }
        return Acceptable;
    }

private:
    AmountEdit* m_edit;
};

AmountEdit::AmountEdit(QWidget* parent) : QLineEdit(parent)
{
    // Orca reads the amount whole only from one run of text attributes.
    accessible::giveOneTextRun(this);
    setValidator(new TypedLengthValidator(this));
    connect(this, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_lastLength = text.size(); });
}

void AmountEdit::setProgramText(const QString& text)
{
    ++m_programWrites;
    setText(text);
    --m_programWrites;
}
