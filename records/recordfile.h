// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "heldfolder.h"
#include "recordformat.h"
#include "recordplace.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

// The record file "ntgv.tgv" in one folder: two lines, the holder's name and the
// money text, each ended by CR LF, in code page 1251. Every step of a read or a
// store works relative to one descriptor of that folder, so a folder of any
// name is reached, nothing can be swapped in between a check and its use, and
// each failure is named from the system call that failed.
class RecordFile
{
public:
    // What one read takes at most (see recordformat.h).
    static constexpr qint64 kMaxBytesRead = recordformat::kMaxBytes;
    static constexpr int kMaxLines = recordformat::kMaxLines;
    // How long a store waits for another copy of the game to finish its own.
    static constexpr int kLockWaitMs = 3000;

    using Place = RecordPlace;

    // What the record beside the program is to a player.
    enum class Beside
    {
        Replaceable, // the player's record whenever the player may replace it there
        Seed,        // a distribution's shipped file: read until a record is stored, never written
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
        StoreResult(Outcome result = Outcome::Failed, QString why = {})
            : outcome(result), reason(std::move(why))
        {
        }
        Outcome outcome;
        QString reason; // for the player, in the game's language, when Failed
        // The first record stored in the data folder, while the record read
        // was the one beside the program, which is not the player's to
        // replace: why, for the player, and the file's path. Empty otherwise.
        QString elsewhere;
        QString storedAt;
    };

    // What a read found: the lines, or why the record that stands there could
    // not be read. Only a record that does not exist is no record; one that
    // exists but cannot be read is never taken for none.
    struct Reading
    {
        QStringList lines;
        QString failure; // for the player, in the game's language; empty when read or absent
    };

    // The record in `folder`, held from now on (see HeldFolder). A folder held
    // by nothing means none could be found: nothing is read, and every write is
    // refused.
    explicit RecordFile(HeldFolder folder);
    // The record in the folder `path`, held from now on; given as the bytes the
    // system names it by, or as text.
    explicit RecordFile(const QByteArray& path);
    explicit RecordFile(const QString& path);

    // This player's record. Where it lives is decided afresh at each read and
    // each store, so that neither a later start nor a second copy can hide a
    // record once stored: the record in `dataFolder`, once one exists there;
    // else the record beside the program in `programFolder` (the folder the
    // program started from, held since), when `beside` allows it and the
    // player may replace it there; else the data folder, read from beside the
    // program until the first record is stored. Without a data folder the
    // record beside the program is read and none is stored; without a
    // program folder, where the record beside it would be the player's,
    // nothing is read or stored until the data folder holds one: a record
    // stored elsewhere would hide the one that may be there.
    static RecordFile forPlayer(HeldFolder programFolder, const QByteArray& dataFolder,
                                Beside beside);

    // The file's path as things stand now, for people; the program reaches the
    // file by its bytes, through descriptors, so no length of path hides it.
    QString path() const;

    // The file's lines, line 1 first, line ends removed, or why they could not
    // be read. CR LF, a lone LF and a lone CR each end a line; the end of the
    // file ends the last one. A link that is not the player's (see
    // storeIfBetter) is no record.
    Reading readRecord() const;
    // The lines alone: none when the record is missing or unreadable.
    QStringList readRecordLines() const;

    // The one way a record is written. Stores `name` and `moneyText` if `beats`
    // says they beat the record as it stands when read again, all while holding
    // a lock against other copies of the game (waiting up to `waitMs` for it).
    // The lock is the kernel's, on the folder of the file actually replaced, a
    // link's target's included: it goes with the copy that held it, however that
    // copy ends. A record that cannot be read is never replaced.
    //
    // The file is replaced atomically and durably. A line break in either text
    // becomes a blank; a character outside code page 1251 becomes "?". A link
    // is written through only to an existing regular file. On failure the old
    // file stays as it was. Once the new file has taken the old one's place the
    // record counts as stored, even if the folder's sync then fails: what the
    // player is told matches what the file holds.
    //
    // What the store believes: a link is followed only when the player or root
    // made it, wherever it stands (trust.h); a file of another user's at the
    // store's own hidden name is passed by, never a reason to fail. Beside the
    // program, a record that turns out not to be the player's to replace (a
    // link put there, a lock another user holds) is stored in the data folder
    // instead, and the result says so.
    StoreResult storeIfBetter(const QString& name, const QString& moneyText,
                              const std::function<bool(const QStringList&)>& beats,
                              int waitMs = kLockWaitMs) const;

private:
    // Where the record is at this moment; with `besideRefused`, as if the
    // player could not replace the record beside the program.
    struct Where
    {
        Place place = Place::ProgramFolder;
        QString failure;      // the record's place could not be known: why
        QString storeFailure; // read from `place`, but no store can go anywhere: why
        // The data folder, which holds no record yet: the one beside the
        // program is read.
        bool besideRead = false;
    };
    Where where(bool besideRefused = false) const;
    // The folder of `place`, opened with `flags`; on failure errno names the
    // cause and `foreign` says whether someone else's link stood on the way.
    Descriptor open(Place place, int flags, bool create, bool* foreign) const;
    // The record of `place` in `folder`, or, in the player's data folder
    // before a first record is stored there, the one beside the program.
    Reading recordOrSeed(int folder, Place place) const;
    // Whether a store beside the program goes to the data folder when the
    // record there turns out not to be the player's to replace.
    bool mayDivert(Place place, bool besideRefused) const;
    // Why the player may not replace the record beside the program.
    QString refusalBeside() const;

    // The plain record's folder; for the player's record, the program's.
    HeldFolder m_folder;
    // For the player's record, what `where()` decides from.
    QByteArray m_dataFolder;
    bool m_forPlayer = false;
    Beside m_beside = Beside::Replaceable;
};
