/*
 * Shows one budget category's month in a sheet: its figures, assigning, moving money, its target
 * and its transactions. All of it runs on a CategorySheet that holds the typed text and choices
 * and carries out each action. The widgets write what the user types or picks straight into
 * sheet_'s fields. redraw reads everything back after each store change, which arrives queued, and
 * either blocks signals or compares text first so that filling a widget never writes back into
 * sheet_. A stack holds two pages: the form at index 0, and at index 1 a notice shown once the
 * category no longer exists. redrawTarget also runs on its own whenever the target kind changes.
 */
#include "CategorySheetDialog.h"

#include "BudgetStyle.h"
#include "CategoryLinesModel.h"
#include "app/Accessibility.h"
#include "app/Bridge.h"
#include "app/Controls.h"
#include "app/TextStop.h"
#include "app/TextStyles.h"

#include <QAccessible>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace zentavo {

namespace {


// A titled group of rows on `panel` (by default a plain one); the header in the accent colour.
QVBoxLayout* section(QVBoxLayout* form, const QString& header, QWidget** box = nullptr, QFrame* panel = nullptr)
{
    // An outer frame holds the optional accent header above the panel; rows go into the panel's
    // layout, which is returned.
    auto* frame = new QWidget;
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 6, 0, 6);
    if (!header.isEmpty()) {
        auto* label = new QLabel(header, frame);
        label->setFont(boldFont(TextStyle::subheadline));
        setTextColor(label, Brand::accent());
        column->addWidget(label);
    }
    // A caller can pass its own panel, as the figures do with a TextStop, so that the whole block
    // is one focus stop.
    if (!panel)
        panel = new QFrame;
    panel->setParent(frame);
    panel->setFrameShape(QFrame::StyledPanel);
    auto* rows = new QVBoxLayout(panel);
    rows->setContentsMargins(10, 8, 10, 8);
    column->addWidget(panel);
    form->addWidget(frame);
    // The caller gets the outer frame, so it can hide the whole section, header included, as the
    // target section does.
    if (box)
        *box = frame;
    return rows;
}

QLabel* note(const QFont& font, const QColor& color)
{
    auto* label = new QLabel;
    label->setWordWrap(true);
    label->setFont(font);
    // An invalid colour leaves the label in the palette's text colour.
    if (color.isValid())
        setTextColor(label, color);
    return label;
}

// A label, a flexible space and an amount.
void figureRow(QVBoxLayout* rows, QLabel* label, QWidget* amount)
{
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addStretch();
    row->addWidget(amount);
    // The amount is described to screen readers by the label's text as it stands when the row is
    // built.
    amount->setAccessibleDescription(label->text());
    rows->addLayout(row);
}

void setTextIfChanged(QLineEdit* field, const std::string& value)
{
    const QString wanted = qtext(value);
    // Comparing first avoids resetting a field that already shows the value. The blocker keeps the
    // set from emitting the field's change signals.
    if (field->text() != wanted) {
        const QSignalBlocker blocker(field);
        field->setText(wanted);
    }
}

} // namespace

CategorySheetDialog::CategorySheetDialog(Bridge& bridge, Uuid category, QWidget* parent)
    : Sheet(bridge, parent, QStringLiteral("categorySheet"), QString(), QSize(520, 640)),
      sheet_(bridge.context(), category)
{
    // The order the pages are added fixes their indexes: 0 is the form and 1 is the deleted
    // notice, as redraw expects.
    pages_ = new QStackedWidget(content());
    pages_->addWidget(buildForm());
    pages_->addWidget(buildDeleted());
    auto* column = new QVBoxLayout(content());
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(pages_);
    // Because the connection is queued, redraw runs only after the code that changed the store has
    // returned, never in the middle of the change.
    connect(&bridge, &Bridge::storeChanged, this, &CategorySheetDialog::redraw, Qt::QueuedConnection);
    redraw();
}

QWidget* CategorySheetDialog::buildDeleted()
{
    auto* page = new QWidget;
    auto* gone = new QLabel(QStringLiteral("This category was deleted."), page);
    gone->setAlignment(Qt::AlignCenter);
    auto* close = new QPushButton(QStringLiteral("Close"), page);
    close->setObjectName(QStringLiteral("closeDeleted"));
    auto* bar = new QHBoxLayout;
    bar->addWidget(close);
    bar->addStretch();
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 12, 16, 16);
    column->addLayout(bar);
    column->addStretch();
    column->addWidget(gone);
    column->addStretch();
    // On the deleted page, Close just accepts the dialog.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    return page;
}

QWidget* CategorySheetDialog::buildForm()
{
    auto* page = new QWidget;
    title_ = new QLabel(page);
    title_->setObjectName(QStringLiteral("categoryTitle"));
    title_->setFont(styledFont(TextStyle::headline));
    auto* done = new QPushButton(QStringLiteral("Done"), page);
    done->setObjectName(QStringLiteral("closeCategory"));
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(16, 10, 16, 6);
    bar->addWidget(title_, 1);
    bar->addWidget(done);

    auto* scroll = new QScrollArea(page);
    // Its fields and buttons are the stops; the sheet scrolls to them.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* formWidget = new QWidget;
    auto* form = new QVBoxLayout(formWidget);
    form->setContentsMargins(16, 0, 16, 16);
    scroll->setWidget(formWidget);

    // Figures: Tab reaches them, read as Available with the others as its description.
    figures_ = new TextStop(QAccessible::StaticText);
    figures_->setObjectName(QStringLiteral("categoryFigures"));
    QVBoxLayout* figures = section(form, QString(), nullptr, figures_);
    available_ = new AvailablePill;
    available_->setObjectName(QStringLiteral("available"));
    figureRow(figures, new QLabel(QStringLiteral("Available")), available_);
    carry_ = new AmountText(false);
    carry_->setObjectName(QStringLiteral("fromLastMonth"));
    figureRow(figures, new QLabel(QStringLiteral("From last month")), carry_);
    // Starts empty; redraw fills it each time from sheet_.assignedLabel().
    assignedLabel_ = new QLabel;
    assigned_ = new AmountText(false);
    assigned_->setObjectName(QStringLiteral("assignedInMonth"));
    figureRow(figures, assignedLabel_, assigned_);
    activity_ = new AmountText(true);
    activity_->setObjectName(QStringLiteral("activity"));
    figureRow(figures, new QLabel(QStringLiteral("Activity")), activity_);
    cashOverspent_ = note(styledFont(TextStyle::callout), Brand::negative());
    cashOverspent_->setObjectName(QStringLiteral("cashOverspent"));
    figures->addWidget(cashOverspent_);
    creditOverspent_ = note(styledFont(TextStyle::callout), Brand::negative());
    creditOverspent_->setObjectName(QStringLiteral("creditOverspent"));
    figures->addWidget(creditOverspent_);
    // Shown only for a card payment category, that is, when sheet_.card() holds a value.
    cardBlock_ = new QWidget;
    cardBlock_->setObjectName(QStringLiteral("cardBlock"));
    auto* card = new QVBoxLayout(cardBlock_);
    card->setContentsMargins(0, 0, 0, 0);
    cardBalance_ = new AmountText(true);
    cardBalance_->setObjectName(QStringLiteral("cardBalance"));
    figureRow(card, new QLabel(QStringLiteral("Card balance")), cardBalance_);
    cardWarning_ = note(styledFont(TextStyle::callout), Brand::warning());
    cardWarning_->setObjectName(QStringLiteral("cardWarning"));
    card->addWidget(cardWarning_);
    cardFootnote_ = note(styledFont(TextStyle::footnote), QColor());
    card->addWidget(cardFootnote_);
    figures->addWidget(cardBlock_);

    // Assign.
    QVBoxLayout* assign = section(form, QStringLiteral("Assign"));
    assignField_ = new AmountField(QStringLiteral("Assigned this month"), QStringLiteral("assignField"));
    auto* save = new QPushButton(QStringLiteral("Save"));
    save->setObjectName(QStringLiteral("saveAssign"));
    Brand::prominent(save);
    auto* assignRow = new QHBoxLayout;
    assignRow->addWidget(new QLabel(assignField_->title()));
    assignRow->addWidget(assignField_, 1);
    assignRow->addWidget(save);
    assign->addLayout(assignRow);
    // Both buttons start without text. redraw gives them their labels and hides each one whenever
    // the sheet offers no label for it.
    meetTarget_ = new QPushButton;
    meetTarget_->setObjectName(QStringLiteral("meetTarget"));
    assign->addWidget(meetTarget_, 0, Qt::AlignLeft);
    cover_ = new QPushButton;
    cover_->setObjectName(QStringLiteral("coverOverspending"));
    assign->addWidget(cover_, 0, Qt::AlignLeft);
    toAssignNow_ = note(styledFont(TextStyle::footnote), QColor());
    toAssignNow_->setObjectName(QStringLiteral("toAssignNow"));
    assign->addWidget(toAssignNow_);

    // Move money.
    QVBoxLayout* moveRows = section(form, QStringLiteral("Move money"));
    auto* pickers = new QFormLayout;
    direction_ = new QComboBox;
    direction_->setObjectName(QStringLiteral("moveDirection"));
    direction_->setAccessibleName(QStringLiteral("Direction"));
    // The item data says whether money moves out of this category (true) or into it. redraw maps
    // moveOut back to index 0 or 1.
    direction_->addItem(QStringLiteral("Move from here to"), true);
    direction_->addItem(QStringLiteral("Take from"), false);
    pickers->addRow(QStringLiteral("Direction"), direction_);
    other_ = new QComboBox;
    other_->setObjectName(QStringLiteral("moveOther"));
    other_->setAccessibleName(QStringLiteral("Other category"));
    other_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    other_->setMinimumContentsLength(16);
    pickers->addRow(QStringLiteral("Other category"), other_);
    moveRows->addLayout(pickers);
    moveField_ = new AmountField(QStringLiteral("Amount"), QStringLiteral("moveField"));
    move_ = new QPushButton(QStringLiteral("Move"));
    move_->setObjectName(QStringLiteral("moveButton"));
    auto* moveRow = new QHBoxLayout;
    moveRow->addWidget(new QLabel(moveField_->title()));
    moveRow->addWidget(moveField_, 1);
    moveRow->addWidget(move_);
    moveRows->addLayout(moveRow);
    moveNote_ = note(styledFont(TextStyle::footnote), QColor());
    moveNote_->setObjectName(QStringLiteral("moveNote"));
    // Hidden until the first successful move fills it in.
    moveNote_->hide();
    // Screen readers speak what a move did as it is done.
    readAsNotification(moveNote_);
    moveRows->addWidget(moveNote_);

    // Target.
    QVBoxLayout* target = section(form, QStringLiteral("Target"), &targetSection_);
    auto* targetForm = new QFormLayout;
    targetKind_ = new QComboBox;
    targetKind_->setObjectName(QStringLiteral("targetKind"));
    targetKind_->setAccessibleName(QStringLiteral("Target"));
    for (const auto& [kind, title] : CategorySheet::targetKinds())
        targetKind_->addItem(qtext(title), kind ? int(*kind) : -1);
    targetForm->addRow(QStringLiteral("Target"), targetKind_);
    targetFieldLabel_ = new QLabel;
    targetField_ = new AmountField(QString(), QStringLiteral("targetField"));
    targetForm->addRow(targetFieldLabel_, targetField_);
    targetMonthLabel_ = new QLabel(QStringLiteral("By"));
    targetMonth_ = new QComboBox;
    targetMonth_->setObjectName(QStringLiteral("targetMonth"));
    targetMonth_->setAccessibleName(QStringLiteral("By"));
    targetForm->addRow(targetMonthLabel_, targetMonth_);
    target->addLayout(targetForm);
    saveTarget_ = new QPushButton(QStringLiteral("Save target"));
    saveTarget_->setObjectName(QStringLiteral("saveTarget"));
    target->addWidget(saveTarget_, 0, Qt::AlignLeft);
    progress_ = new ProgressLine;
    progress_->setObjectName(QStringLiteral("targetProgress"));
    target->addWidget(progress_);
    statusLine_ = note(styledFont(TextStyle::callout), QColor());
    statusLine_->setObjectName(QStringLiteral("targetStatus"));
    // Spoken as a target is saved.
    readAsNotification(statusLine_);
    target->addWidget(statusLine_);

    // Transactions.
    linesHeader_ = new QLabel;
    linesHeader_->setFont(boldFont(TextStyle::subheadline));
    form->addWidget(linesHeader_);
    noneYet_ = new QLabel(QStringLiteral("None yet."));
    form->addWidget(noneYet_);
    linesModel_ = new CategoryLinesModel(this);
    lines_ = new QListView;
    readRowByRow(lines_);
    lines_->setObjectName(QStringLiteral("categoryLines"));
    lines_->setModel(linesModel_);
    lines_->setItemDelegate(new CategoryLineDelegate(lines_));
    // The list never scrolls itself: redrawLines makes it exactly as tall as its rows.
    lines_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lines_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lines_->setSelectionMode(QAbstractItemView::SingleSelection);
    lines_->setMouseTracking(true);
    form->addWidget(lines_);
    form->addStretch();

    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(bar);
    column->addWidget(scroll);

    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    // textEdited fires only on the user's own typing, so setTextIfChanged in redraw never writes
    // back into sheet_ through here.
    connect(assignField_, &QLineEdit::textEdited, this,
            [this](const QString& typed) { sheet_.assignText = typed.toStdString(); });
    connect(save, &QPushButton::clicked, this, [this] { sheet_.saveAssigned(); });
    connect(meetTarget_, &QPushButton::clicked, this, [this] { sheet_.meetTarget(); });
    connect(cover_, &QPushButton::clicked, this, [this] { sheet_.coverOverspending(); });
    connect(direction_, &QComboBox::currentIndexChanged, this,
            [this](int index) { sheet_.moveOut = direction_->itemData(index).toBool(); });
    connect(other_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The item data holds the option's id text, set in redraw.
        sheet_.moveOther = Uuid::parse(other_->itemData(index).toString().toStdString());
    });
    connect(moveField_, &QLineEdit::textEdited, this, [this](const QString& typed) {
        sheet_.moveText = typed.toStdString();
        // The Move button is enabled or disabled on every keystroke, by the sheet's own check.
        move_->setEnabled(sheet_.canMove());
    });
    connect(move_, &QPushButton::clicked, this, [this] {
        const bool moved = sheet_.move();
        // After a move, the field shows whatever moveText the sheet holds, whether the move
        // succeeded or not.
        setTextIfChanged(moveField_, sheet_.moveText);
        if (moved) {
            // The button goes off with the amount: the keyboard waits in the field for the next one.
            if (move_->hasFocus())
                moveField_->setFocus(Qt::OtherFocusReason);
            moveNote_->setText(qtext(sheet_.moved()));
            moveNote_->show();
            announce(moveNote_);
        }
        // The button's state is checked again against the sheet after the move.
        move_->setEnabled(sheet_.canMove());
    });
    // The sheet has no default button: each field confirms with its own.
    returnClicks(assignField_, save);
    returnClicks(moveField_, move_);
    returnClicks(targetField_, saveTarget_);
    connect(targetKind_, &QComboBox::currentIndexChanged, this, [this](int index) {
        const int kind = targetKind_->itemData(index).toInt();
        // -1 means no target kind.
        sheet_.targetKind = kind < 0 ? std::nullopt : std::optional<TargetKind>(TargetKind(kind));
        // The field title, month picker and Save state all depend on the kind, so the target part
        // is redrawn at once.
        redrawTarget();
    });
    connect(targetField_, &QLineEdit::textEdited, this, [this](const QString& typed) {
        sheet_.targetText = typed.toStdString();
        saveTarget_->setEnabled(sheet_.canSaveTarget());
    });
    connect(targetMonth_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // A combo with no current item reports -1; the month the sheet holds is then left as it
        // is.
        if (index >= 0)
            sheet_.targetMonth = Month::fromIndex(targetMonth_->itemData(index).toLongLong());
    });
    connect(saveTarget_, &QPushButton::clicked, this, [this] {
        if (!sheet_.saveTarget())
            return;
        // What the target now needs, drawn at once and told.
        redraw();
        announce(statusLine_);
    });
    // Both a click and an activation open a line; openLine ignores the second one when a single
    // action sends both.
    connect(lines_, &QListView::clicked, this, &CategorySheetDialog::openLine);
    connect(lines_, &QListView::activated, this, &CategorySheetDialog::openLine);
    return page;
}

void CategorySheetDialog::redraw()
{
    // refresh comes first, because every read below uses the sheet's fresh state.
    sheet_.refresh();
    const BudgetCategory* category = sheet_.category();
    // Once the category no longer exists, the title is cleared and the deleted page is shown.
    if (!category) {
        setWindowTitle(QString());
        pages_->setCurrentIndex(1);
        return;
    }
    const CurrencyFormat& format = bridge().store().format();
    const CategoryMonth& row = sheet_.row();
    setWindowTitle(qtext(sheet_.title()));
    // The dialog's accessible name follows the title, which changes with the category and month.
    updateName(this, windowTitle());
    title_->setText(windowTitle());

    available_->setAmount(row.available, false, format);
    carry_->setAmount(row.carry, format);
    assignedLabel_->setText(qtext(sheet_.assignedLabel()));
    assigned_->setAmount(row.assigned, format);
    activity_->setAmount(row.activity, format);
    cashOverspent_->setText(qtext(sheet_.cashOverspentText().value_or(std::string())));
    // Each overspent note takes its text and its visibility from the same optional, so an empty
    // note is never shown.
    cashOverspent_->setVisible(sheet_.cashOverspentText().has_value());
    creditOverspent_->setText(qtext(sheet_.creditOverspentText().value_or(std::string())));
    creditOverspent_->setVisible(sheet_.creditOverspentText().has_value());
    cardBlock_->setVisible(sheet_.card().has_value());
    // The card figures are filled only for a card payment category; otherwise the block is hidden
    // and they keep their old text.
    if (const auto& card = sheet_.card()) {
        cardBalance_->setAmount(card->status.balance, format);
        cardWarning_->setText(qtext(card->warning.value_or(std::string())));
        cardWarning_->setVisible(card->warning.has_value());
        cardFootnote_->setText(qtext(card->footnote));
    }
    // The figures block is announced as "Available" with its amount, and the other figures follow
    // as its description.
    updateName(figures_, QStringLiteral("Available ") + available_->text());
    updateDescription(figures_, sentences({QStringLiteral("From last month ") + carry_->text(),
                                           assignedLabel_->text() + u' ' + assigned_->text(),
                                           QStringLiteral("Activity ") + activity_->text(), cashOverspent_->text(),
                                           creditOverspent_->text(),
                                           sheet_.card() ? QStringLiteral("Card balance ") + cardBalance_->text()
                                                         : QString(),
                                           sheet_.card() ? cardWarning_->text() : QString()}));

    setTextIfChanged(assignField_, sheet_.assignText);
    toAssignNow_->setText(qtext(sheet_.toAssignNowText()));
    // What there is to assign is read with the field that assigns it.
    updateDescription(assignField_, toAssignNow_->text());
    setTextColor(toAssignNow_, BudgetStyle::color(sheet_.toAssignNowTone(), palette()));
    // A button that hides once it has done its work gives the keyboard to the
    // field it filled, heard with the amount it now holds.
    const auto showButton = [this](QPushButton* button, const std::optional<std::string>& label) {
        button->setText(qtext(label.value_or(std::string())));
        if (!label && button->hasFocus())
            assignField_->setFocus(Qt::OtherFocusReason);
        button->setVisible(label.has_value());
    };
    showButton(meetTarget_, sheet_.meetTargetLabel());
    showButton(cover_, sheet_.coverLabel());

    {
        // The blockers keep these updates from firing currentIndexChanged and writing back into
        // moveOut and moveOther.
        const QSignalBlocker blockDirection(direction_);
        direction_->setCurrentIndex(sheet_.moveOut ? 0 : 1);
        const QSignalBlocker blockOther(other_);
        QList<std::pair<QString, QVariant>> others;
        int chosen = -1;
        for (const MoveOption& option : sheet_.moveOptions()) {
            // chosen is where sheet_.moveOther sits among the options, or -1 when it is not among
            // them.
            if (option.id == sheet_.moveOther)
                chosen = int(others.size());
            // An option without an id stores empty text as its data.
            others.append({qtext(option.text), option.id ? qtext(option.id->text()) : QString()});
        }
        setItems(other_, others, chosen);
    }
    setTextIfChanged(moveField_, sheet_.moveText);
    move_->setEnabled(sheet_.canMove());

    targetSection_->setVisible(sheet_.showsTargetSection());
    redrawTarget();
    redrawLines();
    // The form page comes back whenever the category exists.
    pages_->setCurrentIndex(0);
}

void CategorySheetDialog::redrawTarget()
{
    {
        const QSignalBlocker blockKind(targetKind_);
        // findData(-1) finds the "no target" item when there is no kind.
        targetKind_->setCurrentIndex(targetKind_->findData(sheet_.targetKind ? int(*sheet_.targetKind) : -1));
        const QSignalBlocker blockMonth(targetMonth_);
        QList<std::pair<QString, QVariant>> months;
        int chosen = -1;
        for (const TargetMonthOption& option : sheet_.targetMonths()) {
            if (option.month == sheet_.targetMonth)
                chosen = int(months.size());
            // Each month is stored by its index as a qlonglong, and turned back with
            // Month::fromIndex when picked.
            months.append({qtext(option.text), qlonglong(option.month.index())});
        }
        setItems(targetMonth_, months, chosen);
    }
    const auto fieldTitle = sheet_.targetFieldTitle();
    targetFieldLabel_->setText(qtext(fieldTitle.value_or(std::string())));
    targetField_->setTitle(qtext(fieldTitle.value_or(std::string())));
    // The kind decides whether there is an amount to type; without a field title, both the label
    // and the field are hidden.
    targetFieldLabel_->setVisible(fieldTitle.has_value());
    targetField_->setVisible(fieldTitle.has_value());
    setTextIfChanged(targetField_, sheet_.targetText);
    targetMonthLabel_->setVisible(sheet_.showsTargetMonth());
    targetMonth_->setVisible(sheet_.showsTargetMonth());
    saveTarget_->setEnabled(sheet_.canSaveTarget());

    const auto& status = sheet_.status();
    // The progress bar and status line show only when the sheet has a status to report.
    progress_->setVisible(status.has_value());
    statusLine_->setVisible(status.has_value());
    if (status) {
        progress_->setValue(status->progress);
        statusLine_->setText(qtext(status->line));
        setTextColor(statusLine_, BudgetStyle::color(sheet_.statusTone(), palette()));
    }
}

void CategorySheetDialog::redrawLines()
{
    linesHeader_->setText(qtext(sheet_.transactionsHeader()));
    updateName(lines_, linesHeader_->text());
    // Only the category's own lines are counted, so with card transfers alone both "None yet." and
    // the list are shown.
    noneYet_->setVisible(sheet_.lines().empty());
    linesModel_->update(sheet_, bridge().store().format());
    const int rows = linesModel_->rowCount();
    lines_->setVisible(rows > 0);
    // The list is as tall as its rows: the sheet scrolls, not the list.
    int height = 2 * lines_->frameWidth();
    for (int row = 0; row < rows; ++row)
        height += lines_->sizeHintForRow(row);
    lines_->setFixedHeight(height);
}

void CategorySheetDialog::openLine(const QModelIndex& index)
{
    const auto line = linesModel_->lineAt(index);
    // A click that also activates arrives twice: the sheet has gone after the first.
    if (!line || *line >= sheet_.lines().size() || !isVisible())
        return;
    // The editor opens once the sheet has gone, with the line as it was drawn.
    const EditorRequest request = CategorySheet::openRequest(sheet_.lines()[*line]);
    UIState& ui = bridge().ui();
    // The editor opens 450 ms later. The timer is tied to the bridge, not to this dialog, so it
    // still fires after the dialog has closed.
    QTimer::singleShot(450, &bridge(), [&ui, request] { ui.setEditor(request); });
    accept();
}

} // namespace zentavo
