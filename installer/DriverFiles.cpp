#include "installer/DriverFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace pondset {

namespace {

constexpr qint64 kCopyChunk = 1 << 16;

QString WithTrailingSlash(const QString& folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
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

    // QSaveFile writes a temporary file in the target's folder and renames it over the target on commit;
    // without a writable folder it fails rather than writing the target in place.
    QSaveFile out(target);
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kCopyChunk);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
            out.cancelWriting();
            break;
        }
        if (out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            break;
        }
    }
    if (!out.commit())
        return false;
    // The rename is done; the permissions only matter for later readers (the loader needs read access).
    QFile::setPermissions(target, in.permissions());
    return true;
}

}  // namespace pondset
