// SPDX-License-Identifier: GPL-3.0-or-later
#include "boxes.h"

#include "rules/codepage.h"
#include "ui/design.h"

#include <QDialog>
#include <QEventLoop>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QValidator>

namespace {

// Runs the dialog modally. False when the event loop was ended from outside
// (QCoreApplication::exit while the box is open) or the dialog went with its
// parent, instead of being closed by the player.
bool runModal(QDialog& dialog)
{
    bool answered = false;
    QEventLoop loop;
    QObject::connect(&dialog, &QDialog::finished, &loop, [&] {
        answered = true;
        loop.quit();
    });
    QObject::connect(&dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    loop.exec(QEventLoop::DialogExec);
    return answered;
}

// Lets into the name's line only what the record file keeps, whether typed
// or pasted: a Latin letter with a mark the code page lacks comes in as its
// plain letter, and any other character it lacks is left out where it would
// go in, so that what the player sees is what the record stores. Line breaks
// stay, for the store to turn into blanks; the line's length limit acts
// before this.
class RecordableText final : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override
    {
        QString kept;
        kept.reserve(input.size());
        int keptBeforeCursor = 0;
        for (qsizetype i = 0; i < input.size(); ++i) {
            const QString part = keptInCodePage1251(input[i]);
            kept += part;
            if (i < pos)
                keptBeforeCursor += int(part.size());
        }
        if (kept != input) {
            input = kept;
            pos = keptBeforeCursor;
        }
        return Acceptable;
    }
};

QMessageBox::Icon toQt(BoxIcon icon)
{
    switch (icon) {
    case BoxIcon::Information:
        return QMessageBox::Information;
    case BoxIcon::Warning:
        return QMessageBox::Warning;
    case BoxIcon::Error:
        break;
    }
    return QMessageBox::Critical;
}

} // namespace

bool QtBoxes::message(QWidget* parent, BoxIcon icon, const QString& text)
{
    // On the heap: a parent that goes while the box is open takes it along.
    QPointer<QMessageBox> box = new QMessageBox(toQt(icon), text, text, QMessageBox::Ok, parent);
    const bool answered = runModal(*box);
    delete box.data();
    return answered;
}

std::optional<QString> QtBoxes::askName(QWidget* parent, const QString& prompt,
                                        const QString& title)
{
    QPointer<QInputDialog> box = new QInputDialog(parent);
    box->setInputMode(QInputDialog::TextInput);
    box->setWindowTitle(title);
    box->setLabelText(prompt);
    box->setTextValue(QString());
    if (auto* line = box->findChild<QLineEdit*>()) {
        line->setValidator(new RecordableText(line));
        design::keepLeftToRight(line);
    }
    const bool answered = runModal(*box);
    std::optional<QString> name;
    if (answered && box)
        name = box->result() == QDialog::Accepted ? box->textValue() : QString();
    delete box.data();
    return name;
}
