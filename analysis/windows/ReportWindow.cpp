// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/windows/ReportWindow.h"

#include "analysis/ReportFile.h"
#include "chart/WindowFont.h"
#include "prompts/Prompts.h"
#include "prompts/StandardButtons.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

namespace {

// The memo ends at 10 + 160 = 170 and the button spans 180 to 207, which leaves 6 pixels of the
// 213.
constexpr int ClientWidth = 512;
constexpr int ClientHeight = 213;
constexpr int EmptyLinesAtStart = 20;

}  // namespace

TViewCalcDlg::TViewCalcDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Результаты расчета"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(fm::WindowFont());
    setFixedSize(ClientWidth, ClientHeight);

    Memo = new QTextEdit(this);
    Memo->setGeometry(10, 10, 492, 160);
    Memo->setReadOnly(true);
    Memo->setLineWrapMode(QTextEdit::NoWrap);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Replaces the text edit's built-in menu with a signal, so a right click brings up PopupMenu1
    // alone.
    Memo->setContextMenuPolicy(Qt::CustomContextMenu);

    PopupMenu1 = new QMenu(this);
    N1 = PopupMenu1->addAction(QStringLiteral("Save As..."));
    connect(N1, &QAction::triggered, this, [this] { fm::Guarded([this] { N1Click(); }); });
    // For a scroll area the position arrives in viewport coordinates, so it is mapped through the
    // viewport and not through Memo itself.
    connect(Memo, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(Memo->viewport()->mapToGlobal(pos)); });

    OKBtn = new QPushButton(fm::CloseButtonText(), this);
    OKBtn->setGeometry(210, 180, 80, 27);
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    OKBtn->setFocus();

    QStringList empty;
    for (int i = 0; i < EmptyLinesAtStart; ++i)
        empty.append(QString());
    // Going through setLines keeps m_lines and the memo in step from the start; a save before any
    // calculation therefore writes 20 empty lines.
    setLines(empty);
}

void TViewCalcDlg::setLines(const QStringList& lines)
{
    // N1Click saves this list and does not read the memo back, so text put into Memo directly
    // would be shown but not saved.
    m_lines = lines;
    // Each list entry becomes one text block: 20 empty strings join into 19 line breaks, which
    // make 20 blocks. The new text does not keep the earlier centring, so the alignment below is
    // applied on every call.
    Memo->setPlainText(lines.join(QLatin1Char('\n')));
    QTextCursor cursor(Memo->document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    // Merging changes the alignment only and leaves the blocks' other properties as they are.
    cursor.mergeBlockFormat(centred);
}

void TViewCalcDlg::N1Click()
{
    fm::FileDialogSpec request;
    request.title = tr("Сохранение результатов в текстовом файле");
    request.filters = {tr("Текстовые файлы (*.txt)"), tr("Все файлы (*)")};
    request.defaultSuffix = QStringLiteral("txt");
    request.folderKind = QStringLiteral("report");
    // No value means that no file name was given; nothing is written then.
    const std::optional<QString> fileName = fm::Prompts().saveFileName(this, request);
    if (!fileName)
        return;
    std::vector<std::string> lines;
    lines.reserve(static_cast<size_t>(m_lines.size()));
    // toStdString gives UTF-8, so SaveReportLines receives UTF-8 whatever encoding the file ends
    // up in.
    for (const QString& line : m_lines)
        lines.push_back(line.toStdString());
    fm::SaveReportLines(lines, *fileName);
}
