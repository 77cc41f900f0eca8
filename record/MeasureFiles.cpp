// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/MeasureFiles.h"

#include "files/RegularFile.h"
#include "files/SafeWrite.h"
#include "numeric/NumberText.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <bit>
#include <cmath>
#include <cerrno>
#include <memory>
#include <string>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace fm {

namespace {

struct Texts {
    Q_DECLARE_TR_FUNCTIONS(fm::MeasureFiles)
};

constexpr std::size_t CountOffset = offsetof(TMeasureData, Count);
constexpr std::size_t TimeOffset = offsetof(TMeasureData, Time);
constexpr std::size_t MassOffset = offsetof(TMeasureData, Mass);
constexpr std::size_t CalcPointsOffset = offsetof(TMeasureData, CalcPoints);
constexpr std::size_t ViscosityOffset = offsetof(TMeasureData, Viscosity);
constexpr std::size_t LiquidDensityOffset = offsetof(TMeasureData, LiquidDensity);
constexpr std::size_t SubstanceDensityOffset = offsetof(TMeasureData, SubstanceDensity);
constexpr std::size_t HeightOffset = offsetof(TMeasureData, Height);

void putInt(std::byte* at, int32_t v) { qToLittleEndian(v, at); }
void putDouble(std::byte* at, double v) { qToLittleEndian(std::bit_cast<uint64_t>(v), at); }
int32_t getInt(const std::byte* at) { return qFromLittleEndian<int32_t>(at); }
double getDouble(const std::byte* at) { return std::bit_cast<double>(qFromLittleEndian<uint64_t>(at)); }

QString displayName(const QString& path) { return QFileInfo(path).fileName(); }

// Why a file cannot be read, in the user's words.
QString readFailureReason(int error)
{
    switch (error) {
    case ENOENT: return Texts::tr("файл не найден");
    case ENOTDIR: return Texts::tr("часть пути не является папкой");
    case EACCES:
    case EPERM: return Texts::tr("нет прав на чтение");
    case ELOOP: return Texts::tr("слишком много символических ссылок");
    case ENAMETOOLONG: return Texts::tr("слишком длинное имя");
    case EIO: return Texts::tr("ошибка ввода-вывода");
    default: return QString::fromStdString(DescribeFileError(error));  // never "Unknown error"
    }
}

// What a path names when it is not a regular file. Reading a FIFO or a terminal would wait for a writer
// or for input for ever, and a device may never end; none of them can hold a measurement.
QString nonRegularKind(mode_t mode)
{
    if (S_ISDIR(mode))
        return Texts::tr("это папка, а не файл");
    if (S_ISFIFO(mode))
        return Texts::tr("это именованный канал, а не файл с данными");
    if (S_ISSOCK(mode))
        return Texts::tr("это сокет, а не файл с данными");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return Texts::tr("это устройство, а не файл с данными");
    return Texts::tr("это не обычный файл");
}

// A regular file opened for reading, never anything else (see files/RegularFile.h).
class InputFile {
public:
    InputFile(const QByteArray& systemPath, const QString& path) : m_path(path)
    {
        const QString cannotOpen = Texts::tr("Не удается открыть файл \"%1\": %2");
        const RegularFileOpen opened = OpenRegularFile(systemPath.constData());
        m_fd.fd = opened.fd;
        if (opened.fd < 0)
            fail(cannotOpen, opened.error != 0 ? readFailureReason(opened.error) : nonRegularKind(opened.mode));
    }

    // Reads up to `size` bytes, fewer only at the end of the file.
    void read(std::byte* into, std::size_t size) const
    {
        std::size_t got = 0;
        while (got < size) {
            const ssize_t n = ::read(m_fd.fd, into + got, size - got);
            if (n == 0)
                break;
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                fail(Texts::tr("Ошибка чтения файла \"%1\": %2"), readFailureReason(errno));
            }
            got += std::size_t(n);
        }
    }

private:
    // Closes the descriptor also when the constructor throws after opening it.
    struct Descriptor {
        Descriptor() = default;
        Descriptor(const Descriptor&) = delete;
        Descriptor& operator=(const Descriptor&) = delete;
        ~Descriptor()
        {
            if (fd >= 0)
                ::close(fd);
        }
        int fd = -1;
    };

    [[noreturn]] void fail(const QString& text, const QString& reason) const
    {
        throw FileError(text.arg(m_path, reason).toStdString());
    }

    QString m_path;
    Descriptor m_fd;
};

}  // namespace

void EncodeRecord(const TMeasureData& r, std::byte* image)
{
    putInt(image + CountOffset, r.Count);
    for (int32_t i = 0; i < MaxSamples; ++i) {
        putDouble(image + TimeOffset + 8 * std::size_t(i), r.Time[i]);
        putDouble(image + MassOffset + 8 * std::size_t(i), r.Mass[i]);
    }
    putInt(image + CalcPointsOffset, r.CalcPoints);
    putDouble(image + ViscosityOffset, r.Viscosity);
    putDouble(image + LiquidDensityOffset, r.LiquidDensity);
    putDouble(image + SubstanceDensityOffset, r.SubstanceDensity);
    putDouble(image + HeightOffset, r.Height);
}

void DecodeRecord(const std::byte* image, TMeasureData& r)
{
    r.Count = getInt(image + CountOffset);
    for (int32_t i = 0; i < MaxSamples; ++i) {
        r.Time[i] = getDouble(image + TimeOffset + 8 * std::size_t(i));
        r.Mass[i] = getDouble(image + MassOffset + 8 * std::size_t(i));
    }
    r.CalcPoints = getInt(image + CalcPointsOffset);
    r.Viscosity = getDouble(image + ViscosityOffset);
    r.LiquidDensity = getDouble(image + LiquidDensityOffset);
    r.SubstanceDensity = getDouble(image + SubstanceDensityOffset);
    r.Height = getDouble(image + HeightOffset);
}

void LoadMeasureFile(const QString& path, TMeasureData& record)
{
    LoadMeasureFileAt(QFile::encodeName(path), record);
}

void LoadMeasureFileAt(const QByteArray& systemPath, TMeasureData& record)
{
    const QString path = QFile::decodeName(systemPath);
    const InputFile file(systemPath, path);

    auto image = std::make_unique<RecordImage>();
    EncodeRecord(record, image->data());
    file.read(image->data(), MeasureFileSize);

    const int32_t count = getInt(image->data() + CountOffset);
    if (count < 0 || count > MaxSamples) {
        throw FileError(Texts::tr("Файл \"%1\" не является файлом измерения: число отсчетов %2 "
                                  "вне пределов от 0 до %3. Данные не изменены.")
                            .arg(displayName(path), QString::number(count), QString::number(MaxSamples))
                            .toStdString());
    }
    DecodeRecord(image->data(), record);
}

void OpenMeasureFile(const QString& path, TMeasureData& record)
{
    OpenMeasureFileAt(QFile::encodeName(path), record);
}

void OpenMeasureFileAt(const QByteArray& systemPath, TMeasureData& record)
{
    const QString path = QFile::decodeName(systemPath);
    auto loaded = std::make_unique<MeasureRecord>();
    loaded->data = record;
    LoadMeasureFileAt(systemPath, loaded->data);
    const TMeasureData& d = loaded->data;
    for (int32_t i = 0; i < d.Count; ++i) {
        for (const auto& [value, what] : {std::pair{d.Time[i], Texts::tr("время")},
                                          std::pair{d.Mass[i], Texts::tr("масса")}}) {
            if (std::isfinite(value))
                continue;
            const QString kind = std::isnan(value) ? Texts::tr("не число (NaN)")
                                                   : Texts::tr("бесконечность");
            throw FileError(Texts::tr("Файл \"%1\" не открыт: в отсчете %2 %3 — %4. Такой ряд нельзя "
                                      "показать и рассчитать. Данные не изменены.")
                                .arg(displayName(path), QString::number(i + 1), what, kind)
                                .toStdString());
        }
    }
    record = d;
}

std::string MeasureFileBytes(const TMeasureData& record)
{
    std::string bytes(MeasureFileSize, '\0');
    EncodeRecord(record, reinterpret_cast<std::byte*>(bytes.data()));
    return bytes;
}

void SaveMeasureFile(const QString& path, const TMeasureData& record)
{
    WriteFileWhole(QFile::encodeName(path).toStdString(), MeasureFileBytes(record));
}

std::string TextExportBytes(const TMeasureData& record, char sep)
{
    std::string text;
    const int32_t count = record.Count < 0 ? 0 : (record.Count > MaxSamples ? MaxSamples : record.Count);
    text.reserve(std::size_t(count) * 48);
    for (int32_t i = 0; i < count; ++i) {
        text += FormatGeneral(record.Time[i], sep);
        text += '\t';
        text += FormatGeneral(record.Mass[i], sep);
        text += "\r\n";
    }
    return text;
}

void SaveTextExport(const QString& path, const TMeasureData& record, char sep)
{
    WriteFileWhole(QFile::encodeName(path).toStdString(), TextExportBytes(record, sep));
}

SaveKind SaveKindOf(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return SaveKind::Nothing;
    const QString ext = name.mid(dot).toUpper();
    if (ext == QLatin1String(".DAT"))
        return SaveKind::Measurement;
    if (ext == QLatin1String(".TXT"))
        return SaveKind::Text;
    return SaveKind::Nothing;
}

void SaveByExtension(const QString& path, const TMeasureData& record, char sep)
{
    switch (SaveKindOf(path)) {
    case SaveKind::Measurement:
        SaveMeasureFile(path, record);
        break;
    case SaveKind::Text:
        SaveTextExport(path, record, sep);
        break;
    case SaveKind::Nothing:
        throw FileError(Texts::tr("Файл \"%1\" не сохранен: сохраняются файлы двух видов, файл измерения "
                                  "(.dat) и текстовый файл (.txt). Выберите имя с одним из этих расширений.")
                            .arg(displayName(path))
                            .toStdString());
    }
}

}  // namespace fm
