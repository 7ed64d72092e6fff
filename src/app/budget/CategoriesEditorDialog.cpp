/*
 * Runs the groups-and-categories editor sheet: a tree of groups, categories and add rows, where
 * each group or category row can open a menu whose entries come from CategoriesEditor, plus a
 * smaller sheet that asks for a name. On each store change, redraw pulls the editor's state into
 * the model, skipping a store revision it has drawn already. Menu actions and add rows change the
 * editor's state; after each one, presentNaming opens a NameSheetDialog if the editor now asks for
 * a name and none is open. A save there emits saved, and showAdded redraws at once and makes the
 * new category the list's current row.
 */
#include "CategoriesEditorDialog.h"

#include "CategoriesEditorModel.h"
#include "GroupedListModel.h"
#include "app/Accessibility.h"
#include "app/Brand.h"
#include "app/Bridge.h"
#include "app/TextStyles.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <functional>

namespace zentavo {

namespace {

// `after` runs once an entry's action has run (a rename asks for a name).
void fill(QMenu* menu, const std::vector<MenuEntry>& entries, const std::function<void()>& after)
{
    // Submenus are filled by the same function, so nested entries get the same `after` step.
    for (const MenuEntry& entry : entries) {
        const QString title = qtext(entry.title);
        if (entry.submenu) {
            QMenu* inner = menu->addMenu(title);
            fill(inner, entry.entries, after);
            continue;
        }
        QAction* action = menu->addAction(title);
        // Destructive entries carry a warning icon; nothing else sets them apart.
        if (entry.destructive)
            action->setIcon(tintedSymbol("exclamationmark.triangle.fill", Brand::negative()));
        // The entry's action is copied into the lambda, and the menu is the connection's context,
        // so the connection ends when the menu is deleted.
        QObject::connect(action, &QAction::triggered, menu, [run = entry.action, after] {
            run();
            after();
        });
    }
}

} // namespace

CategoriesEditorDialog::CategoriesEditorDialog(Bridge& bridge, QWidget* parent)
    : Sheet(bridge, parent, QStringLiteral("categoriesEditor"), QStringLiteral("Groups and categories"),
            QSize(520, 600)),
      editor_(bridge.context())
{
    auto* title = new QLabel(windowTitle(), content());
    title->setFont(styledFont(TextStyle::headline));
    auto* done = new QPushButton(QStringLiteral("Done"), content());
    done->setObjectName(QStringLiteral("doneEditing"));
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(16, 10, 16, 6);
    bar->addWidget(title, 1);
    bar->addWidget(done);

    model_ = new CategoriesEditorModel(this);
    list_ = new QTreeView(content());
    list_->setObjectName(QStringLiteral("categoriesList"));
    list_->setAccessibleName(windowTitle());
    // The painted menu button of a row is a button of its own to screen readers.
    readRowByRow(list_, {[](const QModelIndex& row) {
                             return row.data(CategoriesEditorModel::HasMenuRole).toBool()
                                        ? row.data().toString() + QStringLiteral(" options")
                                        : QString();
                         },
                         [this](const QModelIndex& row) { return menuButtonRect(row); },
                         [this](const QModelIndex& row) { showMenu(row); }});
    list_->setModel(model_);
    auto* delegate = new CategoriesEditorDelegate(list_);
    list_->setItemDelegate(delegate);
    showAsSections(list_);
    // A right-click asks for a menu at the row under the pointer; rows without one get none, as
    // showMenu then does nothing.
    list_->setContextMenuPolicy(Qt::CustomContextMenu);

    auto* column = new QVBoxLayout(content());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(bar);
    column->addWidget(list_);

    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    connect(delegate, &CategoriesEditorDelegate::menuRequested, this, &CategoriesEditorDialog::showMenu);
    connect(list_, &QTreeView::customContextMenuRequested, this,
            [this](const QPoint& at) { showMenu(list_->indexAt(at)); });
    // Activation opens a row's menu or runs an add row; a click does so only on add rows (below).
    connect(list_, &QTreeView::activated, this, &CategoriesEditorDialog::activate);
    connect(list_, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        // The add rows act like buttons; other rows have no click action of their own.
        const auto kind = model_->kind(index);
        if (kind == CategoriesEditorModel::Kind::addCategory || kind == CategoriesEditorModel::Kind::addGroup)
            activate(index);
    });
    // Queued, so the redraw runs after the change that sent the signal is done.
    connect(&bridge, &Bridge::storeChanged, this, &CategoriesEditorDialog::redraw, Qt::QueuedConnection);
    redraw();
}

void CategoriesEditorDialog::redraw()
{
    // Once a change: a change drawn already (a category just added, drawn as
    // it was saved) is not drawn again, which would tell its row again.
    const std::int64_t revision = bridge().store().revision();
    if (revision == drawnRevision_)
        return;
    drawnRevision_ = revision;
    // The current row's kind and id are read before the update, which replaces the model's
    // indexes; find maps them back to the new row.
    const QModelIndex current = list_->currentIndex();
    const auto kind = model_->kind(current);
    const auto id = model_->id(current);
    editor_.refresh();
    model_->update(editor_);
    list_->expandAll();
    // A current row is set again only if there was one, so a first draw leaves the list without
    // one.
    if (current.isValid())
        list_->setCurrentIndex(model_->find(kind, id));
}

QMenu* CategoriesEditorDialog::menuFor(const QModelIndex& index)
{
    const auto id = model_->id(index);
    // No menu for a row without an id or without the menu role, nor when the editor gives no
    // entries.
    if (!id || !index.data(CategoriesEditorModel::HasMenuRole).toBool())
        return nullptr;
    const auto entries = model_->kind(index) == CategoriesEditorModel::Kind::group ? editor_.groupMenu(*id)
                                                                                   : editor_.categoryMenu(*id);
    if (entries.empty())
        return nullptr;
    auto* menu = new QMenu(this);
    // After each action the naming sheet may be needed: a rename, for one, leaves the editor
    // asking for a name.
    fill(menu, entries, [this] { presentNaming(); });
    return menu;
}

QRect CategoriesEditorDialog::menuButtonRect(const QModelIndex& index) const
{
    // The rect is in the viewport's coordinates, worked out from the row's rect the same way the
    // delegate paints the button.
    return CategoriesEditorDelegate::menuRect(CategoriesEditorDelegate::contentRect(list_->visualRect(index), index));
}

void CategoriesEditorDialog::showMenu(const QModelIndex& index)
{
    QMenu* menu = menuFor(index);
    if (!menu)
        return;
    // The menu is deleted once it hides, so each request builds a fresh one from the editor's
    // current entries.
    connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    menu->popup(list_->viewport()->mapToGlobal(menuButtonRect(index).bottomLeft()));
}

void CategoriesEditorDialog::activate(const QModelIndex& index)
{
    switch (model_->kind(index)) {
    case CategoriesEditorModel::Kind::group:
    case CategoriesEditorModel::Kind::category:
        showMenu(index);
        return;
    case CategoriesEditorModel::Kind::addCategory:
        // While a name sheet is open, an add row adds nothing, so a second press cannot start
        // another add. An add row for a category needs its group's id.
        if (!naming_)
            if (const auto group = model_->id(index))
                editor_.addCategory(*group);
        break;
    case CategoriesEditorModel::Kind::addGroup:
        if (!naming_)
            editor_.addGroup();
        break;
    }
    presentNaming();
}

void CategoriesEditorDialog::presentNaming()
{
    // One name sheet at a time, and only when the editor is asking for a name. Finishing the sheet
    // clears that request, so the next add or rename can open a new one.
    if (!editor_.naming || naming_)
        return;
    auto* sheet = new NameSheetDialog(bridge(), *editor_.naming, this);
    connect(sheet, &NameSheetDialog::saved, this, &CategoriesEditorDialog::showAdded);
    connect(sheet, &QDialog::finished, this, [this] { editor_.naming.reset(); });
    naming_ = sheet;
    sheet->present();
}

void CategoriesEditorDialog::showAdded()
{
    const std::optional<Uuid> added = editor_.takeAddedCategory();
    // A save that added no category (a rename) leaves the current row where it is.
    if (!added)
        return;
    // Drawn now, not after the store's news: the row is current before the
    // keyboard comes back, which then tells it (a row made current while the
    // list has no keyboard is not told).
    redraw();
    // The redraw above has recorded this revision, so the queued redraw from the store's news
    // returns early and does not tell the row again.
    list_->setCurrentIndex(model_->find(CategoriesEditorModel::Kind::category, added));
}

NameSheetDialog::NameSheetDialog(Bridge& bridge, const CategoriesEditor::Naming& naming, QWidget* parent)
    : Sheet(bridge, parent, QStringLiteral("nameSheet"), qtext(naming.title), QSize(380, 200)),
      sheet_(naming)
{
    auto* title = new QLabel(windowTitle(), content());
    title->setObjectName(QStringLiteral("nameSheetTitle"));
    title->setFont(styledFont(TextStyle::headline));
    title->setAlignment(Qt::AlignCenter);
    name_ = new QLineEdit(qtext(sheet_.text), content());
    name_->setObjectName(QStringLiteral("nameField"));
    name_->setAccessibleName(QStringLiteral("Name"));
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Name"), name_);

    auto* buttons = new QDialogButtonBox(content());
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("cancelName"));
    save_ = buttons->addButton(QStringLiteral("Save"), QDialogButtonBox::AcceptRole);
    save_->setObjectName(QStringLiteral("saveName"));
    save_->setDefault(true);
    // Save is enabled by the name's own rule, here and again after each edit.
    save_->setEnabled(sheet_.canSave());

    auto* column = new QVBoxLayout(content());
    column->setContentsMargins(16, 12, 16, 12);
    column->addWidget(title);
    column->addLayout(fields);
    column->addStretch();
    column->addWidget(buttons);

    // textEdited fires only for the user's typing, not for text set in code.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& typed) {
        sheet_.text = typed.toStdString();
        save_->setEnabled(sheet_.canSave());
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save_, &QPushButton::clicked, this, [this] {
        // A save that fails leaves the sheet open with the name as typed. On success, saved is
        // emitted before accept, so showAdded runs before the sheet finishes and the editor's
        // naming is cleared.
        if (!sheet_.save())
            return;
        emit saved();
        accept();
    });
}

} // namespace zentavo
