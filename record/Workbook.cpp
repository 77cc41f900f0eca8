// SPDX-License-Identifier: GPL-3.0-or-later
// The workbook is written directly as its five package parts in a zip container (deflated with libdeflate,
// which packs the sheet faster and smaller than zlib's fastest level): a sheet of two columns needs nothing
// more, and the cell texts come from std::to_chars, which gives the shortest text that reads back as the
// same double whatever the process locale is. (libxlsxwriter 1.1 prints numbers with "%.16G" through the C
// locale, which loses the last digit of many doubles and writes a decimal comma under some locales.)
#include "record/Workbook.h"

#include "files/SafeWrite.h"
#include "texts/Texts.h"

#include <libdeflate.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace fm {

namespace {

constexpr std::string_view XmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr std::string_view SheetNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

constexpr std::string_view ContentTypes =
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
    "<Override PartName=\"/xl/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
    "</Types>";

constexpr std::string_view RootRels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/>"
    "</Relationships>";

constexpr std::string_view WorkbookPart =
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
    "</workbook>";

constexpr std::string_view WorkbookRels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
    "Target=\"styles.xml\"/>"
    "</Relationships>";

// The smallest style sheet spreadsheet applications accept: one font, the two required fills, one border,
// the "Normal" style.
constexpr std::string_view Styles =
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
    "</styleSheet>";

void appendInt(std::string& out, int64_t v)
{
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, res.ptr);
}

// The sheet's rows are written through a cursor into room reserved beforehand: a row of two cells takes at
// most RowRoom characters, so the text is never copied while it grows.
constexpr size_t RowRoom = 160;

char* put(char* p, std::string_view text)
{
    std::memcpy(p, text.data(), text.size());
    return p + text.size();
}

char* putNumberCell(char* p, char column, std::string_view row, double v, int64_t sample)
{
    if (!std::isfinite(v))
        throw std::runtime_error(FormatText(TranslateText("fm::Workbook",
                                                          "Измерение № %1: значение не является конечным числом, "
                                                          "его нельзя записать в таблицу."),
                                            {std::to_string(sample)}));
    p = put(p, "<c r=\"");
    *p++ = column;
    p = put(p, row);
    p = put(p, "\"><v>");
    p = std::to_chars(p, p + 32, v).ptr;  // shortest round-trip form, at most 24 characters
    return put(p, "</v></c>");
}

void appendTextCell(std::string& out, std::string_view ref, std::string_view text)
{
    out += "<c r=\"";
    out += ref;
    out += "\" t=\"inlineStr\"><is><t>";
    out += text;  // fixed header texts: nothing to escape
    out += "</t></is></c>";
}

// --- zip container (PKWARE APPNOTE 6.3: local headers, central directory, end record; no zip64) ---

struct ZipEntry {
    std::string name;
    uint32_t crc = 0;
    uint32_t compressedSize = 0;
    uint32_t size = 0;
    uint32_t offset = 0;
};

void put16(std::string& out, uint32_t v)
{
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>((v >> 8) & 0xff);
}
void put32(std::string& out, uint32_t v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

class ZipWriter {
public:
    ZipWriter()
    {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        m_dosTime = static_cast<uint32_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
        m_dosDate = static_cast<uint32_t>(((std::max(local.tm_year, 80) - 80) << 9) | ((local.tm_mon + 1) << 5) |
                                          local.tm_mday);
    }

    void add(std::string_view name, std::string_view data)
    {
        if (data.size() > 0x7fffffffu || m_offset > 0x7fffffffu)
            throw std::runtime_error(TranslateText("fm::Workbook", "Таблица слишком велика для файла Excel."));
        ZipEntry e;
        e.name = name;
        e.size = static_cast<uint32_t>(data.size());
        e.crc = libdeflate_crc32(0, data.data(), data.size());
        e.offset = static_cast<uint32_t>(m_offset);

        std::string header;
        put32(header, 0x04034b50);
        put16(header, 20);  // version needed: deflate
        put16(header, 0);   // flags
        put16(header, 8);   // method: deflate
        put16(header, m_dosTime);
        put16(header, m_dosDate);
        put32(header, e.crc);
        const size_t compressedSizeAt = m_bytes.size() + header.size();
        put32(header, 0);  // the compressed size, filled in below
        put32(header, e.size);
        put16(header, static_cast<uint32_t>(e.name.size()));
        put16(header, 0);
        header += e.name;
        write(header);

        // Packed into room for the worst case, which is only allocated, never cleared.
        const size_t bound = libdeflate_deflate_compress_bound(m_compressor.get(), data.size());
        const std::unique_ptr<char[]> out(new char[bound]);
        const size_t packed =
            libdeflate_deflate_compress(m_compressor.get(), data.data(), data.size(), out.get(), bound);
        if (packed == 0)
            throw std::runtime_error(TranslateText("fm::Workbook", "Не удается сжать данные таблицы."));
        write(std::string_view(out.get(), packed));
        e.compressedSize = static_cast<uint32_t>(packed);
        std::string size;
        put32(size, e.compressedSize);
        m_bytes.replace(compressedSizeAt, size.size(), size);
        m_entries.push_back(std::move(e));
    }

    // The whole container, once finish() has added the central directory.
    std::string bytes() && { return std::move(m_bytes); }

    void finish()
    {
        const uint64_t directoryStart = m_offset;
        std::string dir;
        for (const ZipEntry& e : m_entries) {
            put32(dir, 0x02014b50);
            put16(dir, 20);  // made by: MS-DOS attributes, version 2.0
            put16(dir, 20);
            put16(dir, 0);
            put16(dir, 8);
            put16(dir, m_dosTime);
            put16(dir, m_dosDate);
            put32(dir, e.crc);
            put32(dir, e.compressedSize);
            put32(dir, e.size);
            put16(dir, static_cast<uint32_t>(e.name.size()));
            put16(dir, 0);  // extra
            put16(dir, 0);  // comment
            put16(dir, 0);  // disk
            put16(dir, 0);  // internal attributes
            put32(dir, 0);  // external attributes
            put32(dir, e.offset);
            dir += e.name;
        }
        std::string end;
        put32(end, 0x06054b50);
        put16(end, 0);
        put16(end, 0);
        put16(end, static_cast<uint32_t>(m_entries.size()));
        put16(end, static_cast<uint32_t>(m_entries.size()));
        put32(end, static_cast<uint32_t>(dir.size()));
        put32(end, static_cast<uint32_t>(directoryStart));
        put16(end, 0);
        write(dir);
        write(end);
    }

private:
    static libdeflate_compressor* newCompressor()
    {
        libdeflate_compressor* c = libdeflate_alloc_compressor(1);
        if (c == nullptr)
            throw std::runtime_error(
                TranslateText("fm::Workbook", "Не удается сжать данные таблицы: не хватает памяти."));
        return c;
    }

    void write(std::string_view bytes)
    {
        m_bytes += bytes;
        m_offset += bytes.size();
    }

    struct FreeCompressor {
        void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
    };
    // Raw deflate (zip stores no zlib header). Level 1: the sheet is plain, repetitive XML, and speed
    // matters more than the last per cent of size.
    std::unique_ptr<libdeflate_compressor, FreeCompressor> m_compressor{newCompressor()};
    std::string m_bytes;
    uint64_t m_offset = 0;
    uint32_t m_dosTime = 0;
    uint32_t m_dosDate = 0;
    std::vector<ZipEntry> m_entries;
};

// The sheet part's text in a buffer of its own: the rows are written into room reserved for them, and
// what is reserved but not written is never touched (nor zeroed).
struct SheetText {
    std::unique_ptr<char[]> bytes;
    size_t size = 0;
    std::string_view view() const { return {bytes.get(), size}; }
};

SheetText sheetPart(int32_t n, const std::function<WorkbookRow(int32_t)>& readRow,
                    const std::function<void()>& afterRow)
{
    std::string head;
    head += XmlHead;
    head += "<worksheet xmlns=\"";
    head += SheetNs;
    head += "\"><dimension ref=\"A1:B";
    appendInt(head, int64_t(n) + 1);
    head += "\"/><sheetData><row r=\"1\">";
    appendTextCell(head, "A1", "Tau, s");
    appendTextCell(head, "B1", "M, g");
    head += "</row>";
    constexpr std::string_view Tail = "</sheetData></worksheet>";

    SheetText sheet;
    sheet.bytes.reset(new char[head.size() + static_cast<size_t>(n) * RowRoom + Tail.size()]);
    char* p = put(sheet.bytes.get(), head);
    for (int32_t i = 1; i <= n; ++i) {
        const WorkbookRow row = readRow(i);
        char number[16];
        const std::string_view r(number, static_cast<size_t>(std::to_chars(number, number + sizeof number,
                                                                           int64_t(i) + 1).ptr - number));
        p = put(p, "<row r=\"");
        p = put(p, r);
        p = put(p, "\">");
        p = putNumberCell(p, 'A', r, row.time, i);
        p = putNumberCell(p, 'B', r, row.mass, i);
        p = put(p, "</row>");
        if (afterRow)
            afterRow();
    }
    p = put(p, Tail);
    sheet.size = static_cast<size_t>(p - sheet.bytes.get());
    return sheet;
}

std::string withHead(std::string_view part)
{
    std::string s(XmlHead);
    s += part;
    return s;
}

std::string workbookBytes(int32_t n, const std::function<WorkbookRow(int32_t)>& readRow,
                          const std::function<void()>& afterRow)
{
    if (n < 0)
        throw std::runtime_error(TranslateText("fm::Workbook", "Число измерений не может быть отрицательным."));
    const SheetText sheet = sheetPart(n, readRow, afterRow);

    // The container is built in memory (a full series packs to a few hundred kilobytes) and written whole.
    ZipWriter zip;
    zip.add("[Content_Types].xml", withHead(ContentTypes));
    zip.add("_rels/.rels", withHead(RootRels));
    zip.add("xl/workbook.xml", withHead(WorkbookPart));
    zip.add("xl/_rels/workbook.xml.rels", withHead(WorkbookRels));
    zip.add("xl/styles.xml", withHead(Styles));
    zip.add("xl/worksheets/sheet1.xml", sheet.view());
    zip.finish();
    return std::move(zip).bytes();
}

std::function<WorkbookRow(int32_t)> arrayRows(const double* time, const double* mass)
{
    return [=](int32_t i) { return WorkbookRow{time[i - 1], mass[i - 1]}; };
}

}  // namespace

void WriteSeriesWorkbook(const std::string& path, int32_t n, const std::function<WorkbookRow(int32_t)>& readRow,
                         const std::function<void()>& afterRow)
{
    WriteFileWhole(path, workbookBytes(n, readRow, afterRow));
}

void WriteSeriesWorkbook(const std::string& path, int32_t n, const double* time, const double* mass)
{
    WriteSeriesWorkbook(path, n, arrayRows(time, mass));
}

std::string SeriesWorkbookBytes(int32_t n, const double* time, const double* mass)
{
    return workbookBytes(n, arrayRows(time, mass), {});
}

}  // namespace fm
