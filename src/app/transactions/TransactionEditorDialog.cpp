/*
 * A dialog for entering or changing one transaction, drawn from a TransactionEditor (editor_) that
 * holds every value, rule and title of the entry. Each control's user signal goes through edit(),
 * which applies one change to the editor and then runs refresh() to redraw all controls from the
 * editor's state; values written back are set with signals blocked or only heard through user-only
 * signals (textEdited, activated), so a redraw never loops back into edit(). The constructor loads
 * the editor before building the three form sections, since they and refresh() read it. Store
 * changes arrive queued and also refresh. Saving and deleting go through the editor and end in
 * closeChanged().
 */
#include "TransactionEditorDialog.h"

#include "CategoryPickerWidget.h"
#include "EditorControls.h"
#include "app/Accessibility.h"
#include "app/Brand.h"
#include "app/Bridge.h"
#include "app/Controls.h"
#include "app/DesktopKeys.h"
#include "app/SegmentedControl.h"
#include "app/TextStyles.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace zentavo {

namespace {

using Kind = TransactionEditor::Kind;

// An absent id becomes an empty string as a combo's item data; idFrom() turns an empty string back
// into no id and anything else into Uuid::parse's result.
QString idText(const std::optional<Uuid>& id) { return id ? qtext(id->text()) : QString(); }
std::optional<Uuid> idFrom(const QVariant& data)
{
    const QString text = data.toString();
    return text.isEmpty() ? std::nullopt : Uuid::parse(text.toStdString());
}

// A field that already shows the value is left alone: setText() would move the cursor to the end,
// so the field being typed in keeps its cursor when refresh() writes back what was just typed.
void setText(QLineEdit* field, const std::string& text)
{
    const QString value = qtext(text);
    if (field->text() == value)
        return;
    const QSignalBlocker blocker(field);
    field->setText(value);
}

// Blocked so that refresh() writing the editor's date does not fire dateChanged and feed it back
// into edit() and another refresh().
void setDate(QDateEdit* field, Day day)
{
    const QSignalBlocker blocker(field);
    field->setDate(toQDate(day));
}

// Blocked for the same reason: toggled fires on programmatic changes too, and is connected to
// edit().
void setChecked(QCheckBox* box, bool checked)
{
    const QSignalBlocker blocker(box);
    box->setChecked(checked);
}

QDateEdit* dateField(const QString& objectName, const QString& title, const std::string& locale, QWidget* parent)
{
    auto* field = new QDateEdit(parent);
    field->setObjectName(objectName);
    field->setAccessibleName(title);
    field->setCalendarPopup(true);
    // Widens Qt's default range, so any date the editor holds can be shown.
    field->setDateRange(QDate(1, 1, 1), QDate(9999, 12, 31));
    useLocaleDates(field, locale);
    return field;
}

// One label column for every section, wide enough for any title a label takes,
// labels centred on their controls.
void alignLabels(std::initializer_list<QFormLayout*> forms)
{
    // Labels such as the date's and the transfer's are still empty when built and get their titles
    // only in refresh(), so the widest titles they can take are measured here with each label's
    // font. Example: "From account" measuring 92 px against a widest built label of 70 px makes
    // every label 92 px wide.
    int width = 0;
    for (QFormLayout* form : forms)
        for (int row = 0; row < form->rowCount(); ++row)
            if (QLayoutItem* item = form->itemAt(row, QFormLayout::LabelRole); item && item->widget()) {
                const QFontMetrics metrics(item->widget()->font());
                for (const char* title : {"From account", "First date"})
                    width = std::max(width, metrics.horizontalAdvance(QString::fromLatin1(title)));
                width = std::max(width, item->widget()->sizeHint().width());
            }
    // Applied only after the first pass has found the width over all forms; rows without a label
    // widget (spanning rows) are skipped in both passes.
    for (QFormLayout* form : forms) {
        form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        for (int row = 0; row < form->rowCount(); ++row)
            if (QLayoutItem* item = form->itemAt(row, QFormLayout::LabelRole); item && item->widget())
                item->widget()->setMinimumWidth(width);
    }
}

} // namespace

TransactionEditorDialog::TransactionEditorDialog(Bridge& bridge, EditorRequest request, QWidget* parent)
    : Sheet(bridge, parent, QStringLiteral("transactionEditor"), QString(), QSize(540, 680)),
      editor_(bridge.context(), std::move(request))
{
    // Before any building: buildThirdSection() reads the repeat rows and refresh() reads
    // everything else from the editor.
    editor_.load();

    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->setSpacing(12);
    // A braced list is evaluated left to right, so the sections are added to the column in this
    // order.
    alignLabels({buildFirstSection(column), buildSecondSection(column), buildThirdSection(column)});

    // Under the form, above the buttons: in sight at any size of the sheet.
    problem_ = new QLabel(content());
    problem_->setObjectName(QStringLiteral("problemLine"));
    problem_->setWordWrap(true);
    // In line with the form's sections.
    problem_->setContentsMargins(column->contentsMargins().left(), 0, column->contentsMargins().right(), 0);
    setTextStyle(problem_, TextStyle::callout);
    setTextColor(problem_, Brand::warning());
    // Told when Return finds that the entry cannot be saved (see keyPressEvent()).
    readAsNotification(problem_);

    // Inside the scrolled form, under the sections; refresh() shows it only when the editor allows
    // deleting.
    deleteSection_ = section(column);
    auto* deleteRow = new QVBoxLayout(deleteSection_);
    delete_ = new QPushButton(deleteSection_);
    delete_->setObjectName(QStringLiteral("deleteTransaction"));
    delete_->setFlat(true);
    setTextColor(delete_, Brand::negative());
    deleteRow->addWidget(delete_);
    // Keeps the sections at the top when the form is shorter than the scroll area.
    column->addStretch();

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("editorForm"));
    // Every part of the form is a field of its own, which the form scrolls to.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    // The form follows the area's width and scrolls only up and down.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(form);

    heading_ = new QLabel;
    heading_->setObjectName(QStringLiteral("editorTitle"));
    QFont headingFont = scaledFont(heading_->font(), 1.2);
    headingFont.setBold(true);
    heading_->setFont(headingFont);
    heading_->setAlignment(Qt::AlignCenter);

    // Buttons and the problem line sit outside the scroll area, so neither scrolls away.
    auto* buttons = new QDialogButtonBox(content());
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setAccessibleName(QStringLiteral("Cancel"));
    saveButton_ = buttons->addButton(QStringLiteral("Save"), QDialogButtonBox::AcceptRole);
    saveButton_->setObjectName(QStringLiteral("saveTransaction"));
    saveButton_->setAccessibleName(QStringLiteral("Save"));
    // Return saves through this button when it is enabled; keyPressEvent() covers Return while it
    // is greyed.
    saveButton_->setDefault(true);

    auto* page = new QVBoxLayout(content());
    page->setContentsMargins(12, 12, 12, 12);
    page->addWidget(heading_);
    page->addWidget(scroll, 1);
    page->addWidget(problem_);
    page->addWidget(buttons);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(saveButton_, &QPushButton::clicked, this, &TransactionEditorDialog::save);
    connect(delete_, &QPushButton::clicked, this, &TransactionEditorDialog::askDelete);
    // Queued, so the redraw runs after the store's change has finished; closeChanged() flushes
    // such queued calls before closing.
    connect(&bridge, &Bridge::storeChanged, this, &TransactionEditorDialog::refresh, Qt::QueuedConnection);
    // Nothing of the budget stays reachable under the lock: the confirmation goes.
    connect(&bridge, &Bridge::lockChanged, this, [this] {
        if (confirmation_ && this->bridge().lock().locked())
            confirmation_->reject();
    }, Qt::QueuedConnection);
    // Fills every control before the sheet shows and before the amount takes focus.
    refresh();
    // The amount is what every entry starts with, new or edited.
    amount_->setFocus(Qt::OtherFocusReason);
}

// Takes any callable given the editor; every user change passes through here, so titles,
// visibility, notes and the Save state are recomputed after each one.
template <class Edit> void TransactionEditorDialog::edit(Edit&& change)
{
    change(editor_);
    refresh();
}

// ---- Layout ------------------------------------------------------------------------

QGroupBox* TransactionEditorDialog::section(QVBoxLayout* column)
{
    // Each box is parented to the form widget and placed under the boxes added before it.
    auto* box = new QGroupBox(column->parentWidget());
    column->addWidget(box);
    return box;
}

QFormLayout* TransactionEditorDialog::buildFirstSection(QVBoxLayout* column)
{
    QGroupBox* box = section(column);
    auto* rows = new QFormLayout(box);

    direction_ = new SegmentedControl(QStringLiteral("Direction"), {QStringLiteral("Money out"), QStringLiteral("Money in")},
                                      box);
    direction_->setObjectName(QStringLiteral("directionPicker"));
    amount_ = new AmountField(QStringLiteral("Amount"), QStringLiteral("amountField"), box);
    QFont big = scaledFont(amount_->font(), 1.35);
    big.setWeight(QFont::DemiBold);
    amount_->setFont(big);
    payee_ = new QLineEdit(box);
    payee_->setObjectName(QStringLiteral("payeeField"));
    payee_->setAccessibleName(QStringLiteral("Payee"));
    payee_->setPlaceholderText(QStringLiteral("Payee"));
    // Payee focus changes and the Down key are handled in eventFilter().
    payee_->installEventFilter(this);
    suggestions_ = new SuggestionStrip(box);

    rows->addRow(QStringLiteral("Direction"), direction_);
    rows->addRow(QStringLiteral("Amount"), amount_);
    rows->addRow(QStringLiteral("Payee"), payee_);
    rows->addRow(suggestions_);

    // Segment 0 is "Money out"; refresh() uses the same mapping when it sets the current segment.
    connect(direction_, &SegmentedControl::chosen, this,
            [this](int segment) { edit([segment](auto& e) { e.setOutflow(segment == 0); }); });
    // textEdited fires only on typing, not on setText(), so refresh() writing the amount back
    // never re-enters edit().
    connect(amount_, &QLineEdit::textEdited, this,
            [this](const QString& text) { edit([&](auto& e) { e.setAmountText(text.toStdString()); }); });
    connect(payee_, &QLineEdit::textEdited, this,
            [this](const QString& text) { edit([&](auto& e) { e.setPayee(text.toStdString()); }); });
    connect(suggestions_, &SuggestionStrip::chosen, this, [this](const QString& payee) {
        // Copied before the focus moves, because that move can run edit() and refresh(), which
        // resets the strip's suggestions.
        const std::string chosen = payee.toStdString();
        // The focus moves on to the next field, and the strip goes with the payee's focus.
        account_->setFocus(Qt::OtherFocusReason);
        edit([&](auto& e) { e.chooseSuggestion(chosen); });
    });
    connect(suggestions_, &SuggestionStrip::backToField, this, [this] { payee_->setFocus(Qt::OtherFocusReason); });
    connect(suggestions_, &SuggestionStrip::pastField, this, [this] {
        // On from where the field stands in the keyboard order.
        payee_->setFocus(Qt::TabFocusReason);
        focusNextChild();
    });
    connect(suggestions_, &SuggestionStrip::focusLeft, this, [this] {
        // Only when the focus left the strip for somewhere other than the payee; eventFilter()
        // leaves payee focused while the focus moves into the strip.
        if (!payee_->hasFocus())
            edit([](auto& e) { e.setPayeeFocused(false); });
    });
    return rows;
}

QFormLayout* TransactionEditorDialog::buildSecondSection(QVBoxLayout* column)
{
    QGroupBox* box = section(column);
    second_ = new QFormLayout(box);

    account_ = new QComboBox(box);
    account_->setObjectName(QStringLiteral("accountPicker"));
    account_->setAccessibleName(QStringLiteral("Account"));
    // Sized by the form, not by measuring every account's name.
    account_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    QStringList kinds;
    // Segment index equals int(Kind): setKind(Kind(segment)), setSegmentVisible(int(Kind::split))
    // and segment(int(Kind::transfer)) all depend on this order.
    for (Kind kind : {Kind::category, Kind::split, Kind::transfer})
        kinds << qtext(TransactionEditor::title(kind));
    type_ = new SegmentedControl(QStringLiteral("Type"), kinds, box);
    type_->setObjectName(QStringLiteral("typePicker"));
    category_ = new CategoryPickerWidget(QStringLiteral("Category"), box);
    // Built without a parent; addRow() below places it in the box.
    splitBlock_ = buildSplitBlock();
    transferLabel_ = new QLabel(box);
    transfer_ = new QComboBox(box);
    transfer_->setObjectName(QStringLiteral("transferPicker"));
    transfer_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Heard as the account the money goes to (or comes from), its label's title,
    // with the account chosen as its value.
    transferLabel_->setBuddy(transfer_);
    readByName(transfer_);
    paymentNote_ = noteLabel(box, QStringLiteral("paymentNote"), TextStyle::caption);

    second_->addRow(QStringLiteral("Account"), account_);
    second_->addRow(QStringLiteral("Type"), type_);
    second_->addRow(QStringLiteral("Category"), category_);
    second_->addRow(splitBlock_);
    second_->addRow(transferLabel_, transfer_);
    second_->addRow(paymentNote_);

    // activated fires only on a user's pick; the item data holds the id text written by
    // fillAccounts().
    connect(account_, &QComboBox::activated, this, [this](int index) {
        const std::optional<Uuid> id = idFrom(account_->itemData(index));
        edit([id](auto& e) { e.setAccountID(id); });
    });
    connect(type_, &SegmentedControl::chosen, this,
            [this](int segment) { edit([segment](auto& e) { e.setKind(Kind(segment)); }); });
    connect(category_, &CategoryPickerWidget::chosen, this,
            [this] { edit([this](auto& e) { e.setCategoryID(category_->selection()); }); });
    connect(transfer_, &QComboBox::activated, this, [this](int index) {
        const std::optional<Uuid> id = idFrom(transfer_->itemData(index));
        edit([id](auto& e) { e.setTransferTo(id); });
    });
    return second_;
}

QWidget* TransactionEditorDialog::buildSplitBlock()
{
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("splitBlock"));
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    // Part frames are added here by rebuildParts(), above the "Add a part" button.
    partsColumn_ = new QVBoxLayout;
    layout->addLayout(partsColumn_);

    addPart_ = new QPushButton(symbolIcon("plus.circle"), QStringLiteral("Add a part"), block);
    addPart_->setObjectName(QStringLiteral("addPart"));
    addPart_->setAccessibleName(addPart_->text());
    addPart_->setFlat(true);
    layout->addWidget(addPart_, 0, Qt::AlignLeft);

    auto* left = new QHBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Left to split"), block));
    left->addStretch();
    leftToSplit_ = new AmountText(false, block);
    leftToSplit_->setObjectName(QStringLiteral("leftToSplit"));
    leftToSplit_->setAccessibleName(QStringLiteral("Left to split"));
    // Told as typing a part's amount changes it.
    readAsNotification(leftToSplit_);
    left->addWidget(leftToSplit_);
    layout->addLayout(left);

    connect(addPart_, &QPushButton::clicked, this, [this] { edit([](auto& e) { e.addPart(); }); });
    return block;
}

QFormLayout* TransactionEditorDialog::buildThirdSection(QVBoxLayout* column)
{
    QGroupBox* box = section(column);
    third_ = new QFormLayout(box);

    dateLabel_ = new QLabel(box);
    const std::string& locale = bridge().store().locale();
    // Built with no name; refreshSchedule() names it after the date's title.
    date_ = dateField(QStringLiteral("datePicker"), QString(), locale, box);
    memo_ = new QLineEdit(box);
    memo_->setObjectName(QStringLiteral("memoField"));
    memo_->setAccessibleName(QStringLiteral("Memo"));
    memo_->setPlaceholderText(QStringLiteral("Memo"));
    cleared_ = new QCheckBox(QStringLiteral("Cleared (shows on the bank statement)"), box);
    cleared_->setObjectName(QStringLiteral("clearedToggle"));
    cleared_->setAccessibleName(cleared_->text());
    repeat_ = new QComboBox(box);
    repeat_->setObjectName(QStringLiteral("repeatPicker"));
    repeat_->setAccessibleName(QStringLiteral("Repeat"));
    for (const auto& row : editor_.repeatRows())
        repeat_->addItem(qtext(row.title), int(row.frequency));
    ends_ = new QCheckBox(QStringLiteral("Ends"), box);
    ends_->setObjectName(QStringLiteral("endsToggle"));
    ends_->setAccessibleName(ends_->text());
    lastDate_ = dateField(QStringLiteral("lastDatePicker"), QStringLiteral("Last date"), locale, box);
    scheduleNote_ = noteLabel(box, QStringLiteral("scheduleNote"), TextStyle::caption);

    third_->addRow(dateLabel_, date_);
    third_->addRow(QStringLiteral("Memo"), memo_);
    third_->addRow(cleared_);
    third_->addRow(QStringLiteral("Repeat"), repeat_);
    third_->addRow(ends_);
    third_->addRow(QStringLiteral("Last date"), lastDate_);
    third_->addRow(scheduleNote_);

    // dateChanged also fires on programmatic changes, which is why setDate() blocks signals.
    connect(date_, &QDateEdit::dateChanged, this,
            [this](QDate date) { edit([date](auto& e) { e.setDate(fromQDate(date)); }); });
    connect(memo_, &QLineEdit::textEdited, this,
            [this](const QString& text) { edit([&](auto& e) { e.setMemo(text.toStdString()); }); });
    connect(cleared_, &QCheckBox::toggled, this, [this](bool on) { edit([on](auto& e) { e.setCleared(on); }); });
    connect(repeat_, &QComboBox::activated, this, [this](int index) {
        const Frequency frequency = Frequency(repeat_->itemData(index).toInt());
        edit([frequency](auto& e) { e.setRepeatEvery(frequency); });
    });
    connect(ends_, &QCheckBox::toggled, this, [this](bool on) { edit([on](auto& e) { e.setHasEnd(on); }); });
    connect(lastDate_, &QDateEdit::dateChanged, this,
            [this](QDate date) { edit([date](auto& e) { e.setEndDate(fromQDate(date)); }); });
    return third_;
}

// ---- Drawing -----------------------------------------------------------------------

void TransactionEditorDialog::refresh()
{
    // One title serves the heading, the window title and the sheet's accessible name.
    const QString title = qtext(editor_.title());
    heading_->setText(title);
    setWindowTitle(title);
    updateName(this, title);

    direction_->setCurrent(editor_.outflow() ? 0 : 1);
    setText(amount_, editor_.amountText());
    setText(payee_, editor_.payee());
    QStringList suggestions;
    for (const std::string& payee : editor_.payeeSuggestions())
        suggestions << qtext(payee);
    suggestions_->setSuggestions(suggestions);
    // Hidden when empty; eventFilter() moves into the strip only while it is visible.
    suggestions_->setVisible(!suggestions.isEmpty());
    updateDescription(payee_, suggestions.isEmpty() ? QString()
                                                    : QStringLiteral("Press Down to choose a suggested payee."));

    refreshAccounts();
    refreshKind();
    refreshSchedule();

    // No problem means the entry can be saved; showsProblem() decides on its own whether the line
    // is shown, so Save can be greyed while the line is hidden.
    const std::optional<std::string> problem = editor_.problems();
    // Filled before it shows; emptied, it would tell an empty text as it goes.
    if (problem)
        problem_->setText(qtext(*problem));
    problem_->setVisible(editor_.showsProblem());

    deleteSection_->setVisible(editor_.canDelete());
    delete_->setText(qtext(editor_.deleteTitle()));
    updateName(delete_, delete_->text());
    // Save is enabled exactly when there is no problem.
    saveButton_->setEnabled(!problem);
    // Greyed, Save says why.
    updateDescription(saveButton_, problem ? qtext(*problem) : QString());
}

void TransactionEditorDialog::fillAccounts(QComboBox* combo, const std::vector<TransactionEditor::AccountRow>& rows,
                                           const std::optional<Uuid>& held)
{
    // Blocked so that refilling and reselecting never emits the combo's signals.
    const QSignalBlocker blocker(combo);
    QList<std::pair<QString, QVariant>> items;
    // The held id's index among the rows, or -1 without a match. Example: rows A, B, C with B held
    // gives 1.
    int current = -1;
    for (const auto& row : rows) {
        if (row.id == held)
            current = int(items.size());
        items.append({qtext(row.name), idText(row.id)});
    }
    // A held account without a row (closed, or deleted meanwhile) shows its name
    // greyed until another row is picked.
    const Account* account = bridge().store().budget().account(held);
    // Cleared whenever a row matched or the budget has no such account, so no earlier name
    // lingers.
    combo->setPlaceholderText(current < 0 && account ? qtext(account->name) : QString());
    setItems(combo, items, current);
}

void TransactionEditorDialog::refreshAccounts()
{
    fillAccounts(account_, editor_.accountRows(), editor_.accountID());
}

void TransactionEditorDialog::refreshKind()
{
    const Kind kind = editor_.kind();
    const auto kinds = editor_.kinds();
    // The split segment is hidden when the editor does not offer splits, but keeps its index.
    type_->setSegmentVisible(int(Kind::split),
                             std::find(kinds.begin(), kinds.end(), Kind::split) != kinds.end());
    type_->setCurrent(int(kind));

    second_->setRowVisible(category_, kind == Kind::category);
    // The category picker is filled only while its row shows.
    if (kind == Kind::category)
        category_->display(bridge().store().budget(), bridge().store().revision(), editor_.categoryID());

    second_->setRowVisible(splitBlock_, kind == Kind::split);
    // Parts are refreshed only while the split block shows.
    if (kind == Kind::split)
        refreshParts();

    // Set even while the transfer row is hidden, so the label is ready when it shows.
    const QString transferTitle = qtext(editor_.transferTitle());
    transferLabel_->setText(transferTitle);
    updateName(transfer_, transferTitle);
    // Its list dropped down is a focus stop of its own, named as the box.
    updateName(transfer_->view(), transferTitle);
    // Filled before it shows: read whole as it first shows, its choice is no news then.
    if (kind == Kind::transfer)
        fillAccounts(transfer_, editor_.transferRows(), editor_.transferTo());
    second_->setRowVisible(transfer_, kind == Kind::transfer);
    const std::optional<std::string> note = editor_.paymentNote();
    paymentNote_->setText(note ? qtext(*note) : QString());
    second_->setRowVisible(paymentNote_, note.has_value());
}

void TransactionEditorDialog::refreshParts()
{
    // Part widgets are rebuilt only when the sequence of part ids differs in count or order;
    // otherwise they are reused, so typing in a part keeps its field and focus. Example: ids [a,
    // b] against drafts [a, b] reuse; removing a gives [b] and rebuilds.
    const auto& drafts = editor_.splits();
    bool same = drafts.size() == parts_.size();
    for (std::size_t i = 0; same && i < drafts.size(); ++i)
        same = drafts[i].id == parts_[i].id;
    if (!same)
        rebuildParts();
    const Budget& budget = bridge().store().budget();
    for (std::size_t i = 0; i < drafts.size(); ++i) {
        setText(parts_[i].amount, drafts[i].amount);
        parts_[i].category->display(budget, bridge().store().revision(), drafts[i].category);
        setText(parts_[i].memo, drafts[i].memo);
        // A new part shows filled: read whole as it appears, its amount and
        // category are no news after it.
        parts_[i].amount->parentWidget()->show();
    }
    // No amount clears the text; zero is drawn in the positive colour, any other amount, above or
    // below zero, in the warning colour.
    const std::optional<Amount> rest = editor_.restToSplit();
    if (rest) {
        leftToSplit_->setAmount(*rest, bridge().store().format());
        setTextColor(leftToSplit_, *rest == 0 ? Brand::positive() : Brand::warning());
    } else {
        leftToSplit_->clear();
    }
    // The title and its amount are read as one.
    updateName(leftToSplit_, leftToSplit_->text().isEmpty() ? QStringLiteral("Left to split")
                                                            : QStringLiteral("Left to split: ") + leftToSplit_->text());
}

void TransactionEditorDialog::rebuildParts()
{
    // Old frames are hidden at once but deleted only later, from the event loop.
    for (PartRow& row : parts_) {
        // The remove button of this very row may be the one whose click is running.
        QWidget* frame = row.amount->parentWidget();
        frame->hide();
        frame->deleteLater();
    }
    parts_.clear();

    // The keyboard chain starts at the type picker's transfer segment, its last.
    QWidget* previous = type_->segment(int(Kind::transfer));
    for (const TransactionEditor::SplitDraft& draft : editor_.splits()) {
        // Each field says which part it belongs to.
        const auto named = [index = parts_.size()](const QString& field) {
            return qtext(TransactionEditor::partField(index, field.toStdString()));
        };
        auto* frame = new QFrame(splitBlock_);
        frame->setObjectName(QStringLiteral("splitPart"));
        frame->setFrameShape(QFrame::StyledPanel);
        auto* rows = new QFormLayout(frame);

        auto* amount = new AmountField(QStringLiteral("Amount"), QStringLiteral("splitAmount"), frame);
        amount->setAccessibleName(named(amount->title()));
        auto* remove = new QToolButton(frame);
        remove->setObjectName(QStringLiteral("removePart"));
        remove->setAccessibleName(named(QStringLiteral("Remove this part")));
        remove->setToolTip(QStringLiteral("Remove this part"));
        remove->setIcon(tintedSymbol("minus.circle.fill", Brand::negative()));
        remove->setAutoRaise(true);
        auto* amountRow = new QHBoxLayout;
        amountRow->addWidget(amount, 1);
        amountRow->addWidget(remove);
        auto* category = new CategoryPickerWidget(named(QStringLiteral("Category")), frame);
        // Read by the part it belongs to, with the category chosen as its value:
        // a new choice is told once, as the keyboard comes back from its list.
        readByName(category);
        auto* memo = new QLineEdit(frame);
        memo->setObjectName(QStringLiteral("partMemo"));
        memo->setAccessibleName(named(QStringLiteral("Memo for this part")));
        memo->setPlaceholderText(QStringLiteral("Memo for this part"));
        setTextStyle(memo, TextStyle::callout);

        rows->addRow(QStringLiteral("Amount"), amountRow);
        rows->addRow(QStringLiteral("Category"), category);
        rows->addRow(QStringLiteral("Memo for this part"), memo);
        // Shown once filled (see refreshParts()).
        partsColumn_->addWidget(frame);

        // Handlers hold the part's id, the key the editor's part methods take, not its position.
        const Uuid id = draft.id;
        connect(amount, &QLineEdit::textEdited, this, [this, id](const QString& text) {
            // refreshParts(), run inside edit(), renames the "Left to split" amount; a changed
            // name means the amount left changed, and only then is it announced.
            const QString before = leftToSplit_->accessibleName();
            edit([&](auto& e) { e.setPartAmount(id, text.toStdString()); });
            // What is left is what the parts are typed against: heard as it changes.
            if (leftToSplit_->accessibleName() != before)
                announce(leftToSplit_);
        });
        connect(remove, &QToolButton::clicked, this, [this, id] {
            // The focus leaves first: removing the part rebuilds the parts and hides this button's
            // frame.
            addPart_->setFocus(Qt::OtherFocusReason);
            edit([id](auto& e) { e.removePart(id); });
        });
        connect(category, &CategoryPickerWidget::chosen, this, [this, id, category] {
            const std::optional<Uuid> chosen = category->selection();
            edit([&](auto& e) { e.setPartCategory(id, chosen); });
        });
        connect(memo, &QLineEdit::textEdited, this,
                [this, id](const QString& text) { edit([&](auto& e) { e.setPartMemo(id, text.toStdString()); }); });

        // New parts come after the "Type" picker in the keyboard order, not at the end.
        for (QWidget* next : std::initializer_list<QWidget*>{amount, remove, category, memo}) {
            // Chains amount, remove, category and memo of each part in turn, ending at "Add a
            // part".
            setTabOrder(previous, next);
            previous = next;
        }
        // Kept in the order of the editor's drafts, which refreshParts() matches by index.
        parts_.push_back(PartRow{id, amount, category, memo});
    }
    setTabOrder(previous, addPart_);
}

void TransactionEditorDialog::refreshSchedule()
{
    const QString dateTitle = qtext(editor_.dateTitle());
    dateLabel_->setText(dateTitle);
    updateName(date_, dateTitle);
    // Both dates are written with signals blocked, so their dateChanged handlers stay quiet.
    setDate(date_, editor_.date());
    setText(memo_, editor_.memo());

    third_->setRowVisible(cleared_, editor_.showsCleared());
    setChecked(cleared_, editor_.cleared());

    third_->setRowVisible(repeat_, editor_.showsRepeat());
    // Disabled controls still show the editor's values, as the comment below says for splits.
    repeat_->setEnabled(editor_.repeatEnabled());
    {
        const QSignalBlocker blocker(repeat_);
        // findData() gives -1 for a frequency with no row, which leaves the combo without a
        // current item.
        repeat_->setCurrentIndex(repeat_->findData(int(editor_.repeatEvery())));
    }
    // A split keeps the repeat and its end as chosen, greyed: it is saved once.
    third_->setRowVisible(ends_, editor_.showsEnd());
    ends_->setEnabled(editor_.repeatEnabled());
    setChecked(ends_, editor_.hasEnd());
    third_->setRowVisible(lastDate_, editor_.showsLastDate());
    lastDate_->setEnabled(editor_.repeatEnabled());
    setDate(lastDate_, editor_.endDate());
    third_->setRowVisible(scheduleNote_, editor_.showsEnd());
    scheduleNote_->setText(qtext(editor_.scheduleNote()));
    // The repeat picker carries the schedule note as its description only while the end rows show.
    updateDescription(repeat_, editor_.showsEnd() ? scheduleNote_->text() : QString());
}

// ---- Focus, saving and deleting ---------------------------------------------------------

bool TransactionEditorDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Only the payee field's events are handled here.
    if (watched == payee_) {
        if (event->type() == QEvent::FocusIn) {
            // Tells the editor the payee has the focus.
            edit([](auto& e) { e.setPayeeFocused(true); });
        } else if (event->type() == QEvent::FocusOut) {
            // A window or popup taking over is no move of the focus to another field,
            // nor is a move into the suggestions under the field (focusWidget() is
            // already where the focus went).
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // A focus-out counts only for a real move to another field; window and popup changes
            // are ignored, as is a move into the strip.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
                !suggestions_->holds(QApplication::focusWidget()))
                edit([](auto& e) { e.setPayeeFocused(false); });
        } else if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Down with no modifier, the keypad one aside, enters the strip when it shows; if
            // enter() declines, the key goes on to the field.
            if (key->key() == Qt::Key_Down && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
                suggestions_->isVisible() && suggestions_->enter())
                return true;
        }
    }
    // Every other event, and any key the strip did not take, goes on to the base class.
    return Sheet::eventFilter(watched, event);
}

void TransactionEditorDialog::keyPressEvent(QKeyEvent* event)
{
    // Return with Save greyed cannot save, so the visible problem is told again instead.
    if (isReturn(*event) && !saveButton_->isEnabled() && problem_->isVisible()) {
        announce(problem_);
        return;
    }
    Sheet::keyPressEvent(event);
}

void TransactionEditorDialog::save()
{
    // A failed write shows through the store's problem alert; the sheet closes anyway.
    if (!editor_.save())
        return;
    // The new line or schedule, told in the window's note once the sheet has gone.
    if (!editor_.outcome().empty())
        bridge().tellOutcome(qtext(editor_.outcome()));
    closeChanged();
}

void TransactionEditorDialog::closeChanged()
{
    // The screens behind take the change in (they hear of it queued) before
    // the keyboard goes back to them: the line it lands on is told once, as it
    // now reads, not first as it read before.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    // Used after both saving and deleting.
    accept();
}

void TransactionEditorDialog::askDelete()
{
    // One confirmation at a time, and none for an entry the editor cannot delete.
    if (confirmation_ || !editor_.canDelete())
        return;
    // Set while the box is open and cleared in its finished handler, whatever button ended it.
    editor_.setConfirmDelete(true);
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Delete?"), QStringLiteral("Delete?"),
                                QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("confirmDelete"));
    QPushButton* confirm = box->addButton(QStringLiteral("Delete"), QMessageBox::DestructiveRole);
    confirm->setObjectName(QStringLiteral("confirmDeleteButton"));
    box->addButton(QMessageBox::Cancel);
    // Cancel is the default, so Return in the box does not delete.
    box->setDefaultButton(QMessageBox::Cancel);
    // Blocks only this sheet while the box is open.
    box->setWindowModality(Qt::WindowModal);
    confirmation_ = box;
    // finished fires on every close, including the reject on lock; then clickedButton() is not
    // confirm, so nothing is deleted.
    connect(box, &QMessageBox::finished, this, [this, box, confirm] {
        editor_.setConfirmDelete(false);
        const bool confirmed = box->clickedButton() == confirm;
        // Deleted later because this runs from the box's own signal.
        box->deleteLater();
        if (!confirmed)
            return;
        editor_.deleteEntry();
        closeChanged();
    });
    // open() returns at once; the outcome arrives through finished.
    box->open();
}

} // namespace zentavo
