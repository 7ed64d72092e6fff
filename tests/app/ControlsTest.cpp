// The shared controls, the icon table and the picked-file reader.
#include "AppTest.h"
#include "app/Brand.h"
#include "app/Controls.h"
#include "app/DesktopKeys.h"
#include "app/PickedFiles.h"
#include "app/SegmentedControl.h"
#include "core/Day.h"
#include "core/Errors.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

using namespace zentavo;

// Each private slot is run by QtTest as one test, in the order declared, after initTestCase; the
// slots build their own widgets and files and share no state.
class ControlsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before every other slot, so the icon lookups in everySymbolHasAnIconInTheTheme
    // resolve against the installed theme rather than whatever the platform provides.
    void initTestCase() { installIconTheme(); }

    void amountTextIsColouredBySignOnlyWhenAsked()
    {
        // The cases show amounts in hundredths: -1500 under USD in en_US reads "-$1.50".
        const CurrencyFormat format("USD", "en_US");
        QWidget parent;
        // The palette's window text colour is the expected colour wherever the sign colouring does
        // not apply: a zero amount, or any amount on an AmountText built with false.
        const QColor primary = parent.palette().color(QPalette::WindowText);
        AmountText colored(true, &parent);
        AmountText plain(false, &parent);
        colored.setAmount(-1500, format);
        QCOMPARE(colored.text(), QStringLiteral("-$1.50"));
        QCOMPARE(colored.color(), Brand::negative());
        colored.setAmount(2000, format);
        QCOMPARE(colored.color(), Brand::positive());
        colored.setAmount(0, format);
        QCOMPARE(colored.color(), primary);
        plain.setAmount(-1500, format);
        QCOMPARE(plain.color(), primary);
    }

    // The order of the cases is what the name means: a negative amount is negative-coloured even
    // with the warning flag, a zero with the flag takes the warning colour, a zero without it the
    // accent, and a positive amount the positive colour.
    void availablePillPicksItsColourInOrder()
    {
        const CurrencyFormat format("USD", "en_US");
        AvailablePill pill;
        const struct {
            Amount amount;
            bool warning;
            QColor color;
        } cases[] = {{-1, true, Brand::negative()},
                     {0, true, Brand::warning()},
                     {0, false, Brand::accent()},
                     {5, false, Brand::positive()}};
        for (const auto& c : cases) {
            pill.setAmount(c.amount, c.warning, format);
            QCOMPARE(pill.color(), c.color);
        }
        // The text is that of the last case, 5, so five hundredths shows as "$0.01".
        QCOMPARE(pill.text(), QStringLiteral("$0.01"));
    }

    // On a 200-pixel line the fill is the value's share of the width, clamped to the 0 to 1 range,
    // and never narrower than 4. So 0 and -0.2 both fill 4, 0.5 fills 100, and 1 and 1.3 both fill
    // 200, turning positive-coloured once full.
    void progressLineFillsItsShareWithAFourPointMinimum()
    {
        ProgressLine line;
        line.resize(200, 5);
        const struct {
            double value;
            int width;
            QColor color;
        } cases[] = {{0, 4, Brand::accent()},
                     {-0.2, 4, Brand::accent()},
                     {0.5, 100, Brand::accent()},
                     {1, 200, Brand::positive()},
                     {1.3, 200, Brand::positive()}};
        for (const auto& c : cases) {
            line.setValue(c.value);
            QCOMPARE(line.fillWidth(), c.width);
            QCOMPARE(line.fillColor(), c.color);
        }
        // The percentage in the accessible name is cut down, not rounded: 0.999 reads 99 and 0.257
        // reads 25.
        line.setValue(0.999);
        QCOMPARE(line.accessibleName(), QStringLiteral("Target progress 99 percent"));
        line.setValue(0.257);
        QCOMPARE(line.accessibleName(), QStringLiteral("Target progress 25 percent"));
        // setValue leaves the widget's height as resized.
        QCOMPARE(line.height(), 5);
    }

    void amountFieldCarriesItsTitleAndIdentifier()
    {
        // The identifier becomes the object name and the title the accessible name; the text that
        // follows is kept as given, with no parsing.
        AmountField field(QStringLiteral("Balance today"), QStringLiteral("accountBalance"));
        QCOMPARE(field.objectName(), QStringLiteral("accountBalance"));
        QCOMPARE(field.accessibleName(), QStringLiteral("Balance today"));
        field.setText(QStringLiteral("anything at all"));
        QCOMPARE(field.text(), QStringLiteral("anything at all"));
    }

    // Only an unmodified Return, or Enter with the keypad modifier alone, is expected to press.
    // The Ctrl+Enter row also carries the keypad modifier, so Ctrl is the only difference from the
    // pressing Enter row.
    void returnAloneOrEnterPressesAButtonAndAFieldsButtonAlike_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("presses");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
        QTest::newRow("the keypad's Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
        QTest::newRow("Shift+Return") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false;
        QTest::newRow("Ctrl+Enter") << int(Qt::Key_Enter) << int(Qt::ControlModifier | Qt::KeypadModifier) << false;
        QTest::newRow("Alt+Return") << int(Qt::Key_Return) << int(Qt::AltModifier) << false;
    }

    // The keys that press the focused button outside a dialog are those that
    // press a field's own button.
    void returnAloneOrEnterPressesAButtonAndAFieldsButtonAlike()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, presses);
        DesktopKeys keys;
        QWidget window;
        auto* button = new QPushButton(QStringLiteral("Next month"), &window);
        auto* field = new QLineEdit(&window);
        auto* save = new QPushButton(QStringLiteral("Save"), &window);
        // Ties the field to Save, so a pressing key typed in the field must click Save, while the
        // same key on a focused button must click that button.
        returnClicks(field, save);
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* widget : std::initializer_list<QWidget*>{button, field, save})
            layout->addWidget(widget);
        window.show();
        // The key clicks are sent only once the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The spies are made after show, so they count only clicks caused by the key clicks below.
        QSignalSpy buttonPressed(button, &QPushButton::clicked);
        QSignalSpy savePressed(save, &QPushButton::clicked);

        QTest::keyClick(field, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(savePressed.size(), presses ? 1 : 0);
        QTest::keyClick(button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(buttonPressed.size(), presses ? 1 : 0);
    }

    // The picker is made current at segment 2 before it is shown, and the field sits before it in
    // the tab order.
    void tabReachesTheChosenSegmentAndTheArrowsChooseFromTheStart()
    {
        QWidget window;
        auto* field = new QLineEdit(&window);
        auto* picker = new SegmentedControl(QStringLiteral("Period"),
                                            {QStringLiteral("1 month"), QStringLiteral("3 months"),
                                             QStringLiteral("6 months"), QStringLiteral("12 months")},
                                            &window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(picker);
        picker->setCurrent(2);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Made after setCurrent(2), so that choice is not counted; each of the three arrow presses
        // below adds one signal.
        QSignalSpy chosen(picker, &SegmentedControl::chosen);

        // Before any segment had the focus.
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClick(field, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), picker->segment(2));
        // An arrow both chooses the next segment and moves the keyboard onto it, so the next arrow
        // is sent to the new focus widget.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(picker->current(), 3);
        QCOMPARE(QApplication::focusWidget(), picker->segment(3));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        QCOMPARE(picker->current(), 1);
        // Right, Left and Left each emit chosen once, and the last carries the index reached, 1.
        QCOMPARE(chosen.size(), 3);
        QCOMPARE(chosen.last().first().toInt(), 1);
        // Backtab from a segment goes straight back to the field, not to the neighbouring segment.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), field);

        // A choice made by the program moves the stop along; a hidden segment is none.
        picker->setCurrent(0);
        QTest::keyClick(field, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), picker->segment(0));
        QCOMPARE(chosen.size(), 3);
        // Segment 0 is the current one here; once hidden, Tab lands on segment 1 instead.
        picker->setSegmentVisible(0, false);
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClick(field, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), picker->segment(1));
    }

    // The size hints differ on purpose: the minimum is narrower than the short prefix "A very",
    // while the preferred width holds the whole text.
    void elidedLabelAsksForItsWholeTextButMakesDoWithTheEllipsis()
    {
        const QString text = QStringLiteral("A very long account name that does not fit");
        ElidedLabel label(text);
        QVERIFY(label.minimumSizeHint().width() < label.fontMetrics().horizontalAdvance(QStringLiteral("A very")));
        QVERIFY(label.sizeHint().width() >= label.fontMetrics().horizontalAdvance(text));
        // At 80 pixels the shown text must be elided with an ellipsis and fit that width, while
        // text, accessible name and tooltip keep the full string.
        label.resize(80, label.sizeHint().height());
        label.show();
        QVERIFY(label.shownText().endsWith(QStringLiteral("…")));
        QVERIFY(label.fontMetrics().horizontalAdvance(label.shownText()) <= 80);
        QCOMPARE(label.text(), text);
        QCOMPARE(label.accessibleName(), text);
        QCOMPARE(label.toolTip(), text);

        // A text that fits is shown whole, and the tooltip is then cleared.
        label.setText(QStringLiteral("Cash"));
        QCOMPARE(label.shownText(), QStringLiteral("Cash"));
        QVERIFY(label.toolTip().isEmpty());
    }

    // A date field shows a day as the register writes it, in the store's locale
    // whatever Qt's default, and reads back what it shows.
    void dateFieldsShowTheDayAsTheRegisterWritesIt()
    {
        // A French default locale that the fields must ignore; each field formats with the locale
        // passed to useLocaleDates.
        QLocale::setDefault(QLocale(QStringLiteral("fr_FR")));
        const Day day{2026, 12, 16};
        // For each locale the field's text must equal DayText's day-month-year form and parse
        // back, through the field's own locale and display format, to the same day.
        for (const char* locale : {"en_US", "en_GB", "de_DE", "ja_JP", "pt_BR", "en_US@calendar=buddhist"}) {
            QDateEdit field;
            useLocaleDates(&field, locale);
            field.setDate(toQDate(day));
            QCOMPARE(field.text(), QString::fromStdString(DayText(locale, DayText::Style::dayMonthYear)(day)));
            QCOMPARE(field.locale().toDate(field.text(), field.displayFormat()), QDate(2026, 12, 16));
            QVERIFY(fromQDate(field.date()) == day);
        }
        // Puts the default back to the C locale so the French default does not reach later slots;
        // the two fixed strings are then checked under it.
        QLocale::setDefault(QLocale::c());
        QDateEdit us;
        useLocaleDates(&us, "en_US");
        us.setDate(QDate(2026, 12, 16));
        QCOMPARE(us.text(), QStringLiteral("Dec 16, 2026"));
        QDateEdit gb;
        useLocaleDates(&gb, "en_GB");
        gb.setDate(QDate(2026, 12, 16));
        QCOMPARE(gb.text(), QStringLiteral("16 Dec 2026"));
    }

    // Each ICU pattern maps to a date-field format in which every literal run is quoted, y widens
    // to yyyy, EEE becomes ddd and LLLL becomes MMMM. Patterns with an era, a narrow month or no
    // day map to an empty string, as does the empty pattern.
    void icuDatePatternsBecomeDateFieldFormats()
    {
        const struct {
            const char* icu;
            const char* qt;
        } cases[] = {
            {"MMM d, y", "MMM' 'd', 'yyyy"},
            {"d. MMM y", "d'. 'MMM' 'yyyy"},
            {"dd/MM/yy", "dd'/'MM'/'yyyy"},                          // the year always in four digits
            {"y\u5e74M\u6708d\u65e5", "yyyy'\u5e74'M'\u6708'd'\u65e5'"}, // literal text in any script
            {"d 'de' MMM 'de' y", "d' de 'MMM' de 'yyyy"},           // quoted words stay words
            {"d MMM 'yy' y", "d' 'MMM' yy 'yyyy"},                   // letters inside quotes are text
            {"d MMM ''y", "d' 'MMM' '''yyyy"},                       // a doubled quote is one quote
            {"d 'o''clock' MMM y", "d' o''clock 'MMM' 'yyyy"},       // also inside a quoted run
            {"EEE, LLLL d, yyyy", "ddd', 'MMMM' 'd', 'yyyy"},
            {"G y MMM d", ""}, // an era has no date-field form
            {"MMMMM d y", ""}, // nor has a narrow month
            {"MMM y", ""},     // no day
            {"", ""},
        };
        for (const auto& c : cases)
            QCOMPARE(dateEditFormat(QString::fromUtf8(c.icu)), QString::fromUtf8(c.qt));

        // The quotes reach the field as the text they stand for.
        QDateEdit field;
        field.setLocale(QLocale(QStringLiteral("en_US")));
        // Doubled quotes in the pattern reach the field as single apostrophes: both "o''clock" and
        // "''y" show one quote in "16 o'clock Dec '2026".
        field.setDisplayFormat(dateEditFormat(QStringLiteral("d 'o''clock' MMM ''y")));
        field.setDate(QDate(2026, 12, 16));
        QCOMPARE(field.text(), QStringLiteral("16 o'clock Dec '2026"));
    }

    // QVERIFY2 reports the theme name that failed, so a missing icon names itself.
    void everySymbolHasAnIconInTheTheme()
    {
        for (const auto& [symbol, themeName] : symbolThemeNames())
            QVERIFY2(QIcon::hasThemeIcon(QString::fromLatin1(themeName)), themeName);
        QVERIFY(!symbolIcon("no.such.symbol").isNull()); // the style's fallback
    }

    // The files are made at exactly the limit and one byte over it by truncate, without writing
    // the bytes.
    void readPickedReadsUpToThirtyMillionBytes()
    {
        QTemporaryDir dir;
        const QString exact = dir.filePath("exact.bin");
        const QString over = dir.filePath("over.bin");
        // Each temporary QFile creates an empty file and closes it at the end of the statement,
        // before truncate extends it.
        QFile(exact).open(QIODevice::WriteOnly);
        QFile(over).open(QIODevice::WriteOnly);
        QCOMPARE(::truncate(QFile::encodeName(exact).constData(), pickedFileLimit), 0);
        QCOMPARE(::truncate(QFile::encodeName(over).constData(), pickedFileLimit + 1), 0);

        // A file at the limit is read whole; one byte more raises ZentavoError code 1, and a
        // missing path raises std::system_error.
        QCOMPARE(readPicked(exact).size(), pickedFileLimit);
        try {
            readPicked(over);
            QFAIL("no error");
        } catch (const ZentavoError& error) {
            QCOMPARE(error.code(), 1);
            QCOMPARE(QString::fromStdString(error.description()), QStringLiteral("The file is larger than 30 MB."));
        }
        QVERIFY_THROWS_EXCEPTION(std::system_error, readPicked(dir.filePath("missing.csv")));
    }

    // A FIFO reports no size, so the reader must count bytes as they come. SIGPIPE is ignored so
    // that a writer left behind by a reader that stopped early gets a failed write, not a killed
    // process.
    void readPickedStopsPastTheLimitWhenTheSizeIsUnknown()
    {
        std::signal(SIGPIPE, SIG_IGN);
        QTemporaryDir dir;
        const QByteArray fifo = QFile::encodeName(dir.filePath("pipe"));
        QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);

        // Returns a writer thread. Its open blocks until readPicked opens the FIFO for reading, so
        // the thread is started first. It captures fifo by reference, which stays valid because
        // each thread is joined before the slot returns.
        auto feed = [&](qint64 total) {
            return std::thread([&fifo, total] {
                const int fd = ::open(fifo.constData(), O_WRONLY);
                const std::vector<char> block(1 << 16, 'x');
                qint64 sent = 0;
                while (sent < total) {
                    const ssize_t n = ::write(fd, block.data(), size_t(std::min<qint64>(total - sent, block.size())));
                    if (n <= 0)
                        break; // the reader stopped
                    sent += n;
                }
                ::close(fd);
            });
        };
        // The writer closes after 1000 bytes, which gives the reader end-of-file with all 1000
        // read.
        std::thread small = feed(1000);
        QCOMPARE(readPicked(QString::fromLocal8Bit(fifo)).size(), 1000);
        small.join();

        // With twice the limit on offer, the reader throws past the limit and closes its end; the
        // writer's next write then fails, its loop breaks and the join returns.
        std::thread endless = feed(pickedFileLimit * 2);
        QVERIFY_THROWS_EXCEPTION(ZentavoError, readPicked(QString::fromLocal8Bit(fifo)));
        endless.join();
    }

    void aDataFileWrittenAndReadBackKeepsItsBytes()
    {
        QTemporaryDir dir;
        // The explicit length keeps the bytes after the embedded NUL, which the NUL-terminated
        // constructor would drop.
        const DataFile file{QByteArray("a,b\n1,\xe2\x82\xac\n\0tail", 14)};
        file.write(dir.filePath("out.csv"));
        QCOMPARE(DataFile::fromFile(dir.filePath("out.csv")).data, file.data);
        QVERIFY(DataFile::fromFile(dir.path()).data.isEmpty()); // a folder has no regular contents
        QCOMPARE(DataFile::contentTypes(),
                 (QStringList{"application/json", "text/csv", "text/plain"}));
    }

    // A backup or export written over an earlier one on a disk that fills up (a file
    // size limit here, in a child process) leaves the earlier file byte for byte.
    void aDataFileThatCannotBeWrittenWholeLeavesTheEarlierFile()
    {
        // The earlier file is written in this process first; only the larger write happens under
        // the size limit.
        QTemporaryDir dir;
        const QString path = dir.filePath("backup.json");
        const DataFile earlier{QByteArray("{\"format\": 1, \"name\": \"Earlier\"}")};
        earlier.write(path);
        const DataFile larger{QByteArray(4096, 'x')};

        // Forked so that the file size limit binds only the child and not the test process.
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing the
            // child. The exit code says what happened: 0 when write throws file_too_large, 2 for
            // any other system error, 1 when the write succeeds.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{1024, 1024};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            try {
                larger.write(path);
            } catch (const std::system_error& e) {
                ::_exit(e.code() == std::errc::file_too_large ? 0 : 2);
            }
            ::_exit(1);
        }
        // A child ended by a signal fails WIFEXITED, so a crash is not read as success.
        int status = 0;
        ::waitpid(child, &status, 0);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QCOMPARE(DataFile::fromFile(path).data, earlier.data);
        // Hidden entries are listed too, so a temporary file left behind by the failed write would
        // show up beside backup.json.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"backup.json"});

        // Written through a link the user picked: the link stays, its file is replaced.
        const QString link = dir.filePath("link.json");
        // Writing through the symlink must leave the link itself in place and replace the contents
        // of the file it points to.
        QVERIFY(QFile::link(path, link));
        larger.write(link);
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(DataFile::fromFile(path).data, larger.data);
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
        // The replaced file has owner read and write only, 0600.
        QCOMPARE(info.st_mode & 0777, mode_t(0600));
    }
};

// Given the test class; the generated ControlsTest.moc included after it is needed because this
// Q_OBJECT class is declared in a .cpp file.
ZENTAVO_APP_TEST(ControlsTest)
#include "ControlsTest.moc"
