// SPDX-License-Identifier: GPL-3.0-or-later
#include "startupguard.h"

#include "stderrline.h"

#include <QList>
#include <QtGlobal>

#include <mutex>
#include <unistd.h>

namespace {

struct HeldMessage
{
    QtMsgType type;
    QByteArray category;
    QString text;
};
QtMessageHandler previousHandler = nullptr;
QString fatalProblem;
QString fatalQtSays;
// Qt logs from the threads it starts as well (the X connection reads its
// events on one of its own), so the list is shared.
std::mutex heldLock;
bool holding = false;
QList<HeldMessage> heldMessages;

void passOn(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (previousHandler)
        previousHandler(type, context, text);
    else
        qt_message_output(type, context, text);
}

void guardStartUp(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        // One line: Qt's first sentence says what went wrong, where we cannot.
        sayOnStderr(
            fatalProblem.isEmpty()
                ? fatalQtSays.arg(text.section(u'\n', 0, 0).section(QLatin1String(". "), 0, 0))
                : fatalProblem);
        ::_exit(1);
    }
    {
        const std::lock_guard<std::mutex> lock(heldLock);
        if (holding) {
            heldMessages.append({type, QByteArray(context.category), text});
            return;
        }
    }
    // A message that came while the guard was going.
    passOn(type, context, text);
}

void writeMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    const QByteArray line = (qFormatLogMessage(type, context, text) + u'\n').toLocal8Bit();
    writeWithoutWaiting(line.constData(), std::size_t(line.size()));
}

} // namespace

StartUpGuard::StartUpGuard(const QString& problem, const QString& qtSays)
{
    fatalProblem = problem;
    fatalQtSays = qtSays;
    {
        const std::lock_guard<std::mutex> lock(heldLock);
        holding = true;
    }
    previousHandler = qInstallMessageHandler(guardStartUp);
}

StartUpGuard::~StartUpGuard()
{
    qInstallMessageHandler(previousHandler);
    QList<HeldMessage> held;
    {
        const std::lock_guard<std::mutex> lock(heldLock);
        holding = false;
        held.swap(heldMessages);
    }
    for (const HeldMessage& message : std::as_const(held)) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        passOn(message.type, context, message.text);
    }
}

void writeQtMessagesWithoutWaiting()
{
    qInstallMessageHandler(writeMessage);
}
