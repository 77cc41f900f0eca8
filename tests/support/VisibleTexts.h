// SPDX-License-Identifier: GPL-3.0-or-later
// The texts a person reads in a window: titles, labels, buttons, menus and their items, tool tips, status
// tips, the cells and headers of tables and lists, combo box items, group box and tab titles, line edits'
// texts and placeholders. Used to find a text left untranslated: CyrillicTexts lists those with a Cyrillic
// letter, each with the object that shows it.
#pragma once

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStringList>
#include <QTabWidget>
#include <QTextEdit>
#include <QWidget>

namespace fm::test {

inline bool HasCyrillic(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x0400 && c.unicode() <= 0x04FF)
            return true;
    return false;
}

namespace detail {

inline void addModelTexts(const QAbstractItemModel* model, const QString& where, QStringList& out)
{
    if (!model)
        return;
    for (int c = 0; c < model->columnCount(); ++c)
        out << where + QStringLiteral(" header: ") + model->headerData(c, Qt::Horizontal).toString();
    for (int r = 0; r < model->rowCount(); ++r) {
        out << where + QStringLiteral(" row header: ") + model->headerData(r, Qt::Vertical).toString();
        for (int c = 0; c < model->columnCount(); ++c) {
            const QModelIndex index = model->index(r, c);
            out << where + QStringLiteral(" cell: ") + model->data(index).toString();
            out << where + QStringLiteral(" cell tip: ") + model->data(index, Qt::ToolTipRole).toString();
        }
    }
}

inline void addActionTexts(const QList<QAction*>& actions, const QString& where, QStringList& out)
{
    for (const QAction* action : actions) {
        out << where + QStringLiteral(" action: ") + action->text() << where + QStringLiteral(" action tip: ") + action->toolTip()
            << where + QStringLiteral(" action status tip: ") + action->statusTip();
        if (action->menu())
            addActionTexts(action->menu()->actions(), where + QLatin1Char('/') + action->menu()->title(), out);
    }
}

}  // namespace detail

// Every text of `root` and the widgets below it, each as "<object>: <kind>: <text>".
inline QStringList VisibleTexts(const QWidget& root)
{
    QStringList out;
    QList<const QWidget*> widgets{&root};
    for (const QWidget* w : root.findChildren<QWidget*>())
        widgets << w;
    for (const QWidget* w : widgets) {
        const QString where = QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ')
                              + w->objectName();
        out << where + QStringLiteral(" title: ") + w->windowTitle() << where + QStringLiteral(" tip: ") + w->toolTip()
            << where + QStringLiteral(" status tip: ") + w->statusTip();
        detail::addActionTexts(w->actions(), where, out);
        if (const auto* label = qobject_cast<const QLabel*>(w))
            out << where + QStringLiteral(" text: ") + label->text();
        if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            out << where + QStringLiteral(" text: ") + button->text();
        if (const auto* group = qobject_cast<const QGroupBox*>(w))
            out << where + QStringLiteral(" text: ") + group->title();
        if (const auto* menu = qobject_cast<const QMenu*>(w))
            out << where + QStringLiteral(" text: ") + menu->title();
        if (const auto* edit = qobject_cast<const QLineEdit*>(w))
            out << where + QStringLiteral(" text: ") + edit->text() << where + QStringLiteral(" placeholder: ") + edit->placeholderText();
        if (const auto* edit = qobject_cast<const QPlainTextEdit*>(w))
            out << where + QStringLiteral(" text: ") + edit->toPlainText();
        if (const auto* edit = qobject_cast<const QTextEdit*>(w))
            out << where + QStringLiteral(" text: ") + edit->toPlainText();
        if (const auto* combo = qobject_cast<const QComboBox*>(w))
            for (int i = 0; i < combo->count(); ++i)
                out << where + QStringLiteral(" item: ") + combo->itemText(i);
        if (const auto* tabs = qobject_cast<const QTabWidget*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                out << where + QStringLiteral(" tab: ") + tabs->tabText(i);
        if (const auto* view = qobject_cast<const QAbstractItemView*>(w))
            detail::addModelTexts(view->model(), where, out);
    }
    return out;
}

// The texts of `root` (see VisibleTexts) that hold a Cyrillic letter.
inline QStringList CyrillicTexts(const QWidget& root)
{
    QStringList found;
    for (const QString& text : VisibleTexts(root)) {
        const qsizetype colon = text.indexOf(QStringLiteral(": "));
        if (HasCyrillic(text.mid(colon + 2)))
            found << text;
    }
    return found;
}

}  // namespace fm::test
