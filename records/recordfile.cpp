// SPDX-License-Identifier: GPL-3.0-or-later
#include "recordfile.h"

#include "folderfiles.h"
#include "reasons.h"
#include "recordformat.h"
#include "recordlock.h"
#include "trust.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

// The record's place and the store's one way through: where the record is at
// this moment, what the player is told, and the steps of a store in their
// order. The steps themselves live beside this file, one job each: the
// record's format (recordformat), whom to believe at its name (trust), the
// lock between copies (recordlock) and the safe replacement of one file in
// one folder (folderfiles).

namespace {

using trust::Found;
using trust::Target;

// How often a store looks again when what it locked is no longer what it
// would replace.
constexpr int kPlaceAttempts = 3;

// Why what stands at the name cannot be replaced, in the player's words.
QString refusalReason(const Target& target, int error, RecordFile::Place place)
{
    if (target.found == Found::NotRegular)
        return reasons::notRegular();
    if (target.found == Found::Foreign)
        return reasons::foreignLink();
    if (target.found == Found::File && error != 0 && error != EROFS &&
        ::faccessat(target.folder.get(), target.name.constData(), W_OK, AT_EACCESS) != 0)
        return reasons::fileReadOnly();
    return reasons::forError(error, place);
}

// The lines of the file `target` found, or why they could not be read.
RecordFile::Reading readTarget(const Target& target, RecordFile::Place place)
{
    switch (target.found) {
    case Found::Nothing:
        return {};
    case Found::NotRegular:
        return {{}, reasons::notRegular()};
    case Found::Foreign:
        return {{}, reasons::foreignLink()};
    case Found::Error:
        return {{}, reasons::forError(target.error, place, reasons::Access::Read)};
    case Found::File:
        break;
    }
    const folderfiles::Read read =
        folderfiles::readRegular(target.folder.get(), target.name, recordformat::kMaxBytes);
    if (read.notRegular)
        return {{}, reasons::notRegular()};
    if (read.error != 0)
        return {{}, reasons::forError(read.error, place, reasons::Access::Read)};
    return {recordformat::lines(read.bytes), {}};
}

// Puts `bytes` in the place of what `target` found, when the player may.
// `refused` tells whether the player may not replace what stands there, as
// against a failure of the disk.
RecordFile::StoreResult replace(const Target& target, RecordFile::Place place,
                                const QByteArray& bytes, bool locked, bool* refused)
{
    using Outcome = RecordFile::Outcome;
    *refused = false;
    if (const int refusal = trust::refusalToReplace(target)) {
        *refused = true;
        return {Outcome::Failed, refusalReason(target, refusal, place)};
    }
    const folderfiles::Replaced replaced =
        folderfiles::replace(target.folder.get(), target.name,
                             target.found == Found::File ? &target.status : nullptr, bytes, locked);
    if (replaced.done)
        return {Outcome::Stored, {}};
    // Another user's link put in the record's place in a sticky folder.
    *refused = replaced.atRename && (replaced.error == EPERM || replaced.error == EACCES);
    return {Outcome::Failed, reasons::forError(replaced.error, place)};
}

// Why the folder of `place` could not be opened, for a read or a store.
QString openFailure(int error, bool foreign, RecordFile::Place place, reasons::Access access)
{
    return foreign ? reasons::foreignLink() : reasons::forError(error, place, access);
}

} // namespace

RecordFile::RecordFile(HeldFolder folder) : m_folder(std::move(folder)) {}

RecordFile::RecordFile(const QByteArray& path) : RecordFile(HeldFolder::open(path)) {}

RecordFile::RecordFile(const QString& path) : RecordFile(QFile::encodeName(path)) {}

RecordFile RecordFile::forPlayer(HeldFolder programFolder, const QByteArray& dataFolder,
                                 Beside beside)
{
    RecordFile records(std::move(programFolder));
    records.m_dataFolder = dataFolder;
    records.m_forPlayer = true;
    records.m_beside = beside;
    return records;
}

Descriptor RecordFile::open(Place place, int flags, bool create, bool* foreign) const
{
    *foreign = false;
    if (m_forPlayer && place == Place::DataFolder) {
        if (m_dataFolder.isEmpty()) {
            errno = ENOENT;
            return Descriptor();
        }
        return trust::openFolder(AT_FDCWD, m_dataFolder, flags, create, foreign);
    }
    return m_folder.reopen(flags);
}

RecordFile::Where RecordFile::where(bool besideRefused) const
{
    if (!m_forPlayer)
        return {Place::ProgramFolder, {}, {}};
    if (!m_dataFolder.isEmpty()) {
        // Looked into by descriptors, so that no length of path hides a record.
        bool foreign = false;
        const Descriptor folder = open(Place::DataFolder, O_PATH, false, &foreign);
        struct stat status = {};
        if (folder.valid() &&
            ::fstatat(folder.get(), recordformat::kFileName, &status, AT_SYMLINK_NOFOLLOW) == 0)
            return {Place::DataFolder, {}, {}};
        if (foreign || (errno != ENOENT && errno != ENOTDIR))
            return {Place::DataFolder,
                    openFailure(errno, foreign, Place::DataFolder, reasons::Access::Read),
                    {}};
    }
    // A record beside a program that cannot be found may be there all the
    // same: one stored in the data folder would hide it for good.
    if (m_folder.path().isEmpty() && m_beside == Beside::Replaceable)
        return {Place::ProgramFolder, reasons::notFound(Place::ProgramFolder), {}};
    if (!besideRefused && m_beside == Beside::Replaceable &&
        trust::replaceableIn(m_folder.reopen(O_RDONLY).get()))
        return {Place::ProgramFolder, {}, {}};
    if (!m_dataFolder.isEmpty())
        return {Place::DataFolder, {}, {}, true};
    // No data folder: the record beside the program is read, and none stored.
    return {Place::ProgramFolder, {}, reasons::notFound(Place::DataFolder)};
}

bool RecordFile::mayDivert(Place place, bool besideRefused) const
{
    return m_forPlayer && place == Place::ProgramFolder && !besideRefused;
}

QString RecordFile::refusalBeside() const
{
    const Descriptor folder = m_folder.reopen(O_RDONLY);
    if (!folder.valid())
        return reasons::unreachable(Place::ProgramFolder);
    const Target target = trust::resolve(folder.get());
    const int refusal = trust::refusalToReplace(target);
    return refusalReason(target, refusal ? refusal : EACCES, Place::ProgramFolder);
}

RecordFile::Reading RecordFile::recordOrSeed(int folder, Place place) const
{
    if (folder >= 0) {
        const Target target = trust::resolve(folder);
        if (target.found != Found::Nothing || !m_forPlayer || place != Place::DataFolder)
            return readTarget(target, place);
    }
    if (!m_forPlayer || place != Place::DataFolder)
        return {};
    // A link of someone else's where the seed lies is no seed.
    const Descriptor seed = m_folder.reopen(O_PATH);
    if (!seed.valid())
        return {};
    const Target target = trust::resolve(seed.get());
    if (target.found == Found::Foreign)
        return {};
    return readTarget(target, Place::ProgramFolder);
}

QString RecordFile::path() const
{
    const Place place = where().place;
    const QByteArray folder =
        m_forPlayer && place == Place::DataFolder ? m_dataFolder : m_folder.path();
    return folder.isEmpty()
               ? QString()
               : QFile::decodeName(folder) + u'/' + QLatin1String(recordformat::kFileName);
}

RecordFile::Reading RecordFile::readRecord() const
{
    Where at = where();
    if (!at.failure.isEmpty())
        return {{}, at.failure};
    bool foreign = false;
    Descriptor folder = open(at.place, O_PATH, false, &foreign);
    // Beside the program, what a store could not replace at this moment (a
    // link put there since the place was chosen) is not the player's record:
    // the read goes where a store would.
    if (folder.valid() && mayDivert(at.place, false) && at.storeFailure.isEmpty() &&
        trust::refusalToReplace(trust::resolve(folder.get())) != 0) {
        at = where(true);
        if (!at.failure.isEmpty())
            return {{}, at.failure};
        folder = open(at.place, O_PATH, false, &foreign);
    }
    if (!folder.valid() && (foreign || (errno != ENOENT && errno != ENOTDIR)))
        return {{}, openFailure(errno, foreign, at.place, reasons::Access::Read)};
    return recordOrSeed(folder.get(), at.place);
}

QStringList RecordFile::readRecordLines() const
{
    return readRecord().lines;
}

RecordFile::StoreResult
RecordFile::storeIfBetter(const QString& name, const QString& moneyText,
                          const std::function<bool(const QStringList&)>& beats, int waitMs) const
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    bool besideRefused = false;
    // Why a store meant beside the program went to the data folder.
    QString elsewhere;
    auto divert = [&](const QString& why) {
        besideRefused = true;
        elsewhere = why;
    };
    for (int attempt = 0;; ++attempt) {
        const Where at = where(besideRefused);
        if (!at.failure.isEmpty())
            return {Outcome::Failed, at.failure};
        if (!at.storeFailure.isEmpty())
            return {Outcome::Failed, at.storeFailure};
        // The player's data folder is made by the first store; the program's
        // folder never is: one that went while the game ran stays gone.
        const bool create = at.place == Place::DataFolder;
        if (at.place == Place::ProgramFolder && m_folder.path().isEmpty())
            return {Outcome::Failed, reasons::notFound(at.place)};
        bool foreign = false;
        const Descriptor folder = open(at.place, O_RDONLY, create, &foreign);
        if (!folder.valid()) {
            return {Outcome::Failed, create || foreign ? openFailure(errno, foreign, at.place,
                                                                     reasons::Access::Write)
                                                       : reasons::unreachable(at.place)};
        }

        // The lock is on the folder of the file the store replaces: copies
        // whose records link to one file take turns on that file.
        trust::Target target = trust::resolve(folder.get());
        const recordlock::Outcome lock = recordlock::lock(target.folder.get(), deadline);
        if (lock == recordlock::Outcome::HeldByPlayer)
            return {Outcome::Busy, {}};
        // A lock someone else holds beside the program, where anyone who may
        // read the folder may take one, is no reason to lose the win.
        if (lock == recordlock::Outcome::HeldByOther && mayDivert(at.place, besideRefused)) {
            divert(reasons::heldElsewhere());
            continue;
        }
        if (lock == recordlock::Outcome::HeldByOther)
            return {Outcome::Failed, reasons::heldElsewhere()};
        if (lock == recordlock::Outcome::Failed)
            return {Outcome::Failed, reasons::lockFailed()};
        // A file system without locks still gets the atomic replacement.
        const bool locked = lock == recordlock::Outcome::Locked;

        // What was locked must still be what a store would replace, and the
        // place still the record's: a link may have been changed, or another
        // copy may have stored the first record in the data folder meanwhile.
        const trust::Target now = trust::resolve(folder.get());
        // Beside the program, a store that may no longer replace what stands
        // there (a link put there meanwhile) goes where the rule sends a
        // record the player cannot keep there: the data folder.
        if (mayDivert(at.place, besideRefused)) {
            if (const int refusal = trust::refusalToReplace(now)) {
                divert(refusalReason(now, refusal, at.place));
                continue;
            }
        }
        struct stat lockedFolder = {};
        struct stat nowFolder = {};
        const bool sameFolder = ::fstat(target.folder.get(), &lockedFolder) == 0 &&
                                ::fstat(now.folder.get(), &nowFolder) == 0 &&
                                lockedFolder.st_dev == nowFolder.st_dev &&
                                lockedFolder.st_ino == nowFolder.st_ino;
        const Where after = where(besideRefused);
        if ((!sameFolder || after.place != at.place) && attempt < kPlaceAttempts)
            continue;

        const Reading record = recordOrSeed(folder.get(), at.place);
        if (!record.failure.isEmpty())
            return {Outcome::Failed, record.failure};
        if (!beats(record.lines))
            return {Outcome::NotBetter, {}};
        bool refused = false;
        StoreResult result =
            replace(now, at.place, recordformat::bytes(name, moneyText), locked, &refused);
        if (refused && mayDivert(at.place, besideRefused)) {
            // What stands there now says why better than the refused call.
            const trust::Target there = trust::resolve(folder.get());
            const int refusal = trust::refusalToReplace(there);
            divert(refusal ? refusalReason(there, refusal, at.place) : result.reason);
            continue;
        }
        if (result.outcome == Outcome::Stored && at.besideRead && m_beside == Beside::Replaceable) {
            result.elsewhere = elsewhere.isEmpty() ? refusalBeside() : elsewhere;
            result.storedAt =
                QFile::decodeName(m_dataFolder) + u'/' + QLatin1String(recordformat::kFileName);
        }
        return result;
    }
}
