// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/windows/CurveSizeWindow.h"

#include "analysis/windows/PictureActions.h"

#include "analysis/CurveFitPlot.h"
#include "analysis/CurveSizeText.h"
#include "chart/Canvas.h"
#include "chart/WindowFont.h"
#include "numeric/NumberText.h"
#include "prompts/Prompts.h"
#include "prompts/StandardButtons.h"
#include "record/MeasureData.h"

#include <QAction>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TCurveSizeDlg::TCurveSizeDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Размер по кривой"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(fm::WindowFont());

    InputsLabel = new QLabel(this);
    LawTable = new QTableWidget(fm::CurveLawCount, fm::CurveLawColumns, this);
    LawTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LawTable->verticalHeader()->hide();
    QStringList header;
    for (const char* text : fm::CurveLawHeader())
        header << QCoreApplication::translate("fm::CurveSizeText", text);
    LawTable->setHorizontalHeaderLabels(header);
    LawTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    LawTable->setFixedHeight(LawTable->horizontalHeader()->sizeHint().height()
                             + fm::CurveLawCount * LawTable->verticalHeader()->defaultSectionSize() + 4);

    Image1 = new QLabel(this);
    Image1->setFixedSize(fm::CurveFitPictureWidth, fm::CurveFitPictureHeight);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const fm::PictureMenu menu = fm::AttachPictureMenu(*Image1, [this] { N1Click(); }, [this] { CopyToClipboard1Click(); });
    PopupMenu1 = menu.Menu;
    N1 = menu.SaveAs;
    CopyToClipboard1 = menu.CopyToClipboard;

    Memo = new QPlainTextEdit(this);
    Memo->setReadOnly(true);
    Memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo->setMinimumWidth(380);

    OKBtn = new QPushButton(fm::CloseButtonText(), this);
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);

    auto* middle = new QHBoxLayout;
    middle->addWidget(Image1, 0, Qt::AlignTop);
    middle->addWidget(Memo, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(InputsLabel);
    layout->addWidget(LawTable);
    layout->addLayout(middle);
    layout->addWidget(OKBtn, 0, Qt::AlignHCenter);
    OKBtn->setFocus();
}

void TCurveSizeDlg::setAnalysis(const TMeasureData& record, const fm::CurveSizeAnalysis& analysis, char sep)
{
    const auto general = [sep](double v) { return QString::fromStdString(fm::FormatGeneral(v, sep)); };
    InputsLabel->setText(tr("Отсчетов: %1; вязкость %2 Па·с, плотность жидкости %3 кг/м³, вещества %4 кг/м³, "
                            "высота %5 м; N = %6")
                             .arg(QString::number(record.Count), general(record.Viscosity),
                                  general(record.LiquidDensity), general(record.SubstanceDensity),
                                  general(record.Height), QString::number(record.CalcPoints)));
    for (int k = 0; k < fm::CurveLawCount; ++k) {
        const fm::LawCurveFit& law = analysis.Fit.Laws[static_cast<size_t>(k)];
        const bool best = analysis.Fit.Best && *analysis.Fit.Best == law.Law;
        const auto row = fm::CurveLawRow(law, best, sep);
        for (int c = 0; c < fm::CurveLawColumns; ++c)
            LawTable->setItem(k, c, new QTableWidgetItem(QString::fromStdString(row[static_cast<size_t>(c)])));
    }
    QStringList lines;
    for (const std::string& line : fm::CurveSizeLines(analysis, sep))
        lines << QString::fromStdString(line);
    Memo->setPlainText(lines.join(QLatin1Char('\n')));

    m_picture = fm::NewPicture(fm::CurveFitPictureWidth, fm::CurveFitPictureHeight);
    fm::TCanvas canvas(m_picture);
    try {
        fm::DrawCurveFit(canvas, record, analysis.Fit, sep);
    } catch (...) {
        // What was drawn stays shown, as the distribution picture does; the fault is the error box's.
        Image1->setPixmap(QPixmap::fromImage(m_picture));
        throw;
    }
    Image1->setPixmap(QPixmap::fromImage(m_picture));
}

QString TCurveSizeDlg::Cells(int column, int row) const
{
    if (row == 0)
        return LawTable->horizontalHeaderItem(column)->text();
    const QTableWidgetItem* item = LawTable->item(row - 1, column);
    return item ? item->text() : QString();
}

QStringList TCurveSizeDlg::Lines() const { return Memo->toPlainText().split(QLatin1Char('\n')); }

void TCurveSizeDlg::N1Click() { fm::AskAndSavePicture(this, m_picture, tr("Сохранение графика")); }

void TCurveSizeDlg::CopyToClipboard1Click() { fm::CopyPictureToClipboard(m_picture); }
