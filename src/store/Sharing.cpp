#include "FileSteps.h"

#include <system_error>

namespace zentavo::FileSteps {

void shareLike(Files& files, File& file, const FileAccess& access)
{
    try {
        files.changeOwner(file, access.owner, access.group);
    } catch (const std::system_error&) {
        try {
            files.changeOwner(file, uid_t(-1), access.group);
        } catch (const std::system_error&) {
        }
    }
    try {
        // Never a set-user or set-group bit on a budget.
        files.changeMode(file, access.mode & 0777);
    } catch (const std::system_error&) {
    }
}

} // namespace zentavo::FileSteps
