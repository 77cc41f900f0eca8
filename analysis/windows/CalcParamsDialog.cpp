// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/windows/CalcParamsDialog.h"

#include "chart/WindowFont.h"
#include "numeric/NumberText.h"
#include "record/MeasureData.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

namespace {

constexpr int ClientWidth = 272;
constexpr int ClientHeight = 182;
constexpr int GroupHeight = 145;
constexpr int LabelColumn = 8;
constexpr int FieldColumn = 176;
constexpr int FieldWidth = 89;
constexpr int FieldHeight = 21;
constexpr int FirstLabelRow = 24;
constexpr int FirstFieldRow = 16;
constexpr int RowStep = 24;

// The points field takes any text, as a typed field does; on reading, a whole number is brought into range
// and anything else counts as the minimum (CalcPointsFromText), never a refused keystroke.
class PointsSpinBox final : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    QValidator::State validate(QString&, int&) const override { return QValidator::Acceptable; }
    int valueFromText(const QString& text) const override
    {
        return fm::CalcPointsFromText(text.toStdString());
    }
};

}  // namespace

TDlgCalcParam::TDlgCalcParam(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Параметры"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(fm::WindowFont());
    setFixedSize(ClientWidth, ClientHeight);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setGeometry(0, 0, ClientWidth, GroupHeight);

    const QString captions[5] = {QStringLiteral("Количество точек"), QStringLiteral("Вязкость жидкости, Па"),
                                 QStringLiteral("Плотность жидкости, кг/м^3"),
                                 QStringLiteral("Плотность вещества, кг/м^3"), QStringLiteral("Высота, м")};
    QLabel** labels[5] = {&Label1, &Label2, &Label3, &Label4, &Label5};
    for (int i = 0; i < 5; ++i) {
        *labels[i] = new QLabel(captions[i], GroupBox1);
        (*labels[i])->move(LabelColumn, FirstLabelRow + RowStep * i);
        (*labels[i])->adjustSize();
    }

    SpinEdit1 = new PointsSpinBox(GroupBox1);
    SpinEdit1->setRange(fm::MinCalcPoints, fm::MaxCalcPoints);
    SpinEdit1->setValue(20);
    SpinEdit1->setGeometry(FieldColumn, FirstFieldRow, FieldWidth, FieldHeight);
    QLineEdit** edits[4] = {&Edit1, &Edit2, &Edit3, &Edit4};
    for (int i = 0; i < 4; ++i) {
        *edits[i] = new QLineEdit(GroupBox1);
        (*edits[i])->setGeometry(FieldColumn, FirstFieldRow + RowStep * (i + 1), FieldWidth, FieldHeight);
    }

    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setGeometry(85, 152, 75, 25);
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

void TDlgCalcParam::setInputs(const TMeasureData& data, char sep)
{
    SpinEdit1->setValue(std::clamp(data.CalcPoints, fm::MinCalcPoints, fm::MaxCalcPoints));
    const double values[4] = {data.Viscosity, data.LiquidDensity, data.SubstanceDensity, data.Height};
    QLineEdit* edits[4] = {Edit1, Edit2, Edit3, Edit4};
    for (int i = 0; i < 4; ++i)
        edits[i]->setText(QString::fromStdString(fm::FormatGeneral(values[i], sep)));
}

fm::CalcParameterTexts TDlgCalcParam::texts() const
{
    return {SpinEdit1->text().toStdString(),
            {Edit1->text().toStdString(), Edit2->text().toStdString(), Edit3->text().toStdString(),
             Edit4->text().toStdString()}};
}
