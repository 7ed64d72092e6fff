/*
 * Builds the reports screen once: a scrolled column holds the two pickers and four report pages,
 * each with a title, a summary and its own charts and row lists. refresh is the one redraw path;
 * picker choices and every budget change (queued from the bridge) go through it. It moves the
 * pickers to ReportsScreen's current report and span, calls the show function for that report and
 * hides every other page. Each show function fills its page from ReportsScreen's worked-out
 * report, replacing charts and resetting row models, and returns the summary that the pickers
 * speak as their description.
 */
#include "ReportsScreenWidget.h"

#include "ReportCharts.h"
#include "ReportRowsModel.h"
#include "app/Accessibility.h"
#include "app/Brand.h"
#include "app/Bridge.h"
#include "app/Pages.h"
#include "app/SegmentedControl.h"
#include "app/TextStop.h"
#include "app/TextStyles.h"

#include <QChartView>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QTreeView>
#include <QVBoxLayout>

namespace zentavo {

namespace {

// Hands the view a new chart and frees the one it showed.
void replaceChart(QChartView* view, QChart* chart)
{
    // setChart releases the previous chart without deleting it, so it is fetched first and freed
    // after the swap; deleting it before setChart would leave the view holding a freed chart.
    QChart* old = view->chart();
    view->setChart(chart);
    delete old;
}

// A list that shows all its rows: the screen scrolls, not the list.
void fitRows(QTreeView* view)
{
    // The height is the first row's hint times the row count, plus the frame on both edges: 3 rows
    // of 30 px with a 1 px frame give 92 px. This holds only because makeRowsView sets uniform row
    // heights. With no rows the list is hidden instead of shrunk to its bare frame.
    const int rows = view->model()->rowCount();
    view->setVisible(rows > 0);
    if (rows > 0)
        view->setFixedHeight(view->sizeHintForRow(0) * rows + 2 * view->frameWidth());
}

// Lists a report's rows: `cells` gives a row's texts, one per column; a row
// reads as its spoken line.
template <class Rows, class Cells>
void showRows(ReportRowsModel* model, QTreeView* view, const Rows& rows, Cells cells)
{
    // setRows resets the model before fitRows measures it; fitting first would size the list for
    // the old row count.
    std::vector<ReportRowsModel::Row> listed;
    listed.reserve(rows.size());
    for (const auto& row : rows)
        listed.push_back({cells(row), qtext(row.spoken)});
    model->setRows(std::move(listed));
    fitRows(view);
}

// What a chart's points read aloud, one line each.
template <class Points> QStringList spokenLines(const Points& points)
{
    // One entry per point, in the points' order.
    QStringList lines;
    for (const auto& point : points)
        lines << qtext(point.spoken);
    return lines;
}

} // namespace

ReportsScreenWidget::ReportsScreenWidget(Bridge& bridge, QWidget* parent)
    : QWidget(parent), bridge_(bridge), screen_(bridge.context())
{
    setObjectName(QStringLiteral("ReportsScreen"));
    setAccessibleName(qtext(ReportsScreen::title));

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("reportsScroll"));
    // A stop of its own, so that the keyboard scrolls to the charts: named as the screen.
    scroll->setAccessibleName(qtext(ReportsScreen::title));
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QVBoxLayout* layout = scrolledColumn(scroll, 900, true, 16);
    // The column is the widget the layout is set on; every section below is parented to it so that
    // it scrolls with the screen.
    QWidget* column = layout->parentWidget();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    auto* heading = styledLabel(qtext(ReportsScreen::title), TextStyle::title, column);
    heading->setObjectName(QStringLiteral("screenTitle"));
    layout->addWidget(heading);

    QStringList reports;
    // Segments follow the order of reports() and spans(), so a segment index maps straight back to
    // its choice in the handlers below and in refresh.
    for (auto report : ReportsScreen::reports())
        reports << qtext(ReportsScreen::rawValue(report));
    reportPicker_ = new SegmentedControl(QStringLiteral("Report"), reports, column);
    reportPicker_->setObjectName(QStringLiteral("reportPicker"));
    QStringList spans;
    for (const auto& span : ReportsScreen::spans())
        spans << qtext(span.title);
    periodPicker_ = new SegmentedControl(QStringLiteral("Period"), spans, column);
    periodPicker_->setObjectName(QStringLiteral("periodPicker"));
    layout->addWidget(reportPicker_);
    layout->addWidget(periodPicker_);
    // The handlers index the same static lists that built the segments, so an index is always in
    // range as long as those lists keep their order and size.
    connect(reportPicker_, &SegmentedControl::chosen, this,
            [this](int index) { chooseReport(ReportsScreen::reports()[std::size_t(index)]); });
    connect(periodPicker_, &SegmentedControl::chosen, this,
            [this](int index) { chooseSpan(ReportsScreen::spans()[std::size_t(index)].months); });

    const QFont base = font();
    // A default QColor is invalid, which the rows model treats as the view's own text colour.
    const QColor none;
    const auto caption = styledFont(base, TextStyle::caption);
    const auto callout = styledFont(base, TextStyle::callout);
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;

    // Spending by category.
    spending_ = makePage(QStringLiteral("spendingReport"), column);
    spendingEmpty_ = new QLabel(qtext("No spending in this period yet."), spending_.page);
    spendingEmpty_->setObjectName(QStringLiteral("spendingEmpty"));
    spendingEmpty_->setContentsMargins(0, 30, 0, 30);
    // Height 0 leaves this chart's height free here; showSpending sets it from the report on each
    // redraw.
    spendingChart_ = makeChartView(QStringLiteral("spendingChart"), 0, spending_.page);
    // Four columns, matching the four cells showSpending gives each row: name, group, share and
    // amount. Column 1, the group, takes the spare width.
    spendingRows_ = new ReportRowsModel({{base, none, left}, {caption, Brand::accent(), left},
                                         {caption, none, right}, {base, none, right}},
                                        this);
    spendingList_ = makeRowsView(QStringLiteral("spendingRows"), spendingRows_, spending_.page);
    spendingList_->setAccessibleName(QStringLiteral("Spending by category"));
    spendingList_->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    for (QWidget* widget : std::initializer_list<QWidget*>{spendingEmpty_, spendingChart_, spendingList_})
        spending_.page->layout()->addWidget(widget);

    // Cash flow.
    flow_ = makePage(QStringLiteral("flowReport"), column);
    flowChart_ = makeChartView(QStringLiteral("flowChart"), 280, flow_.page);
    // Three columns, matching showFlow's month, income and spending cells; income takes the
    // positive colour and spending the warning colour.
    flowRows_ = new ReportRowsModel({{callout, none, left}, {callout, Brand::positive(), right},
                                     {callout, Brand::warning(), right}},
                                    this);
    flowList_ = makeRowsView(QStringLiteral("flowRows"), flowRows_, flow_.page);
    flowList_->setAccessibleName(QStringLiteral("Income vs spending"));
    flowList_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    flow_.page->layout()->addWidget(flowChart_);
    flow_.page->layout()->addWidget(flowList_);

    // Net worth.
    worth_ = makePage(QStringLiteral("worthReport"), column);
    worthChart_ = makeChartView(QStringLiteral("worthChart"), 280, worth_.page);
    worth_.page->layout()->addWidget(worthChart_);
    // The footnote is not kept in a member: showWorth finds it again by this object name, so the
    // name must stay unique within the page.
    auto* footnote = styledLabel(QString(), TextStyle::footnote, worth_.page);
    footnote->setObjectName(QStringLiteral("worthFootnote"));
    worth_.page->layout()->addWidget(footnote);
    // The chart's months as a list the keyboard reaches, as the cash flow has.
    worthRows_ = new ReportRowsModel({{callout, none, left}, {callout, none, right},
                                      {callout, Brand::negative(), right}},
                                     this);
    worthList_ = makeRowsView(QStringLiteral("worthRows"), worthRows_, worth_.page);
    worthList_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    worth_.page->layout()->addWidget(worthList_);

    // Age of money.
    age_ = makePage(QStringLiteral("ageReport"), column);
    // The age page shows its figures in the card, so its summary label stays hidden and showAge
    // never fills it.
    age_.summary->hide();
    ageCard_ = new QFrame(age_.page);
    ageCard_->setObjectName(QStringLiteral("ageCard"));
    const QColor soft = Brand::soft();
    // The soft brand colour is written into the stylesheet component by component. The #ageCard
    // selector limits the background and rounding to the card itself and keeps them off the labels
    // inside.
    ageCard_->setStyleSheet(QStringLiteral("#ageCard { background: rgba(%1, %2, %3, %4); border-radius: 14px; }")
                                .arg(soft.red())
                                .arg(soft.green())
                                .arg(soft.blue())
                                .arg(soft.alphaF()));
    auto* card = new QVBoxLayout(ageCard_);
    card->setContentsMargins(16, 16, 16, 16);
    card->setSpacing(6);
    ageText_ = new QLabel(ageCard_);
    ageText_->setObjectName(QStringLiteral("ageText"));
    QFont big = base;
    big.setPixelSize(40);
    big.setBold(true);
    ageText_->setFont(big);
    ageText_->setAlignment(Qt::AlignCenter);
    ageText_->setWordWrap(true);
    // showAge also finds this label by its object name.
    auto* explanation = styledLabel(QString(), TextStyle::callout, ageCard_);
    explanation->setObjectName(QStringLiteral("ageExplanation"));
    explanation->setAlignment(Qt::AlignCenter);
    card->addWidget(ageText_);
    card->addWidget(explanation);
    ageChart_ = makeChartView(QStringLiteral("ageChart"), 200, age_.page);
    ageRows_ = new ReportRowsModel({{callout, none, left}, {callout, none, right}}, this);
    ageList_ = makeRowsView(QStringLiteral("ageRows"), ageRows_, age_.page);
    ageList_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    age_.page->layout()->addWidget(ageCard_);
    age_.page->layout()->addWidget(ageChart_);
    age_.page->layout()->addWidget(ageList_);

    // Every page starts hidden (makePage hides it), so nothing shows until refresh picks one.
    for (const Page* page : {&spending_, &flow_, &worth_, &age_})
        layout->addWidget(page->page);
    // The stretch keeps a short page at the top of the scroll area.
    layout->addStretch(1);

    // A queued connection makes a store change redraw after the emitting code has returned, not in
    // the middle of it. The direct call fills the screen for the first time.
    connect(&bridge_, &Bridge::storeChanged, this, &ReportsScreenWidget::refresh, Qt::QueuedConnection);
    refresh();
}

ReportsScreenWidget::Page ReportsScreenWidget::makePage(const QString& name, QWidget* parent)
{
    // A hidden page with its title and summary at the top; callers add their own widgets beneath.
    Page page;
    page.page = new QWidget(parent);
    page.page->setObjectName(name);
    auto* layout = new QVBoxLayout(page.page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    page.title = styledLabel(QString(), TextStyle::title3, page.page);
    page.title->setObjectName(QStringLiteral("reportTitle"));
    page.summary = styledLabel(QString(), TextStyle::callout, page.page);
    page.summary->setObjectName(QStringLiteral("reportSummary"));
    // The summary can be selected and copied with the mouse but cannot be edited.
    page.summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(page.title);
    layout->addWidget(page.summary);
    page.page->hide();
    return page;
}

QChartView* ReportsScreenWidget::makeChartView(const QString& name, int height, QWidget* parent)
{
    auto* view = new QChartView(parent);
    view->setObjectName(name);
    view->setRenderHint(QPainter::Antialiasing);
    view->setFrameShape(QFrame::NoFrame);
    view->setStyleSheet(QStringLiteral("background: transparent"));
    // The chart is not a tab stop; the row lists beside it carry the same figures for the
    // keyboard.
    view->setFocusPolicy(Qt::NoFocus);
    // A height of 0 or less leaves the height to the caller.
    if (height > 0)
        view->setFixedHeight(height);
    return view;
}

QTreeView* ReportsScreenWidget::makeRowsView(const QString& name, ReportRowsModel* model, QWidget* parent)
{
    auto* view = new QTreeView(parent);
    readRowByRow(view);
    view->setObjectName(name);
    view->setModel(model);
    view->setHeaderHidden(true);
    view->setRootIsDecorated(false);
    // fitRows multiplies the first row's height by the count, which is exact only with uniform
    // heights.
    view->setUniformRowHeights(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Both scroll bars are off because fitRows sizes the list to show all its rows and the outer
    // scroll area does the scrolling.
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setFrameShape(QFrame::NoFrame);
    view->setStyleSheet(QStringLiteral("QTreeView { background: transparent; }"
                                       "QTreeView::item { padding: 6px 4px; border-bottom: 1px solid palette(midlight); }"));
    // Every column fits its contents and the last one does not stretch; each caller picks one
    // column to take the spare width.
    view->header()->setStretchLastSection(false);
    view->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return view;
}

void ReportsScreenWidget::chooseReport(ReportsScreen::Report report)
{
    // Sets the choice on ReportsScreen, then redraws through the same path as a store change.
    screen_.setReport(report);
    refresh();
}

void ReportsScreenWidget::chooseSpan(int months)
{
    screen_.setSpan(months);
    refresh();
}

void ReportsScreenWidget::refresh()
{
    const auto& reports = ReportsScreen::reports();
    // The segment index is the report's position in reports(). A report missing from the list
    // would give reports.size(), which setCurrent ignores because no segment has that id.
    reportPicker_->setCurrent(int(std::find(reports.begin(), reports.end(), screen_.report()) - reports.begin()));
    const auto& spans = ReportsScreen::spans();
    // Checks the span whose months match; if none matches, the previous check stays. For example,
    // a current span of 12 months that sits at index 2 checks segment 2.
    for (std::size_t i = 0; i < spans.size(); ++i)
        if (spans[i].months == screen_.span())
            periodPicker_->setCurrent(int(i));
    periodPicker_->setVisible(screen_.showsPeriod());

    const Page* shown = nullptr;
    QString summary;
    switch (screen_.report()) {
    case ReportsScreen::Report::spending:
        summary = showSpending();
        shown = &spending_;
        break;
    case ReportsScreen::Report::flow:
        summary = showFlow();
        shown = &flow_;
        break;
    case ReportsScreen::Report::worth:
        summary = showWorth();
        shown = &worth_;
        break;
    case ReportsScreen::Report::age:
        summary = showAge();
        shown = &age_;
        break;
    }
    // The pickers are where the keyboard is: the report's summary is heard with
    // the choice that brought it, and again as it changes.
    reportPicker_->setDescription(summary);
    periodPicker_->setDescription(summary);
    // Only the page picked above stays visible; the other three are hidden on every redraw.
    for (const Page* page : {&spending_, &flow_, &worth_, &age_})
        page->page->setVisible(page == shown);
    // Charts are named for screen readers by their report's title.
    for (QChartView* view : shown->page->findChildren<QChartView*>())
        updateName(view, shown->title->text());
}

QString ReportsScreenWidget::showSpending()
{
    const auto report = screen_.spending();
    spending_.title->setText(qtext(report.title));
    spending_.summary->setText(qtext(report.summary));
    // The empty label shows only when the report has empty text, and its text is replaced on every
    // redraw.
    spendingEmpty_->setVisible(!report.emptyText.empty());
    spendingEmpty_->setText(qtext(report.emptyText));

    // The chart is rebuilt only when there are points. With no points the view is hidden but keeps
    // its last chart, while its spoken lines below become an empty list.
    spendingChart_->setVisible(!report.chart.empty());
    if (!report.chart.empty()) {
        replaceChart(spendingChart_, new SpendingChart(report.chart, report.domainEnd));
        // The chart's height comes from the report on each redraw, so it can grow or shrink with
        // its number of bars.
        spendingChart_->setFixedHeight(report.chartHeight);
    }
    setAccessibleLines(spendingChart_, spokenLines(report.chart));
    showRows(spendingRows_, spendingList_, report.rows, [](const auto& row) {
        return std::vector<QString>{qtext(row.name), qtext(row.group), qtext(row.share), qtext(row.amountText)};
    });
    // The spoken summary joins the summary and the empty text.
    return sentences({qtext(report.summary), qtext(report.emptyText)});
}

QString ReportsScreenWidget::showFlow()
{
    const auto report = screen_.flow();
    flow_.title->setText(qtext(report.title));
    flow_.summary->setText(qtext(report.summary));
    // Unlike the spending and age charts, this one is rebuilt even when there are no points.
    replaceChart(flowChart_, makeFlowChart(report.chart));
    setAccessibleLines(flowChart_, spokenLines(report.chart));
    showRows(flowRows_, flowList_, report.rows, [](const auto& row) {
        return std::vector<QString>{qtext(row.month), qtext(row.incomeText), qtext(row.spendingText)};
    });
    // Read with commas where it shows dots.
    return sentences({qtext(report.summary).replace(QStringLiteral(" \u00B7 "), QStringLiteral(", "))});
}

QString ReportsScreenWidget::showWorth()
{
    const auto report = screen_.worth();
    worth_.title->setText(qtext(report.title));
    // The summary is optional: when it is absent the label is hidden and its text is cleared.
    worth_.summary->setVisible(report.summary.has_value());
    worth_.summary->setText(qtext(report.summary.value_or(std::string())));
    replaceChart(worthChart_, makeWorthChart(report));
    setAccessibleLines(worthChart_, spokenLines(report.chart));
    // Found by the object name given in the constructor.
    worth_.page->findChild<QLabel*>(QStringLiteral("worthFootnote"))->setText(qtext(report.footnote));
    // The list takes the title set just above, so this must follow it.
    updateName(worthList_, worth_.title->text());
    showRows(worthRows_, worthList_, report.rows, [](const auto& row) {
        return std::vector<QString>{qtext(row.month), qtext(row.netText), qtext(row.owedText)};
    });
    // With no summary, the spoken summary is empty.
    return sentences({qtext(report.summary.value_or(std::string()))});
}

QString ReportsScreenWidget::showAge()
{
    const auto report = screen_.age();
    age_.title->setText(qtext(report.title));
    ageText_->setText(qtext(report.ageText));
    // The big figure is shown in the positive colour when the report marks it positive, and in the
    // accent colour otherwise.
    setTextColor(ageText_, report.positive ? Brand::positive() : Brand::accent());
    ageCard_->findChild<QLabel*>(QStringLiteral("ageExplanation"))->setText(qtext(report.explanation));
    // As with spending, an empty chart is hidden and the old chart is kept rather than rebuilt.
    ageChart_->setVisible(!report.chart.empty());
    if (!report.chart.empty())
        replaceChart(ageChart_, makeAgeChart(report.chart));
    setAccessibleLines(ageChart_, spokenLines(report.chart));
    updateName(ageList_, age_.title->text());
    showRows(ageRows_, ageList_, report.rows,
             [](const auto& row) { return std::vector<QString>{qtext(row.month), qtext(row.daysText)}; });
    // The age page has no visible summary, so its spoken summary is the big figure followed by the
    // explanation.
    return sentences({ageText_->text(), qtext(report.explanation)});
}

} // namespace zentavo
