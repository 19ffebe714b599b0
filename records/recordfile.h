// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// The record file "ntgv.tgv" in one folder: two lines, the holder's name and the
// money text, each ended by CR LF, in code page 1251. Every step of a read or a
// store works relative to one descriptor of that folder, so a folder of any
// name is reached, nothing can be swapped in between a check and its use, and
// each failure is named from the system call that failed.
class RecordFile
{
public:
    // Reading stops after this many bytes: well above the largest record the
    // game writes. The name box's line takes at most 32767 characters (Qt's
    // default for QLineEdit, which the box keeps), one byte each in the file,
    // and the money line is short.
    static constexpr qint64 kMaxBytesRead = 64 * 1024;
    // At most this many lines are taken from one read, the most a 16-bit
    // signed line counter can count.
    static constexpr int kMaxLines = 32767;
    // How long a store waits for another copy of the game to finish its own.
    static constexpr int kLockWaitMs = 3000;

    // Whose folder holds the record: the reasons a player is given name it,
    // and only the player's data folder is ever created.
    enum class Place
    {
        ProgramFolder,
        DataFolder,
    };

    // What the record beside the program is to a player.
    enum class Beside
    {
        Replaceable, // the player's record whenever the player may replace it there
        Seed,        // a distribution's shipped file: read until a record is stored, never written
    };

    struct WriteResult
    {
        bool saved = false;
        QString reason; // for the player, in the game's language; empty when saved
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
        QString reason; // for the player, in the game's language, when Failed
    };

    // The record in `folder`, given as the bytes the system names it by. Until a
    // record is stored there, it is read from `seedFolder` when one is given.
    // An empty `folder` means none could be found: nothing is read, and every
    // write is refused.
    explicit RecordFile(QByteArray folder, Place place = Place::ProgramFolder,
                        QByteArray seedFolder = {});
    explicit RecordFile(const QString& folder);

    // Where this player's record lives, chosen once at start-up. A record in
    // `dataFolder` is the player's from then on, so that no later start can
    // hide it. Without one, the record beside the program in `programFolder`
    // is used when `beside` allows it and the player may replace it there;
    // otherwise the data folder, read from beside the program until the
    // first record is stored.
    static RecordFile forPlayer(const QByteArray& programFolder, const QByteArray& dataFolder,
                                Beside beside);

    // The file's path, for people; the program reaches the file by its bytes.
    QString path() const;
    QByteArray folder() const { return m_folder; }
    Place place() const { return m_place; }

    // The file's lines, line 1 first, line ends removed. CR LF, a lone LF and a
    // lone CR each end a line; the end of the file ends the last one. A missing
    // or unreadable file, or anything but a regular file, gives no lines.
    QStringList readRecordLines() const;

    // Whether the file keeps `c` as it is: a character of code page 1251. Any
    // other is stored as "?".
    static bool keeps(QChar c);

    // Replaces the file, atomically and durably, with `name` and `moneyText`. A
    // line break in either becomes a blank; a character outside code page 1251
    // becomes "?". A link is written through only to an existing regular file.
    // On failure the old file stays as it was.
    WriteResult writeRecord(const QString& name, const QString& moneyText) const;

    // Stores `name` and `moneyText` if `beats` says they beat the record as it
    // stands when read again, all while holding a lock against other copies of
    // the game (waiting up to `waitMs` for it). The lock is the kernel's, on the
    // folder itself: it goes with the copy that held it, however that copy ends.
    StoreResult storeIfBetter(const QString& name, const QString& moneyText,
                              const std::function<bool(const QStringList&)>& beats,
                              int waitMs = kLockWaitMs) const;

private:
    QByteArray m_folder;
    Place m_place;
    QByteArray m_seedFolder;
};
