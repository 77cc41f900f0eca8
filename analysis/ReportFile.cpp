// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/ReportFile.h"

#include "files/SafeWrite.h"
#include "texts/Texts.h"

#include <QFile>

#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace fm {

namespace {

class IconvHandle {
public:
    IconvHandle() : m_cd(iconv_open("CP1251", "UTF-8"))
    {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(
                TranslateText("fm::ReportFile", "Перекодировка текста в Windows-1251 недоступна (iconv)."));
    }
    ~IconvHandle() { iconv_close(m_cd); }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;
    iconv_t get() const { return m_cd; }

private:
    iconv_t m_cd;
};

}  // namespace

std::string ToWindows1251(const std::string& utf8)
{
    IconvHandle cd;
    std::string out(utf8.size(), '\0');  // one byte per character at most
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* dst = out.data();
    size_t outLeft = out.size();
    if (iconv(cd.get(), &in, &inLeft, &dst, &outLeft) == static_cast<size_t>(-1))
        throw std::runtime_error(
            FormatText(TranslateText("fm::ReportFile", "Строку нельзя записать в кодировке Windows-1251: %1"), {utf8}));
    out.resize(out.size() - outLeft);
    return out;
}

std::string ReportFileBytes(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += ToWindows1251(line);
        bytes += "\r\n";
    }
    return bytes;
}

void SaveReportLines(const std::vector<std::string>& lines, const QString& fileName)
{
    WriteFileWhole(QFile::encodeName(fileName).toStdString(), ReportFileBytes(lines));
}

}  // namespace fm
