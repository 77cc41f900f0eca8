// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/FileError.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace fm {

namespace {

std::string writeErrorText(const std::string& path, int error)
{
    return "Не удалось записать файл \"" + path + "\": " + DescribeFileError(error) + ".";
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
        return "на диске нет свободного места";
    case EACCES:
    case EPERM:
        return "нет прав на запись";
    case EROFS:
        return "файловая система доступна только для чтения";
    case ENOENT:
    case ENOTDIR:
        return "папка не существует";
    case EFBIG:
        return "файл слишком большой (превышен допустимый размер файла)";
    case EISDIR:
        return "под этим именем находится папка";
    case ENAMETOOLONG:
        return "слишком длинное имя файла";
    case EIO:
        return "ошибка ввода-вывода устройства";
    case ENXIO:
        return "у канала или устройства нет получателя";
    case EPIPE:
        return "получатель закрыл канал";
    case ELOOP:
        return "слишком много символических ссылок подряд";
    case ETXTBSY:
        return "файл занят выполняемой программой";
    case EEXIST:
        return "файл с этим именем появился во время записи";
    case ESTALE:
        return "файл сменился или пропал во время записи";
    default:
        break;
    }
    char buffer[256] = {};
    // GNU strerror_r may return a static text instead of filling the buffer.
    const char* text = ::strerror_r(error, buffer, sizeof buffer);
    if (text == nullptr || *text == '\0' || std::strncmp(text, "Unknown error", 13) == 0)
        return "ошибка " + std::to_string(error);
    return text;
}

}  // namespace fm
