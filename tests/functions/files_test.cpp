// The file functions against real files in a private program folder.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include "../small_disk.h"
#include "engine/program_folder.h"
#include "function_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Packs each double as 8 little-endian bytes, the layout the float file functions use; {1,2,3}
// gives 24 bytes.
QByteArray Doubles(std::initializer_list<double> values) {
  QByteArray bytes;
  for (double v : values) {
    char le[8];
    qToLittleEndian(v, le);
    bytes.append(le, 8);
  }
  return bytes;
}

}  // namespace

// Each test gets its own program folder. SetUp points TRESSALY_HOME at a fresh temporary folder
// and calls ResetProgramFolderForTests, so relative names in scripts land under home. TearDown
// restores or unsets the variable and resets again.
class FileFunctions : public FunctionTest {
 protected:
  QTemporaryDir home;
  QByteArray savedHome;

  void SetUp() override {
    FunctionTest::SetUp();
    ASSERT_TRUE(home.isValid());
    savedHome = qgetenv("TRESSALY_HOME");
    qputenv("TRESSALY_HOME", home.path().toUtf8());
    ResetProgramFolderForTests();
  }
  void TearDown() override {
    if (savedHome.isEmpty()) qunsetenv("TRESSALY_HOME");
    else qputenv("TRESSALY_HOME", savedHome);
    ResetProgramFolderForTests();
    FunctionTest::TearDown();
  }
  // The error of this run only, or "".
  QString Run(const QStringList& lines) {
    host.errors.clear();
    return FunctionTest::Run(lines);
  }
  QString PathOf(const QString& name) const { return home.path() + u'/' + name; }
  void Put(const QString& name, const QByteArray& bytes) {
    // Creates parent folders so names such as sub/in.txt work.
    QDir().mkpath(QFileInfo(PathOf(name)).absolutePath());
    QFile f(PathOf(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QByteArray Get(const QString& name) const { return BytesAt(PathOf(name)); }
  static QByteArray BytesAt(const QString& path) {
    QFile f(path);
    // "<missing>" tells an absent file apart from an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  // Reads a file through File_ReadStr; "" after an error.
  QString ReadStr(const QString& file, const QString& set) {
    return Eval(u"File_ReadStr('"_s + file + u"', '"_s + set + u"')"_s);
  }
  static const t_arr_specification* ArrayNamed(const QString& name) {
    // FindArray counts from 1, so 0 means no such array.
    const int i = FindArray(name);
    return i > 0 ? &Engine().Array(i) : nullptr;
  }
  static std::vector<double> Floats(const QString& name) {
    const t_arr_specification* a = ArrayNamed(name);
    // No array, or no element store, gives an empty vector.
    return a && a->P ? a->P->floats : std::vector<double>{};
  }
  static QStringList Strings(const QString& name) {
    const t_arr_specification* a = ArrayNamed(name);
    return a && a->P ? QStringList(a->P->strings.begin(), a->P->strings.end()) : QStringList();
  }
};

// ---- Text files ---------------------------------------------------------------------------------

TEST_F(FileFunctions, EachCharacterSetRoundTripsWithItsMark) {
  // UTF16 writes the FF FE mark and two bytes per character: 2 + 6 × 2 = 14 bytes for Cities.
  // Without a set the Western code page is used, and characters outside it, here the Cyrillic
  // pair, become ?.
  ASSERT_EQ(Run({u"File_WriteStr('u16.txt', 'Cities', 0, 'UTF16')"_s,
                 u"File_WriteStr('u8.txt', 'Grüße €', 0, 'UTF8')"_s,
                 u"File_WriteStr('ansi.txt', 'Grüße € Жж')"_s}),
            QString());
  EXPECT_EQ(Get(u"u16.txt"_s), QByteArray("\xFF\xFE" "C\0i\0t\0i\0e\0s\0", 14));
  EXPECT_EQ(Get(u"u8.txt"_s), u"Grüße €"_s.toUtf8());  // UTF-8 of Linux: no mark
  EXPECT_EQ(Get(u"ansi.txt"_s), QByteArray("Gr\xFC\xDF" "e \x80 ??"));  // Western code page
  EXPECT_EQ(ReadStr(u"u16.txt"_s, u"UTF16"_s), u"Cities"_s);
  EXPECT_EQ(ReadStr(u"u8.txt"_s, u"utf8"_s), u"Grüße €"_s);  // reading upper-cases the set
  EXPECT_EQ(Eval(u"File_ReadStr('ansi.txt')"_s), u"Grüße € ??"_s);

  SetLanguageIndex(1);  // Russian interface: Cyrillic code page
  ASSERT_EQ(Run({u"File_WriteStr('ru.txt', 'Жж', 0, 'ANSI')"_s}), QString());
  EXPECT_EQ(Get(u"ru.txt"_s), QByteArray("\xC6\xE6"));
  EXPECT_EQ(ReadStr(u"ru.txt"_s, u"ANSI"_s), u"Жж"_s);
}

TEST_F(FileFunctions, ReadingSkipsOnlyTheMarkOfItsOwnSetAndNormalisesBreaks) {
  // A UTF-8 mark is skipped only when reading as UTF8, and only once: a second mark stays as
  // U+FEFF, while ANSI keeps the mark bytes as three characters.
  Put(u"m8.txt"_s, "\xEF\xBB\xBF" "a");
  EXPECT_EQ(ReadStr(u"m8.txt"_s, u"UTF8"_s), u"a"_s);
  EXPECT_EQ(ReadStr(u"m8.txt"_s, u"ANSI"_s), u"ï»¿a"_s);
  Put(u"twice.txt"_s, "\xEF\xBB\xBF\xEF\xBB\xBF" "a");
  EXPECT_EQ(ReadStr(u"twice.txt"_s, u"UTF8"_s), QChar(0xFEFF) + u"a"_s);
  Put(u"m16.txt"_s, QByteArray("\xFF\xFE" "a\0b\0c", 7));  // an odd last byte is dropped
  EXPECT_EQ(ReadStr(u"m16.txt"_s, u"UTF16"_s), u"ab"_s);

  // \n, \r and \r\n all become \r\n, and a single final break is dropped, so a\n\n keeps one.
  Put(u"mixed.txt"_s, "a\nb\rc\r\nd\n");
  EXPECT_EQ(ReadStr(u"mixed.txt"_s, u"ANSI"_s), u"a\r\nb\r\nc\r\nd"_s);
  Put(u"blank.txt"_s, "a\n\n");
  EXPECT_EQ(ReadStr(u"blank.txt"_s, u"ANSI"_s), u"a\r\n"_s);
  Put(u"sub/in.txt"_s, "");
  // An empty file read as UTF16 is no error, and the backslash path reaches sub/in.txt.
  EXPECT_EQ(Run({u"x = File_ReadStr('sub\\in.txt', 'UTF16')"_s}), QString());
}

TEST_F(FileFunctions, AppendAddsTextWithoutASecondMark) {
  // Third argument 1 appends to an existing file without a second mark, and 2 replaces the
  // content, as 0 does.
  EXPECT_EQ(Run({u"File_WriteStr('log.txt', 'one', 0, 'UTF8')"_s,
                 u"File_WriteStr('log.txt', 'two', 1, 'UTF8')"_s,
                 u"File_WriteStr('new.txt', 'x', 1, 'UTF16')"_s}),
            QString());
  EXPECT_EQ(Get(u"log.txt"_s), QByteArray("onetwo"));
  EXPECT_EQ(Get(u"new.txt"_s), QByteArray("\xFF\xFE" "x\0", 4));  // a missing file gets its mark
  EXPECT_EQ(Run({u"File_WriteStr('log.txt', 'three', 2)"_s}), QString());
  EXPECT_EQ(Get(u"log.txt"_s), QByteArray("three"));
}

TEST_F(FileFunctions, Utf8MarkOnlyWhereTheFileHadOneOrTheScriptAsks) {
  Put(u"win.txt"_s, "\xEF\xBB\xBF" "old");  // from Windows: rewritten, it keeps its mark
  // UTF8 writes a mark only into a file that had one, and UTF8BOM writes one into a new file;
  // appends in either set add none.
  EXPECT_EQ(Run({u"File_WriteStr('win.txt', 'new', 0, 'UTF8')"_s,
                 u"File_WriteStr('win.txt', '+', 1, 'UTF8BOM')"_s,
                 u"File_WriteStr('asked.txt', 'a', 0, 'UTF8BOM')"_s,
                 u"File_WriteStr('asked.txt', 'b', 1, 'UTF8BOM')"_s}),
            QString());
  EXPECT_EQ(Get(u"win.txt"_s), QByteArray("\xEF\xBB\xBF" "new+"));
  EXPECT_EQ(Get(u"asked.txt"_s), QByteArray("\xEF\xBB\xBF" "ab"));
  EXPECT_EQ(ReadStr(u"asked.txt"_s, u"utf8bom"_s), u"ab"_s);
  Put(u"plain.txt"_s, "old");
  EXPECT_EQ(Run({u"File_WriteStr('plain.txt', 'new', 0, 'UTF8')"_s}), QString());
  EXPECT_EQ(Get(u"plain.txt"_s), QByteArray("new"));
}

TEST_F(FileFunctions, TextErrorsKeepExistingFiles) {
  // The missing file is reported before the unknown set. Error 171 names the inner routine and the
  // set: upper-cased on reading, as written on writing, where utf8 and Utf16 are refused though
  // UTF8 and UTF16 are accepted.
  EXPECT_EQ(Run({u"x = File_ReadStr('missing.txt', 'KOI8')"_s}),
            ErrorAt(0, 170, {PathOf(u"missing.txt"_s)}));  // the file is checked first
  Put(u"there.txt"_s, "abc");
  EXPECT_EQ(Run({u"x = File_ReadStr('there.txt', 'koi8')"_s}),
            ErrorAt(0, 171, {u"ReadFromFile"_s, u"KOI8"_s}));
  EXPECT_EQ(Run({u"File_WriteStr('there.txt', 'new', 0, 'utf8')"_s}),
            ErrorAt(0, 171, {u"WriteToFile"_s, u"utf8"_s}));
  EXPECT_FALSE(Run({u"File_WriteStr('there.txt', 'new', 1, 'Utf16')"_s}).isEmpty());
  // None of the failed writes touched the file.
  EXPECT_EQ(Get(u"there.txt"_s), QByteArray("abc"));
  EXPECT_EQ(Run({u"File_WriteStr('no\\dir\\x.txt', 'a')"_s}),
            ErrorAt(0, 170, {PathOf(u"no/dir/x.txt"_s)}));

  // The scratch copy of a replacing write has a short name of its own, so even the longest
  // name the file system takes is replaced.
  const QString name = QString(250, u'n');
  Put(name, Doubles({1, 2, 3}));
  EXPECT_EQ(Run({u"array A[1]float=(9)"_s, u"File_WriteFloat('"_s + name + u"', A, 1)"_s}),
            QString());
  EXPECT_EQ(Get(name), Doubles({1, 9, 3}));
  EXPECT_EQ(Run({u"File_WriteStr('"_s + name + u"', 'new')"_s}), QString());
  EXPECT_EQ(Get(name), QByteArray("new"));
}

// A text file and a number file on a small disk of their own.
class FilesOnSmallDisk : public FileFunctions {
 protected:
  SmallDisk disk;
  QString text, numbers;

  // Skips the test where no small disk can be made, then fills both files with contents every test
  // checks at its end.
  void SetUp() override {
    FileFunctions::SetUp();
    SKIP_WITHOUT_SMALL_DISK(disk);
    text = disk.file(u"text.txt"_s);
    numbers = disk.file(u"numbers.bin"_s);
    disk.Put(u"text.txt"_s, "old text");
    disk.Put(u"numbers.bin"_s, Doubles({1, 2, 3}));
  }
};

TEST_F(FilesOnSmallDisk, AFullDiskKeepsWhatFilesHeld) {
  // With no space left, a replacing text write and a float write fail. After 4096 bytes are freed,
  // an append of 16384 characters, more than fits, fails too, and both files keep their old bytes.
  disk.Fill();
  const auto fails = [&](const QString& line) {
    const QStringList script{u"array A[1]float=(9)"_s, u"s = 'x'"_s, u"FOR i = 1,14"_s,
                             u"  s = s + s"_s, line};  // s: 16384 characters
    EXPECT_NE(Run(script), QString()) << line.toStdString();
  };
  fails(u"File_WriteStr('"_s + text + u"', 'new')"_s);
  fails(u"File_WriteFloat('"_s + numbers + u"', A, 1)"_s);
  disk.Free(4096);  // room for part of an append only
  fails(u"File_WriteStr('"_s + text + u"', s, 1)"_s);
  EXPECT_EQ(BytesAt(text), "old text");
  EXPECT_EQ(BytesAt(numbers), Doubles({1, 2, 3}));
}

TEST_F(FilesOnSmallDisk, AWriteThatFailsLeavesNoNewFileBehind) {
  // link points at linked.bin, which does not exist, so writing through it would create
  // linked.bin.
  ASSERT_TRUE(QFile::link(disk.file(u"linked.bin"_s), disk.file(u"link"_s)));  // dangling
  disk.Fill();
  // Hidden entries are listed too, so a leftover scratch copy would also change the listing.
  const QStringList before = QDir(disk.path()).entryList(QDir::AllEntries | QDir::Hidden);
  for (const QString& name : {u"new.bin"_s, u"link"_s}) {
    const QString path = disk.file(name);
    EXPECT_EQ(Run({u"array A[2]float=(1,2)"_s, u"File_WriteFloat('"_s + path + u"', A)"_s}),
              ErrorAt(1, 170, {path}));
    EXPECT_EQ(Run({u"File_WriteStr('"_s + path + u"', 'text', 0, 'UTF8')"_s}), ErrorAt(0, 170, {path}));
  }
  EXPECT_EQ(QDir(disk.path()).entryList(QDir::AllEntries | QDir::Hidden), before);
  EXPECT_EQ(BytesAt(text), "old text");
}

// A read-only disk: every write fails and changes nothing; a deletion the system refuses is
// reported when the second argument asks for messages, as a missing file is, else ignored.
TEST_F(FilesOnSmallDisk, AReadOnlyDiskChangesNothing) {
  ASSERT_TRUE(disk.MakeReadOnly());
  const QString fresh = disk.file(u"new.bin"_s);
  EXPECT_EQ(Run({u"File_Delete('"_s + text + u"', 1)"_s}), ErrorAt(0, 195));
  EXPECT_EQ(Run({u"File_Delete('"_s + numbers + u"')"_s}), QString());
  // Both text modes, and float writes to an existing or a new file, fail with error 170 naming the
  // path.
  EXPECT_EQ(Run({u"File_WriteStr('"_s + text + u"', 'new')"_s}), ErrorAt(0, 170, {text}));
  EXPECT_EQ(Run({u"File_WriteStr('"_s + text + u"', 'more', 1)"_s}), ErrorAt(0, 170, {text}));
  EXPECT_EQ(Run({u"array A[1]float=(9)"_s, u"File_WriteFloat('"_s + numbers + u"', A)"_s}),
            ErrorAt(1, 170, {numbers}));
  EXPECT_EQ(Run({u"array A[1]float=(9)"_s, u"File_WriteFloat('"_s + fresh + u"', A)"_s}),
            ErrorAt(1, 170, {fresh}));
  EXPECT_EQ(BytesAt(text), "old text");
  EXPECT_EQ(BytesAt(numbers), Doubles({1, 2, 3}));
  EXPECT_FALSE(QFileInfo::exists(fresh));
  EXPECT_EQ(Run({u"File_Delete('"_s + fresh + u"', 1)"_s}), ErrorAt(0, 192));  // missing: reported
}

TEST_F(FilesOnSmallDisk, AFolderWithoutFreeEntriesIsWrittenInPlace) {
  // With no free folder entries no scratch copy can be made, and both writes succeed by changing
  // the files in place.
  disk.UseAllEntries();
  EXPECT_EQ(Run({u"File_WriteStr('"_s + text + u"', 'new')"_s, u"array A[1]float=(9)"_s,
                 u"File_WriteFloat('"_s + numbers + u"', A, 1)"_s}),
            QString());
  EXPECT_EQ(BytesAt(text), "new");
  EXPECT_EQ(BytesAt(numbers), Doubles({1, 9, 3}));
}

// ---- Byte and number files ----------------------------------------------------------------------

TEST_F(FileFunctions, ReadBinaryGivesByteValuesFromTheStart) {
  Put(u"b.bin"_s, "0123ABCD\xFF");
  const QString path = PathOf(u"b.bin"_s);
  // The second argument is a start offset: 5 skips 0123A, giving B, C, D and the byte FF as 66,
  // 67, 68, 255.
  EXPECT_EQ(Run({u"a = File_ReadBinary('b.bin')"_s, u"t = File_ReadBinary('b.bin', 5)"_s}), QString());
  EXPECT_EQ(Floats(u"a"_s), (std::vector<double>{48, 49, 50, 51, 65, 66, 67, 68, 255}));
  EXPECT_EQ(Floats(u"t"_s), (std::vector<double>{66, 67, 68, 255}));
  // Offset 9 equals the 9-byte size and is refused with 183, as is -1, so valid offsets here run
  // from 0 to 8.
  EXPECT_EQ(Run({u"a = File_ReadBinary('b.bin', 9)"_s}), ErrorAt(0, 183, {9, path}));
  EXPECT_EQ(Run({u"a = File_ReadBinary('b.bin', -1)"_s}), ErrorAt(0, 183, {-1, path}));
  EXPECT_EQ(Run({u"a = File_ReadBinary('none.bin')"_s}), ErrorAt(0, 170, {PathOf(u"none.bin"_s)}));
  EXPECT_FALSE(Run({u"a = File_ReadBinary('b.bin', 1.5)"_s}).isEmpty());  // not an integer text
}

TEST_F(FileFunctions, FloatFilesRoundTripWithDimensions) {
  // Trace: A writes 1 to 6, B appends 7 and 8, and C at position 2 overwrites the third and fourth
  // values. m starts at position 2 as two rows of three, so m[2,1] is its fourth value, 6.
  EXPECT_EQ(Run({u"array A[3,2]float=((1,2),(3,4),(5,6))"_s, u"array B[2]float=(7,8)"_s,
                 u"array C[2]float=(111,222)"_s, u"File_WriteFloat('f.bin', A)"_s,
                 u"File_WriteFloat('f.bin', B)"_s, u"File_WriteFloat('f.bin', C, 2)"_s,
                 u"m = File_ReadFloat('f.bin', 2, 2, 3)"_s, u"x = m[2,1]"_s,
                 u"wide = File_ReadFloat('f.bin', 6, 2, 2)"_s}),
            QString());
  EXPECT_EQ(Get(u"f.bin"_s), Doubles({1, 2, 111, 222, 5, 6, 7, 8}));
  EXPECT_EQ(Floats(u"m"_s), (std::vector<double>{111, 222, 5, 6, 7, 8}));
  EXPECT_EQ(ArrayNamed(u"m"_s)->dim[1], 3);
  EXPECT_EQ(Value(u"x"_s), u"6"_s);
  EXPECT_EQ(Floats(u"wide"_s), (std::vector<double>{7, 8, 0, 0}));  // beyond the file: 0

  // Position 0 overwrites the start and keeps the rest; appending replaces an incomplete tail.
  Put(u"tail.bin"_s, Doubles({1, 2}) + "abc");
  EXPECT_EQ(Run({u"array D[1]float=(-1.5)"_s, u"File_WriteFloat('tail.bin', D, 0)"_s,
                 u"File_WriteFloat('tail.bin', D)"_s, u"all = File_ReadFloat('tail.bin')"_s}),
            QString());
  EXPECT_EQ(Get(u"tail.bin"_s), Doubles({-1.5, 2, -1.5}));
  EXPECT_EQ(Floats(u"all"_s), (std::vector<double>{-1.5, 2, -1.5}));
}

TEST_F(FileFunctions, FloatFileErrors) {
  // 23 bytes hold two whole doubles; the 7 left over make no third, so start 2 is refused with
  // 183.
  Put(u"two.bin"_s, Doubles({1, 2}) + "1234567");
  const QString path = PathOf(u"two.bin"_s);
  EXPECT_EQ(Run({u"a = File_ReadFloat('two.bin', 2)"_s}), ErrorAt(0, 183, {2, path}));
  EXPECT_EQ(Run({u"a = File_ReadFloat('none.bin')"_s}), ErrorAt(0, 170, {PathOf(u"none.bin"_s)}));
  // Too many elements is refused before anything is allocated.
  EXPECT_TRUE(Run({u"a = File_ReadFloat('two.bin', 0, 100000, 100000, 100000)"_s})
                  .startsWith(MessageText(146, {u"tARR"_s}).left(20)));

  // Position 3 lies past the two whole values and is refused with 184. String and int arrays are
  // refused with 185 naming the array.
  EXPECT_EQ(Run({u"array A[1]float=(9)"_s, u"File_WriteFloat('two.bin', A, 3)"_s}),
            ErrorAt(1, 184, {3, path}));
  EXPECT_EQ(Run({u"array S[1]string"_s, u"File_WriteFloat('two.bin', S)"_s}),
            ErrorAt(1, 185, {u"S"_s}));
  EXPECT_EQ(Run({u"array I[1]int"_s, u"File_WriteFloat('two.bin', I)"_s}),
            ErrorAt(1, 185, {u"I"_s}));
  EXPECT_EQ(Get(u"two.bin"_s), Doubles({1, 2}) + "1234567");
}

// ---- Deleting and opening -----------------------------------------------------------------------

TEST_F(FileFunctions, DeleteReportsAMissingFileOnlyWhenAsked) {
  Put(u"gone.txt"_s, "x");
  QDir().mkpath(PathOf(u"folder"_s));
  // Deleting an existing file needs no flag; later calls on the gone file stay silent unless the
  // second argument is 1.
  EXPECT_EQ(Run({u"File_Delete('gone.txt', 1)"_s, u"File_Delete('gone.txt')"_s,
                 u"File_Delete('gone.txt', 0)"_s}),
            QString());
  EXPECT_FALSE(QFile::exists(PathOf(u"gone.txt"_s)));
  EXPECT_EQ(Run({u"File_Delete('gone.txt', 1)"_s}), ErrorAt(0, 192));
  EXPECT_EQ(Run({u"File_Delete('folder', 1)"_s}), ErrorAt(0, 192));  // a folder is no file
  EXPECT_TRUE(QFileInfo(PathOf(u"folder"_s)).isDir());
}

TEST_F(FileFunctions, OpenFileReportsMissingFilesAndFolders) {
  // A missing file gives 192; a missing folder in the path, with second argument 1, gives 193.
  EXPECT_EQ(Run({u"ok = OS_OpenFile('absent.pdf')"_s}), ErrorAt(0, 192));
  EXPECT_EQ(Run({u"ok = OS_OpenFile('"_s + PathOf(u"no/dir/a.pdf"_s) + u"', 1)"_s}), ErrorAt(0, 193));
}

// ---- Listing folders and name parts -------------------------------------------------------------

TEST_F(FileFunctions, ScanDirFiltersAndItsResultArray) {
  // Without a pattern every file, hidden ones too, is listed in order ignoring case, and folders
  // are left out. Patterns match without case, and readme.* matches README though it has no dot.
  for (const QString& f : {u"d/b.TXT"_s, u"d/a.txt"_s, u"d/c.dat"_s, u"d/README"_s, u"d/.hidden"_s})
    Put(f, "x");
  QDir().mkpath(PathOf(u"d/sub"_s));
  const QString dir = PathOf(u"d"_s);
  const auto list = [&](const QString& args) {
    EXPECT_EQ(Run({u"L = ScanDir('"_s + dir + u"'"_s + args + u")"_s}), QString());
    return Strings(u"L"_s);
  };
  EXPECT_EQ(list({}), (QStringList{u".hidden"_s, u"a.txt"_s, u"b.TXT"_s, u"c.dat"_s, u"README"_s}));
  EXPECT_EQ(list(u", '*.txt'"_s), (QStringList{u"a.txt"_s, u"b.TXT"_s}));
  EXPECT_EQ(list(u", 'readme.*'"_s), QStringList{u"README"_s});
  // Third argument 1 lists only folders, without . and ..; 2 lists nothing here.
  EXPECT_EQ(list(u", '*.*', 1"_s), QStringList{u"sub"_s});
  EXPECT_EQ(list(u", '*.*', 2"_s), QStringList());
  EXPECT_EQ(list(u", '*.none'"_s), QStringList());
  // An empty listing still gives an array, with count 0.
  EXPECT_EQ(ArrayNamed(u"L"_s)->count, 0);

  // Fourth argument 1 adds a second column with the modification time as yyyy.MM.dd HH:mm:ss.
  const QStringList timed = list(u", 'a.txt', 0, 1"_s);
  EXPECT_EQ(ArrayNamed(u"L"_s)->dim[1], 2);
  EXPECT_EQ(timed, (QStringList{u"a.txt"_s, QFileInfo(PathOf(u"d/a.txt"_s))
                                                .lastModified()
                                                .toString(u"yyyy.MM.dd HH:mm:ss"_s)}));

  // The result keeps its own name and stays after the step.
  EXPECT_EQ(Run({u"ScanDir('"_s + dir + u"')"_s}), QString());
  // Exactly one such array exists, found by its DIR prefix and 18-character length.
  int listings = 0;
  for (const t_arr_specification& a : Engine().Arrays)
    if (a.name.startsWith(u"DIR"_s) && a.name.size() == 18) ++listings;
  EXPECT_EQ(listings, 1);
}

TEST_F(FileFunctions, NamePartsSplitAtEitherSlashAndTheColon) {
  // The extension is taken from the last name part only, so a dot in a folder name gives none, and
  // only the last extension is returned.
  EXPECT_EQ(Eval(u"File_ExtractExt('c.txt')"_s), u".txt"_s);
  EXPECT_EQ(Eval(u"File_ExtractExt('C:\\dir.x\\file')"_s), QString());
  EXPECT_EQ(Eval(u"File_ExtractExt('/home/u.v/a.tar.gz')"_s), u".gz"_s);
  EXPECT_EQ(Eval(u"File_ExtractName('C:\\dir\\file.txt')"_s), u"file.txt"_s);
  EXPECT_EQ(Eval(u"File_ExtractName('C:x.txt')"_s), u"x.txt"_s);
  // Either slash and the drive colon end the path, which keeps its trailing separator; a bare name
  // has no path.
  EXPECT_EQ(Eval(u"File_ExtractPath('C:\\dir\\file.txt')"_s), u"C:\\dir\\"_s);
  EXPECT_EQ(Eval(u"File_ExtractPath('/usr/lib/x')"_s), u"/usr/lib/"_s);
  EXPECT_EQ(Eval(u"File_ExtractPath('plain.txt')"_s), QString());
  EXPECT_EQ(KindOf(u"x"_s), wkString);
}
