/*
 * Builds the report screen's Qt Charts from report data: a horizontal spending bar chart with a
 * text above each bar, a monthly income-and-spending bar chart, a net worth chart that layers a
 * shaded area, debt bars and a line, and a line chart of days per month. Shared helpers give every
 * chart the same plain look, a month category axis at the bottom and a whole-number value axis at
 * the left. Axis labels pass through uniqueAxisLabels, because a category axis takes each category
 * only once. The spending chart keeps its text items and places them again whenever the plot area
 * changes.
 */
#include "ReportCharts.h"

#include "app/Brand.h"
#include "app/TextStyles.h"

#include <QApplication>
#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QGraphicsSimpleTextItem>
#include <QHorizontalBarSeries>
#include <QLineSeries>
#include <QLinearGradient>
#include <QValueAxis>

#include <set>

namespace zentavo {

namespace {

// The bar's share of its row: 14 points of 46.
constexpr qreal spendingBarWidth = 14.0 / 46.0;

// The color comes by value, so the caller's color is left as it was.
QColor withAlpha(QColor color, float alpha)
{
    color.setAlphaF(alpha);
    return color;
}

QLinearGradient verticalGradient(const QColor& top, const QColor& bottom)
{
    // In object bounding mode, 0 and 1 are the top and bottom of whatever shape the gradient
    // fills, so the two colors span the shape at any size.
    QLinearGradient gradient(0, 0, 0, 1);
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    return gradient;
}

void plainChart(QChart* chart)
{
    // Each chart shows its numbers in the locale's format, on a transparent background, drawn at
    // once with no animation.
    chart->setLocalizeNumbers(true);
    chart->setBackgroundVisible(false);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->setBackgroundRoundness(0);
    chart->legend()->setLabelColor(QApplication::palette().color(QPalette::WindowText));
}

QBarCategoryAxis* monthAxis(QChart* chart, const std::vector<std::string>& labels)
{
    auto* axis = new QBarCategoryAxis(chart);
    // Labels are made unique first, since two months with the same text would otherwise fall into
    // one category.
    axis->append(uniqueAxisLabels(labels));
    axis->setLabelsColor(QApplication::palette().color(QPalette::WindowText));
    axis->setLabelsFont(styledFont(QApplication::font(), TextStyle::caption));
    // A year of months does not fit side by side on a narrow window.
    if (labels.size() > 6)
        axis->setLabelsAngle(-90);
    chart->addAxis(axis, Qt::AlignBottom);
    return axis;
}

QValueAxis* valueAxis(QChart* chart)
{
    auto* axis = new QValueAxis(chart);
    axis->setLabelsColor(QApplication::palette().color(QPalette::WindowText));
    // Tick labels show no decimals.
    axis->setLabelFormat(QStringLiteral("%.0f"));
    axis->setLabelsFont(styledFont(QApplication::font(), TextStyle::caption));
    chart->addAxis(axis, Qt::AlignLeft);
    return axis;
}

// Round tick values, when there is a range to round (all-zero data has none).
void niceNumbers(QValueAxis* axis)
{
    if (axis->min() < axis->max())
        axis->applyNiceNumbers();
}

// Turns each point into its axis label, in the points' order, so labels line up with the values
// appended from the same vector.
template <class Point, class Label> std::vector<std::string> labelsOf(const std::vector<Point>& points, Label label)
{
    std::vector<std::string> labels;
    labels.reserve(points.size());
    for (const Point& point : points)
        labels.push_back(label(point));
    return labels;
}

} // namespace

// A repeated label gets zero-width spaces until it is new: "Jan", "Jan", "Jan" become "Jan", "Jan"
// plus one, "Jan" plus two, which look alike but count as three categories.
QStringList uniqueAxisLabels(const std::vector<std::string>& labels)
{
    QStringList unique;
    std::set<QString> seen;
    for (const std::string& label : labels) {
        QString text = qtext(label);
        while (!seen.insert(text).second)
            text += QChar(0x200B);
        unique << text;
    }
    return unique;
}

SpendingChart::SpendingChart(const std::vector<ReportsScreen::SpendingBar>& bars, double domainEnd)
{
    plainChart(this);
    legend()->hide();
    setMargins(QMargins(0, 0, 0, 0));

    // The bars fade from the accent color on the left to a lighter accent on the right.
    auto* set = new QBarSet(QStringLiteral("Spent"));
    set->setBrush(QBrush([] {
        QLinearGradient gradient(0, 0, 1, 0);
        gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
        gradient.setColorAt(0, Brand::accent());
        gradient.setColorAt(1, Brand::accent().lighter(130));
        return gradient;
    }()));
    set->setPen(Qt::NoPen);
    // The bar axis counts from the bottom: the first row goes in last.
    std::vector<std::string> labels;
    for (auto bar = bars.rbegin(); bar != bars.rend(); ++bar) {
        set->append(bar->spent);
        labels.push_back(bar->label);
    }
    auto* series = new QHorizontalBarSeries(this);
    series->setBarWidth(spendingBarWidth);
    series->append(set);
    addSeries(series);

    auto* rows = new QBarCategoryAxis(this);
    rows->append(uniqueAxisLabels(labels));
    // The row labels stay hidden; each bar's text is drawn by the annotation items instead.
    rows->setVisible(false);
    addAxis(rows, Qt::AlignLeft);
    series->attachAxis(rows);
    auto* spent = new QValueAxis(this);
    // A fixed range from the caller, not one taken from the data, so bar lengths keep the scale
    // the caller chose.
    spent->setRange(0, domainEnd);
    spent->setVisible(false);
    addAxis(spent, Qt::AlignBottom);
    series->attachAxis(spent);

    const QFont font = styledFont(QApplication::font(), TextStyle::caption);
    QFont semibold = font;
    semibold.setWeight(QFont::DemiBold);
    // Annotations keep the bars' own order, so index 0 belongs to the top bar, the one appended
    // last above.
    for (const auto& bar : bars) {
        auto* item = new QGraphicsSimpleTextItem(qtext(bar.annotation), this);
        item->setFont(semibold);
        item->setBrush(QApplication::palette().color(QPalette::WindowText));
        annotations_.push_back(item);
    }
    // The items are not placed here; they move each time the plot area is laid out or resized.
    connect(this, &QChart::plotAreaChanged, this, &SpendingChart::placeAnnotations);
}

QStringList SpendingChart::annotations() const
{
    QStringList texts;
    for (const auto* item : annotations_)
        texts << item->text();
    return texts;
}

void SpendingChart::placeAnnotations()
{
    // Each bar sits in the middle of its row; its text goes 3 points above it.
    const QRectF area = plotArea();
    // With no bars the row height is 0, which avoids dividing by zero.
    const qreal row = annotations_.empty() ? 0 : area.height() / qreal(annotations_.size());
    for (std::size_t i = 0; i < annotations_.size(); ++i) {
        // For a plot area 460 high starting at 0 with 10 bars, each row is 46; row 0 centres at
        // 23, the bar is 14 high, so its top is 16 and the text ends at 13.
        const qreal barTop = area.top() + row * (qreal(i) + 0.5) - row * spendingBarWidth / 2;
        QGraphicsSimpleTextItem* item = annotations_[i];
        item->setPos(area.left(), barTop - 3 - item->boundingRect().height());
    }
}

QChart* makeFlowChart(const std::vector<ReportsScreen::FlowPoint>& points)
{
    auto* chart = new QChart;
    plainChart(chart);
    // The two series take their names, and so their legend entries, from the Flow kind strings,
    // read as Latin-1.
    auto* income = new QBarSet(QString::fromLatin1(ReportsScreen::Flow::incomeKind.data(),
                                                   qsizetype(ReportsScreen::Flow::incomeKind.size())));
    auto* spending = new QBarSet(QString::fromLatin1(ReportsScreen::Flow::spendingKind.data(),
                                                     qsizetype(ReportsScreen::Flow::spendingKind.size())));
    income->setColor(Brand::positive());
    income->setBorderColor(Brand::positive());
    spending->setColor(Brand::warning());
    spending->setBorderColor(Brand::warning());
    for (const auto& point : points) {
        income->append(point.income);
        spending->append(point.spending);
    }
    auto* series = new QBarSeries(chart);
    series->append(income);
    series->append(spending);
    chart->addSeries(series);
    series->attachAxis(monthAxis(chart, labelsOf(points, [](const auto& p) { return p.month; })));
    QValueAxis* values = valueAxis(chart);
    series->attachAxis(values);
    // Called after the axis is attached to the series, once it covers the data's range.
    niceNumbers(values);
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

QChart* makeWorthChart(const ReportsScreen::Worth& worth)
{
    const auto& points = worth.chart;
    auto* chart = new QChart;
    plainChart(chart);
    chart->legend()->hide();

    // Positions 0, 1, ... are the months' places on the category axis.
    auto* upper = new QLineSeries(chart);
    auto* zero = new QLineSeries(chart);
    auto* line = new QLineSeries(chart);
    auto* debts = new QBarSet(QStringLiteral("Debts"));
    for (std::size_t i = 0; i < points.size(); ++i) {
        // upper and line carry the same net values: upper bounds the shaded area down to the zero
        // line, line draws the visible stroke and markers.
        upper->append(qreal(i), points[i].net);
        zero->append(qreal(i), 0);
        line->append(qreal(i), points[i].net);
        debts->append(points[i].debts);
    }
    auto* area = new QAreaSeries(upper, zero);
    area->setName(QStringLiteral("Net worth"));
    area->setBrush(verticalGradient(withAlpha(Brand::accent(), 0.18f), withAlpha(Brand::accent(), 0.02f)));
    area->setPen(Qt::NoPen);
    line->setName(QStringLiteral("Net worth"));
    line->setPen(QPen(Brand::accent(), 2));
    line->setPointsVisible(true);
    line->setMarkerSize(7);
    debts->setColor(withAlpha(Brand::negative(), 0.6f));
    debts->setBorderColor(Qt::transparent);
    auto* bars = new QBarSeries(chart);
    // Narrow bars, so the debts stand as thin marks under the net worth line.
    bars->setBarWidth(0.15);
    bars->append(debts);

    chart->addSeries(area);
    chart->addSeries(bars);
    chart->addSeries(line);
    QBarCategoryAxis* months = monthAxis(chart, labelsOf(points, [](const auto& p) { return p.month; }));
    QValueAxis* values = valueAxis(chart);
    // Every series shares both axes, so the line points at x = 0, 1, ... fall on the same month
    // categories as the debt bars.
    for (QAbstractSeries* series : chart->series()) {
        series->attachAxis(months);
        series->attachAxis(values);
    }
    // Each series alone would give the axis its own range: one range holds them all.
    if (worth.low < worth.high) {
        // When low is not below high the range is left as the attached series gave it.
        values->setRange(worth.low, worth.high);
        values->applyNiceNumbers();
    }
    return chart;
}

QChart* makeAgeChart(const std::vector<ReportsScreen::AgeChartPoint>& points)
{
    auto* chart = new QChart;
    plainChart(chart);
    chart->legend()->hide();
    auto* line = new QLineSeries(chart);
    line->setName(QStringLiteral("Days"));
    // Month i is plotted at x = i, the place of its label on the category axis.
    for (std::size_t i = 0; i < points.size(); ++i)
        line->append(qreal(i), points[i].days);
    line->setPen(QPen(Brand::accent(), 2));
    line->setPointsVisible(true);
    line->setMarkerSize(7);
    chart->addSeries(line);
    line->attachAxis(monthAxis(chart, labelsOf(points, [](const auto& p) { return p.month; })));
    QValueAxis* values = valueAxis(chart);
    line->attachAxis(values);
    niceNumbers(values);
    return chart;
}

} // namespace zentavo
