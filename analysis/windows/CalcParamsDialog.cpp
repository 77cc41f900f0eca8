// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/windows/CalcParamsDialog.h"

#include "analysis/WaterProperties.h"
#include "chart/WindowFont.h"
#include "numeric/NumberText.h"
#include "prompts/Prompts.h"
#include "record/MeasureData.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>
#include <optional>

namespace {

constexpr int ClientWidth = 272;
constexpr int ClientHeight = 206;  // the five original rows and the water temperature's
constexpr int GroupHeight = 169;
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
    setWindowTitle(tr("Параметры"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(fm::WindowFont());
    setFixedSize(ClientWidth, ClientHeight);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setGeometry(0, 0, ClientWidth, GroupHeight);

    const QString captions[5] = {tr("Количество точек"), tr("Вязкость жидкости, Па"), tr("Плотность жидкости, кг/м^3"),
                                 tr("Плотность вещества, кг/м^3"), tr("Высота, м")};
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

    Label6 = new QLabel(tr("Температура воды, °C"), GroupBox1);
    Label6->move(LabelColumn, FirstLabelRow + RowStep * 5);
    Label6->adjustSize();
    Edit5 = new QLineEdit(GroupBox1);
    Edit5->setGeometry(FieldColumn, FirstFieldRow + RowStep * 5, FieldWidth, FieldHeight);
    connect(Edit5, &QLineEdit::textEdited, this, [this] { fm::Guarded([this] { Edit5Change(); }); });

    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setGeometry(85, 176, 75, 25);
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

void TDlgCalcParam::setInputs(const TMeasureData& data, char sep)
{
    m_sep = sep;
    Edit5->clear();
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

void TDlgCalcParam::Edit5Change()
{
    const std::optional<double> t = fm::ParseNumber(Edit5->text().toStdString(), m_sep);
    if (!t || !(*t >= fm::MinWaterTemperature && *t <= fm::MaxWaterTemperature))
        return;
    Edit1->setText(QString::fromStdString(fm::FormatGeneral(fm::WaterViscosity(*t), m_sep)));
    Edit2->setText(QString::fromStdString(fm::FormatGeneral(fm::WaterDensity(*t), m_sep)));
}
