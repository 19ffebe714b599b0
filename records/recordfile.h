// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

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
    // How long a store waits for another copy of the game to finish its own.
    static constexpr int kLockWaitMs = 3000;

    struct WriteResult
    {
        bool saved = false;
        QString reason; // Russian, for the player; empty when saved
    };

    enum class Outcome
    {
        Stored,
        NotBetter, // the record as it stands now is not beaten: nothing written
        Busy,      // another copy of the game held the record for the whole wait
        Failed,    // the write failed: see the reason
    };
    struct StoreResult
    {
        Outcome outcome = Outcome::Failed;
        QString reason; // Russian, for the player, when Failed
    };

    // The record in `folder`, given as the bytes the system names it by, so that
    // a folder whose name is not valid UTF-8 is found all the same. Until a
    // record is stored there, it is read from `seedFolder` when one is given.
    // An empty `folder` means none could be found: nothing is read, and every
    // write is refused.
    explicit RecordFile(QByteArray folder, QByteArray seedFolder = {});
    explicit RecordFile(const QString& folder);

    // Where this player's record lives, chosen once: beside the program in
    // `programFolder` whenever the player can create or replace it there (an
    // install into a folder of the player's own); otherwise in `dataFolder`,
    // read from beside the program until the first record is stored.
    static RecordFile forPlayer(const QByteArray& programFolder, const QString& dataFolder);

    // The file's path, for people; the program reaches the file by its bytes.
    QString path() const;
    QByteArray folder() const { return m_folder; }

    // The file's lines, line 1 first, line ends removed. CR LF, a lone LF and a
    // lone CR each end a line; the end of the file ends the last one. A missing
    // or unreadable file, or anything but a regular file, gives no lines.
    QStringList readRecordLines() const;

    // Replaces the file, atomically, with `name` and `moneyText`. A line break in
    // either becomes a blank; a character outside code page 1251 becomes "?".
    // A link is written through only to an existing regular file. On failure the
    // old file stays as it was.
    WriteResult writeRecord(const QString& name, const QString& moneyText) const;

    // Stores `name` and `moneyText` if `beats` says they beat the record as it
    // stands when read again, all while holding the record's lock file against
    // other copies of the game (waiting up to `waitMs` for it). Leftovers of
    // writes that were killed midway are removed meanwhile.
    StoreResult storeIfBetter(const QString& name, const QString& moneyText,
                              const std::function<bool(const QStringList&)>& beats,
                              int waitMs = kLockWaitMs) const;

private:
    QByteArray m_folder;
    QByteArray m_seedFolder;
};
