// SPDX-License-Identifier: GPL-3.0-or-later
#include "reasons.h"

#include "os/errorwords.h"

#include <QCoreApplication>

#include <cerrno>

namespace {

// The reasons, in the player's language when the file is written.
QString said(const char* reason)
{
    // The context must match the one in each QT_TRANSLATE_NOOP here; when no translation is found,
    // Qt returns the Russian source text.
    return QCoreApplication::translate("RecordFile", reason);
}

QString notWritable(RecordPlace place)
{
    return place == RecordPlace::DataFolder
               ? said(QT_TRANSLATE_NOOP("RecordFile", "нет прав на запись в папку данных игрока"))
               : said(QT_TRANSLATE_NOOP("RecordFile", "нет прав на запись в папку игры"));
}

} // namespace

namespace reasons {

QString forError(int error, RecordPlace place, Access access)
{
    if (QString words = deviceErrorWords(error); !words.isEmpty())
        return words;
    switch (error) {
    case EACCES:
    case EPERM:
        // Only these two errors depend on `access`: EACCES on a read blames the record file, on a
        // write the folder of `place`.
        return access == Access::Read
                   ? said(QT_TRANSLATE_NOOP("RecordFile", "нет прав на чтение файла рекорда"))
                   : notWritable(place);
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        // ENOENT for DataFolder gives the unreachable words; notFound is left to callers that have
        // no folder path at all.
        return unreachable(place);
    default:
        return said(QT_TRANSLATE_NOOP("RecordFile", "ошибка записи файла рекорда"));
    }
}

QString notFound(RecordPlace place)
{
    return place == RecordPlace::DataFolder
               ? said(QT_TRANSLATE_NOOP("RecordFile", "папка данных игрока не найдена"))
               : said(QT_TRANSLATE_NOOP("RecordFile", "папка игры не найдена"));
}

QString unreachable(RecordPlace place)
{
    return place == RecordPlace::DataFolder
               ? said(QT_TRANSLATE_NOOP("RecordFile", "папка данных игрока недоступна"))
               : said(QT_TRANSLATE_NOOP("RecordFile", "папка игры недоступна"));
}

QString notRegular()
{
    return said(QT_TRANSLATE_NOOP("RecordFile", "файл рекорда не является обычным файлом"));
}

// No errno leads here: refusalReason picks it after faccessat denies writing to the file itself.
QString fileReadOnly()
{
    return said(QT_TRANSLATE_NOOP("RecordFile", "файл рекорда доступен только для чтения"));
}

QString foreignLink()
{
    return said(QT_TRANSLATE_NOOP("RecordFile",
                                  "на пути к файлу рекорда стоит ссылка другого пользователя"));
}

// Also covers a holder that cannot be identified, since recordlock::lock reports HeldByOther
// unless /proc/locks shows the player's own user.
QString heldElsewhere()
{
    return said(QT_TRANSLATE_NOOP("RecordFile", "файл рекорда занят другой программой"));
}

// Reached when the wait ends on EINTR; on a file system without locks the store goes ahead
// unlocked instead.
QString lockFailed()
{
    return said(QT_TRANSLATE_NOOP("RecordFile", "не удалось заблокировать файл рекорда"));
}

} // namespace reasons
