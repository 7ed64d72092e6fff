// The lock that the programs saving one budget file share on the folder it lies
// in. Two accounts may each link budget.json in their own data folder to one
// shared file: every run, and every save it makes there, holds a share of an
// advisory lock (flock) on that folder. A start holds it alone only for a moment,
// to list what saves cut short left there while no other program saving there
// runs; what it lists is then its own to take up, after it has gone back to a
// share. There is no lock file: everyone who may save in the folder may open it.
#pragma once

#include "Files.h"

#include <chrono>
#include <functional>

namespace zentavo {

class FolderLock {
public:
    enum class Joined {
        alone,      // no other program saving there runs: `whileAlone` ran, the lock held alone
        withOthers, // another program saving there runs: this one holds its share
        lockedOut,  // a program keeps the folder locked beyond a moment: nothing is held
        unknown,    // the folder cannot be opened (EACCES: nor listed), or the lock failed
    };

    // How long a run waits for a program that holds the folder alone: longer than a
    // start takes to list the folder, short enough never to stall a start.
    static constexpr std::chrono::milliseconds patience{250};

    explicit FolderLock(Files& files);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // At the start: takes the lock on `folder` alone when no other program holds
    // it, runs `whileAlone` (which should only list), and keeps a share from then
    // on; otherwise takes a share. Where the file system has no such lock (or, as
    // NFS, none for a folder), this run counts as alone.
    Joined join(const Path& folder, const std::function<void()>& whileAlone);

    // Before a save into `folder`: holds a share of its lock, taken again when this
    // run lost it or never had it (a folder removed and made again, another folder,
    // a start that met a program keeping it locked). False when a program keeps the
    // folder locked beyond `patience`; true also where there is no such lock to take.
    bool share(const Path& folder);

    // Why join() found nothing it could tell, when it was `unknown`.
    std::error_code unknownWhy() const { return why_; }

private:
    // Waits up to `patience` for a share; false when it was not had.
    bool waitForShare();
    void release();

    Files& files_;
    File folder_;
    Path path_;
    bool held_ = false;
    std::error_code why_;
};

} // namespace zentavo
