// The reports' charts on Qt Charts, made from the points the reports screen's
// logic worked out. Points are placed by their position; labels are only shown.
#pragma once

#include "ui/reports/ReportsScreen.h"

#include <QChart>
#include <QStringList>

#include <string>
#include <vector>

class QGraphicsSimpleTextItem;

namespace zentavo {

// Category-axis labels, each once: Qt's bar axis refuses a repeated label (and
// shifts every later one), so a repeat gets invisible zero-width spaces.
QStringList uniqueAxisLabels(const std::vector<std::string>& labels);

// One horizontal bar per row, largest at the top, with its annotation above it;
// no axes. The value range is 0 to `domainEnd`.
class SpendingChart : public QChart {
    Q_OBJECT
public:
    SpendingChart(const std::vector<ReportsScreen::SpendingBar>& bars, double domainEnd);
    QStringList annotations() const;

private:
    void placeAnnotations();
    std::vector<QGraphicsSimpleTextItem*> annotations_;
};

// Income and spending side by side per month, coloured by kind, with a legend.
QChart* makeFlowChart(const std::vector<ReportsScreen::FlowPoint>& points);
// Net worth as an area and a line with points, debts as thin bars below zero.
QChart* makeWorthChart(const ReportsScreen::Worth& worth);
// The age of money month by month, a line with points.
QChart* makeAgeChart(const std::vector<ReportsScreen::AgeChartPoint>& points);

} // namespace zentavo
