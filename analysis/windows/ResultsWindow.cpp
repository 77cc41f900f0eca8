// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/windows/ResultsWindow.h"

#include "analysis/CalcTexts.h"
#include "analysis/Sedimentation.h"
#include "analysis/windows/FixedColumnTable.h"
#include "analysis/windows/PictureWindow.h"
#include "analysis/windows/ReportWindow.h"
#include "chart/WindowFont.h"
#include "chart/windows/SimpleChart.h"
#include "prompts/Prompts.h"
#include "prompts/StandardButtons.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int ClientWidth = 605;
constexpr int ClientHeight = 406;
// The pages take 369 of the 406 pixels; the buttons below span 376 to 401, which leaves 5 at the
// bottom.
constexpr int PagesHeight = 369;

// The page control, able to tell the size of its pages before it has ever been shown: a hidden tab widget
// defers laying out its pages until it is shown, but the charts must be drawn at their final size before
// that. The page area is the one the tab widget itself gives its pages, asked from the same style.
class PageControl final : public QTabWidget {
public:
    using QTabWidget::QTabWidget;

    QSize pageSize() const
    {
        QStyleOptionTabWidgetFrame option;
        // initStyleOption is protected in QTabWidget, which is why this needs a subclass. It fills
        // in the widget's current size and tab bar, so the answer holds only until the geometry,
        // tabs, font or style change.
        initStyleOption(&option);
        return style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this).size();
    }
};

// The values in which the three charts differ; applySettings gives them the same value for
// everything else.
struct ChartSettings {
    TSCXDrawing xMode;
    TSCDrawing mode;
    // A source text looked up in the "fm::ResultsTable" translation context; without an entry
    // there it is shown as it stands. yTitle is shown untranslated.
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
    // The histograms' radius axis shares the table's header text and its translation.
    chart.setSCXTitle(QCoreApplication::translate("fm::ResultsTable", s.xTitle));
    chart.setSCYTitle(QString::fromUtf8(s.yTitle));
    chart.setSCDrawingTimeLine(s.timeLine);
    chart.setSCGridLinesChange(s.gridLinesChange);
}

// Ownership passes down the chain: addTab makes the tab widget the parent of the page, and the
// page is the parent of `content`. The returned pointer is only borrowed.
QWidget* addPage(QTabWidget* pages, const QString& caption, QWidget* content)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    content->setParent(page);
    layout->addWidget(content);
    pages->addTab(page, caption);
    return page;
}

}  // namespace

TDlgCalcResult::TDlgCalcResult(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Результаты расчета"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(fm::WindowFont());
    setFixedSize(ClientWidth, ClientHeight);

    // LayOutPages casts this member back to PageControl without a check, so it must not be given a
    // plain QTabWidget.
    PageControl1 = new PageControl(this);
    PageControl1->setGeometry(0, 0, ClientWidth, PagesHeight);

    SimpleChart3 = new TSimpleChart;
    applySettings(*SimpleChart3, {TSCXDrawing::ByTime, TSCDrawing::BySplineStrain, "Tau, ss:mm", "M, g", true, false});
    StringGrid1 = new FixedColumnTable;
    StringGrid1->setColumnCount(fm::TableColumns);
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SimpleChart1 = new TSimpleChart;
    applySettings(*SimpleChart1, {TSCXDrawing::ByNormal, TSCDrawing::ByHistogram, "r, mkm", "Q, g", false, true});
    SimpleChart2 = new TSimpleChart;
    applySettings(*SimpleChart2, {TSCXDrawing::ByNormal, TSCDrawing::ByHistogram, "r, mkm", "P, g", false, false});

    // The order of these calls is the order of the tabs, and it does not follow the charts'
    // numbers: SimpleChart3 comes first.
    TabSheet1 = addPage(PageControl1, tr("Просмотр"), SimpleChart3);
    TabSheet2 = addPage(PageControl1, tr("Таблица"), StringGrid1);
    TabSheet3 = addPage(PageControl1, tr("Интегральная кривая"), SimpleChart1);
    TabSheet4 = addPage(PageControl1, tr("Дифференциальная кривая"), SimpleChart2);
    PageControl1->setCurrentIndex(0);

    Button1 = new QPushButton(tr("Статистика"), this);
    Button1->setGeometry(216, 376, 75, 25);
    BitBtn1 = new QPushButton(fm::CloseButtonText(), this);
    BitBtn1->setGeometry(312, 376, 75, 25);
    connect(Button1, &QPushButton::clicked, this, [this] { fm::Guarded([this] { Button1Click(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);

    // FormCreate needs the table with its columns set, and LayOutPages needs all four pages, the
    // font and the page control's geometry, so both come last.
    FormCreate();
    LayOutPages();
}

void TDlgCalcResult::LayOutPages()
{
    // A widget is normally polished when first shown; doing it now lets style and font settle
    // before the page area is measured.
    ensurePolished();
    const QSize size = static_cast<const PageControl*>(PageControl1)->pageSize();
    // Each page holds its content alone, without margins.
    const std::pair<QWidget*, QWidget*> pages[] = {
        {TabSheet1, SimpleChart3}, {TabSheet2, StringGrid1}, {TabSheet3, SimpleChart1}, {TabSheet4, SimpleChart2}};
    for (const auto& [page, content] : pages) {
        // The layout of a hidden page does not pass the new size on to its content, so both are
        // resized. The layouts have no margins, so one size fits both.
        page->resize(size);
        content->resize(size);
    }
}

void TDlgCalcResult::setStatisticsWindows(TViewCalcDlg* report, TGraphDlg* picture)
{
    // Plain pointers to windows owned elsewhere: they must stay alive as long as Button1Click can
    // run, or be reset to null here.
    m_report = report;
    m_picture = picture;
}

void TDlgCalcResult::FormCreate()
{
    QStringList header;
    for (int c = 0; c < fm::TableColumns; ++c)
        header.append(QString::fromStdString(fm::TableHeaderText(c)));
    StringGrid1->setHorizontalHeaderLabels(header);
    // Counts the header row, so the table starts with no data rows.
    setRowCount(1);
}

void TDlgCalcResult::Button1Click()
{
    // Either window may be null and is then skipped without affecting the other.
    if (m_report)
        fm::Prompts().execModal(*m_report);
    if (m_picture)
        fm::Prompts().execModal(*m_picture);
}

QString TDlgCalcResult::Cells(int col, int row) const
{
    if (row == 0) {
        // QTableWidget returns null for a header or cell that was never set, or that lies outside
        // the table; both read as an empty string.
        const QTableWidgetItem* header = StringGrid1->horizontalHeaderItem(col);
        return header ? header->text() : QString();
    }
    const QTableWidgetItem* item = StringGrid1->item(row - 1, col);
    return item ? item->text() : QString();
}

void TDlgCalcResult::setCells(int col, int row, const QString& text)
{
    if (row == 0) {
        // The table takes ownership of the new item and deletes the one it replaces, so item
        // pointers must not be kept across calls.
        StringGrid1->setHorizontalHeaderItem(col, new QTableWidgetItem(text));
        return;
    }
    // Writing below the last row grows the table: with 3 data rows, a write to row 5 makes 5 of
    // them, and RowCount() becomes 6. Rows skipped this way read as empty.
    if (row > StringGrid1->rowCount())
        StringGrid1->setRowCount(row);
    StringGrid1->setItem(row - 1, col, new QTableWidgetItem(text));
}

int TDlgCalcResult::RowCount() const { return StringGrid1->rowCount() + 1; }

// The header is not a table row: 101 gives 100 data rows, while 1, 0 or a negative count gives
// none, after which RowCount() returns 1. Shrinking discards the cells of the removed rows.
void TDlgCalcResult::setRowCount(int rows) { StringGrid1->setRowCount(rows > 1 ? rows - 1 : 0); }
