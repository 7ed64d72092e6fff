/*
 * Lays out the reconcile sheet over a ReconcileSheet object and keeps the widgets in step with it.
 * Typing in the statement field or flipping the owed box writes into sheet_ and calls refresh,
 * which redraws the cleared balance, the difference, the adjust or finish controls and the problem
 * text from sheet_. A store change also triggers refresh, queued. Both buttons go through finish,
 * which accepts the dialog only when the typed value reads and sheet_.finish succeeds.
 */
#include "ReconcileSheetDialog.h"

#include "app/Accessibility.h"
#include "app/Brand.h"
#include "app/Bridge.h"
#include "app/Controls.h"
#include "app/TextStop.h"
#include "app/TextStyles.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zentavo {

ReconcileSheetDialog::ReconcileSheetDialog(Bridge& bridge, QWidget* parent, const Account& account)
    : Sheet(bridge, parent, QStringLiteral("reconcileSheet"), QStringLiteral("Reconcile ") +
                                                                  qtext(account.name),
            QSize(440, 460)),
      sheet_(bridge.context(), account)
{
    QWidget* page = content();

    auto* cancel = new QPushButton(QStringLiteral("Cancel"), page);
    cancel->setObjectName(QStringLiteral("cancel"));
    auto* title = new QLabel(qtext(sheet_.title()), page);
    title->setObjectName(QStringLiteral("sheetTitle"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    auto* bar = new QHBoxLayout;
    bar->addWidget(cancel);
    bar->addWidget(title, 1);
    // Space as wide as the Cancel button on the right balances the bar, so the stretched title
    // sits centred over the whole sheet rather than over what is left beside Cancel.
    bar->addSpacing(cancel->sizeHint().width());

    auto* first = new QGroupBox(page);
    cleared_ = new AmountText(true, first);
    cleared_->setObjectName(QStringLiteral("clearedBalance"));
    auto* clearedRow = new QHBoxLayout;
    clearedRow->addWidget(new QLabel(QStringLiteral("Cleared balance in Zentavo"), first));
    clearedRow->addStretch();
    clearedRow->addWidget(cleared_);
    statement_ = new AmountField(QStringLiteral("Balance on your statement"), QStringLiteral("statementField"), first);
    owed_ = new QCheckBox(QStringLiteral("The statement shows money owed"), first);
    owed_->setObjectName(QStringLiteral("statementOwed"));
    // The box starts from the sheet's own value, and its toggles write back below, so the two
    // never disagree.
    owed_->setChecked(sheet_.owed);
    owed_->setVisible(sheet_.showsOwedSwitch());
    auto* statementRow = new QHBoxLayout;
    auto* statementLabel = new QLabel(statement_->title(), first);
    // The buddy ties the label to the field, so the label's mnemonic and its name reach the field.
    statementLabel->setBuddy(statement_);
    statementRow->addWidget(statementLabel);
    statementRow->addWidget(statement_, 1);
    auto* firstLayout = new QVBoxLayout(first);
    firstLayout->addLayout(clearedRow);
    firstLayout->addLayout(statementRow);
    firstLayout->addWidget(owed_);
    auto* footer = noteLabel(page, QString(), TextStyle::footnote, qtext(ReconcileSheet::footer()));
    footer->setObjectName(QStringLiteral("reconcileFooter"));

    result_ = new QGroupBox(page);
    result_->setObjectName(QStringLiteral("reconcileResult"));
    auto* differenceRow = new QWidget(result_);
    differenceRow->setObjectName(QStringLiteral("reconcileDifference"));
    difference_ = new AmountText(true, differenceRow);
    QFont headline = difference_->font();
    headline.setBold(true);
    difference_->setFont(headline);
    auto* differenceLabel = new QLabel(QStringLiteral("Difference"), differenceRow);
    differenceLabel->setFont(headline);
    auto* differenceLayout = new QHBoxLayout(differenceRow);
    differenceLayout->setContentsMargins(0, 0, 0, 0);
    differenceLayout->addWidget(differenceLabel);
    differenceLayout->addStretch();
    differenceLayout->addWidget(difference_);
    look_ = noteLabel(result_, QString(), TextStyle::callout, qtext(ReconcileSheet::lookText()));
    adjust_ = new QPushButton(result_);
    adjust_->setObjectName(QStringLiteral("addAdjustment"));
    match_ = new QLabel(qtext(ReconcileSheet::matchText), result_);
    setTextColor(match_, Brand::positive());
    finish_ = new QPushButton(QStringLiteral("Finish: lock the cleared lines"), result_);
    finish_->setObjectName(QStringLiteral("finishReconcile"));
    // The accessible name is fixed to the button's text.
    finish_->setAccessibleName(finish_->text());
    Brand::prominent(finish_);
    auto* resultLayout = new QVBoxLayout(result_);
    resultLayout->addWidget(differenceRow);
    resultLayout->addWidget(look_);
    resultLayout->addWidget(adjust_, 0, Qt::AlignLeft);
    resultLayout->addWidget(match_);
    resultLayout->addWidget(finish_, 0, Qt::AlignLeft);

    problem_ = noteLabel(page, QString());
    problem_->setObjectName(QStringLiteral("reconcileProblem"));
    setTextColor(problem_, Brand::negative());

    auto* column = new QVBoxLayout(page);
    column->addLayout(bar);
    column->addWidget(first);
    column->addWidget(footer);
    column->addWidget(result_);
    column->addWidget(problem_);
    column->addStretch();

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Each keystroke stores the raw typed text in the sheet; the difference and statementValue are
    // derived from it there, so refresh runs on every change.
    connect(statement_, &QLineEdit::textChanged, this, [this](const QString& typed) {
        sheet_.statement = typed.toStdString();
        refresh();
    });
    connect(owed_, &QCheckBox::toggled, this, [this](bool on) {
        sheet_.owed = on;
        refresh();
    });
    // Both buttons reach finish: the adjust button, shown only while the difference is not zero,
    // passes true; the finish button, shown only on a match, passes false.
    connect(adjust_, &QPushButton::clicked, this, [this] { finish(true); });
    connect(finish_, &QPushButton::clicked, this, [this] { finish(false); });
    // Queued, so the refresh runs from the event loop after the store's signal has returned, not
    // in the middle of the change that emitted it.
    connect(&bridge, &Bridge::storeChanged, this, &ReconcileSheetDialog::refresh, Qt::QueuedConnection);
    // Fills every widget before the sheet is first shown.
    refresh();
}

ReconcileSheetDialog* ReconcileSheetDialog::present(Bridge& bridge, QWidget* parent, const Account& account)
{
    auto* sheet = new ReconcileSheetDialog(bridge, parent, account);
    // Qualified, because this class's static present hides the base's member of the same name.
    sheet->Sheet::present();
    return sheet;
}

void ReconcileSheetDialog::refresh()
{
    const CurrencyFormat& format = bridge().store().format();
    cleared_->setAmount(sheet_.clearedBalance(), format);
    const auto difference = sheet_.difference();
    // With no difference the result group is hidden below and its widgets keep their last values.
    if (difference) {
        // Each told once as it changes: the label read by its title and amount
        // is named before its text changes (a label with no name of its own
        // tells its new text as its name), and the button's name is its text.
        updateName(difference_, QStringLiteral("Difference ") + qtext(format.string(*difference)));
        difference_->setAmount(*difference, format);
        // Only an exact zero matches. For example, cleared 100.00 against a typed 100.00 gives 0,
        // showing the match text and the finish button; against 95.00 the difference is not zero,
        // so the hint and the adjust button show instead.
        const bool matches = *difference == 0;
        look_->setVisible(!matches);
        // Hidden once they match, it keeps its last text: a new one would be
        // told of a button no one can reach.
        if (!matches)
            adjust_->setText(qtext(sheet_.adjustTitle()));
        adjust_->setVisible(!matches);
        match_->setVisible(matches);
        finish_->setVisible(matches);
        // As the default button only on a match, Return finishes then and does nothing on a
        // mismatch.
        finish_->setDefault(matches);
    }
    // Shown once filled: it is read whole as it first shows.
    result_->setVisible(difference.has_value());
    const QString problem = qtext(sheet_.problem());
    problem_->setText(problem);
    // An empty problem text hides the label, so it takes no room.
    problem_->setVisible(!problem.isEmpty());
    // The fields that change the result read it, as it changes; the field the
    // sheet opens on reads, after it, the balance it is compared with.
    const QString result = qtext(sheet_.resultNote());
    // The statement field's description is the result note followed by the cleared balance as
    // displayed; the owed box gets the note alone.
    updateDescription(statement_, sentences({result, QStringLiteral("Cleared balance in Zentavo ") + cleared_->text()}));
    updateDescription(owed_, result);
}

void ReconcileSheetDialog::finish(bool adjust)
{
    const auto value = sheet_.statementValue();
    // An unreadable statement value or a refused finish leaves the sheet open, and nothing is
    // changed here.
    if (value && sheet_.finish(*value, adjust))
        accept();
}

} // namespace zentavo
