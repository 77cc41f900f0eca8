// SPDX-License-Identifier: GPL-3.0-or-later
// The measurement record and its two file formats, without any window.
#include "record/MeasureFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <csignal>
#include <cstring>
#include <memory>
#include <sys/resource.h>

namespace {

using fm::FileError;

// Each record lives on the heap, as it holds two arrays of 10000 doubles. make_unique
// value-initialises it, and EmptyRecordGivesFullSizeDatAndEmptyText relies on Count starting at 0.
std::unique_ptr<MeasureRecord> newRecord() { return std::make_unique<MeasureRecord>(); }

// A file that cannot be opened gives the same empty array as an empty file, so a caller that must
// tell them apart also checks existence.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Returns void because the ASSERT macros need it. A failed ASSERT leaves only this helper and the
// calling test runs on. The QFile destructor closes and flushes the file, so a load right after
// the call sees all the bytes.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Little-endian reads straight from the file bytes, independent of the code under test.
int32_t le32(const QByteArray& b, int at)
{
    uint32_t v = 0;
    // Starts at the highest byte and shifts down to the lowest: 58 02 00 00 gives 0x258 = 600.
    // Without the uint8_t cast a byte from 0x80 up could be sign-extended and overwrite the bits
    // above it.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | uint8_t(b[at + i]);
    return int32_t(v);
}
double le64(const QByteArray& b, int at)
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | uint8_t(b[at + i]);
    // Reinterprets the bits without converting the number: 0x3FF0000000000000 becomes 1.0.
    return std::bit_cast<double>(v);
}

// Compares bits, not numbers, so slots above Count take part too, a NaN equals its own copy, and 0
// differs from -0.
bool sameBytes(const TMeasureData& a, const TMeasureData& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class MeasureFiles : public testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // googletest builds a new fixture for each test, so every test has an empty folder of its own.
    // The checks that list the folder after a failed save depend on that.
    QTemporaryDir m_dir;
};

// Lowers the largest file this process may write, so that writes fail as on a full disk (also as root).
class FileSizeLimit {
public:
    // The limit holds for the whole process, so keep the object in a narrow scope around the save
    // under test.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        // Must come before the limit is lowered: by default SIGXFSZ kills the process. When it is
        // ignored, the write fails with an error that the code under test can report.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        // Only the soft limit changes. The hard limit stays, so the destructor can raise the soft
        // one again without privileges.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit goes back first, while the signal is still ignored; the old handler returns
        // only when large writes are allowed again.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

TEST(TestExample, Has600SamplesOfTheLogCurveAndDefaultParametersAndLeavesHigherSlots)
{
    auto r = newRecord();
    TMeasureData& d = r->data;
    // Slot 600 is the first one after the 600 samples and slot 9999 the last of the array; both
    // marks must survive the fill, while CalcPoints = 99 must be replaced by 10.
    d.Time[600] = 7;
    d.Mass[9999] = 8;
    d.CalcPoints = 99;
    FillTestExample(d);
    EXPECT_EQ(d.Count, 600);
    EXPECT_EQ(d.Time[0], 1);
    EXPECT_EQ(d.Time[599], 600);
    // The mass at time t is ln(t + 50) / 12, so t = 1 gives ln 51 / 12 and t = 600 gives ln 650 /
    // 12.
    EXPECT_DOUBLE_EQ(d.Mass[0], std::log(51.0) / 12);
    EXPECT_DOUBLE_EQ(d.Mass[599], std::log(650.0) / 12);
    EXPECT_EQ(d.CalcPoints, 10);
    EXPECT_EQ(double(d.Viscosity), 0.001);
    EXPECT_EQ(double(d.LiquidDensity), 1000);
    EXPECT_EQ(double(d.SubstanceDensity), 2700);
    EXPECT_EQ(double(d.Height), 0.1);
    EXPECT_EQ(d.Time[600], 7);
    EXPECT_EQ(d.Mass[9999], 8);
}

TEST_F(MeasureFiles, DatRoundTripKeepsEveryByteAndWritesLittleEndianParametersAtTheEnd)
{
    auto r = newRecord();
    FillTestExample(r->data);
    r->data.Time[9999] = -3.5;  // a slot above Count is saved too
    fm::SaveByExtension(path("t.dat"), r->data, '.');

    const QByteArray bytes = readAll(path("t.dat"));
    ASSERT_EQ(bytes.size(), 160040);
    EXPECT_EQ(le32(bytes, 0), 600);
    EXPECT_EQ(le64(bytes, 4), 1.0);
    // The layout is a 4-byte Count, 10000 times, 10000 masses, a 4-byte CalcPoints and four
    // doubles. The last time is at 4 + 8 * 9999 = 79996, the masses start at 4 + 80000 = 80004,
    // the parameters at 160004, and the end is 160008 + 32 = 160040.
    EXPECT_EQ(le64(bytes, 4 + 8 * 9999), -3.5);
    EXPECT_EQ(le64(bytes, 80004), r->data.Mass[0]);
    EXPECT_EQ(le32(bytes, 160004), 10);
    EXPECT_EQ(le64(bytes, 160008), 0.001);
    EXPECT_EQ(le64(bytes, 160016), 1000.0);
    EXPECT_EQ(le64(bytes, 160024), 2700.0);
    EXPECT_EQ(le64(bytes, 160032), 0.1);

    auto back = newRecord();
    fm::LoadMeasureFile(path("t.dat"), back->data);
    EXPECT_TRUE(sameBytes(back->data, r->data));
}

TEST_F(MeasureFiles, SaveChoosesTheFormatByTheExtensionIgnoringCase)
{
    auto r = newRecord();
    FillTestExample(r->data);
    struct Case {
        const char* name;
        qint64 expectedSize;  // -1: nothing written
    };
    // The lambda writes the reference export before readAll opens it, so the .txt case is measured
    // against a direct SaveTextExport of the same record.
    const qint64 textSize = readAll([&] {
        fm::SaveTextExport(path("reference.txt"), r->data, '.');
        return path("reference.txt");
    }()).size();
    // Only the part after the last dot counts: "g.dat.bak" is refused and "h.txt.dat" is saved as
    // a measurement.
    const Case cases[] = {
        {"a.Dat", 160040}, {"b.dAT", 160040}, {"c.TxT", textSize}, {"d.csv", -1},
        {"e", -1},         {"f.", -1},         {"g.dat.bak", -1},    {"h.txt.dat", 160040},
    };
    for (const Case& c : cases) {
        if (c.expectedSize < 0) {
            try {
                fm::SaveByExtension(path(c.name), r->data, '.');
                ADD_FAILURE() << c.name << " was not refused";
            } catch (const fm::FileError& e) {
                EXPECT_TRUE(QString::fromUtf8(e.what()).contains("(.dat)")) << e.what();
                EXPECT_TRUE(QString::fromUtf8(e.what()).contains("(.txt)")) << e.what();
            }
        } else {
            fm::SaveByExtension(path(c.name), r->data, '.');
        }
        // Built after the save, because QFileInfo may cache what it read about a file.
        const QFileInfo info(path(c.name));
        if (c.expectedSize < 0)
            EXPECT_FALSE(info.exists()) << c.name;
        else
            EXPECT_EQ(info.size(), c.expectedSize) << c.name;
    }
    // The extension is the file name's, not a dot in a folder name.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("x.dat"));
    EXPECT_EQ(fm::SaveKindOf(path("x.dat/plain")), fm::SaveKind::Nothing);
}

TEST_F(MeasureFiles, EmptyRecordGivesFullSizeDatAndEmptyText)
{
    auto r = newRecord();
    fm::SaveByExtension(path("z.dat"), r->data, '.');
    fm::SaveByExtension(path("z.txt"), r->data, '.');
    // The .dat size does not depend on Count, while the text has one line per sample: no samples,
    // no bytes, but the file is still created.
    EXPECT_EQ(QFileInfo(path("z.dat")).size(), 160040);
    EXPECT_TRUE(QFileInfo::exists(path("z.txt")));
    EXPECT_EQ(QFileInfo(path("z.txt")).size(), 0);
}

TEST_F(MeasureFiles, TextLineUsesTheGivenSeparatorTabAndCrLf)
{
    auto r = newRecord();
    r->data.Count = 2;
    r->data.Time[0] = 1;
    r->data.Mass[0] = 0.5;
    r->data.Time[1] = 600;
    // Comes out as -5E-5, which has no decimal separator, so the second line is the same in both
    // exports.
    r->data.Mass[1] = -0.00005;
    fm::SaveTextExport(path("p.txt"), r->data, '.');
    fm::SaveTextExport(path("c.txt"), r->data, ',');
    EXPECT_EQ(readAll(path("p.txt")), QByteArray("1\t0.5\r\n600\t-5E-5\r\n"));
    EXPECT_EQ(readAll(path("c.txt")), QByteArray("1\t0,5\r\n600\t-5E-5\r\n"));
}

TEST_F(MeasureFiles, FourByteFileReplacesOnlyCount)
{
    auto r = newRecord();
    FillTestExample(r->data);
    auto before = newRecord();
    before->data = r->data;
    // The length is given because the literal contains zero bytes; without it QByteArray would
    // stop at the first one and hold a single byte.
    writeBytes(path("four"), QByteArray("\x03\x00\x00\x00", 4));
    fm::LoadMeasureFile(path("four"), r->data);
    EXPECT_EQ(r->data.Count, 3);
    // Puts back the one field that was meant to change, so the comparison covers all the others.
    r->data.Count = 600;
    EXPECT_TRUE(sameBytes(r->data, before->data));
}

TEST_F(MeasureFiles, LongerFileIsReadUpTo160040BytesAndAnyExtensionIsAMeasurement)
{
    auto r = newRecord();
    FillTestExample(r->data);
    fm::SaveMeasureFile(path("src.dat"), r->data);
    QByteArray bytes = readAll(path("src.dat"));
    bytes.append(QByteArray(1000, '\x7f'));
    writeBytes(path("long.txt"), bytes);
    auto back = newRecord();
    fm::LoadMeasureFile(path("long.txt"), back->data);
    EXPECT_TRUE(sameBytes(back->data, r->data));
}

TEST_F(MeasureFiles, CountOutsideTheRecordIsRefusedNamingTheFileAndChangesNothing)
{
    auto r = newRecord();
    FillTestExample(r->data);
    auto before = newRecord();
    before->data = r->data;
    // A name with placeholders of its own must come out as it stands, not take the count's place.
    const struct {
        const char* name;
        int32_t count;
    } cases[] = {{"bad.dat", 20000}, {"bad.dat", 10001}, {"bad.dat", -1}, {"%1.dat", 20000}, {"%3 %2.dat", -1}};
    for (const auto& c : cases) {
        auto bad = newRecord();
        bad->data.Count = c.count;
        // Differs from the example's first time of 1, so a load that copied samples before
        // refusing the count would show in sameBytes.
        bad->data.Time[0] = 123;
        const QString file = path(QString::fromUtf8(c.name));
        // Saving does not check Count, which lets the test produce files that only the load
        // refuses.
        fm::SaveMeasureFile(file, bad->data);
        try {
            fm::LoadMeasureFile(file, r->data);
            ADD_FAILURE() << "accepted Count " << c.count;
        } catch (const FileError& e) {
            // Compares the whole text: the message gives the bare file name without its folder.
            EXPECT_EQ(std::string(e.what()), "Файл \"" + std::string(c.name) +
                                                 "\" не является файлом измерения: число отсчетов " +
                                                 std::to_string(c.count) +
                                                 " вне пределов от 0 до 10000. Данные не изменены.");
        }
        EXPECT_TRUE(sameBytes(r->data, before->data)) << c.name << " " << c.count;
    }
    // 10000 itself is a full record, not an error.
    auto full = newRecord();
    full->data.Count = 10000;
    fm::SaveMeasureFile(path("full.dat"), full->data);
    fm::LoadMeasureFile(path("full.dat"), r->data);
    EXPECT_EQ(r->data.Count, 10000);
}

TEST_F(MeasureFiles, MissingFileIsAnErrorNamingItAndChangesNothing)
{
    auto r = newRecord();
    FillTestExample(r->data);
    auto before = newRecord();
    before->data = r->data;
    try {
        fm::LoadMeasureFile(path("nowhere.dat"), r->data);
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find("nowhere.dat"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(sameBytes(r->data, before->data));
}

TEST_F(MeasureFiles, FailedDatSaveLeavesTheOldFileIntact)
{
    auto old = newRecord();
    FillTestExample(old->data);
    fm::SaveMeasureFile(path("keep.dat"), old->data);
    const QByteArray oldBytes = readAll(path("keep.dat"));

    auto next = newRecord();
    next->data.Count = 1;
    {
        // 100000 bytes lie between nothing and the full size, so the write starts and breaks off
        // part way.
        FileSizeLimit full(100000);  // the new file cannot grow to 160040 bytes
        EXPECT_THROW(fm::SaveByExtension(path("keep.dat"), next->data, '.'), fm::FileWriteError);
    }
    EXPECT_EQ(readAll(path("keep.dat")), oldBytes);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"keep.dat"}) << "no temporary file is left";
    // A folder that does not exist: the error names the file.
    try {
        // The size limit is already lifted here, so the missing folder alone causes this error.
        fm::SaveMeasureFile(path("gone/x.dat"), next->data);
        ADD_FAILURE() << "no error";
    } catch (const fm::FileWriteError& e) {
        EXPECT_NE(std::string(e.what()).find("x.dat"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("папка не существует"), std::string::npos) << e.what();
    }
}

// A text export opened with truncation would, on a full disk, destroy the old file and leave a part of the
// new one.
TEST_F(MeasureFiles, FailedTextExportKeepsTheOldFile)
{
    auto r = newRecord();
    FillTestExample(r->data);
    writeBytes(path("old.txt"), "1\t0.5\r\n");
    {
        // Less than the export needs: the 501 lines for times 100 to 600 take at least 9 bytes
        // each (three digits, tab, a mass such as 0.4, CR LF), that is 4509.
        FileSizeLimit full(4000);
        try {
            fm::SaveTextExport(path("old.txt"), r->data, '.');
            ADD_FAILURE() << "no error";
        } catch (const fm::FileWriteError& e) {
            EXPECT_NE(std::string(e.what()).find("файл слишком большой"), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(readAll(path("old.txt")), QByteArray("1\t0.5\r\n"));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"old.txt"}) << "no temporary file is left";
}

TEST(RecordImage, IsLittleEndianWhateverTheMachine)
{
    auto r = newRecord();
    // Four different bytes make the order visible: the lowest, 04, must come first.
    r->data.Count = 0x01020304;
    r->data.Height = 1.0;  // 0x3FF0000000000000
    auto image = std::make_unique<fm::RecordImage>();
    fm::EncodeRecord(r->data, image->data());
    EXPECT_EQ((*image)[0], std::byte{0x04});
    EXPECT_EQ((*image)[3], std::byte{0x01});
    // Height is the last field, so its highest byte, 3F, ends the image and F0 stands just before
    // it.
    EXPECT_EQ((*image)[160039], std::byte{0x3F});
    EXPECT_EQ((*image)[160038], std::byte{0xF0});
    auto back = newRecord();
    fm::DecodeRecord(image->data(), back->data);
    EXPECT_TRUE(sameBytes(back->data, r->data));
}

}  // namespace
