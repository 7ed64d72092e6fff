#include "FolderLock.h"

#include "WholeFiles.h"

#include <fcntl.h>

#include <thread>

namespace zentavo {

namespace {

// The file system keeps no lock of this kind: NFS refuses an exclusive flock on a
// descriptor not open for writing (EBADF), which a folder never is.
bool noSuchLock(const std::system_error& error)
{
    return WholeFiles::hasCode(error, {ENOLCK, EOPNOTSUPP, ENOSYS, EINVAL, EBADF});
}

} // namespace

FolderLock::FolderLock(Files& files) : files_(files) {}

FolderLock::~FolderLock() { release(); }

void FolderLock::release()
{
    held_ = false;
    if (folder_.isOpen()) {
        try {
            files_.close(folder_);
        } catch (const std::system_error&) {
        }
    }
}

bool FolderLock::waitForShare()
{
    const auto until = std::chrono::steady_clock::now() + patience;
    while (!files_.lock(folder_, false)) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

FolderLock::Joined FolderLock::join(const Path& folder, const std::function<void()>& whileAlone)
{
    release();
    path_ = folder;
    try {
        folder_ = files_.open(folder, O_RDONLY | O_DIRECTORY, 0);
    } catch (const std::system_error& error) {
        why_ = error.code();
        return Joined::unknown;
    }
    try {
        if (files_.lock(folder_, true)) {
            whileAlone();
            // Going back to a share is not one step: a program that asked for the
            // lock alone meanwhile may have it first.
            held_ = files_.lock(folder_, false) || waitForShare();
            return Joined::alone;
        }
        held_ = waitForShare();
        return held_ ? Joined::withOthers : Joined::lockedOut;
    } catch (const std::system_error& error) {
        if (noSuchLock(error)) {
            // As far as anyone can tell, this run is alone.
            whileAlone();
            return Joined::alone;
        }
        why_ = error.code();
        return Joined::unknown;
    }
}

bool FolderLock::share(const Path& folder)
{
    try {
        if (held_ && folder == path_) {
            // Still the folder that lies there, not one removed and made again.
            const auto there = files_.identity(folder);
            const FileIdentity held = files_.identity(folder_);
            if (there && there->device == held.device && there->inode == held.inode)
                return true;
        }
    } catch (const std::system_error&) {
    }
    release();
    path_ = folder;
    try {
        folder_ = files_.open(folder, O_RDONLY | O_DIRECTORY, 0);
    } catch (const std::system_error&) {
        // Not to be opened: nobody of this account may list it either, so no start
        // takes up what a save leaves there.
        return true;
    }
    try {
        held_ = waitForShare();
        return held_;
    } catch (const std::system_error&) {
        // No such lock here, or one that fails: none to take.
        return true;
    }
}

} // namespace zentavo
