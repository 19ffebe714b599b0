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

// The record in `folder`, or the seed's where nothing stands at its name. A
// link of someone else's where the seed lies is no seed.
RecordFile::Reading recordOrSeed(int folder, RecordFile::Place place, const QByteArray& seedFolder)
{
    if (folder >= 0) {
        const Target target = trust::resolve(folder);
        if (target.found != Found::Nothing || seedFolder.isEmpty())
            return readTarget(target, place);
    }
    if (seedFolder.isEmpty())
        return {};
    const Descriptor seed = folderfiles::openPath(seedFolder, O_PATH);
    if (!seed.valid())
        return {};
    const Target target = trust::resolve(seed.get());
    if (target.found == Found::Foreign)
        return {};
    return readTarget(target, RecordFile::Place::ProgramFolder);
}

} // namespace

RecordFile::RecordFile(QByteArray folder, Place place, QByteArray seedFolder)
    : m_folder(std::move(folder)), m_place(place), m_seedFolder(std::move(seedFolder))
{
}

RecordFile::RecordFile(const QString& folder) : RecordFile(QFile::encodeName(folder)) {}

RecordFile RecordFile::forPlayer(const QByteArray& programFolder, const QByteArray& dataFolder,
                                 Beside beside)
{
    RecordFile records(dataFolder, Place::DataFolder, programFolder);
    records.m_forPlayer = true;
    records.m_beside = beside;
    return records;
}

RecordFile::Where RecordFile::where(bool besideRefused) const
{
    if (!m_forPlayer)
        return {m_folder, m_place, m_seedFolder, {}, {}};
    const QByteArray& program = m_seedFolder;
    const QByteArray& data = m_folder;
    if (!data.isEmpty()) {
        // Looked into by descriptors, so that no length of path hides a record.
        const Descriptor folder = folderfiles::openPath(data, O_PATH);
        struct stat status = {};
        if (folder.valid() &&
            ::fstatat(folder.get(), recordformat::kFileName, &status, AT_SYMLINK_NOFOLLOW) == 0)
            return {data, Place::DataFolder, program, {}, {}};
        if (errno != ENOENT && errno != ENOTDIR)
            return {data,
                    Place::DataFolder,
                    program,
                    reasons::forError(errno, Place::DataFolder, reasons::Access::Read),
                    {}};
    }
    // A record beside a program that cannot be found may be there all the
    // same: one stored in the data folder would hide it for good.
    if (program.isEmpty() && m_beside == Beside::Replaceable)
        return {{}, Place::ProgramFolder, {}, reasons::notFound(Place::ProgramFolder), {}};
    if (!besideRefused && m_beside == Beside::Replaceable && trust::replaceableIn(program))
        return {program, Place::ProgramFolder, {}, {}, {}};
    if (!data.isEmpty())
        return {data, Place::DataFolder, program, {}, {}};
    // No data folder: the record beside the program is read, and none stored.
    return {program, Place::ProgramFolder, {}, {}, reasons::notFound(Place::DataFolder)};
}

QString RecordFile::path() const
{
    const QByteArray at = where().folder;
    return at.isEmpty() ? QString()
                        : QFile::decodeName(at) + u'/' + QLatin1String(recordformat::kFileName);
}

QByteArray RecordFile::folder() const
{
    return where().folder;
}

RecordFile::Place RecordFile::place() const
{
    return where().place;
}

RecordFile::Reading RecordFile::readRecord() const
{
    Where at = where();
    if (!at.failure.isEmpty())
        return {{}, at.failure};
    if (at.folder.isEmpty())
        return {};
    Descriptor folder = folderfiles::openPath(at.folder, O_PATH);
    // Beside the program, what a store could not replace at this moment (a
    // link put there since the place was chosen) is not the player's record:
    // the read goes where a store would.
    if (folder.valid() && m_forPlayer && at.place == Place::ProgramFolder &&
        at.storeFailure.isEmpty() && trust::refusalToReplace(trust::resolve(folder.get())) != 0) {
        at = where(true);
        if (!at.failure.isEmpty())
            return {{}, at.failure};
        folder = folderfiles::openPath(at.folder, O_PATH);
    }
    if (!folder.valid() && errno != ENOENT && errno != ENOTDIR)
        return {{}, reasons::forError(errno, at.place, reasons::Access::Read)};
    return recordOrSeed(folder.get(), at.place, at.seedFolder);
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
    for (int attempt = 0;; ++attempt) {
        const Where at = where(besideRefused);
        if (!at.failure.isEmpty())
            return {Outcome::Failed, at.failure};
        if (!at.storeFailure.isEmpty())
            return {Outcome::Failed, at.storeFailure};
        if (at.folder.isEmpty())
            return {Outcome::Failed, reasons::notFound(at.place)};
        // The player's data folder is made by the first store; the program's
        // folder never is: one that went while the game ran stays gone.
        const bool create = at.place == Place::DataFolder;
        const Descriptor folder = folderfiles::openPath(at.folder, O_RDONLY, create);
        if (!folder.valid())
            return {Outcome::Failed,
                    create ? reasons::forError(errno, at.place) : reasons::unreachable(at.place)};

        // The lock is on the folder of the file the store replaces: copies
        // whose records link to one file take turns on that file.
        trust::Target target = trust::resolve(folder.get());
        const recordlock::Outcome lock = recordlock::lock(target.folder.get(), deadline);
        if (lock == recordlock::Outcome::HeldByPlayer)
            return {Outcome::Busy, {}};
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
        if (m_forPlayer && at.place == Place::ProgramFolder && !besideRefused &&
            trust::refusalToReplace(now) != 0) {
            besideRefused = true;
            continue;
        }
        struct stat lockedFolder = {};
        struct stat nowFolder = {};
        const bool sameFolder = ::fstat(target.folder.get(), &lockedFolder) == 0 &&
                                ::fstat(now.folder.get(), &nowFolder) == 0 &&
                                lockedFolder.st_dev == nowFolder.st_dev &&
                                lockedFolder.st_ino == nowFolder.st_ino;
        const Where after = where(besideRefused);
        if ((!sameFolder || after.folder != at.folder) && attempt < kPlaceAttempts)
            continue;

        const Reading record = recordOrSeed(folder.get(), at.place, at.seedFolder);
        if (!record.failure.isEmpty())
            return {Outcome::Failed, record.failure};
        if (!beats(record.lines))
            return {Outcome::NotBetter, {}};
        bool refused = false;
        StoreResult result =
            replace(now, at.place, recordformat::bytes(name, moneyText), locked, &refused);
        if (refused && m_forPlayer && at.place == Place::ProgramFolder && !besideRefused) {
            besideRefused = true;
            continue;
        }
        return result;
    }
}
