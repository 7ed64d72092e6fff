/*
 * Builds the settings screen as a NavigationStack with a scrolled form at its root; the currency,
 * backups and rules pages are pushed over it. Every value shown comes from SettingsScreen screen_.
 * Controls call into screen_, and refresh() copies its name, currency, lock state and note back
 * into the form. Store, lock and section changes from the Bridge are queued to refresh() and
 * showRulesWhenAsked(). Export and restore first ask screen_ and open a file dialog only when it
 * reports exporting or restoring; the dialog's choice or cancellation goes back to screen_.
 * Restore and start-over then pass through a destructive confirmation, and the form's own show and
 * hide events tell screen_ when it appears and disappears.
 */
#include "SettingsScreenWidget.h"

#include "AutoBackupsViewWidget.h"
#include "CurrencyPickerWidget.h"
#include "RulesViewWidget.h"
#include "app/Accessibility.h"
#include "app/Brand.h"
#include "app/Bridge.h"
#include "app/Confirmation.h"
#include "app/NavigationStack.h"
#include "app/Pages.h"
#include "app/PickedFiles.h"
#include "app/Platform.h"
#include "app/TextStyles.h"
#include "core/Errors.h"

#include <QAccessible>
#include <QCheckBox>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace zentavo {

namespace {

// A full-width row that acts as a button: symbol, title, an optional detail at
// the right in the accent colour, and a chevron when it leads to a page.
class RowButton : public QPushButton {
public:
    RowButton(const QString& title, std::string_view symbol, const QString& name, bool link, QWidget* parent)
        : QPushButton(parent), title_(title)
    {
        setObjectName(name);
        setFlat(true);
        setAccessibleName(title);
        setCursor(Qt::PointingHandCursor);
        // The row is flat and borderless, so the focus background is what shows that it has the
        // keyboard.
        setStyleSheet(QStringLiteral("QPushButton { text-align: left; border: none; padding: 0; }"
                                     "QPushButton:focus { background: palette(midlight); }"));
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(4, 6, 4, 6);
        // An empty symbol leaves the row without an icon, as for the currency row.
        if (!symbol.empty()) {
            auto* icon = new QLabel(this);
            icon->setPixmap(tintedSymbol(symbol, Brand::accent()).pixmap(16, 16));
            layout->addWidget(icon);
        }
        auto* text = new QLabel(title, this);
        layout->addWidget(text);
        layout->addStretch(1);
        detail_ = new QLabel(this);
        detail_->setObjectName(QStringLiteral("detail"));
        // The row's style sheet rules its labels' colours.
        detail_->setStyleSheet(QStringLiteral("color: %1").arg(Brand::accent().name()));
        // The detail stays hidden until setDetail() gives it non-empty text.
        detail_->hide();
        layout->addWidget(detail_);
        // The chevron is added only for rows that lead to a page.
        if (link)
            layout->addWidget(new QLabel(QStringLiteral("\u203a"), this));
        // The labels let the mouse through, so a click anywhere on the row reaches the button.
        for (QLabel* label : findChildren<QLabel*>())
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The button's own size hint does not count the labels it holds, so its height comes from
        // the layout.
        setMinimumHeight(layout->sizeHint().height());
    }

    void setDetail(const QString& detail)
    {
        detail_->setText(detail);
        detail_->setVisible(!detail.isEmpty());
        // The accessible name is the title alone, or the title, a comma and the detail; for
        // example "Currency" with detail X reads "Currency, X".
        updateName(this, detail.isEmpty() ? title_ : title_ + QStringLiteral(", ") + detail);
    }

    QLabel* detail() const { return detail_; }

private:
    QString title_;
    QLabel* detail_;
};

// A titled group of rows: the header in the accent colour above a framed box.
QVBoxLayout* section(QVBoxLayout* column, const QString& header, QWidget* parent)
{
    // An empty header adds no heading, as for the start-over box.
    if (!header.isEmpty())
        column->addWidget(styledLabel(header, TextStyle::headline, parent, Brand::accent()));
    // The rows go inside the framed box; the caller gets the box's layout to add them.
    auto* box = new QFrame(parent);
    box->setFrameShape(QFrame::StyledPanel);
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(12, 8, 12, 10);
    rows->setSpacing(6);
    column->addWidget(box);
    return rows;
}

QLabel* footnote(const QString& text, QWidget* parent)
{
    auto* label = styledLabel(text, TextStyle::footnote, parent);
    // Footnotes use the palette's placeholder colour.
    setTextColor(label, label->palette().color(QPalette::PlaceholderText));
    return label;
}

// Backups are JSON and everything else is CSV; the value filters the save dialog.
QString mimeType(SettingsScreen::ExportKind kind)
{
    return kind == SettingsScreen::ExportKind::backup ? QStringLiteral("application/json")
                                                      : QStringLiteral("text/csv");
}

} // namespace

SettingsScreenWidget::SettingsScreenWidget(Bridge& bridge, QWidget* parent)
    : QWidget(parent), bridge_(bridge), screen_(bridge.context())
{
    setObjectName(QStringLiteral("SettingsScreen"));
    setAccessibleName(qtext(SettingsScreen::title));
    // The form is the stack's root, and pages are pushed over it.
    pages_ = new NavigationStack(this);
    pages_->setRoot(buildForm());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pages_);

    // Queued, so refresh() and showRulesWhenAsked() run after the emitter has returned.
    connect(&bridge_, &Bridge::storeChanged, this, &SettingsScreenWidget::refresh, Qt::QueuedConnection);
    connect(&bridge_, &Bridge::lockChanged, this, &SettingsScreenWidget::refresh, Qt::QueuedConnection);
    connect(&bridge_, &Bridge::sectionChanged, this, &SettingsScreenWidget::showRulesWhenAsked, Qt::QueuedConnection);
    // The screen appears first so that refresh() reads its state. A request for the rules made
    // before this screen existed is then honoured.
    screen_.appear();
    refresh();
    showRulesWhenAsked();
}

QWidget* SettingsScreenWidget::buildForm()
{
    form_ = new QScrollArea;
    form_->setObjectName(QStringLiteral("settingsForm"));
    // A stop of its own, so that the keyboard scrolls to the notes: named as the page.
    form_->setAccessibleName(qtext(SettingsScreen::title));
    // The form appears and disappears with its page: opening a page over it counts.
    form_->installEventFilter(this);
    QVBoxLayout* column = scrolledColumn(form_, 720, false, 8);
    QWidget* page = column->parentWidget();
    auto* title = styledLabel(qtext(SettingsScreen::title), TextStyle::title, page);
    title->setObjectName(QStringLiteral("screenTitle"));
    column->addWidget(title);

    // Budget
    QVBoxLayout* budget = section(column, QStringLiteral("Budget"), page);
    auto* nameRow = new QHBoxLayout;
    auto* nameLabel = new QLabel(QStringLiteral("Budget name"), page);
    name_ = new QLineEdit(page);
    name_->setObjectName(QStringLiteral("budgetName"));
    name_->setAccessibleName(QStringLiteral("Budget name"));
    name_->setPlaceholderText(QStringLiteral("Budget name"));
    // The label is tied to the field it names.
    nameLabel->setBuddy(name_);
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(name_, 1);
    budget->addLayout(nameRow);
    // textEdited fires only for user edits, not for setText() in refresh(), so refreshing never
    // writes back. Edits are kept in screen_.name and saved only on Return.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) { screen_.name = text.toStdString(); });
    // The text is copied again before saving, so the saved name is what the field holds.
    connect(name_, &QLineEdit::returnPressed, this, [this] {
        screen_.name = name_->text().toStdString();
        screen_.saveName();
    });
    auto* currency = new RowButton(QStringLiteral("Currency"), {}, QStringLiteral("currencyLink"), true, page);
    currency_ = currency;
    // The detail label is kept so that the currency row's text can be updated.
    currencyDetail_ = currency->detail();
    connect(currency_, &QPushButton::clicked, this, &SettingsScreenWidget::openCurrency);
    budget->addWidget(currency_);
    QLabel* oneCurrency = footnote(
        QStringLiteral("One currency for the whole budget. Amounts are not converted; there are no live exchange rates."),
        page);
    // The footnote's text doubles as the currency row's accessible description.
    currency_->setAccessibleDescription(oneCurrency->text());
    budget->addWidget(oneCurrency);

    // Privacy and lock
    QVBoxLayout* privacy = section(column, QStringLiteral("Privacy and lock"), page);
    lock_ = new QCheckBox(page);
    lock_->setObjectName(QStringLiteral("lockToggle"));
    // Clicked, keyed or toggled by a screen reader alike. The switch shows the
    // stored preference only; the lock announces what it became.
    connect(lock_, &QCheckBox::toggled, this, [this](bool on) {
        {
            // The box is put back to the stored preference without emitting toggled again. The
            // wish is then handed to screen_, and the box shows any new state only when a later
            // refresh reads it.
            const QSignalBlocker quiet(lock_);
            lock_->setChecked(screen_.lockSwitch());
        }
        screen_.setLockSwitch(on);
    });
    privacy->addWidget(lock_);
    lockMessage_ = styledLabel(QString(), TextStyle::callout, page, Brand::warning());
    lockMessage_->setObjectName(QStringLiteral("lockWarning"));
    privacy->addWidget(lockMessage_);
    auto* where = footnote(qtext(screen_.privacyText()), page);
    where->setObjectName(QStringLiteral("privacyNote"));
    // The file's path can be copied from here.
    where->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    privacy->addWidget(where);

    // Backup and export
    QVBoxLayout* files = section(column, QStringLiteral("Backup and export"), page);
    auto* backup = new RowButton(QStringLiteral("Back up to a file"), "externaldrive.badge.plus",
                                 QStringLiteral("backupButton"), false, page);
    connect(backup, &QPushButton::clicked, this, [this] { exportFile(SettingsScreen::ExportKind::backup); });
    auto* restore = new RowButton(QStringLiteral("Restore from a backup file"), "clock.arrow.circlepath",
                                  QStringLiteral("restoreButton"), false, page);
    connect(restore, &QPushButton::clicked, this, &SettingsScreenWidget::chooseRestoreFile);
    auto* copies = new RowButton(QStringLiteral("Automatic backups"), "clock.badge.checkmark",
                                 QStringLiteral("automaticBackupsLink"), true, page);
    connect(copies, &QPushButton::clicked, this, &SettingsScreenWidget::openBackups);
    auto* csv = new RowButton(QStringLiteral("Export all transactions (CSV)"), "tablecells",
                              QStringLiteral("exportCSVButton"), false, page);
    connect(csv, &QPushButton::clicked, this, [this] { exportFile(SettingsScreen::ExportKind::csv); });
    // The order here is the order of the rows in the box.
    for (QWidget* row : std::initializer_list<QWidget*>{backup, restore, copies, csv})
        files->addWidget(row);
    note_ = styledLabel(QString(), TextStyle::callout, page, Brand::accent());
    note_->setObjectName(QStringLiteral("settingsNote"));
    // Screen readers speak it as it appears (see showOutcome()).
    readAsNotification(note_);
    files->addWidget(note_);
    files->addWidget(
        footnote(QStringLiteral("A copy is also kept automatically each day (the last 14 days) inside the app."), page));

    // Help
    QVBoxLayout* help = section(column, QStringLiteral("Help"), page);
    auto* rules = new RowButton(QStringLiteral("How the money works"), "questionmark.circle",
                                QStringLiteral("rulesLink"), true, page);
    connect(rules, &QPushButton::clicked, this, &SettingsScreenWidget::openRules);
    auto* request = new RowButton(QStringLiteral("Request a feature"), "envelope", QStringLiteral("requestFeature"),
                                  false, page);
    connect(request, &QPushButton::clicked, this, &SettingsScreenWidget::requestFeature);
    help->addWidget(rules);
    help->addWidget(request);
    auto* support = footnote(qtext(SettingsScreen::supportText()), page);
    support->setObjectName(QStringLiteral("supportAddress"));
    support->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    help->addWidget(support);
    // The version footnote sits inside the Help box, under the support address.
    help->addWidget(footnote(qtext(SettingsScreen::versionText()), page));

    // Starting over
    QVBoxLayout* over = section(column, QString(), page);
    auto* startOver = new QPushButton(QStringLiteral("Start a new, empty budget"), page);
    startOver->setObjectName(QStringLiteral("startOverButton"));
    startOver->setFlat(true);
    startOver->setStyleSheet(QStringLiteral("QPushButton { text-align: left; border: none; padding: 6px 4px; }"
                                            "QPushButton:focus { background: palette(midlight); }"));
    // The start-over button is drawn in the negative colour.
    setTextColor(startOver, Brand::negative());
    connect(startOver, &QPushButton::clicked, this, &SettingsScreenWidget::askStartOver);
    over->addWidget(startOver);
    // The start-over footnote goes into the column under the box, not inside it, and also
    // describes the button.
    QLabel* copiedFirst = footnote(QStringLiteral("The current budget is copied to the app's backups first."), page);
    startOver->setAccessibleDescription(copiedFirst->text());
    column->addWidget(copiedFirst);
    column->addStretch(1);
    return form_;
}

bool SettingsScreenWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Minimising the window is no leaving of the screen.
    if (watched == form_ && !event->spontaneous()) {
        if (event->type() == QEvent::Show) {
            // The form also shows again when the page over it is taken away, so each return
            // re-reads the screen.
            screen_.appear();
            refresh();
        } else if (event->type() == QEvent::Hide) {
            screen_.disappear();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SettingsScreenWidget::refresh()
{
    // The text is set only when it differs, so a field already in step keeps its cursor and
    // selection.
    if (name_->text().toStdString() != screen_.name)
        name_->setText(qtext(screen_.name));
    const QString detail =
        qtext(screen_.currencyCode()) + QStringLiteral(" \u00b7 ") + qtext(screen_.currencySample());
    // The cast holds because buildForm() creates currency_ as a RowButton.
    static_cast<RowButton*>(currency_)->setDetail(detail);

    lock_->setText(qtext(screen_.lockLabel()));
    updateName(lock_, lock_->text());
    {
        // Blocking keeps the toggled handler from running, so a refresh never calls
        // setLockSwitch().
        const QSignalBlocker quiet(lock_);
        lock_->setChecked(screen_.lockSwitch());
    }
    lockMessage_->setText(qtext(screen_.lockMessage()));
    // The warning is hidden while screen_ has no lock message.
    lockMessage_->setVisible(!screen_.lockMessage().empty());

    note_->setText(qtext(screen_.note()));
    note_->setVisible(!screen_.note().empty());
}

void SettingsScreenWidget::showOutcome()
{
    // The refresh comes first so that the note holds the new outcome when it is announced.
    refresh();
    announce(note_);
}

void SettingsScreenWidget::showRulesWhenAsked()
{
    // A rules page already on top means nothing more is pushed, so repeated section changes do not
    // stack rules pages.
    const bool onRules = qobject_cast<RulesViewWidget*>(pages_->top()) != nullptr;
    // All three must hold: the rules are asked for, Settings is the section, and no rules page is
    // on top.
    if (!bridge_.ui().showsRules() || bridge_.ui().section() != SidebarItem::settings() || onRules)
        return;
    openRules();
    // Asked for by the Help menu: the keyboard goes to the help's title once it shows, wherever it was.
    auto* rules = static_cast<RulesViewWidget*>(pages_->top());
    // The zero timer runs after the push has been processed. With the page as context, it is
    // dropped if the page is deleted first, and the visibility check skips pages already covered
    // or hidden.
    QTimer::singleShot(0, rules, [rules] {
        if (rules->isVisible())
            rules->sections().first()->setFocus(Qt::OtherFocusReason);
    });
}

void SettingsScreenWidget::openCurrency() { pages_->push(new CurrencyPickerWidget(bridge_)); }

void SettingsScreenWidget::openBackups() { pages_->push(new AutoBackupsViewWidget(bridge_)); }

void SettingsScreenWidget::openRules() { pages_->push(new RulesViewWidget); }

void SettingsScreenWidget::exportFile(SettingsScreen::ExportKind kind)
{
    // screen_ decides whether an export starts; when it does not, only its note is shown.
    screen_.exportFile(kind);
    if (!screen_.exporting()) {
        showOutcome();
        return;
    }
    QFileDialog* dialog = openFileDialog(QStringLiteral("exportDialog"),
                                         kind == SettingsScreen::ExportKind::backup
                                             ? QStringLiteral("Back up to a file")
                                             : QStringLiteral("Export all transactions (CSV)"),
                                         QFileDialog::AcceptSave, {mimeType(kind)});
    // The dialog suggests the file name of the prepared document.
    dialog->selectFile(qtext(screen_.exportDoc()->fileName));
    // Each dialog reports back to screen_ once: a chosen path goes to saveExport() and a cancel to
    // exportCancelled().
    connect(dialog, &QFileDialog::fileSelected, this, &SettingsScreenWidget::saveExport);
    connect(dialog, &QFileDialog::rejected, this, [this] { screen_.exportCancelled(); });
}

QFileDialog* SettingsScreenWidget::openFileDialog(const QString& name, const QString& title,
                                            QFileDialog::AcceptMode mode, const QStringList& types)
{
    auto* dialog = new QFileDialog(this, title);
    dialog->setObjectName(name);
    dialog->setAcceptMode(mode);
    // Saving accepts any name, while opening needs an existing file.
    dialog->setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setMimeTypeFilters(types);
    // dialog_ holds the dialog most recently opened, and the confirmations below replace it.
    dialog_ = dialog;
    openFilePanel(dialog);
    return dialog;
}

void SettingsScreenWidget::saveExport(const QString& path)
{
    const auto& file = screen_.exportDoc();
    // exportSaved() runs only when the write did not throw. Any std::exception becomes
    // exportFailed() with its description, and either way the outcome is shown.
    try {
        // The bytes stay with the screen; the file is written from them without a copy.
        DataFile{QByteArray::fromRawData(file->bytes.data(), qsizetype(file->bytes.size()))}.write(path);
        screen_.exportSaved();
    } catch (const std::exception& error) {
        screen_.exportFailed(describe(error));
    }
    showOutcome();
}

void SettingsScreenWidget::chooseRestoreFile()
{
    screen_.chooseRestoreFile();
    // Unlike export, nothing is shown when screen_ does not start a restore.
    if (!screen_.restoring())
        return;
    QFileDialog* dialog =
        openFileDialog(QStringLiteral("restoreDialog"), QStringLiteral("Restore from a backup file"),
                       QFileDialog::AcceptOpen,
                       {QStringLiteral("application/json"), QStringLiteral("application/octet-stream")});
    connect(dialog, &QFileDialog::fileSelected, this, &SettingsScreenWidget::restoreFrom);
    connect(dialog, &QFileDialog::rejected, this, [this] { screen_.pickCancelled(); });
}

void SettingsScreenWidget::restoreFrom(const QString& path)
{
    // screen_ gets a reader for the chosen file, not its contents, and decides itself when to read
    // it.
    screen_.picked([&path] { return readPicked(path).toStdString(); });
    // Without a confirmation the outcome is announced at once. Otherwise the form is refreshed and
    // the question is asked.
    if (!screen_.confirmsRestore()) {
        showOutcome();
        return;
    }
    refresh();
    confirmRestore();
}

void SettingsScreenWidget::confirmRestore()
{
    dialog_ = confirmDestructive(this, QStringLiteral("restoreConfirmation"), qtext(SettingsScreen::restoreQuestion),
                                 qtext(SettingsScreen::restoreMessage), qtext(SettingsScreen::restoreButton),
                                 [this](bool confirmed) {
                                     // A cancel is refreshed silently. Only a replacement goes
                                     // through showOutcome(), which announces the note.
                                     if (!confirmed) {
                                         screen_.cancelRestore();
                                         refresh();
                                         return;
                                     }
                                     screen_.replaceWithBackup();
                                     showOutcome();
                                 });
}

void SettingsScreenWidget::askStartOver()
{
    screen_.askStartOver();
    // Nothing opens unless screen_ asks for a confirmation.
    if (!screen_.confirmsStartOver())
        return;
    dialog_ = confirmDestructive(this, QStringLiteral("startOverConfirmation"), qtext(SettingsScreen::startOverQuestion),
                                 QString(), qtext(SettingsScreen::startOverButton), [this](bool confirmed) {
                                     // As with restore, a cancel refreshes silently and a
                                     // start-over announces its outcome.
                                     if (!confirmed) {
                                         screen_.cancelStartOver();
                                         refresh();
                                         return;
                                     }
                                     screen_.startOver();
                                     showOutcome();
                                 });
}

// The namespace-qualified call reaches the free function, not this member of the same name.
void SettingsScreenWidget::requestFeature() { zentavo::requestFeature(this); }

} // namespace zentavo
