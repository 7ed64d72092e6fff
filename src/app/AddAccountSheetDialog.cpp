/*
 * A sheet for adding an account in which the AddAccountSheet value sheet_ is the single record of
 * what has been entered. Each widget's change signal writes its part into sheet_. Changes of kind
 * or balance, and any change of the store, then call refresh, which works out everything derived
 * from the sheet: the balance label, whether the owed row shows, the footnote, and whether Add is
 * enabled. add checks the sheet once more, applies it to the budget in one store change and closes
 * the sheet.
 */
#include "AddAccountSheetDialog.h"

#include "Accessibility.h"
#include "Bridge.h"
#include "Controls.h"
#include "TextStyles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zentavo {

// With `sized` false, an empty QSize goes to Sheet; sheet_ starts dated today by the store, and
// the date field starts from that.
AddAccountSheetDialog::AddAccountSheetDialog(Bridge& bridge, QWidget* parent, bool sized)
    : Sheet(bridge, parent, QStringLiteral("addAccountSheet"), QStringLiteral("Add account"),
            sized ? QSize(420, 380) : QSize()),
      sheet_(bridge.store().today())
{
    // The sheet's title is its window title; the form holds only the fields.
    QWidget* form = content();

    name_ = new QLineEdit(form);
    name_->setObjectName(QStringLiteral("accountName"));
    name_->setPlaceholderText(QStringLiteral("Account name"));
    name_->setAccessibleName(QStringLiteral("Account name"));

    kind_ = new QComboBox(form);
    kind_->setObjectName(QStringLiteral("accountType"));
    kind_->setAccessibleName(QStringLiteral("Type"));
    // Each item carries its kind as an int, which the index-change handler reads back.
    for (AccountKind kind : allCases<AccountKind>())
        kind_->addItem(qtext(title(kind)), int(kind));

    balance_ = new AmountField(QString(), QStringLiteral("accountBalance"), form);
    balanceLabel_ = new QLabel(form);
    // The label's text follows the kind; its room is the longest of its texts,
    // so the fields stay where they are when it changes.
    int labelWidth = 0;
    // Each kind's balance title is measured on a copy with only its kind changed, so sheet_ is
    // untouched; the widest title becomes the label's minimum width.
    for (AccountKind kind : allCases<AccountKind>()) {
        AddAccountSheet sample = sheet_;
        sample.kind = kind;
        labelWidth = std::max(labelWidth, balanceLabel_->fontMetrics().horizontalAdvance(
                                              qtext(sample.balanceTitle())));
    }
    balanceLabel_->setMinimumWidth(labelWidth);
    balanceLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    owed_ = new QCheckBox(QStringLiteral("This is money owed (debt)"), form);
    owed_->setObjectName(QStringLiteral("accountOwed"));
    // The checkbox starts from the sheet's own default rather than from unchecked.
    owed_->setChecked(sheet_.owed);

    footnote_ = new QLabel(form);
    footnote_->setObjectName(QStringLiteral("accountFootnote"));
    footnote_->setWordWrap(true);
    // The footnote's text is left to refresh, which sets it from the sheet.
    setTextStyle(footnote_, TextStyle::footnote);

    date_ = new QDateEdit(toQDate(sheet_.date), form);
    date_->setObjectName(QStringLiteral("accountDate"));
    date_->setAccessibleName(QStringLiteral("As of"));
    date_->setCalendarPopup(true);
    // Dates show in the store's locale rather than the system's.
    useLocaleDates(date_, bridge.store().locale());

    // One grouped form: labels on the left, fields and notes lined up on the
    // right, the buttons at the foot.
    auto* fields = new QFormLayout;
    fields->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    fields->setRowWrapPolicy(QFormLayout::DontWrapRows);
    fields->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fields->setHorizontalSpacing(12);
    fields->setVerticalSpacing(14);
    fields->addRow(QStringLiteral("Account name"), name_);
    fields->addRow(QStringLiteral("Type"), kind_);
    fields->addRow(balanceLabel_, balance_);
    // An empty label puts the checkbox and the note in the field column under the balance.
    fields->addRow(QString(), owed_);
    fields->addRow(QString(), footnote_);
    fields->addRow(QStringLiteral("As of"), date_);
    // Kept so that refresh can show or hide the owed row by its widget.
    fields_ = fields;

    auto* buttons = new QDialogButtonBox(form);
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("cancel"));
    // Made the default, so Return presses it; its clicked signal runs add and is not wired to the
    // box's accept, so add decides whether the sheet closes.
    addButton_ = buttons->addButton(QStringLiteral("Add"), QDialogButtonBox::AcceptRole);
    addButton_->setObjectName(QStringLiteral("saveAccount"));
    addButton_->setDefault(true);

    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(20, 52, 20, 16);
    column->addLayout(fields);
    column->addStretch();
    column->addWidget(buttons);

    connect(name_, &QLineEdit::textChanged, this, [this](const QString& text) { sheet_.name = text.toStdString(); });
    // A new kind changes the balance title, the owed row and the footnote, so it refreshes.
    connect(kind_, &QComboBox::currentIndexChanged, this, [this](int index) {
        sheet_.kind = AccountKind(kind_->itemData(index).toInt());
        refresh();
    });
    // The balance is kept as typed; refresh then asks the sheet whether it can be added under the
    // store's format.
    connect(balance_, &QLineEdit::textChanged, this, [this](const QString& text) {
        sheet_.balance = text.toStdString();
        refresh();
    });
    connect(owed_, &QCheckBox::toggled, this, [this](bool on) { sheet_.owed = on; });
    connect(date_, &QDateEdit::dateChanged, this, [this](QDate date) { sheet_.date = fromQDate(date); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(addButton_, &QPushButton::clicked, this, &AddAccountSheetDialog::add);
    // Queued, so refresh runs after the store change that emitted the signal has returned; with
    // this sheet as the context, a pending call is dropped if the sheet is deleted first.
    connect(&bridge, &Bridge::storeChanged, this, &AddAccountSheetDialog::refresh, Qt::QueuedConnection);
    // One refresh before showing, so the label, row, note and button match the starting sheet.
    refresh();
}

AddAccountSheetDialog* AddAccountSheetDialog::present(Bridge& bridge, QWidget* parent, bool sized)
{
    auto* sheet = new AddAccountSheetDialog(bridge, parent, sized);
    // Qualified because the static present of this class hides Sheet's own present.
    sheet->Sheet::present();
    return sheet;
}

void AddAccountSheetDialog::refresh()
{
    const QString title = qtext(sheet_.balanceTitle());
    balanceLabel_->setText(title);
    // The same title names both the label and the field's own title, so both follow the kind.
    balance_->setTitle(title);
    // Hiding the row by its field hides its empty label too.
    fields_->setRowVisible(owed_, sheet_.showsOwedSwitch());
    footnote_->setText(qtext(sheet_.footnote()));
    // The note under the balance says what it does: Tab reads it with the field.
    updateDescription(balance_, footnote_->text());
    // The format comes from the store on each refresh, so a change of format in the store reaches
    // the button through storeChanged.
    addButton_->setEnabled(sheet_.canAdd(bridge().store().format()));
}

void AddAccountSheetDialog::add()
{
    // The sheet is checked again here, since the button's state is only as new as the last
    // refresh.
    if (!sheet_.canAdd(bridge().store().format()))
        return;
    // The lambda takes these by reference; as locals, they outlive the change call and are not
    // touched by edits made while it runs.
    const AddAccountSheet sheet = sheet_;
    const CurrencyFormat format = bridge().store().format();
    bridge().store().change([&sheet, &format](Budget& budget) { sheet.apply(budget, format); });
    // A failed write shows through the store's problem alert; the sheet closes anyway.
    accept();
}

} // namespace zentavo
