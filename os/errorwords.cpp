// SPDX-License-Identifier: GPL-3.0-or-later
#include "errorwords.h"

#include <QCoreApplication>

#include <cerrno>

// Picks a Russian source phrase by errno value and translates it only at the end, so the wording
// follows the translators installed at the time of the call.
QString deviceErrorWords(int error)
{
    const char* words = nullptr;
    switch (error) {
    case ENOSPC:
    // An exhausted quota reads as a full disk.
    case EDQUOT:
        words = QT_TRANSLATE_NOOP("SystemError", "нет места на диске");
        break;
    case EFBIG:
        words = QT_TRANSLATE_NOOP("SystemError", "файл превысил допустимый размер");
        break;
    case EIO:
        words = QT_TRANSLATE_NOOP("SystemError", "ошибка ввода-вывода");
        break;
    case EROFS:
        words = QT_TRANSLATE_NOOP("SystemError", "диск доступен только для чтения");
        break;
    default:
        return {};
    }
    // The context must match the marks above, or the lookup misses and returns the Russian text.
    return QCoreApplication::translate("SystemError", words);
}
