// SPDX-License-Identifier: GPL-3.0-or-later
// A table whose first column stays in view while the others scroll sideways, as a grid with one fixed
// column does: the results table keeps its "N" column at the left edge. Used by TDlgCalcResult.
#pragma once

#include <QTableWidget>

class QTableView;

class FixedColumnTable final : public QTableWidget {
public:
    explicit FixedColumnTable(QWidget* parent = nullptr);
    ~FixedColumnTable() override;

    // The view that shows column 0 over the scrolling table (same model, same selection, same rows).
    QTableView* fixedColumn() const { return m_fixed; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

private:
    void showFirstColumnOnly();
    void placeFixedColumn();

    QTableView* m_fixed = nullptr;
};
