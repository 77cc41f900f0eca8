#include "installer/DriverFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

namespace pondset {

namespace {

constexpr qint64 kCopyChunk = 1 << 16;

QString WithTrailingSlash(const QString& folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

bool CopyContents(QFile& in, QFile& out)
{
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kCopyChunk);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            return false;
        if (out.write(chunk) != chunk.size())
            return false;
    }
    return in.error() == QFileDevice::NoError && out.flush() && ::fsync(out.handle()) == 0;
}

}  // namespace

DriverFolders FoldersOf(const QString& programFolder)
{
    const QString program = WithTrailingSlash(programFolder);
    return {program, program};
}

DriverFolders InstalledFolders()
{
    // canonicalPath resolves the bin/pondset symlink to the program folder that holds the builds.
    return FoldersOf(QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath());
}

bool ReplaceFileWithCopy(const QString& source, const QString& target)
{
    QFile in(source);
    if (!QFileInfo(source).isFile() || !in.open(QIODevice::ReadOnly))
        return false;

    // The new file is hidden under another name until it is whole; the rename then swaps it in at once.
    // A target that is a symlink is replaced itself, never written through (it may point at a build).
    const QFileInfo targetInfo(target);
    QTemporaryFile out(targetInfo.absolutePath() + QStringLiteral("/.") + targetInfo.fileName() +
                       QStringLiteral(".XXXXXX"));
    if (!out.open() || !CopyContents(in, out) || !out.setPermissions(in.permissions()))
        return false;  // the temporary file removes itself
    if (std::rename(QFile::encodeName(out.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
        return false;
    out.setAutoRemove(false);
    return true;
}

}  // namespace pondset
