/*
 * Builds the English sentences the store shows in problem(). Most are fixed texts or functions
 * that put paths, kinds or owner names into one sentence. The private kindText gives the item-kind
 * phrase that notAFile uses, and notAFile in turn feeds cannotOpenNotAFile. listed joins the names
 * that lockedOut reports. Only sticky reads the file system: it looks at the folder's mode and
 * owners, and returns nothing when the sticky-bit case does not apply or the look fails.
 */
#include "StoreTexts.h"

#include "OtherVersions.h"
#include "Support.h"

#include <sys/stat.h>
#include <unistd.h>

namespace zentavo {

namespace {

// "a folder", "a named pipe", ...: what an item that is no file is.
std::string kindText(FileKind kind)
{
    // Covers every FileKind. The return after the switch is reached only for a value that no case
    // names.
    switch (kind) {
    case FileKind::regular:
        return "a file";
    case FileKind::folder:
        return "a folder";
    case FileKind::link:
        return "a symbolic link";
    case FileKind::pipe:
        return "a named pipe";
    case FileKind::socket:
        return "a socket";
    case FileKind::device:
        return "a device";
    }
    return "something else";
}

} // namespace

namespace StoreTexts {

// Each lead ends in ": " so that a reason can follow it. The store's reasonOf gives the words that
// come after "could not be saved: ".
const std::string saveFailedLead = "The budget could not be saved: ";
const std::string copyFailedLead = "The current budget could not be copied to the backups, so nothing was changed: ";
const std::string cannotOpen = "Your saved budget could not be opened just now, so nothing will be saved over it. "
                               "Quit Zentavo and open it again.";
const std::string newer = "This budget was saved by a newer version of Zentavo. Update the app to make changes: "
                          "until then nothing you change here is saved, so the file stays as it is.";

// Joins items in English. For example, {"a","b","c"} gives "a, b and c" and {"a","b"} gives "a and
// b". One item stands alone, and an empty list gives "".
std::string listed(const std::vector<std::string>& items)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            text += i + 1 == items.size() ? " and " : ", ";
        text += items[i];
    }
    return text;
}

std::string movedAside(const std::string& name)
{
    // `name` is the file name the unreadable budget was moved to, inside the data folder, beside
    // budget.json.
    return "The saved budget could not be read, so it was kept aside as " + name
        + " and a new budget was started. You can bring back an earlier copy in Settings \u2192 Automatic backups.";
}

// "budget.json is a folder, not a file", or where a link leads to one.
std::string notAFile(const Path& budget, const Path& target, FileKind kind)
{
    const std::string what = kindText(kind) + ", not a file";
    // The target equals the budget path when budget.json is no link, because followLinks returns
    // the path itself. That gives "budget.json is a folder, not a file" rather than "budget.json
    // leads to /x/y, which is a named pipe, not a file".
    if (target == budget)
        return budget.filename().string() + " is " + what;
    return budget.filename().string() + " leads to " + target.string() + ", which is " + what;
}

std::string cannotOpenNotAFile(const Path& budget, const Path& target, FileKind kind)
{
    return "Your saved budget could not be opened: " + notAFile(budget, target, kind)
        + ". Nothing will be saved over it. Move it away, then open Zentavo again.";
}

std::string leadsNowhere(const std::string& pointsTo)
{
    // `pointsTo` is the link's text as written, or "a place that cannot be read" when the link
    // itself could not be read.
    return "Your saved budget could not be opened: budget.json is a link that leads nowhere (it points to " + pointsTo
        + "). Nothing will be saved until it leads to your budget: connect the disk or folder it points to, or mend "
          "or remove the link, then open Zentavo again.";
}

std::string awaited(const Path& target)
{
    return "Your saved budget could not be found: budget.json leads to " + target.string()
        + ", which is not there, and its folder is empty, as a disk or a synced folder is before it is connected. "
          "Nothing will be saved there: connect the disk or folder, then open Zentavo again. To begin a new budget "
          "there instead, choose Start over in Settings.";
}

std::string startedThere(const Path& target)
{
    // At the start, this goes with a run that still writes: the starter budget is saved through
    // the link.
    return "budget.json leads to " + target.string() + ", where there was no budget yet, so a new budget was started "
           "there.";
}

std::string disconnected(const Path& target)
{
    return "budget.json leads to " + target.string() + ", which is no longer there, and its folder is empty, as when "
        "a disk or a synced folder is disconnected. Connect it again: the next change saves the budget there.";
}

std::string moveFailed()
{
    return "The saved budget could not be read, so nothing will be saved over it. Please write to "
        + Support::address() + ".";
}

// budget.json is another account's file that this one may not read.
std::string anotherAccounts(const Path& budget, const Path& target, const std::string& owner)
{
    // Picks " is" or " leads to <target>, which is" in the same way notAFile does, so that the
    // sentence reads right for a plain file and for a link.
    return "Your saved budget could not be opened: " + budget.filename().string()
        + (target == budget ? std::string(" is") : " leads to " + target.string() + ", which is")
        + " a file of another account (" + owner + ") that Zentavo may not read. Nothing will be saved over it. "
          "Let this account read and write it (its owner or an administrator can, with chmod, chgrp or setfacl), "
          "then open Zentavo again.";
}

std::string lockedFolder(const Path& folder)
{
    return "another program keeps the folder " + folder.string()
        + " locked, so a save there now could be taken for one cut short. The next change tries again.";
}

// A start that could not take up what a save cut short left, with the last
// changes it found there.
std::string lockedOut(const Path& folder, const std::vector<Path>& waiting)
{
    // The paths become strings so that listed can join them into one phrase.
    std::vector<std::string> names;
    for (const Path& path : waiting)
        names.push_back(path.string());
    return "Zentavo stopped while saving when it last ran: the last change made then did not reach the budget "
           "file, so the budget shown here does not have it. It lies beside the budget file as " + listed(names)
        + ", and could not be taken up now, because another program keeps the folder " + folder.string()
        + " locked. Quit that program and open Zentavo again to have it kept in the backups.";
}

std::string unlisted(const Path& folder)
{
    return "Zentavo may not list the folder " + folder.string() + ", which holds the budget file, so it cannot look "
           "there for a change that a save cut short may have left. Let this account read that folder (for example "
           "with chmod u+r) to have it looked at.";
}

// A save refused in a folder with the sticky bit, where only a file's owner (or the
// folder's) may replace it.
std::optional<std::string> sticky(Files& files, const Path& target)
{
    try {
        const auto folder = files.access(target.parent_path());
        const auto owner = OtherVersions::otherOwnerOf(files, target);
        // Gives no text unless all of these hold: the folder's mode could be read, its sticky bit
        // is set, the folder is not owned by this run's effective user, and the target has another
        // owner. The folder's owner may replace files there anyway, so the sticky bit would not
        // explain a refusal for them.
        if (!folder || !(folder->mode & S_ISVTX) || folder->owner == ::geteuid() || !owner)
            return std::nullopt;
        return "the folder " + target.parent_path().string() + " has the sticky bit set, so only the owner of "
            + target.filename().string() + " (" + *owner + ") may replace it there. To let every account that "
            "shares the budget save it, remove that bit from the folder (chmod -t " + target.parent_path().string()
            + ")";
    } catch (const std::system_error&) {
        // A failed look at the folder or the file makes no sticky-bit text at all, rather than a
        // guess.
        return std::nullopt;
    }
}

std::string notGiven(const std::error_code& why)
{
    // The save itself succeeded. Only the copying of the access list and attributes failed, and
    // `why.message()` gives the system's text for that failure.
    return "The budget was saved, but the new file could not be given all of the access list and attributes of the "
           "file it replaced (" + why.message() + "). The next change tries again.";
}

} // namespace StoreTexts

} // namespace zentavo
