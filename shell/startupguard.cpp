// SPDX-License-Identifier: GPL-3.0-or-later
#include "startupguard.h"

#include <QList>
#include <QtGlobal>

#include <cstdio>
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
QByteArray fatalLine;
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
        const QByteArray line =
            fatalLine.isEmpty()
                ? "no usable display: " +
                      text.section(u'\n', 0, 0).section(QLatin1String(". "), 0, 0).toLocal8Bit()
                : fatalLine;
        std::fprintf(stderr, "torgovant: %s\n", line.constData());
        std::fflush(stderr);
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

} // namespace

StartUpGuard::StartUpGuard(const QString& problem)
{
    fatalLine = problem.toLocal8Bit();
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
