// SPDX-License-Identifier: GPL-3.0-or-later
// TAboutBox: the small modal "О программе" window of Fallmass with the program's name, two notice lines
// and two web links, and the program's version beside its name. Created once at start-up, shown by
// TForm1::AboutClick. The texts, the addresses and the version are build settings (workspace/CMakeLists.txt).
#pragma once

#include <QDialog>
#include <QUrl>

class QLabel;
class QPushButton;

class TAboutBox : public QDialog {
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* parent = nullptr);

    // Open the two link addresses with the desktop's URL handler; a failure is not reported.
    void Label5Click();
    void Label3Click();

    QUrl firstLinkUrl() const { return m_firstUrl; }
    QUrl secondLinkUrl() const { return m_secondUrl; }

    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* VersionLabel = nullptr;  // "версия 1.0.0" beside the name: project(Fallmass VERSION ...)
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* BitBtn1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QUrl m_firstUrl;
    QUrl m_secondUrl;
};
