// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/windows/PictureActions.h"

#include "chart/PictureFiles.h"
#include "prompts/Prompts.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>

namespace fm {

PictureMenu AttachPictureMenu(QLabel& image, std::function<void()> saveAs, std::function<void()> copy)
{
    PictureMenu m;
    image.setContextMenuPolicy(Qt::CustomContextMenu);
    m.Menu = new QMenu(image.window());
    m.SaveAs = m.Menu->addAction(QStringLiteral("Save As..."));
    m.CopyToClipboard = m.Menu->addAction(QStringLiteral("Copy To ClipBoard"));
    QObject::connect(m.SaveAs, &QAction::triggered, m.Menu, [saveAs = std::move(saveAs)] { Guarded(saveAs); });
    QObject::connect(m.CopyToClipboard, &QAction::triggered, m.Menu, [copy = std::move(copy)] { Guarded(copy); });
    QObject::connect(&image, &QWidget::customContextMenuRequested, m.Menu,
                     [menu = m.Menu, label = &image](const QPoint& pos) { menu->popup(label->mapToGlobal(pos)); });
    return m;
}

void AskAndSavePicture(QWidget* parent, const QImage& picture, const QString& title)
{
    FileDialogSpec request;
    request.title = title;
    request.filters = {QCoreApplication::translate("fm::PictureActions", "Растры Windows (*.bmp)"),
                       QCoreApplication::translate("fm::PictureActions", "Все файлы (*)")};
    request.defaultSuffix = QStringLiteral("bmp");
    request.folderKind = QStringLiteral("picture");
    const std::optional<QString> fileName = Prompts().saveFileName(parent, request);
    if (!fileName || picture.isNull())
        return;
    SavePictureAsBmp(picture, *fileName);
}

void CopyPictureToClipboard(const QImage& picture)
{
    if (!picture.isNull())
        QGuiApplication::clipboard()->setImage(picture);
}

}  // namespace fm
