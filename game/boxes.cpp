// SPDX-License-Identifier: GPL-3.0-or-later
#include "boxes.h"

#include "rules/codepage.h"
#include "ui/design.h"

#include <QDialog>
#include <QEventLoop>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QValidator>
#include <QWindow>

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

// An input dialog whose answer does not hide it: QDialog::done hides the box
// before anyone hears of the answer.
class NameBox final : public QInputDialog
{
public:
    using QInputDialog::QInputDialog;

    void done(int result) override
    {
        setResult(result);
        emit finished(result);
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

QtBoxes::~QtBoxes()
{
    delete m_answered.data();
}

bool QtBoxes::message(QWidget* parent, BoxIcon icon, const QString& text)
{
    removeAnsweredBox();
    // On the heap: a parent that goes while the box is open takes it along.
    QPointer<QMessageBox> box = new QMessageBox(toQt(icon), text, text, QMessageBox::Ok, parent);
    const bool answered = runModal(*box);
    delete box.data();
    return answered;
}

std::optional<QString> QtBoxes::askName(QWidget* parent, const QString& prompt,
                                        const QString& title)
{
    removeAnsweredBox();
    QPointer<QInputDialog> box = new NameBox(parent);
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
    if (name && box)
        keepUntilFocusMoves(box);
    else
        delete box.data();
    return name;
}

void QtBoxes::keepUntilFocusMoves(QDialog* box)
{
    m_answered = box;
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, box, [this, box](QWindow* now) {
        if (now != box->windowHandle())
            removeAnsweredBox();
    });
    QTimer::singleShot(kAnsweredBoxStaysAtMostMs, box, [this] { removeAnsweredBox(); });
}

void QtBoxes::letWindowTakeFocus(QWidget* window)
{
    // As the box's transient child, the window is not blocked by the box's
    // modality, which would pass its activation back to the box. Only Qt's
    // own window is told; what the desktop was told of it stays as it was.
    if (m_answered && m_answered != window && window->windowHandle())
        window->windowHandle()->setTransientParent(m_answered->windowHandle());
}

QDialog* QtBoxes::answeredBox() const
{
    return m_answered;
}

void QtBoxes::removeAnsweredBox()
{
    if (QDialog* box = m_answered.data()) {
        m_answered = nullptr;
        box->hide();
        // Qt's Wayland plugin closes a window's transient children as the
        // window goes: the window that took the focus is let go first.
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            if (window->transientParent() == box->windowHandle())
                window->setTransientParent(nullptr);
        }
        box->deleteLater();
    }
}
