// SPDX-License-Identifier: GPL-3.0-or-later
// The measurement record on disk: the 160040-byte little-endian ".dat" image (read and written) and the
// tab-separated ".txt" export (written only). Used by the main window's Open and Save commands and by the
// archive of polled series. No widgets here: every function takes paths and the decimal separator.
#pragma once

#include "files/SafeWrite.h"
#include "record/MeasureData.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace fm {

// A file that cannot be opened or read, or whose content is not a measurement. The text names the file and
// is meant for the user. Writing fails with FileWriteError.
struct FileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

constexpr std::size_t MeasureFileSize = sizeof(TMeasureData);
using RecordImage = std::array<std::byte, MeasureFileSize>;

// The record as the bytes of a ".dat" file: every field little-endian, whatever the machine's order.
void EncodeRecord(const TMeasureData& record, std::byte* image);
// The inverse of EncodeRecord over a whole 160040-byte image.
void DecodeRecord(const std::byte* image, TMeasureData& record);

// Open: the first min(length, 160040) bytes of the file replace the same bytes of the record's image;
// the rest of the record keeps its values, bytes after 160040 are ignored. Any name and extension is read.
// All or nothing: a file that cannot be read, or whose Count would lie outside 0..MaxSamples, throws
// FileError and leaves the record untouched. Only regular files are read: a FIFO, a device, a socket or a
// folder is refused at once, without being opened for reading.
void LoadMeasureFile(const QString& path, TMeasureData& record);
// The same for a path as the system spells it (bytes, as on a command line), so that names that are not
// valid UTF-8 open too; the messages show the name decoded.
void LoadMeasureFileAt(const QByteArray& systemPath, TMeasureData& record);

// "Открыть": LoadMeasureFile, and also refused with FileError, the record untouched, when the time or the
// mass of a sample 1..Count is not a finite number (NaN, an infinity): the message names the file and the
// first such sample. No chart, cut or calculation can use such a series.
void OpenMeasureFile(const QString& path, TMeasureData& record);
// The same for a path as the system spells it; what fallmass-analyze reads its inputs with.
void OpenMeasureFileAt(const QByteArray& systemPath, TMeasureData& record);

// The measurement file's bytes: the record's 160040-byte image.
std::string MeasureFileBytes(const TMeasureData& record);

// Writes the whole record, 160040 bytes. The old file of that name is replaced only once the new one is
// completely written, so a failed save leaves it as it was. Throws FileWriteError (files/SafeWrite.h).
void SaveMeasureFile(const QString& path, const TMeasureData& record);

// The text export: one line per sample, time, TAB, mass, CR LF, numbers in the general format with `sep`.
// Count 0 gives no text.
std::string TextExportBytes(const TMeasureData& record, char sep);
// Writes TextExportBytes whole or not at all, like SaveMeasureFile. Throws FileWriteError.
void SaveTextExport(const QString& path, const TMeasureData& record, char sep);

// How Save treats a chosen name: by the upper-cased extension of its file name (from the last dot on).
enum class SaveKind { Measurement, Text, Nothing };
SaveKind SaveKindOf(const QString& path);

// Save by the extension: ".dat" the measurement file, ".txt" the text export. Any other name is refused
// with FileError saying which two kinds are written, and nothing is written.
void SaveByExtension(const QString& path, const TMeasureData& record, char sep);

}  // namespace fm
