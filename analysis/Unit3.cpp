#include "analysis/Unit3.h"

#include "analysis/CalcTexts.h"
#include "analysis/Sedimentation.h"
#include "analysis/UNIT4.h"
#include "analysis/unit7.h"
#include "chart/Prompts.h"
#include "chart/SimplCht.h"
#include "chart/WindowFont.h"

#include <QHeaderView>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int ClientWidth = 605;
constexpr int ClientHeight = 406;
constexpr int PagesHeight = 369;
// Size of a page's inside before the window is first laid out; the layout fits the charts to the real
// page when the window is shown, and the next calculation repaints at that size.
constexpr int PageWidthEstimate = 597;
constexpr int PageHeightEstimate = 343;

struct ChartSettings {
    TSCXDrawing xMode;
    TSCDrawing mode;
    const char* xTitle;
    const char* yTitle;
    bool timeLine;
    bool gridLinesChange;
};

// Properties in declaration order, as a form stores them (the menu effects depend on that order).
void applySettings(TSimpleChart& chart, const ChartSettings& s)
{
    chart.setSCXDrawingMode(s.xMode);
    chart.setSCDrawingMode(s.mode);
    chart.setSCDrawingModeChange(false);
    chart.setSCDrawingDiff(false);
    chart.setSCXYWindowShowing(false);
    chart.setSCMstShowing(false);
    chart.setSCDrawPoints(false);
    chart.setSCXTitle(QString::fromUtf8(s.xTitle));
    chart.setSCYTitle(QString::fromUtf8(s.yTitle));
    chart.setSCDrawingTimeLine(s.timeLine);
    chart.setSCGridLinesChange(s.gridLinesChange);
}

QWidget* addPage(QTabWidget* pages, const QString& caption, QWidget* content)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    content->setParent(page);
    content->resize(PageWidthEstimate, PageHeightEstimate);
    layout->addWidget(content);
    pages->addTab(page, caption);
    return page;
}

}  // namespace

TDlgCalcResult::TDlgCalcResult(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Результаты расчета"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(fm::WindowFont());
    resize(ClientWidth, ClientHeight);

    PageControl1 = new QTabWidget(this);
    PageControl1->setGeometry(0, 0, ClientWidth, PagesHeight);

    SimpleChart3 = new TSimpleChart;
    applySettings(*SimpleChart3, {TSCXDrawing::ByTime, TSCDrawing::BySplineStrain, "Tau, ss:mm", "M, g", true, false});
    StringGrid1 = new QTableWidget;
    StringGrid1->setColumnCount(fm::TableColumns);
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SimpleChart1 = new TSimpleChart;
    applySettings(*SimpleChart1, {TSCXDrawing::ByNormal, TSCDrawing::ByHistogram, "r, mkm", "Q, g", false, true});
    SimpleChart2 = new TSimpleChart;
    applySettings(*SimpleChart2, {TSCXDrawing::ByNormal, TSCDrawing::ByHistogram, "r, mkm", "P, g", false, false});

    TabSheet1 = addPage(PageControl1, QStringLiteral("Просмотр"), SimpleChart3);
    TabSheet2 = addPage(PageControl1, QStringLiteral("Таблица"), StringGrid1);
    TabSheet3 = addPage(PageControl1, QStringLiteral("Интегральная кривая"), SimpleChart1);
    TabSheet4 = addPage(PageControl1, QStringLiteral("Дифференциальная кривая"), SimpleChart2);
    PageControl1->setCurrentIndex(0);

    Button1 = new QPushButton(QStringLiteral("Статистика"), this);
    Button1->setGeometry(216, 376, 75, 25);
    BitBtn1 = new QPushButton(QStringLiteral("&Close"), this);
    BitBtn1->setGeometry(312, 376, 75, 25);
    connect(Button1, &QPushButton::clicked, this, [this] { fm::Guarded([this] { Button1Click(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);

    FormCreate();
}

void TDlgCalcResult::setStatisticsWindows(TViewCalcDlg* report, TGraphDlg* picture)
{
    m_report = report;
    m_picture = picture;
}

void TDlgCalcResult::FormCreate()
{
    QStringList header;
    for (const char* text : fm::TableHeaderTexts)
        header.append(QString::fromUtf8(text));
    StringGrid1->setHorizontalHeaderLabels(header);
    setRowCount(1);
}

void TDlgCalcResult::Button1Click()
{
    if (m_report)
        fm::Prompts().execModal(*m_report);
    if (m_picture)
        fm::Prompts().execModal(*m_picture);
}

QString TDlgCalcResult::Cells(int col, int row) const
{
    if (row == 0) {
        const QTableWidgetItem* header = StringGrid1->horizontalHeaderItem(col);
        return header ? header->text() : QString();
    }
    const QTableWidgetItem* item = StringGrid1->item(row - 1, col);
    return item ? item->text() : QString();
}

void TDlgCalcResult::setCells(int col, int row, const QString& text)
{
    if (row == 0) {
        StringGrid1->setHorizontalHeaderItem(col, new QTableWidgetItem(text));
        return;
    }
    if (row > StringGrid1->rowCount())
        StringGrid1->setRowCount(row);
    StringGrid1->setItem(row - 1, col, new QTableWidgetItem(text));
}

int TDlgCalcResult::RowCount() const { return StringGrid1->rowCount() + 1; }

void TDlgCalcResult::setRowCount(int rows) { StringGrid1->setRowCount(rows > 1 ? rows - 1 : 0); }
