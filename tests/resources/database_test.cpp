/*
 * Runs the pack reader and writer on small real files and checks the bytes returned, the files
 * left behind and the exact text of the reports. A pack is a ".db" file of blobs and a ".pl" list:
 * a 32-bit count, then records of label, offset and size. Most tests write both files raw, so they
 * can hold damage the writer would refuse to make, and then open a Database on their common base
 * path. Reports pass through a static sink into one shared vector, which tests clear before the
 * step they judge. Destroying a Database can write the list, so several tests close one in an
 * inner block before looking at the files.
 */
#include "resources/database.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pack_fixture.h"

// Reaches the reader's private lookups.
struct DatabaseInternals {
  // Gives the record's position in the list, or -1 when no label matches.
  static int GetKeyID(Database& db, const char* key) { return db.GetKeyID(key); }
  // True when the first record with this label has size s. The stored size goes to *ss, which is
  // left alone when the label is missing.
  static bool ValidateKey(Database& db, const char* key, unsigned s, unsigned* ss) {
    return db.ValidateKey(key, s, ss);
  }
};

namespace {

// The sink is a plain function without a context argument, so the reports have to live outside the
// fixture.
std::vector<std::string> reports;
void CollectReport(const char* text) { reports.push_back(text); }

class DatabaseTest : public ::testing::Test {
 protected:
  // The sink is in place before the test body opens a pack, so the constructor's reports are
  // caught too.
  void SetUp() override {
    reports.clear();
    Database::SetReportSink(CollectReport);
  }
  // The Databases of a test body are already destroyed here, so whatever their destructors report
  // has still gone to the collector.
  void TearDown() override { Database::SetReportSink(nullptr); }

  // The path has no extension; Database adds ".db" and ".pl" itself.
  std::string Base() const { return scratch.Path("pack"); }
  std::string Db() const { return Base() + ".db"; }
  std::string Pl() const { return Base() + ".pl"; }

  // A pack of the given data bytes and records.
  void MakePack(const std::string& data, int32_t count, const std::vector<RawRecord>& records) {
    // The count is written as given, not taken from the records, so a test can make the two
    // disagree.
    WriteFile(Db(), data);
    WriteFile(Pl(), PointersList(count, records));
  }
  void MakePack(const std::string& data, const std::vector<RawRecord>& records) {
    MakePack(data, static_cast<int32_t>(records.size()), records);
  }

  // rfind with position 0 compares at the start only and does not search further. The empty check
  // comes first because back() on an empty vector is undefined.
  bool LastReportStartsWith(const std::string& prefix) const {
    return !reports.empty() && reports.back().rfind(prefix, 0) == 0;
  }

  // As a fixture member it outlives the Databases of the test body, whose destructors may still
  // write into the folder.
  ScratchDir scratch;
};

TEST_F(DatabaseTest, MissingDataFileCreatesAnEmptyPack) {
  { Database db(Base().c_str()); EXPECT_TRUE(db.Records().empty()); }
  EXPECT_TRUE(ReadFile(Db()).empty());
  // An empty list is still a complete one: the four bytes of a zero count with no records after
  // it.
  EXPECT_EQ(ReadFile(Pl()), std::vector<unsigned char>(4, 0));
  EXPECT_TRUE(reports.empty());
}

// The reader is still alive when the reports are checked, so both come from the constructor, which
// carries on after the first failure.
TEST_F(DatabaseTest, UnwritableFolderReportsCreateThenSynchronize) {
  const std::string base = scratch.Path("no-such-folder/pack");
  Database db(base.c_str());
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0], "[construct] fail to create database (" + base + ".db)");
  EXPECT_EQ(reports[1], "[synchronizing] fail to update pointers list (" + base + ".pl)");
}

TEST_F(DatabaseTest, ReadCopiesTheLabelledBlob) {
  // The four leading dots put the blobs at offsets 4 and 9, so a read that ignored the offset
  // would return dots. Asking for the later blob first shows that each read finds its own place.
  MakePack("....HELLOworld", {{"a_data", 4, 5}, {"b_data", 9, 5}});
  Database db(Base().c_str());
  char buf[5];
  ASSERT_TRUE(db.Read("b_data", 5, buf));
  EXPECT_EQ(std::string(buf, 5), "world");
  ASSERT_TRUE(db.Read("a_data", 5, buf));
  EXPECT_EQ(std::string(buf, 5), "HELLO");
  EXPECT_TRUE(reports.empty());
}

TEST_F(DatabaseTest, ReadChecksRunInOrderAndLeaveTheBufferUntouched) {
  MakePack("0123456789", {{"key", 0, 4}, {"empty", 0, 0}});
  // The two lengths sit on either side of the limit: 260 characters pass the length check and then
  // fail the lookup, while 261 are stopped before it.
  const std::string key260(260, 'k'), key261(261, 'k');
  struct Case {
    const char* what;
    std::string key;
    unsigned size;
    bool null_data;
    bool remove_data_file;
    std::string report;
  } cases[] = {
      {"null buffer", "key", 4, true, false, "[reading] key 'key' pointer is NULL"},
      {"size 0", "key", 0, false, false, "[reading] key 'key' has invalid size (0 bytes)"},
      {"261 chars", key261, 4, false, false, "[reading] key '" + key261 + "' is too long (max 260 chars)"},
      {"260 chars", key260, 4, false, false, "[reading] key '" + key260 + "' doesn't exist in database"},
      {"unknown", "KEY", 4, false, false, "[reading] key 'KEY' doesn't exist in database"},
      {"one short", "key", 3, false, false, "[reading] key 'key' size doesn't match: obj(3 bytes) db(4 bytes)"},
      {"one long", "key", 5, false, false, "[reading] key 'key' size doesn't match: obj(5 bytes) db(4 bytes)"},
      {"stored size 0", "empty", 1, false, false, "[reading] key 'empty' size doesn't match: obj(1 bytes) db(0 bytes)"},
      {"no data file", "key", 4, false, true, "[reading] fail to open database (" + Db() + ")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Database db(Base().c_str());
    // The file must go after the reader is open, since opening without a data file makes a new,
    // empty pack. For the same reason this case stands last: a later one would find the records
    // gone.
    if (c.remove_data_file) std::remove(Db().c_str());
    reports.clear();
    unsigned char buf[8];
    // The fill pattern makes any stray write visible, also beyond the requested size.
    std::memset(buf, 0xAB, sizeof buf);
    EXPECT_FALSE(db.Read(c.key.c_str(), c.size, c.null_data ? nullptr : buf));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], c.report);
    for (unsigned char b : buf) EXPECT_EQ(b, 0xAB);
  }
}

TEST_F(DatabaseTest, DuplicateLabelsUseTheFirstRecordEverywhere) {
  // The second record would fit a request for 6 bytes, but the search ends at the first matching
  // label and does not go on to look for a fitting size.
  MakePack("AAAABBBBBB", {{"dup", 0, 4}, {"dup", 4, 6}});
  Database db(Base().c_str());
  EXPECT_EQ(DatabaseInternals::GetKeyID(db, "dup"), 0);
  unsigned stored = 99;
  EXPECT_TRUE(DatabaseInternals::ValidateKey(db, "dup", 4, &stored));
  EXPECT_EQ(stored, 4u);
  EXPECT_FALSE(DatabaseInternals::ValidateKey(db, "dup", 6, &stored));
  char buf[6];
  EXPECT_FALSE(db.Read("dup", 6, buf));
  ASSERT_TRUE(db.Read("dup", 4, buf));
  EXPECT_EQ(std::string(buf, 4), "AAAA");
}

TEST_F(DatabaseTest, LabelsAreCaseSensitiveAndIgnoreBytesAfterTheTerminator) {
  // The first label is followed by leftover bytes inside its fixed field, so a comparison of the
  // whole field would miss it.
  MakePack("xy", {{"Data/a.png_info", 0, 1, "garbage"}, {"data/a.png_info", 1, 1}});
  Database db(Base().c_str());
  EXPECT_EQ(DatabaseInternals::GetKeyID(db, "Data/a.png_info"), 0);
  EXPECT_EQ(DatabaseInternals::GetKeyID(db, "data/a.png_info"), 1);
  EXPECT_EQ(DatabaseInternals::GetKeyID(db, "DATA/A.PNG_INFO"), -1);
  unsigned untouched = 7;
  EXPECT_FALSE(DatabaseInternals::ValidateKey(db, "missing", 1, &untouched));
  EXPECT_EQ(untouched, 7u);
}

TEST_F(DatabaseTest, ZeroOrNegativeCountGivesNoRecordsWithoutReport) {
  // The last value is the smallest 32-bit integer, written as a subtraction because 2147483648
  // does not fit an int. A record does follow the count, so the empty result is due to the count
  // alone.
  for (int32_t count : {0, -1, -2147483647 - 1}) {
    MakePack("abcd", count, {{"key", 0, 4}});
    reports.clear();
    Database db(Base().c_str());
    EXPECT_TRUE(db.Records().empty()) << count;
    EXPECT_TRUE(reports.empty()) << count;
  }
}

TEST_F(DatabaseTest, DamagedPointersListsLoadAsNoRecords) {
  struct Case {
    const char* what;
    std::vector<unsigned char> list;
    std::string report;
  };
  // One byte short, the second record is no longer whole. The list is then dropped altogether,
  // including the intact first record.
  std::vector<unsigned char> truncated = PointersList(2, {{"a", 0, 1}, {"b", 1, 1}});
  truncated.resize(truncated.size() - 1);
  std::vector<unsigned char> unterminated = PointersList(1, {{"a", 0, 1}});
  // The label field starts after the 4-byte count and is 260 bytes long, so this overwrites every
  // byte that could end the string.
  std::memset(unterminated.data() + 4, 'x', 260);
  const Case cases[] = {
      {"shorter than count", truncated, "announces 2 records but holds 1"},
      {"huge count", PointersList(0x7FFFFFFF, {{"a", 0, 1}}), "announces 2147483647 records but holds 1"},
      {"unterminated label", unterminated, "record 0 has a label without terminator"},
      {"no count", {1, 0}, "it has no record count"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(Db(), std::string("ab"));
    WriteFile(Pl(), c.list);
    reports.clear();
    Database db(Base().c_str());
    EXPECT_TRUE(db.Records().empty());
    // Damage gives two reports, first the particular reason and then the general failure to open
    // the list.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].rfind("[construct] pointers list (" + Pl() + ") is damaged: ", 0), 0u) << reports[0];
    EXPECT_NE(reports[0].find(c.report), std::string::npos) << reports[0];
    EXPECT_EQ(reports[1], "[construct] fail to open pointers list (" + Pl() + ")");
  }
}

// A missing list is an error when the data file exists, unlike a missing data file, which starts a
// new pack without any report.
TEST_F(DatabaseTest, MissingPointersListWithDataFileGivesNoRecords) {
  WriteFile(Db(), std::string("abc"));
  Database db(Base().c_str());
  EXPECT_TRUE(db.Records().empty());
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], "[construct] fail to open pointers list (" + Pl() + ")");
  char c;
  EXPECT_FALSE(db.Read("x", 1, &c));
}

// A pack in a folder as long as the system allows (on Windows a file's
// whole path of 259 characters; a thousand characters elsewhere): its files
// are made and found under their whole names, and a report names the whole
// path.
TEST_F(DatabaseTest, APackInAFolderAsLongAsTheSystemAllowsKeepsItsWholeNames) {
#if defined(_WIN32)
  // "\pack.db" takes 8 characters, which leaves 251 for the folder.
  const size_t folder_length = 259 - std::string("\\pack.db").size();
#else
  const size_t folder_length = 1000;
#endif
  std::filesystem::path folder = scratch.path();
  // Each step adds a separator and a name of up to 250 characters, since file systems commonly
  // limit a single name to about 255. From a scratch path of 40 characters to 1000, the lengths
  // run 291, 542, 793 and, with a last name of 206, 1000.
  for (char c = 'a'; folder.string().size() + 1 < folder_length; ++c)
    folder /= std::string(std::min<size_t>(250, folder_length - folder.string().size() - 1), c);
  // The loop stops one short if only a single character is left, as a separator needs a name after
  // it.
  ASSERT_EQ(folder.string().size(), folder_length);
  std::filesystem::create_directories(folder);
  const std::string base = (folder / "pack").string();
  {
    Database db(base.c_str());
    ASSERT_TRUE(db.Write("Data/x.png", 3, "abc"));
  }
  EXPECT_TRUE(Database::FileExist((base + ".db").c_str()));
  // Exactly the ".db" and ".pl" files may exist; a name cut short somewhere would leave a further
  // file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 2);
  Database db(base.c_str());
  char blob[3] = {};
  ASSERT_TRUE(db.Read("Data/x.png", 3, blob));
  EXPECT_EQ(std::string(blob, 3), "abc");
  // With only the list gone, the next reader must report it, which shows whether the long path
  // comes through uncut.
  std::filesystem::remove(base + ".pl");
  Database damaged(base.c_str());
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back(), "[construct] fail to open pointers list (" + base + ".pl)");
}

TEST_F(DatabaseTest, BlobsOutsideTheDataFileAreRefused) {
  // The first record ends at 8 + 3 = 11 in a file of 10 bytes. Both reads ask for the stored size,
  // so they get past the size check and reach the range checks.
  MakePack("0123456789", {{"past_end", 8, 3}, {"negative", -4, 2}});
  Database db(Base().c_str());
  unsigned char buf[4];
  std::memset(buf, 0xCD, sizeof buf);
  EXPECT_FALSE(db.Read("past_end", 3, buf));
  EXPECT_TRUE(LastReportStartsWith("[reading] key 'past_end' runs past the end of the database"));
  EXPECT_FALSE(db.Read("negative", 2, buf));
  EXPECT_TRUE(LastReportStartsWith("[reading] key 'negative' has a negative offset (-4)"));
  for (unsigned char b : buf) EXPECT_EQ(b, 0xCD);
}

// Held in memory after one whole read, the pack answers every read as the
// file does, refuses the same records, and lets go when it is written.
TEST_F(DatabaseTest, HeldDataAnswersLikeTheFileAndIsReleasedByAWrite) {
  // The data is 14 bytes long, so "past_end" at 12 + 3 = 15 runs over by one.
  MakePack("....HELLOworld", {{"a_data", 4, 5}, {"b_data", 9, 5}, {"past_end", 12, 3}, {"negative", -4, 2}});
  Database db(Base().c_str());
  char buf[5];
  EXPECT_EQ(db.View("a_data", 5), nullptr) << "nothing is held yet";
  ASSERT_TRUE(db.HoldData());
  std::remove(Db().c_str());  // from now on only the held bytes can answer
  ASSERT_TRUE(db.Read("b_data", 5, buf));
  EXPECT_EQ(std::string(buf, 5), "world");
  const char* view = static_cast<const char*>(db.View("a_data", 5));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(std::string(view, 5), "HELLO");
  reports.clear();
  EXPECT_EQ(db.View("a_data", 4), nullptr);
  EXPECT_TRUE(LastReportStartsWith("[reading] key 'a_data' size doesn't match"));
  EXPECT_FALSE(db.Read("past_end", 3, buf));
  EXPECT_TRUE(LastReportStartsWith("[reading] key 'past_end' runs past the end of the database"));
  EXPECT_EQ(db.View("negative", 2), nullptr);
  EXPECT_TRUE(LastReportStartsWith("[reading] key 'negative' has a negative offset (-4)"));
  Database copy(db);
  EXPECT_FALSE(copy.HoldsData()) << "a copy reads its own file";
  EXPECT_TRUE(db.Write("c_data", 3, "new"));
  // An append leaves the held bytes behind the file, so they are dropped, and the read of "c_data"
  // below has to come from the file.
  EXPECT_FALSE(db.HoldsData());
  ASSERT_TRUE(db.Read("c_data", 3, buf));
  EXPECT_EQ(std::string(buf, 3), "new");
}

// Held as the caller's bytes (the mapped data file), the pack answers from
// them without a copy and refuses a record beyond them; nothing is held for
// no bytes.
TEST_F(DatabaseTest, HeldBytesOfTheCallerAnswerInPlace) {
  MakePack("....HELLOworld", {{"a_data", 4, 5}, {"b_data", 9, 5}});
  Database db(Base().c_str());
  EXPECT_FALSE(db.HoldData(nullptr, 0));
  EXPECT_FALSE(db.HoldsData());
  // With 12 bytes held, "b_data" at 9 + 5 = 14 no longer fits, though it does in the file.
  const std::string bytes = "....HELLOwor";  // shorter than the file
  ASSERT_TRUE(db.HoldData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
  // Equal addresses prove that the view points into the caller's bytes and not into a copy.
  EXPECT_EQ(db.View("a_data", 5), bytes.data() + 4);
  char buf[5] = {};
  reports.clear();
  EXPECT_FALSE(db.Read("b_data", 5, buf));
  EXPECT_TRUE(LastReportStartsWith("[reading] key 'b_data' runs past the end of the database"));
  // The reader points into bytes, which is destroyed before db because it was declared later, so
  // the hold must end while the string still exists.
  db.ReleaseData();
  ASSERT_TRUE(db.Read("b_data", 5, buf));  // from the file again
  EXPECT_EQ(std::string(buf, 5), "world");
}

TEST_F(DatabaseTest, DestructorWithAutosyncOffRewritesTheListByteForByte) {
  // Unsorted labels, a duplicate and bytes after a terminator: a rewrite that sorted, merged or
  // tidied the records would change the file.
  const std::vector<unsigned char> original =
      PointersList(3, {{"z", 2, 1, "tail bytes"}, {"a", 0, 2}, {"z", 0, 1}});
  WriteFile(Db(), std::string("abc"));
  WriteFile(Pl(), original);
  {
    Database db(Base().c_str());
    // The list on disk is spoiled after loading, so the original can return only from the reader's
    // memory.
    WriteFile(Pl(), std::string("overwritten"));
    db.SetAutosync(false);
  }
  EXPECT_EQ(ReadFile(Pl()), original);
}

TEST_F(DatabaseTest, AssignmentCopiesAndTheTemporaryWritesNothing) {
  MakePack("abcd", {{"k", 0, 4}});
  Database target;
  {
    Database temporary(Base().c_str());
    target = temporary;
    // Removed while the temporary still lives, the list would reappear if its destructor wrote it.
    std::remove(Pl().c_str());
  }
  EXPECT_FALSE(Database::FileExist(Pl().c_str()));
  char buf[4];
  ASSERT_TRUE(target.Read("k", 4, buf));
  EXPECT_EQ(std::string(buf, 4), "abcd");
}

TEST_F(DatabaseTest, DefaultReaderHasNothingAndOpensNothing) {
  Database db;
  EXPECT_TRUE(db.Records().empty());
  // The empty label would match a blank record if a default reader started with one.
  EXPECT_FALSE(db.IsKey(""));
  char c;
  EXPECT_FALSE(db.Read("x", 1, &c));
}

TEST_F(DatabaseTest, WriteAppendsAddsAndReplacesRecords) {
  {
    Database db(Base().c_str());
    ASSERT_TRUE(db.Write("one", 3, "AAA"));
    ASSERT_TRUE(db.Write("two", 2, "BB"));
    ASSERT_TRUE(db.Write("one", 4, "CCCC"));  // replaces, keeps list position
  }
  Database db(Base().c_str());
  ASSERT_EQ(db.Records().size(), 2u);
  EXPECT_STREQ(db.Records()[0].label, "one");
  // Blobs are appended: AAA at 0, BB at 3, CCCC at 5. The replaced AAA stays in the data file,
  // hence 3 + 2 + 4 = 9 bytes below.
  EXPECT_EQ(db.Records()[0].adress, 5);
  EXPECT_EQ(db.Records()[0].size, 4u);
  char buf[4];
  EXPECT_FALSE(db.Read("one", 3, buf));
  ASSERT_TRUE(db.Read("one", 4, buf));
  EXPECT_EQ(std::string(buf, 4), "CCCC");
  EXPECT_EQ(ReadFile(Db()).size(), 9u);
}

TEST_F(DatabaseTest, WriteWithAutosyncOffDefersTheListToTheDestructor) {
  {
    Database db(Base().c_str());
    db.SetAutosync(false);
    ASSERT_TRUE(db.Write("k", 1, "x"));
    // The list on disk still has the zero count from when the pack was created.
    EXPECT_EQ(ReadFile(Pl()), std::vector<unsigned char>(4, 0));
  }
  Database db(Base().c_str());
  EXPECT_TRUE(db.IsKey("k"));
}

TEST_F(DatabaseTest, WriteRefusesBadArguments) {
  Database db(Base().c_str());
  // 259 characters and a terminator just fill the 260-byte label field. One more would leave no
  // terminator, and a list with such a label is refused as damaged when loaded.
  const std::string too_long(260, 'l'), longest(259, 'l');
  EXPECT_FALSE(db.Write("k", 0, "x"));
  EXPECT_FALSE(db.Write("k", 1, nullptr));
  EXPECT_FALSE(db.Write("", 1, "x"));
  EXPECT_FALSE(db.Write(too_long.c_str(), 1, "x"));
  // A refused write must not leave a record behind, not even one without data.
  EXPECT_TRUE(db.Records().empty());
  EXPECT_TRUE(db.Write(longest.c_str(), 1, "x"));
}

TEST_F(DatabaseTest, ResetEmptiesThePack) {
  Database db(Base().c_str());
  ASSERT_TRUE(db.Write("k", 3, "abc"));
  // The reader stays open during the checks, so both files are emptied by the call itself and not
  // by the destructor.
  ASSERT_TRUE(db.Reset());
  EXPECT_TRUE(db.Records().empty());
  EXPECT_TRUE(ReadFile(Db()).empty());
  EXPECT_EQ(ReadFile(Pl()), std::vector<unsigned char>(4, 0));
}

}  // namespace
