/*
 * Lays out the sheet that imports a text statement into an account: a file section, a columns
 * section of pickers and toggles bound to an ImportView, and a preview list of the lines read,
 * each with a tick. ImportRowsModel and ImportRowsDelegate both read the ImportView the dialog
 * holds. Each edit of the columns or file goes through change(), which runs the edit inside a
 * model reset and then redraws the labels and controls from the view in refresh(). Ticking a line
 * goes through the model's setData, which updates the view and emits ticked, and only the import
 * button and duplicate note are redone for it.
 */
#include "ImportViewDialog.h"

#include "RowPainting.h"
#include "app/Accessibility.h"
#include "app/Brand.h"
#include "app/Bridge.h"
#include "app/Controls.h"
#include "app/DesktopKeys.h"
#include "app/PickedFiles.h"
#include "app/Platform.h"
#include "app/TextStyles.h"
#include "core/Errors.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>


namespace zentavo {

namespace {

QComboBox* picker(const QString& name, const QString& title, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setAccessibleName(title);
    // The width follows the minimum contents length rather than the longest header, so a long
    // header does not widen the sheet.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(12);
    return combo;
}

QCheckBox* toggle(const QString& name, const QString& title, QWidget* parent)
{
    auto* box = new QCheckBox(title, parent);
    box->setObjectName(name);
    box->setAccessibleName(title);
    return box;
}

// Fills a column picker with the headers, choosing `chosen` (none: no choice shown).
void fill(QComboBox* combo, const std::vector<std::string>& headers, const std::optional<std::string>& chosen,
          bool none = false)
{
    // No signals while the list is emptied and filled again.
    const QSignalBlocker quiet(combo);
    combo->clear();
    if (none)
        combo->addItem(QStringLiteral("None"));
    // With `none` the leading "None" row is chosen when no header matches; without it, -1 shows no
    // choice.
    int current = none ? 0 : -1;
    for (const std::string& header : headers) {
        // The current test keeps the first match when headers repeat. Example: headers "Date",
        // "Amount", "Date" with "Date" chosen and no None row: the first gets index 0, the second
        // is passed by.
        if (chosen && header == *chosen && current == (none ? 0 : -1))
            current = combo->count();
        // The header is kept as item data, which chosenHeader reads back; the None row has no
        // data.
        combo->addItem(qtext(header), qtext(header));
    }
    combo->setCurrentIndex(current);
}

std::string chosenHeader(QComboBox* combo, int index) { return combo->itemData(index).toString().toStdString(); }

// Pixels between the tick and the line's text, and again at the right end of the text area.
constexpr int checkGap = 8;

} // namespace

// ---- ImportRowsModel -------------------------------------------------------------

ImportRowsModel::ImportRowsModel(const BudgetStore& store, ImportView& view, QObject* parent)
    : QAbstractListModel(parent), store_(store), view_(view)
{
}

void ImportRowsModel::reset(const std::function<void()>& work)
{
    // The views drop every row and index before the view's lines change and read them again after,
    // so no index outlives the lines it pointed into.
    beginResetModel();
    work();
    endResetModel();
}

const ImportRow* ImportRowsModel::row(const QModelIndex& index) const
{
    // An invalid index, one from another model, or one past the lines now held gives null, and
    // every role then answers nothing.
    if (!index.isValid() || index.model() != this || index.row() >= int(view_.rows().size()))
        return nullptr;
    return &view_.rows()[std::size_t(index.row())];
}

int ImportRowsModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: only the root has rows.
    return parent.isValid() ? 0 : int(view_.rows().size());
}

QVariant ImportRowsModel::data(const QModelIndex& index, int role) const
{
    const ImportRow* line = row(index);
    if (!line)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return qtext(ImportView::payee(*line));
    case Qt::CheckStateRole:
        return line->include ? Qt::Checked : Qt::Unchecked;
    case AccessibleRoleRole: // read with its tick: "check box, not checked"
        return QAccessible::CheckBox;
    case Qt::AccessibleTextRole: {
        // Read as one phrase: payee, date, the duplicate note if any, the suggested category, then
        // the amount, joined by commas.
        QStringList words{qtext(ImportView::payee(*line)), qtext(view_.date(*line))};
        if (line->duplicate)
            words << QStringLiteral("Already in the account");
        if (const std::string category = view_.suggestion(*line); !category.empty())
            words << qtext(category.substr(std::string_view("· ").size()));
        words << qtext(store_.format().string(line->amount));
        return words.join(QStringLiteral(", "));
    }
    default:
        return {};
    }
}

bool ImportRowsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || !row(index))
        return false;
    // Any value other than Checked counts as not ticked.
    view_.setInclude(std::size_t(index.row()), value.toInt() == Qt::Checked);
    emit dataChanged(index, index, {Qt::CheckStateRole});
    // ticked lets the dialog redo its counts without a reset.
    emit ticked();
    return true;
}

Qt::ItemFlags ImportRowsModel::flags(const QModelIndex& index) const
{
    if (!row(index))
        return Qt::NoItemFlags;
    // User-checkable, so the view's own click on the tick and Space come to setData.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
}

// ---- ImportRowsDelegate ----------------------------------------------------------

ImportRowsDelegate::ImportRowsDelegate(const ImportView& view, const BudgetStore& store, QObject* parent)
    : QStyledItemDelegate(parent), view_(view), store_(store)
{
}

void ImportRowsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // A row past the view's lines draws nothing.
    if (index.row() >= int(view_.rows().size()))
        return;
    const ImportRow& line = view_.rows()[std::size_t(index.row())];
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    // The text is cleared so the panel draws only the background and selection; RowPainting draws
    // the words.
    item.text.clear();
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &item, painter, option.widget);
    // The tick where the style's own click handling looks for it.
    const QRect check = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &item, option.widget);
    QStyleOptionViewItem tick = item;
    tick.rect = check;
    // No focus frame around the tick alone.
    tick.state = tick.state & ~QStyle::State_HasFocus;
    // The tick follows the view's include flag directly, not the model's check role.
    tick.state |= line.include ? QStyle::State_On : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &tick, painter, option.widget);

    LineTexts texts;
    texts.title = qtext(ImportView::payee(line));
    texts.caption.push_back({qtext(view_.date(line)), {}, false});
    if (line.duplicate)
        texts.caption.push_back({QStringLiteral("Already in the account"), Brand::warning(), false});
    if (const std::string category = view_.suggestion(line); !category.empty())
        texts.caption.push_back({qtext(category), Brand::accent(), true});
    texts.amount = qtext(store_.format().string(line.amount));
    texts.amountColor = Brand::bySign(line.amount);
    // Example: a row from x 0 to 399 with the tick ending at 30 gives an area from 38, 353 wide,
    // ending at 390.
    const QRect area(check.right() + checkGap, option.rect.top(), option.rect.right() - check.right() - 2 * checkGap,
                     option.rect.height());
    RowPainting::draw(painter, option, area, texts);
}

QSize ImportRowsDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // One height from the font for every line; with uniform item sizes the list needs only one
    // answer.
    return {200, RowPainting::height(option.font, false)};
}

// ---- ImportViewDialog ------------------------------------------------------------------

ImportViewDialog::ImportViewDialog(Bridge& bridge, QWidget* parent, const Account& account,
                           std::optional<std::string> preloaded)
    : Sheet(bridge, parent, QStringLiteral("importSheet"), qtext(ImportView::title()), QSize(760, 640)),
      view_(bridge.context(), account, std::move(preloaded))
{
    // Everything below is laid out on the sheet's content page.
    QWidget* page = content();

    auto* cancel = new QPushButton(QStringLiteral("Cancel"), page);
    cancel->setObjectName(QStringLiteral("cancel"));
    auto* title = new QLabel(qtext(ImportView::title()), page);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    // The button's text and enabled state come from refreshCounts.
    import_ = new QPushButton(page);
    import_->setObjectName(QStringLiteral("doImport"));
    import_->setDefault(true);
    auto* bar = new QHBoxLayout;
    bar->addWidget(cancel);
    bar->addWidget(title, 1);
    bar->addWidget(import_);

    // The file.
    auto* file = new QGroupBox(qtext(view_.sectionHeader()), page);
    file->setObjectName(QStringLiteral("importFile"));
    chooseButton_ = new QPushButton(symbolIcon("doc.badge.plus"), QString(), file);
    chooseButton_->setObjectName(QStringLiteral("chooseCSV"));
    chooseButton_->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    fileName_ = noteLabel(file, QStringLiteral("importFileName"), TextStyle::callout);
    setTextColor(fileName_, Brand::accent());
    error_ = noteLabel(file, QStringLiteral("importError"));
    setTextColor(error_, Brand::negative());
    hint_ = noteLabel(file, QStringLiteral("importHint"), TextStyle::footnote);
    hint_->setText(qtext(ImportView::hint()));
    auto* chooseRow = new QHBoxLayout;
    chooseRow->addWidget(chooseButton_, 0, Qt::AlignLeft);
    chooseRow->addWidget(fileName_, 1);
    auto* fileLayout = new QVBoxLayout(file);
    fileLayout->addLayout(chooseRow);
    fileLayout->addWidget(error_);
    fileLayout->addWidget(hint_);

    // The columns.
    columns_ = new QGroupBox(QStringLiteral("Columns"), page);
    columns_->setObjectName(QStringLiteral("importColumns"));
    dateColumn_ = picker(QStringLiteral("dateColumn"), QStringLiteral("Date column"), columns_);
    layout_ = picker(QStringLiteral("dateLayout"), QStringLiteral("Date layout"), columns_);
    // Each layout choice keeps its DateFormat as an int in the item data, read back on a choice
    // and matched with findData in refreshControls.
    for (const auto& [layout, name] : ImportView::layoutChoices())
        layout_->addItem(qtext(name), int(layout));
    ambiguity_ = noteLabel(columns_, QStringLiteral("dayMonthWarning"), TextStyle::callout);
    setTextColor(ambiguity_, Brand::warning());
    payee_ = picker(QStringLiteral("payeeColumn"), QStringLiteral("Payee / description"), columns_);
    separate_ = toggle(QStringLiteral("separateColumns"), QStringLiteral("Separate money-out and money-in columns"),
                       columns_);
    amount_ = picker(QStringLiteral("amountColumn"), QStringLiteral("Amount"), columns_);
    flip_ = toggle(QStringLiteral("flipSign"), QStringLiteral("Money out is shown as positive (flip signs)"), columns_);
    debit_ = picker(QStringLiteral("debitColumn"), QStringLiteral("Money out (debit)"), columns_);
    credit_ = picker(QStringLiteral("creditColumn"), QStringLiteral("Money in (credit)"), columns_);
    memo_ = picker(QStringLiteral("memoColumn"), QStringLiteral("Memo"), columns_);
    decimalComma_ = toggle(QStringLiteral("decimalComma"), QStringLiteral("Decimal comma (1.234,56)"), columns_);
    columnsFooter_ = noteLabel(columns_, QStringLiteral("columnsFooter"), TextStyle::footnote);

    auto* dates = new QFormLayout;
    dates->addRow(QStringLiteral("Date column"), dateColumn_);
    dates->addRow(QStringLiteral("Date layout"), layout_);
    dates->addRow(ambiguity_);
    dates->addRow(QStringLiteral("Payee / description"), payee_);
    money_ = new QFormLayout;
    money_->addRow(separate_);
    money_->addRow(QStringLiteral("Amount"), amount_);
    money_->addRow(flip_);
    money_->addRow(QStringLiteral("Money out (debit)"), debit_);
    money_->addRow(QStringLiteral("Money in (credit)"), credit_);
    money_->addRow(QStringLiteral("Memo"), memo_);
    money_->addRow(decimalComma_);
    auto* forms = new QHBoxLayout;
    forms->addLayout(dates, 1);
    forms->addSpacing(12);
    forms->addLayout(money_, 1);
    auto* columnsLayout = new QVBoxLayout(columns_);
    columnsLayout->addLayout(forms);
    columnsLayout->addWidget(columnsFooter_);

    // The preview.
    previewBox_ = new QGroupBox(page);
    previewBox_->setObjectName(QStringLiteral("importPreview"));
    noRows_ = noteLabel(previewBox_, QStringLiteral("importNoRows"));
    noRows_->setText(qtext(ImportView::noRowsText()));
    setTextColor(noRows_, Brand::warning());
    list_ = new QListView(previewBox_);
    readRowByRow(list_);
    list_->setObjectName(QStringLiteral("importRows"));
    list_->setAccessibleName(QStringLiteral("Lines read"));
    // The model and the delegate both read view_, the dialog's own member, by reference.
    model_ = new ImportRowsModel(bridge.store(), view_, this);
    list_->setModel(model_);
    list_->setItemDelegate(new ImportRowsDelegate(view_, bridge.store(), list_));
    list_->setUniformItemSizes(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The filter takes Return on the list.
    list_->installEventFilter(this);
    duplicates_ = noteLabel(previewBox_, QStringLiteral("duplicateNote"), TextStyle::footnote);
    skipped_ = noteLabel(previewBox_, QStringLiteral("skippedNote"), TextStyle::footnote);
    auto* imported = noteLabel(previewBox_, QStringLiteral("importedNote"), TextStyle::footnote);
    imported->setText(qtext(ImportView::importedNote()));
    auto* previewLayout = new QVBoxLayout(previewBox_);
    previewLayout->addWidget(noRows_);
    previewLayout->addWidget(list_, 1);
    previewLayout->addWidget(duplicates_);
    previewLayout->addWidget(skipped_);
    previewLayout->addWidget(imported);
    previewLayout->addStretch(); // takes the list's room while it is hidden

    auto* column = new QVBoxLayout(page);
    column->addLayout(bar);
    column->addWidget(file);
    column->addWidget(columns_);
    column->addWidget(previewBox_, 1);
    column->addStretch(0);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(import_, &QPushButton::clicked, this, &ImportViewDialog::doImport);
    connect(chooseButton_, &QPushButton::clicked, this, &ImportViewDialog::choose);
    // A tick only changes counts, so only they are redone.
    connect(model_, &ImportRowsModel::ticked, this, &ImportViewDialog::refreshCounts);
    // activated comes from the user only, so filling the pickers again in refreshControls does not
    // call back into change.
    connect(dateColumn_, &QComboBox::activated, this,
            [this](int index) { change([&] { view_.setDateColumn(chosenHeader(dateColumn_, index)); }); });
    connect(layout_, &QComboBox::activated, this, [this](int index) {
        change([&] { view_.setDateFormat(DateFormat(layout_->itemData(index).toInt())); });
    });
    connect(payee_, &QComboBox::activated, this,
            [this](int index) { change([&] { view_.setPayeeColumn(chosenHeader(payee_, index)); }); });
    connect(memo_, &QComboBox::activated, this, [this](int index) {
        change([&] {
            // Index 0 is the None row fill adds to the memo picker; it and -1 clear the memo
            // column.
            view_.setMemoColumn(index <= 0 ? std::nullopt : std::optional(chosenHeader(memo_, index)));
        });
    });
    connect(amount_, &QComboBox::activated, this,
            [this](int index) { change([&] { view_.setAmountColumn(chosenHeader(amount_, index)); }); });
    connect(debit_, &QComboBox::activated, this,
            [this](int index) { change([&] { view_.setDebitColumn(chosenHeader(debit_, index)); }); });
    connect(credit_, &QComboBox::activated, this,
            [this](int index) { change([&] { view_.setCreditColumn(chosenHeader(credit_, index)); }); });
    // toggled fires on setChecked as well, which is why refreshControls blocks the boxes' signals.
    connect(separate_, &QCheckBox::toggled, this, [this](bool on) { change([&] { view_.setUseDebitCredit(on); }); });
    connect(flip_, &QCheckBox::toggled, this, [this](bool on) { change([&] { view_.setFlipSign(on); }); });
    connect(decimalComma_, &QCheckBox::toggled, this,
            [this](bool on) { change([&] { view_.setDecimalComma(on); }); });
    // Before a file is loaded this hides the columns and the preview and shows the hint.
    refresh();
    // Everything starts with the file: Return chooses one.
    chooseButton_->setFocus(Qt::OtherFocusReason);
}

ImportViewDialog* ImportViewDialog::present(Bridge& bridge, QWidget* parent, const Account& account)
{
    auto* sheet = new ImportViewDialog(bridge, parent, account);
    // Qualified, since the static present declared here hides Sheet's present.
    sheet->Sheet::present();
    return sheet;
}

void ImportViewDialog::showEvent(QShowEvent* event)
{
    Sheet::showEvent(event);
    // appear() runs on the first show only, not each time the sheet is shown again.
    if (appeared_)
        return;
    appeared_ = true;
    // Through change, so the list resets around whatever appear alters.
    change([this] { view_.appear(); });
}

bool ImportViewDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Only Return on the list is taken here; all else goes on to the sheet.
    if (watched != list_ || event->type() != QEvent::KeyPress || !isReturn(*static_cast<QKeyEvent*>(event)))
        return Sheet::eventFilter(watched, event);
    const QModelIndex line = list_->currentIndex();
    // As with Space, a key held down flips the line once.
    if (line.isValid() && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
        model_->setData(line, line.data(Qt::CheckStateRole).toInt() == Qt::Checked ? Qt::Unchecked : Qt::Checked,
                        Qt::CheckStateRole);
    // True even when nothing flips, so Return on the list never reaches the default import button.
    return true;
}

void ImportViewDialog::choose()
{
    // While a panel is held in chooser_, another click opens no second one.
    if (chooser_)
        return;
    auto* dialog = new QFileDialog(this, qtext(view_.chooseTitle()));
    dialog->setObjectName(QStringLiteral("statementChooser"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilters({QStringLiteral("Comma-separated text (*.csv)"), QStringLiteral("Plain text (*.txt)"),
                            QStringLiteral("Text (*.csv *.tsv *.txt *.text)"), QStringLiteral("All files (*)")});
    chooser_ = dialog;
    connect(dialog, &QFileDialog::fileSelected, this, &ImportViewDialog::openFile);
    // Back from the panel, the keyboard goes on to the columns read, or to this button again.
    openFilePanel(dialog, [this] { return view_.loaded() ? static_cast<QWidget*>(dateColumn_) : chooseButton_; });
}

void ImportViewDialog::openFile(const QString& path)
{
    // An empty path leaves the view unchanged.
    if (path.isEmpty())
        return;
    change([&] {
        try {
            const QByteArray bytes = readPicked(path);
            view_.load(std::string_view(bytes.constData(), std::size_t(bytes.size())),
                       QFileInfo(path).fileName().toStdString());
        } catch (const std::exception& error) {
            // Any std::exception from reading or loading becomes the view's error, which refresh
            // shows under the file.
            view_.readFailed(describe(error));
        }
    });
}

void ImportViewDialog::change(const std::function<void()>& work)
{
    // The reset comes first, so refresh reads the view after the edit and the list has already
    // read the new lines.
    model_->reset(work);
    refresh();
}

void ImportViewDialog::refresh()
{
    chooseButton_->setText(qtext(view_.chooseTitle()));
    updateName(chooseButton_, chooseButton_->text());
    fileName_->setText(qtext(view_.fileName()));
    fileName_->setVisible(!view_.fileName().empty());
    error_->setText(qtext(view_.error()));
    error_->setVisible(!view_.error().empty());
    hint_->setVisible(!view_.loaded());
    QStringList beside;
    for (const QLabel* note : {fileName_, error_, hint_})
        if (!note->isHidden())
            beside << note->text();
    updateDescription(chooseButton_, beside.join(QLatin1Char(' ')));
    // The columns and preview show only once a file is loaded.
    columns_->setVisible(view_.loaded());
    previewBox_->setVisible(view_.loaded());
    // refreshControls reads the mapping through a pointer, so it runs only when a file is loaded.
    if (view_.loaded())
        refreshControls();
    refreshCounts();
}

void ImportViewDialog::refreshControls()
{
    const CSVMapping& mapping = *view_.mapping();
    const std::vector<std::string> headers = view_.headers();
    fill(dateColumn_, headers, mapping.dateColumn);
    fill(payee_, headers, mapping.payeeColumn);
    fill(amount_, headers, mapping.amountColumn);
    fill(debit_, headers, mapping.debitColumn);
    fill(credit_, headers, mapping.creditColumn);
    fill(memo_, headers, mapping.memoColumn, true);
    {
        const QSignalBlocker quiet(layout_);
        // A format not among the choices gives -1 and shows none.
        layout_->setCurrentIndex(layout_->findData(int(mapping.dateFormat)));
    }
    for (auto [box, on] : {std::pair{separate_, view_.useDebitCredit()}, std::pair{flip_, mapping.flipSign},
                           std::pair{decimalComma_, mapping.decimalComma}}) {
        // Blocked, or setChecked would call change again from inside refresh.
        const QSignalBlocker quiet(box);
        box->setChecked(on);
    }
    const bool separate = view_.useDebitCredit();
    // Shows either the single amount column with its sign flip, or the two debit and credit
    // columns, never both.
    money_->setRowVisible(amount_, !separate);
    money_->setRowVisible(flip_, !separate);
    money_->setRowVisible(debit_, separate);
    money_->setRowVisible(credit_, separate);
    const QString warning = qtext(view_.ambiguityWarning());
    ambiguity_->setText(warning);
    ambiguity_->setVisible(!warning.isEmpty());
    columnsFooter_->setText(qtext(view_.columnsFooter()));
    // Read where the keyboard comes to the columns.
    updateDescription(dateColumn_, columnsFooter_->text());

    previewBox_->setTitle(qtext(view_.previewHeader()));
    // With no lines, the note stands in for the list.
    noRows_->setVisible(view_.rows().empty());
    list_->setVisible(!view_.rows().empty());
    const QString skipped = qtext(view_.skippedNote());
    skipped_->setText(skipped);
    skipped_->setVisible(!skipped.isEmpty());
}

void ImportViewDialog::refreshCounts()
{
    import_->setText(qtext(view_.importTitle()));
    updateName(import_, import_->text());
    // The button stays disabled while the view has nothing it can import.
    import_->setEnabled(view_.canImport());
    const QString duplicates = qtext(view_.duplicateNote());
    duplicates_->setText(duplicates);
    duplicates_->setVisible(!duplicates.isEmpty());
}

void ImportViewDialog::doImport()
{
    // Checked again, since the slot is reached by any call and not only through the enabled
    // button.
    if (!view_.canImport())
        return;
    view_.doImport();
    // A failed save shows through the store's problem alert; the sheet closes anyway.
    accept();
}

} // namespace zentavo
