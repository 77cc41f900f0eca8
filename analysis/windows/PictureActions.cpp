// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/windows/PictureActions.h"

#include "chart/PictureFiles.h"
#include "prompts/Prompts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

namespace fm {

void AskAndSavePicture(QWidget* parent, const QImage& picture, const QString& title)
{
    FileDialogSpec request;
    request.title = title;
    request.filters = {QStringLiteral("Растры Windows (*.bmp)"), QStringLiteral("Все файлы (*)")};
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
