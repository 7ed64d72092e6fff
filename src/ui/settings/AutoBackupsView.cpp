#include "AutoBackupsView.h"

#include "core/Errors.h"
#include "store/WholeFiles.h"
#include "ui/ScreenContext.h"

namespace zentavo {

AutoBackupsView::AutoBackupsView(const ScreenContext& context) : context_(context) {}

void AutoBackupsView::appear() { files_ = context_.store().automaticBackups(); }

std::string AutoBackupsView::rowTitle(const std::filesystem::path& file) { return file.stem().string(); }

void AutoBackupsView::choose(const std::filesystem::path& file)
{
    if (context_.lock().locked())
        return;
    pick_ = file;
}

void AutoBackupsView::replaceWithCopy()
{
    // The confirmation may outlive an engaged lock; it then replaces nothing.
    if (pick_ && context_.ui().canEdit()) {
        try {
            // A copy larger than a budget file may be is refused by its size, unread.
            const FileBytes bytes = WholeFiles::read(context_.store().files(), *pick_, context_.store().maxFileBytes());
            // A run that may not write keeps no copy of the budget before, and never says it did.
            note_ = context_.store().restore(bytes.view()) ? "Restored. The budget before it was kept as another copy."
                                                    : "Restored.";
        } catch (const std::exception& error) {
            note_ = "This copy was not restored: " + describe(error);
        }
        appear();
    }
    pick_.reset();
}

} // namespace zentavo
