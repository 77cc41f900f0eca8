// SPDX-License-Identifier: GPL-3.0-or-later
// TDlgCalcParam: the parameters dialog of "Расчет". It shows the number of points and the four physical
// inputs of the record and hands back what the user typed; reading and storing the answers is the
// computation's job (ReadCalcParameters).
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
    QPushButton* BitBtn1 = nullptr;
};
