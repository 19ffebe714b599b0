// SPDX-License-Identifier: GPL-3.0-or-later
#include "boxes.h"

#include "rules/codepage.h"
#include "ui/design.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QSet>
#include <QStyleHints>
#include <QTimer>
#include <QValidator>
#include <QWindow>

namespace {

// Keeps from a box the input meant for what stood before it: for the
// double-click interval after the box shows, the player's clicks and the keys
// that answer it, and for as long as it stands, the repeats of a key it never
// saw go down. Typing the name is never held back.
class InputGuard final : public QObject
{
public:
    explicit InputGuard(QDialog* box) : QObject(box), m_box(box)
    {
        m_shown.start();
        qApp->installEventFilter(this);
    }
    ~InputGuard() override
    {
        if (qApp)
            qApp->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The clicks are kept from the box's window, before it hands them to
        // a button: a press that reached one would give it the focus.
        if (watched == m_box->windowHandle()) {
            switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
                return early();
            default:
                return false;
            }
        }
        if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != m_box)
            return false;
        switch (event->type()) {
        case QEvent::Shortcut:
            return early();
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->isAutoRepeat())
                return !m_down.contains(key->key());
            if (answers(watched, *key) && early())
                return true;
            m_down.insert(key->key());
            return false;
        }
        case QEvent::KeyRelease: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->isAutoRepeat())
                return !m_down.contains(key->key());
            // A release whose press it never saw answers nothing.
            return !m_down.remove(key->key()) && answers(watched, *key);
        }
        default:
            return false;
        }
    }

private:
    bool early() const
    {
        return m_shown.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval();
    }
    // Space presses a button that has the focus; in the name's line it is
    // a letter of the name.
    static bool answers(const QObject* receiver, const QKeyEvent& key)
    {
        switch (key.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            return true;
        case Qt::Key_Space:
            return qobject_cast<const QAbstractButton*>(receiver) != nullptr;
        default:
            return false;
        }
    }

    QDialog* m_box;
    QElapsedTimer m_shown;
    QSet<int> m_down;
};

// While the answered box stands: a window of the program shown meanwhile is
// made the box's transient child in Qt alone, once mapped, so that the box's
// modality does not pass the window's activation back to the box (Qt's xcb
// plugin relays a blocked window's activation to the modal one); what the
// window manager was told of the window stays as it was.
class LetPast final : public QObject
{
public:
    explicit LetPast(QDialog* box) : QObject(box), m_box(box) { qApp->installEventFilter(this); }
    ~LetPast() override
    {
        if (qApp)
            qApp->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        if (!window->isWindow() || window == m_box)
            return false;
        // Once show() has mapped it, before its activation is asked for.
        QTimer::singleShot(0, this, [box = m_box, shown = QPointer<QWidget>(window)] {
            if (shown && shown->windowHandle() && box->windowHandle())
                shown->windowHandle()->setTransientParent(box->windowHandle());
        });
        return false;
    }

private:
    QDialog* m_box;
};

// Runs the dialog modally. False when the event loop was ended from outside
// (QCoreApplication::exit while the box is open) or the dialog went with its
// parent, instead of being closed by the player.
bool runModal(QDialog& dialog)
{
    new InputGuard(&dialog);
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

QtBoxes::QtBoxes(int answeredBoxStaysAtMostMs)
    : m_answeredBoxStaysAtMostMs(answeredBoxStaysAtMostMs)
{
}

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
    m_letPast = new LetPast(box);
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, box, [this, box](QWindow* now) {
        if (now != box->windowHandle())
            removeAnsweredBox();
    });
    QTimer::singleShot(m_answeredBoxStaysAtMostMs, box, [this] { removeAnsweredBox(); });
}

QDialog* QtBoxes::answeredBox() const
{
    return m_answered;
}

void QtBoxes::removeAnsweredBox()
{
    if (QDialog* box = m_answered.data()) {
        m_answered = nullptr;
        delete m_letPast.data();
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
