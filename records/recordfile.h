#pragma once

#include <QString>
#include <QStringList>

// The record file "ntgv.tgv" in one folder: two lines, the holder's name and the
// money text, each ended by CR LF, in code page 1251.
class RecordFile
{
public:
    // Reading stops after this many bytes: well above the largest record the
    // game writes (a 32767-character name plus the money line).
    static constexpr qint64 kMaxBytesRead = 64 * 1024;
    // The lines read are counted in 16 bits.
    static constexpr int kMaxLines = 32767;

    struct WriteResult
    {
        bool saved = false;
        QString reason; // Russian, for the player; empty when saved
    };

    explicit RecordFile(const QString& folder);

    QString path() const { return m_path; }

    // The file's lines, line 1 first, line ends removed. CR LF, a lone LF and a
    // lone CR each end a line; the end of the file ends the last one. A missing
    // or unreadable file, or anything but a regular file, gives no lines.
    QStringList readRecordLines() const;

    // Replaces the file, atomically, with `name` and `moneyText`. A line break in
    // either becomes a blank; a character outside code page 1251 becomes "?".
    // On failure the old file stays as it was.
    WriteResult writeRecord(const QString& name, const QString& moneyText) const;

private:
    QString m_path;
};
