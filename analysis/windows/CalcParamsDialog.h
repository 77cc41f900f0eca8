// SPDX-License-Identifier: GPL-3.0-or-later
// TDlgCalcParam: the parameters dialog of "Расчет". It shows the number of points and the four physical
// inputs of the record and hands back what the user typed; reading and storing the answers is the
// computation's job (ReadCalcParameters).
// Its last field takes the temperature of water as the liquid: a temperature between 5 and 40 °C typed there
// fills the viscosity and liquid density fields with water's (WaterViscosity, WaterDensity); the fields
// still take typed values, which count as typed.
#pragma once

#include "analysis/Sedimentation.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
struct TMeasureData;

class TDlgCalcParam : public QDialog {
    Q_OBJECT

public:
    explicit TDlgCalcParam(QWidget* parent = nullptr);

    // Fills the fields from the record: the points (kept inside 2..100) and the four inputs in the general
    // 15-digit format with `sep`.
    void setInputs(const TMeasureData& data, char sep);
    // The answers as typed, the points field's text included.
    fm::CalcParameterTexts texts() const;

    // What the temperature field does on each edit by the user: a text that reads with the separator as a
    // temperature of 5..40 °C fills Edit1 and Edit2 with water's viscosity and density; any other text leaves
    // them.
    void Edit5Change();

    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QLabel* Label6 = nullptr;   // "Температура воды, °C"
    QLineEdit* Edit5 = nullptr;  // the water temperature, empty until typed
    QPushButton* BitBtn1 = nullptr;

private:
    char m_sep = '.';  // the separator of the texts, as setInputs was given it
};
