// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/windows/FixedColumnTable.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

// The fixed column is a second view laid over the table's left edge. It shares the table's model and
// selection, follows its row heights, its first column's width and its vertical scrolling, and has no
// scroll bars of its own; the table's own column 0 scrolls away underneath it.
FixedColumnTable::FixedColumnTable(QWidget* parent) : QTableWidget(parent), m_fixed(new QTableView(this))
{
    m_fixed->setObjectName(QStringLiteral("fixedColumn"));
    // Sideways by pixels: stepping by whole columns would park the second column under the fixed one.
    setHorizontalScrollMode(ScrollPerPixel);
    m_fixed->setModel(model());
    m_fixed->setSelectionModel(selectionModel());
    m_fixed->setFocusPolicy(Qt::NoFocus);
    m_fixed->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_fixed->verticalHeader()->hide();
    m_fixed->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_fixed->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_fixed->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_fixed->setVerticalScrollMode(verticalScrollMode());
    m_fixed->setFrameShape(QFrame::NoFrame);
    // Fixed cells look like the headers, as in a grid with fixed columns.
    QPalette palette = m_fixed->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    m_fixed->setPalette(palette);
    viewport()->stackUnder(m_fixed);

    connect(model(), &QAbstractItemModel::columnsInserted, this, [this] { showFirstColumnOnly(); });
    connect(model(), &QAbstractItemModel::modelReset, this, [this] { showFirstColumnOnly(); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (column == 0) {
            m_fixed->setColumnWidth(0, size);
            placeFixedColumn();
        }
    });
    connect(verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int row, int, int size) { m_fixed->setRowHeight(row, size); });
    connect(m_fixed->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(), &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_fixed->verticalScrollBar(), &QAbstractSlider::setValue);

    showFirstColumnOnly();
    placeFixedColumn();
    m_fixed->show();
}

// The model and the headers are deleted with the table's base and signal while they go: by then this part
// of the table is gone, so nothing of it may still be connected.
FixedColumnTable::~FixedColumnTable()
{
    model()->disconnect(this);
    horizontalHeader()->disconnect(this);
    verticalHeader()->disconnect(this);
}

void FixedColumnTable::showFirstColumnOnly()
{
    for (int column = 0; column < model()->columnCount(); ++column)
        m_fixed->setColumnHidden(column, column != 0);
    m_fixed->setColumnWidth(0, columnWidth(0));
    placeFixedColumn();
}

void FixedColumnTable::placeFixedColumn()
{
    // Headers of one height give viewports of one height, so that both views end their last page alike.
    m_fixed->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    m_fixed->setGeometry(verticalHeader()->isVisible() ? verticalHeader()->width() + frameWidth() : frameWidth(),
                         frameWidth(), columnWidth(0), viewport()->height() + horizontalHeader()->height());
}

void FixedColumnTable::resizeEvent(QResizeEvent* event)
{
    QTableWidget::resizeEvent(event);
    placeFixedColumn();
}

void FixedColumnTable::updateGeometries()
{
    QTableWidget::updateGeometries();
    if (m_fixed)
        placeFixedColumn();
}

// Moving left onto a cell hidden under the fixed column scrolls it out from under it.
QModelIndex FixedColumnTable::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = QTableWidget::moveCursor(cursorAction, modifiers);
    if (cursorAction == MoveLeft && current.column() > 0
        && visualRect(current).topLeft().x() < m_fixed->columnWidth(0)) {
        const int shift = visualRect(current).topLeft().x() - m_fixed->columnWidth(0);
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + shift);
    }
    return current;
}

// The fixed column is always in view: bringing one of its cells into view moves only vertically.
void FixedColumnTable::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (index.column() > 0)
        QTableWidget::scrollTo(index, hint);
    else
        m_fixed->scrollTo(index, hint);
}
