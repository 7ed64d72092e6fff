// The reports screen: the report and period pickers, then the chosen report's
// title, summary, chart and rows. It lays out what ReportsScreen works out and
// draws it again after every change of the budget.
#pragma once

#include "ui/reports/ReportsScreen.h"

#include <QWidget>

class QChart;
class QChartView;
class QFrame;
class QLabel;
class QTreeView;

namespace zentavo {

class Bridge;
class ReportRowsModel;
class SegmentedControl;

class ReportsScreenWidget : public QWidget {
    Q_OBJECT
public:
    explicit ReportsScreenWidget(Bridge& bridge, QWidget* parent = nullptr);

    const ReportsScreen& screen() const { return screen_; }
    // What the pickers do.
    void chooseReport(ReportsScreen::Report report);
    void chooseSpan(int months);
    // Works the shown report out again and redraws it.
    void refresh();

private:
    struct Page {
        QWidget* page = nullptr;
        QLabel* title = nullptr;
        QLabel* summary = nullptr;
    };
    Page makePage(const QString& name, QWidget* parent);
    QChartView* makeChartView(const QString& name, int height, QWidget* parent);
    QTreeView* makeRowsView(const QString& name, ReportRowsModel* model, QWidget* parent);

    // Each draws its report and answers its summary as read aloud.
    QString showSpending();
    QString showFlow();
    QString showWorth();
    QString showAge();

    Bridge& bridge_;
    ReportsScreen screen_;
    SegmentedControl* reportPicker_;
    SegmentedControl* periodPicker_;

    Page spending_, flow_, worth_, age_;
    QLabel* spendingEmpty_;
    QChartView* spendingChart_;
    ReportRowsModel* spendingRows_;
    QTreeView* spendingList_;
    QChartView* flowChart_;
    ReportRowsModel* flowRows_;
    QTreeView* flowList_;
    QChartView* worthChart_;
    ReportRowsModel* worthRows_;
    QTreeView* worthList_;
    QFrame* ageCard_;
    QLabel* ageText_;
    QChartView* ageChart_;
    ReportRowsModel* ageRows_;
    QTreeView* ageList_;
};

} // namespace zentavo
