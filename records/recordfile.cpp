#include "recordfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <array>
#include <cerrno>

namespace {

constexpr char kFileName[] = "ntgv.tgv";
constexpr char kCodePage[] = "windows-1251";

QString decode(const QByteArray& bytes)
{
    QStringDecoder decoder(kCodePage);
    return decoder.decode(bytes);
}

// Every character the code page holds, found by decoding each of its bytes: the
// encoder's own stand-in for a missing character is not "?" on every build.
const QString& codePageCharacters()
{
    static const QString characters = [] {
        QByteArray all(256, '\0');
        for (int b = 0; b < 256; ++b)
            all[b] = char(b);
        QString decoded = decode(all);
        decoded.remove(QChar::ReplacementCharacter);
        return decoded;
    }();
    return characters;
}

QString storableLine(const QString& text)
{
    QString line;
    line.reserve(text.size());
    const QString& known = codePageCharacters();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            line += u' ';
            ++i;
        } else if (c == u'\r' || c == u'\n') {
            line += u' ';
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            line += u'?';
            ++i;
        } else {
            line += known.contains(c) ? c : QChar(u'?');
        }
    }
    return line;
}

QString reasonFor(QFileDevice::FileError error, int systemError)
{
    switch (systemError) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("нет места на диске");
    case EFBIG:
        return QStringLiteral("файл превысил допустимый размер");
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("нет прав на запись в папку игры");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("папка игры недоступна");
    case EIO:
        return QStringLiteral("ошибка ввода-вывода диска");
    default:
        break;
    }
    switch (error) {
    case QFileDevice::OpenError:
    case QFileDevice::PermissionsError:
        return QStringLiteral("не удалось открыть файл рекорда");
    case QFileDevice::RenameError:
        return QStringLiteral("не удалось заменить файл рекорда");
    default:
        return QStringLiteral("ошибка записи файла рекорда");
    }
}

} // namespace

RecordFile::RecordFile(const QString& folder) : m_path(QDir(folder).filePath(kFileName)) {}

QStringList RecordFile::readRecordLines() const
{
    // A regular file only: opening a FIFO put in its place would wait for ever.
    if (!QFileInfo(m_path).isFile())
        return {};
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = decode(file.read(kMaxBytesRead));
    file.close();

    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start < n && lines.size() < kMaxLines) {
        qsizetype end = start;
        while (end < n && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        lines.append(text.mid(start, end - start));
        if (end < n && text[end] == u'\r' && end + 1 < n && text[end + 1] == u'\n')
            ++end;
        start = end + 1;
    }
    return lines;
}

RecordFile::WriteResult RecordFile::writeRecord(const QString& name, const QString& moneyText) const
{
    QStringEncoder encoder(kCodePage);
    const QString text = storableLine(name) + QStringLiteral("\r\n") + storableLine(moneyText) +
                         QStringLiteral("\r\n");
    const QByteArray bytes = encoder.encode(text);

    QSaveFile file(m_path);
    errno = 0;
    // Unbuffered: a buffered QSaveFile loses the error of its final flush, and
    // commit() then renames a truncated file into place and reports success.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return {false, reasonFor(file.error(), errno)};
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const int systemError = errno;
        const auto error = file.error();
        file.cancelWriting();
        return {false, reasonFor(error, systemError)};
    }
    errno = 0;
    if (!file.commit())
        return {false, reasonFor(file.error(), errno)};
    return {true, {}};
}
