// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/FileError.h"

#include "texts/Texts.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace fm {

namespace {

std::string writeErrorText(const std::string& path, int error)
{
    return FormatText(TranslateText("fm::FileError", "Не удалось записать файл \"%1\": %2."),
                      {path, DescribeFileError(error)});
}

}  // namespace

FileWriteError::FileWriteError(std::string path, int error)
    : std::runtime_error(writeErrorText(path, error)), m_path(std::move(path)), m_error(error)
{
}

std::string DescribeFileError(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return TranslateText("fm::FileError", "на диске нет свободного места");
    case EACCES:
    case EPERM:
        return TranslateText("fm::FileError", "нет прав на запись");
    case EROFS:
        return TranslateText("fm::FileError", "файловая система доступна только для чтения");
    case ENOENT:
    case ENOTDIR:
        return TranslateText("fm::FileError", "папка не существует");
    case EFBIG:
        return TranslateText("fm::FileError", "файл слишком большой (превышен допустимый размер файла)");
    case EISDIR:
        return TranslateText("fm::FileError", "под этим именем находится папка");
    case ENAMETOOLONG:
        return TranslateText("fm::FileError", "слишком длинное имя файла");
    case EIO:
        return TranslateText("fm::FileError", "ошибка ввода-вывода устройства");
    case ENXIO:
        return TranslateText("fm::FileError", "у канала или устройства нет получателя");
    case EPIPE:
        return TranslateText("fm::FileError", "получатель закрыл канал");
    case ELOOP:
        return TranslateText("fm::FileError", "слишком много символических ссылок подряд");
    case ETXTBSY:
        return TranslateText("fm::FileError", "файл занят выполняемой программой");
    case EEXIST:
        return TranslateText("fm::FileError", "файл с этим именем появился во время записи");
    case ESTALE:
        return TranslateText("fm::FileError", "файл сменился или пропал во время записи");
    default:
        break;
    }
    char buffer[256] = {};
    // GNU strerror_r may return a static text instead of filling the buffer.
    const char* text = ::strerror_r(error, buffer, sizeof buffer);
    if (text == nullptr || *text == '\0' || std::strncmp(text, "Unknown error", 13) == 0)
        return FormatText(TranslateText("fm::FileError", "ошибка %1"), {std::to_string(error)});
    return text;
}

}  // namespace fm
