// Tests of the document store's C interface.
#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/docstore/TREEDOC.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;
using pile::test::ReadFile;
using pile::test::TempBase;
using pile::test::WriteFile;

namespace {

// Returns the path by value, so P(x).c_str() points into a temporary that lives only to the end of
// the full expression. That is long enough for one call into the store; a pointer kept past it
// would dangle.
std::string P(const fs::path& p) { return p.string(); }

// Closes the document at the end of a test.
struct DocGuard {
  // Fixed at construction. Tests that call Reopen hold a plain TD_HANDLE instead, because Reopen
  // gives the document a new number and a guard would still close the old one.
  TD_HANDLE h;
  explicit DocGuard(TD_HANDLE doc) : h(doc) {}
  // The result is dropped on purpose to the tests' benefit: closing a document that is closed
  // already just returns 0, so a guard ends quietly even then.
  ~DocGuard() { TREEDOC_CloseDoc(h); }
  // Lets a guard stand wherever the C functions take a document handle. Macros that compare two
  // values are given doc.h in places, to work on the plain number.
  operator TD_HANDLE() const { return h; }
};

// Saves, closes and opens the document again under its own name, so that the caller's next reads
// come from the file and not from memory. The new handle is written back through the reference and
// the new root returned. Handles taken earlier, to elements as well as attributes, are dead
// afterwards and must be looked up anew.
TD_HANDLE Reopen(TD_HANDLE& doc) {
  // Copied into a string before the close, since the name is needed once more when the document it
  // belongs to is gone.
  const std::string name = TREEDOC_GetCompleteFileName(doc);
  // EXPECT and not ASSERT: googletest's ASSERT macros return without a value and so cannot be used
  // in a function that returns a handle.
  EXPECT_EQ(TREEDOC_SaveDoc(doc), 1);
  TREEDOC_CloseDoc(doc);
  doc = TREEDOC_OpenDoc(name.c_str());
  EXPECT_NE(doc, 0u);
  return TREEDOC_GetRootElement(doc);
}

// Follows the attribute handles until the store returns 0 and copies each name, so the result can
// still be compared after a later call or a Reopen. An element without attributes gives an empty
// list.
std::vector<std::string> AttrNames(TD_HANDLE element) {
  std::vector<std::string> names;
  for (TD_HANDLE a = TREEDOC_GetFirstAttrHandle(element); a; a = TREEDOC_GetNextAttrHandle(a))
    names.push_back(TREEDOC_GetAttrNameByHandle(a));
  return names;
}

// Packs the 16 raw bytes into a string of fixed length, so that == compares all of them and a zero
// byte does not cut the comparison short. A refused handle shows up as 16 zero bytes.
std::string Fp(TD_HANDLE element) {
  unsigned char out[16];
  TREEDOC_GetFingerPrint(element, out);
  return std::string(reinterpret_cast<char*>(out), 16);
}

// Gives the bit pattern of a double. Comparing these tells -0.0 from 0.0, which == on the doubles
// would call equal, and shows a difference in the last bit.
uint64_t Bits(double d) {
  uint64_t u;
  std::memcpy(&u, &d, 8);
  return u;
}

}  // namespace

TEST(DocStore, CreateSaveOpenRoundTrip) {
  const fs::path file = TempBase() / "pos" / "a.kvx";
  // The folder must be there before the first save: the store does not make it, and a save into a
  // folder that does not exist returns 0.
  fs::create_directories(file.parent_path());
  TD_HANDLE doc = TREEDOC_CreateDoc(P(file).c_str());
  ASSERT_NE(doc, 0u);
  TD_HANDLE root = TREEDOC_GetRootElement(doc);
  ASSERT_NE(root, 0u);
  EXPECT_STREQ(TREEDOC_GetElementName(root), "root");
  EXPECT_EQ(TREEDOC_GetCompleteFileName(doc), P(file));

  TD_HANDLE input = TREEDOC_AddChildElement(root, "input");
  TD_HANDLE geom = TREEDOC_AddChildElement(input, "geom");
  EXPECT_EQ(TREEDOC_SetInt(geom, "n", -17), 1);
  // 2^40 is 1099511627776, far beyond a 32-bit int, so a value narrowed anywhere on the way to the
  // file and back would show.
  EXPECT_EQ(TREEDOC_SetInt64(geom, "value", int64_t{1} << 40), 1);
  EXPECT_EQ(TREEDOC_SetDouble(geom, "einbindetiefe", 2.5), 1);
  // The text holds what an XML attribute cannot carry as it is. Besides the markup characters, a
  // raw tab, line feed or carriage return in an attribute would be turned into a space by XML's
  // normalization on reading, so these come back only if they are written escaped.
  EXPECT_EQ(TREEDOC_SetString(geom, "desc", "Gesamtlänge N/mm² & <Bemaßung> \"x\" 'y'\ttab\nline\r"), 1);
  TD_HANDLE exp = TREEDOC_AddChildElement(geom, "einbindetiefe");  // a child may share an attribute's name
  EXPECT_EQ(TREEDOC_SetString(exp, "exp", "2*h1e-5"), 1);
  EXPECT_FALSE(fs::exists(file));  // nothing is written before a save

  root = Reopen(doc);
  // Reopen ended the handles from above, so the element is found again by walking down from the
  // new root.
  geom = TREEDOC_FindFirstChild(TREEDOC_FindFirstChild(root, "input"), "geom");
  ASSERT_NE(geom, 0u);
  EXPECT_EQ(TREEDOC_GetInt(geom, "n"), -17);
  EXPECT_EQ(TREEDOC_GetInt64(geom, "value"), int64_t{1} << 40);
  EXPECT_EQ(TREEDOC_GetDouble(geom, "einbindetiefe"), 2.5);
  EXPECT_STREQ(TREEDOC_GetString(geom, "desc"), "Gesamtlänge N/mm² & <Bemaßung> \"x\" 'y'\ttab\nline\r");
  // "einbindetiefe" is both an attribute and a child of this element. The attribute reader gave
  // 2.5 and the child search gives the element, so the two kinds of name do not get in each
  // other's way.
  EXPECT_STREQ(TREEDOC_GetString(TREEDOC_FindFirstChild(geom, "einbindetiefe"), "exp"), "2*h1e-5");
  EXPECT_EQ(TREEDOC_CloseDoc(doc), 1);
}

// Text written for a double must hold enough digits to give the same 64 bits back. The comparison
// goes through Bits, because == would let a lost sign of zero pass.
TEST(DocStore, DoublesReadBackBitForBit) {
  // Chosen for the edges of the format: values without a finite binary form, both zeros, the
  // smallest subnormal 5e-324, another subnormal, the smallest normal and largest finite value,
  // and both infinities.
  const std::vector<double> values = {0.1,      1.0 / 3.0, -0.0,     5e-324,   -1.5e-310, DBL_MIN, DBL_MAX,
                                      1e300,    -1e-300,   1e22,     123456.789, 0.0,     HUGE_VAL, -HUGE_VAL,
                                      -2.5e-8,  1.00};
  TD_HANDLE doc = TREEDOC_CreateDoc(P(TempBase() / "d.kvx").c_str());
  TD_HANDLE root = TREEDOC_GetRootElement(doc);
  // The index gets the letter v in front, v0 to v15, because a name that begins with a digit is
  // refused by the store.
  for (size_t i = 0; i < values.size(); ++i)
    TREEDOC_SetDouble(root, ("v" + std::to_string(i)).c_str(), values[i]);
  // Kept out of the list because a NaN's bits need not survive a trip through text; below only
  // isnan is asked of it.
  TREEDOC_SetDouble(root, "nan", std::nan(""));
  // The first pass reads what was just set in memory, the second reads what the save wrote and the
  // open parsed.
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < values.size(); ++i)
      EXPECT_EQ(Bits(TREEDOC_GetDouble(root, ("v" + std::to_string(i)).c_str())), Bits(values[i]))
          << "value " << values[i] << " pass " << pass;
    EXPECT_TRUE(std::isnan(TREEDOC_GetDouble(root, "nan")));
    // Runs after the second pass too, which leaves doc a valid handle for the close below.
    root = Reopen(doc);
  }
  TREEDOC_CloseDoc(doc);
}

TEST(DocStore, IntegersRoundTripAndSaturate) {
  // An empty name gives a document without a file. It lives in memory only and can be used for
  // everything but a plain save.
  DocGuard doc(TREEDOC_CreateDoc(""));
  TD_HANDLE root = TREEDOC_GetRootElement(doc);
  TREEDOC_SetInt(root, "min", INT_MIN);
  TREEDOC_SetInt(root, "max", INT_MAX);
  TREEDOC_SetInt64(root, "min64", INT64_MIN);
  TREEDOC_SetInt64(root, "max64", INT64_MAX);
  // 5000000000 lies above INT_MAX, 2147483647, but well within 64 bits. It serves both the
  // saturating int read and the text read below.
  TREEDOC_SetInt64(root, "big", int64_t{5000000000});
  EXPECT_EQ(TREEDOC_GetInt(root, "min"), INT_MIN);
  EXPECT_EQ(TREEDOC_GetInt(root, "max"), INT_MAX);
  EXPECT_EQ(TREEDOC_GetInt64(root, "min64"), INT64_MIN);
  EXPECT_EQ(TREEDOC_GetInt64(root, "max64"), INT64_MAX);
  EXPECT_EQ(TREEDOC_GetInt(root, "big"), INT_MAX);  // beyond int: saturates
  EXPECT_EQ(TREEDOC_GetInt(root, "min64"), INT_MIN);
  // A number set as an integer reads as its plain decimal digits, without exponent or grouping.
  EXPECT_STREQ(TREEDOC_GetString(root, "big"), "5000000000");
}

// The plain readers are lenient: they take the number at the front of the text and ignore what
// follows, so "12abc" is 12; they cut a fraction toward zero, so "-2.7" is -2; they stop at the
// ends of the type's range; and text without a number is 0. The checked readers in the next test
// refuse much of this.
TEST(DocStore, ReadingConvertsText) {
  struct Case {
    const char* text;
    int asInt;
    int64_t asInt64;
    double asDouble;
  };
  // "123456789012345678.9" shows that the 64-bit reader does not go through a double. Doubles of
  // that size are 16 apart, so the nearest one is 123456789012345680, while the expected result
  // ends in 678. "1e3" read as 1000 shows in turn that an exponent counts for integers too.
  const Case cases[] = {
      {"1.00", 1, 1, 1.0},
      {"2.7", 2, 2, 2.7},
      {"-2.7", -2, -2, -2.7},
      {"1e3", 1000, 1000, 1000.0},
      {" 42", 42, 42, 42.0},
      {"+7", 7, 7, 7.0},
      {"12abc", 12, 12, 12.0},
      {"abc", 0, 0, 0.0},
      {"", 0, 0, 0.0},
      {".5", 0, 0, 0.5},
      {"1e20", INT_MAX, INT64_MAX, 1e20},
      {"-1e20", INT_MIN, INT64_MIN, -1e20},
      {"99999999999999999999", INT_MAX, INT64_MAX, 1e20},
      {"123456789012345678.9", INT_MAX, 123456789012345678, 123456789012345678.9},
      {"1e400", INT_MAX, INT64_MAX, HUGE_VAL},
      {"1e-400", 0, 0, 0.0},
      {"inf", INT_MAX, INT64_MAX, HUGE_VAL},
  };
  DocGuard doc(TREEDOC_CreateDoc(""));
  TD_HANDLE root = TREEDOC_GetRootElement(doc);
  // One attribute is overwritten for every row, so a converted value kept from the row before
  // would be caught as well.
  for (const Case& c : cases) {
    TREEDOC_SetString(root, "x", c.text);
    EXPECT_EQ(TREEDOC_GetInt(root, "x"), c.asInt) << c.text;
    EXPECT_EQ(TREEDOC_GetInt64(root, "x"), c.asInt64) << c.text;
    EXPECT_EQ(TREEDOC_GetDouble(root, "x"), c.asDouble) << c.text;
  }
  // Apart from the table, since NaN is unequal to itself and would fail the EXPECT_EQ on the
  // double.
  TREEDOC_SetString(root, "x", "nan");
  EXPECT_EQ(TREEDOC_GetInt(root, "x"), 0);
  EXPECT_TRUE(std::isnan(TREEDOC_GetDouble(root, "x")));
  // A double attribute read as int truncates; "version" written as text reads as a double.
  TREEDOC_SetDouble(root, "d", -3.99);
  EXPECT_EQ(TREEDOC_GetInt(root, "d"), -3);
  TREEDOC_SetString(root, "version", "1.00");
  EXPECT_EQ(TREEDOC_GetDouble(root, "version"), 1.0);
  TREEDOC_SetInt(root, "i", 3);
  EXPECT_STREQ(TREEDOC_GetString(root, "i"), "3");
}

// The checked readers take a field's text only where it is one number of
// the field's kind, whole; anything else is told, and the value left alone.
// An int is a number that is exactly an integer of the range, as other
// programs may write it ("1.00", "1e3", "-0"); a fraction never.
TEST(DocStore, CheckedReadersTakeOnlyWholeNumbers) {
  struct Case {
    const char* text;
    int intRead;  // 1 read, -1 refused
    // The value expected in the variable after the call. In a refused row this is 0, the value it
    // had before, and so means "not touched" rather than "read as 0".
    int asInt;
    int doubleRead;
    double asDouble;
  };
  // The int column is decided on the number as written. "1e-400" underflows to 0.0 as a double,
  // yet is no integer and is refused as an int. "2147483648" is one above INT_MAX and is refused,
  // where the plain reader would saturate, while "-2147483648.0" is exactly INT_MIN and is taken.
  // "1,5" with a decimal comma is refused by both.
  const Case cases[] = {
      {"42", 1, 42, 1, 42.0},          {" +7 ", 1, 7, 1, 7.0},        {"-3", 1, -3, 1, -3.0},
      {"1.00", 1, 1, 1, 1.0},          {"0.9", -1, 0, 1, 0.9},        {"1e3", 1, 1000, 1, 1000.0},
      {"-0", 1, 0, 1, -0.0},           {"1e0", 1, 1, 1, 1.0},         {"-2147483648.0", 1, INT_MIN, 1, -2147483648.0},
      {"2147483647.5", -1, 0, 1, 2147483647.5},                       {"2147483648.0", -1, 0, 1, 2147483648.0},
      {"1e-320", -1, 0, 1, 1e-320},    {"1.", 1, 1, 1, 1.0},
      {"12abc", -1, 0, -1, 0.0},       {"abc", -1, 0, -1, 0.0},       {"", -1, 0, -1, 0.0},
      {"1,5", -1, 0, -1, 0.0},         {"2147483648", -1, 0, 1, 2147483648.0},
      {"1e400", -1, 0, 1, HUGE_VAL},   {"1e-400", -1, 0, 1, 0.0},     {"inf", -1, 0, 1, HUGE_VAL},
  };
  DocGuard doc(TREEDOC_CreateDoc(""));
  TD_HANDLE root = TREEDOC_GetRootElement(doc);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TREEDOC_SetString(root, "x", c.text);
    // Both variables start afresh in each row, so that a refused read can be seen to leave them at
    // 0.
    int i = 0;
    double d = 0.0;
    EXPECT_EQ(TREEDOC_GetIntChecked(root, "x", &i), c.intRead);
    EXPECT_EQ(i, c.asInt);
    EXPECT_EQ(TREEDOC_GetDoubleChecked(root, "x", &d), c.doubleRead);
    // == holds between 0.0 and -0.0, so the row "-0" checks the value here but not its sign.
    EXPECT_EQ(d, c.asDouble);
  }
  TREEDOC_SetString(root, "x", "nan");
  double d = 0.0;
  EXPECT_EQ(TREEDOC_GetDoubleChecked(root, "x", &d), 1);
  EXPECT_TRUE(std::isnan(d));
  // Starts at 5 because 0 would also be left by a reader that wrote a default on refusal.
  int i = 5;
  EXPECT_EQ(TREEDOC_GetIntChecked(root, "x", &i), -1);
  EXPECT_EQ(i, 5);
  // The third result: 0 means that there is no such attribute, -1 that there is one whose text
  // does not fit, 1 that it was read. The variable changes only with 1.
  EXPECT_EQ(TREEDOC_GetIntChecked(root, "missing", &i), 0);
  EXPECT_EQ(i, 5);
}

TEST(DocStore, MissingValuesAndDefaults) {
  DocGuard doc(TREEDOC_CreateDoc(""));
  TD_HANDLE root = TREEDOC_GetRootElement(doc);
  EXPECT_EQ(TREEDOC_GetInt(root, "none"), 0);
  EXPECT_EQ(TREEDOC_GetInt64(root, "none"), 0);
  EXPECT_EQ(TREEDOC_GetDouble(root, "none"), 0.0);
  // Callers may use the text without a null check: an attribute that is not there reads as "", not
  // as a null pointer.
  ASSERT_NE(TREEDOC_GetString(root, "none"), nullptr);
  EXPECT_STREQ(TREEDOC_GetString(root, "none"), "");
  EXPECT_EQ(TREEDOC_HasAttr(root, "none"), 0);
  EXPECT_EQ(TREEDOC_GetIntWithDefault(root, "none", -999999, 1), -999999);
  EXPECT_EQ(TREEDOC_GetDoubleWithDefault(root, "none", -99382822.0, 1), -99382822.0);
  // A stored zero is a value like another. The default is for an attribute that is absent, not for
  // one that reads as 0, which the next two lines check for both number types.
  TREEDOC_SetDouble(root, "there", 0.0);
  EXPECT_EQ(TREEDOC_GetDoubleWithDefault(root, "there", -882734.42, 0), 0.0);
  EXPECT_EQ(TREEDOC_GetIntWithDefault(root, "there", 5, 0), 0);
  // Null names and handle 0 are tolerated everywhere.
  EXPECT_EQ(TREEDOC_GetInt(root, nullptr), 0);
  EXPECT_STREQ(TREEDOC_GetString(0, "x"), "");
  EXPECT_EQ(TREEDOC_GetDoubleWithDefault(0, "x", 7.5, 1), 7.5);
  // A null text is accepted and stored as an empty one; it neither fails nor removes the
  // attribute.
  EXPECT_EQ(TREEDOC_SetString(root, "s", nullptr), 1);
  EXPECT_STREQ(TREEDOC_GetString(root, "s"), "");
  EXPECT_EQ(TREEDOC_GetRootElement(0), 0u);
  EXPECT_STREQ(TREEDOC_GetCompleteFileName(doc), "");
}

// Two siblings named "profil" stand around one named "other". The walk by name goes from the first
// to the third element, the plain walk visits all three in the order they were added, and both end
// with 0.
TEST(DocStore, ChildrenWalkInDocumentOrder) {
  DocGuard doc(TREEDOC_CreateDoc(""));
  TD_HANDLE root = TREEDOC_GetRootElement(doc);
  TD_HANDLE a1 = TREEDOC_AddChildElement(root, "profil");
  TD_HANDLE b = TREEDOC_AddChildElement(root, "other");
  TD_HANDLE a2 = TREEDOC_AddChildElement(root, "profil");  // a second one of the same name
  ASSERT_TRUE(a1 && b && a2 && a1 != a2);
  EXPECT_EQ(TREEDOC_FindFirstChild(root, "profil"), a1);
  // The search starts behind the element given and looks only at its later siblings, so a loop
  // passes on each element it found to get the next.
  EXPECT_EQ(TREEDOC_FindNextChild(a1, "profil"), a2);
  EXPECT_EQ(TREEDOC_FindNextChild(a2, "profil"), 0u);
  EXPECT_EQ(TREEDOC_FindFirstChild(root, "nothing"), 0u);
  EXPECT_EQ(TREEDOC_GetFirstChild(root), a1);
  EXPECT_EQ(TREEDOC_GetNextChild(a1), b);
  EXPECT_EQ(TREEDOC_GetNextChild(b), a2);
  EXPECT_EQ(TREEDOC_GetNextChild(a2), 0u);
  EXPECT_EQ(TREEDOC_GetFirstChild(a1), 0u);
  EXPECT_EQ(TREEDOC_GetParentElement(a2), root);
  EXPECT_EQ(TREEDOC_GetParentElement(root), 0u);
  EXPECT_EQ(TREEDOC_GetDocument(a2), doc.h);
  // The root has no parent and no siblings, so a walk that is started on it by mistake ends at
  // once.
  EXPECT_EQ(TREEDOC_GetNextChild(root), 0u);
  // One handle per element, however often it is looked up.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(TREEDOC_GetRootElement(doc), root);
}

TEST(DocStore, FindChildWithAttrComparesText) {
  DocGuard doc(TREEDOC_CreateDoc(""));
  TD_HANDLE root = TREEDOC_GetRootElement(doc);
  std::vector<TD_HANDLE> p;
  for (int i = 0; i < 4; ++i) {
    p.push_back(TREEDOC_AddChildElement(root, "param"));
    // Gives the four elements the values 4, 3, 4, 3, so "3" stands at p[1] and p[3] and the
    // searches below must step over p[2].
    TREEDOC_SetInt(p.back(), "num", i % 2 ? 3 : 4);
  }
  TREEDOC_SetDouble(TREEDOC_AddChildElement(root, "x"), "num", 3.0);  // reads "3" too, any element name
  TREEDOC_AddChildElement(root, "param");                              // without the attribute
  EXPECT_EQ(TREEDOC_FindFirstChildWithAttr(root, "num", "3"), p[1]);
  EXPECT_EQ(TREEDOC_FindNextChildWithAttr(p[1], "num", "3"), p[3]);
  TD_HANDLE x = TREEDOC_FindNextChildWithAttr(p[3], "num", "3");
  EXPECT_STREQ(TREEDOC_GetElementName(x), "x");
  EXPECT_EQ(TREEDOC_FindNextChildWithAttr(x, "num", "3"), 0u);
  // The text is compared, not the number: "03" and "3" are both three, but do not match.
  EXPECT_EQ(TREEDOC_FindFirstChildWithAttr(root, "num", "03"), 0u);
  // The last "param" has no "num" at all. Reading it would give "", yet the search for "" does not
  // find it, so an absent attribute does not count as an empty one.
  EXPECT_EQ(TREEDOC_FindFirstChildWithAttr(root, "num", ""), 0u);
}

TEST(DocStore, AttributesKeepInsertionOrder) {
  TD_HANDLE doc = TREEDOC_CreateDoc(P(TempBase() / "order.kvx").c_str());
  TD_HANDLE root = TREEDOC_GetRootElement(doc);
  TD_HANDLE r = TREEDOC_AddChildElement(root, "result");
  const std::vector<std::string> names = {"zeta", "dataLength", "alpha", "data", "poi"};
  // The names are in no alphabetical order, so a store that sorted its attributes would be
  // noticed.
  for (const auto& n : names) TREEDOC_SetInt(r, n.c_str(), 1);
  TREEDOC_SetInt(r, "dataLength", 99);  // a set replaces in place
  EXPECT_EQ(AttrNames(r), names);
  root = Reopen(doc);
  r = TREEDOC_FindFirstChild(root, "result");
  EXPECT_EQ(AttrNames(r), names);
  // The replaced value went to the file in its old place, second among the five, and not as a
  // further attribute at the end.
  EXPECT_EQ(TREEDOC_GetInt(r, "dataLength"), 99);
  TREEDOC_CloseDoc(doc);
}

// On the root, progname, modulename and version come first in this order, however they were set,
// and the rest follow in the order of setting. Here bJustLoaded is set first and ends up fourth,
// before norm. A reader that looks only at the start of the file can then tell what kind of
// document it is.
TEST(DocStore, FileBeginsWithTheIdentifyingAttributes) {
  const fs::path file = TempBase() / "pos.kvx";
  TD_HANDLE doc = TREEDOC_CreateDoc(P(file).c_str());
  TD_HANDLE root = TREEDOC_GetRootElement(doc);
  TREEDOC_SetInt(root, "bJustLoaded", 1);
  TREEDOC_SetString(root, "version", "1.00");
  TREEDOC_SetString(root, "modulename", "G2");
  TREEDOC_SetString(root, "norm", "EC7");
  TREEDOC_SetString(root, "progname", "PILE");
  TREEDOC_AddChildElement(root, "input");
  ASSERT_EQ(TREEDOC_SaveDoc(doc), 1);
  TREEDOC_CloseDoc(doc);
  const std::string head = ReadFile(file).substr(0, 128);
  // rfind with position 0 can match only at the very start, so 0 means "begins with". The element
  // is therefore the first thing in the file, with no XML declaration before it.
  EXPECT_EQ(head.rfind("<root progname=\"PILE\" modulename=\"G2\" version=\"1.00\" bJustLoaded=\"1\" norm=\"EC7\"", 0),
            0u)
      << head;

  // A file written elsewhere with the attributes out of place is put right on saving.
  const fs::path other = WriteFile(TempBase() / "other.kvx",
                                   "<?xml version=\"1.0\"?>\n<root a=\"1\" version=\"2.00\" progname=\"P\" "
                                   "modulename=\"M\"><x/></root>\n");
  DocGuard d2(TREEDOC_OpenDoc(P(other).c_str()));
  ASSERT_NE(d2.h, 0u);
  // The order holds as soon as the file is loaded, before anything is saved: "a" and "version"
  // came first in the text and are moved behind the names that identify the document.
  EXPECT_EQ(AttrNames(TREEDOC_GetRootElement(d2)),
            (std::vector<std::string>{"progname", "modulename", "version", "a"}));
  ASSERT_EQ(TREEDOC_SaveDoc(d2), 1);
  // The declaration that the other file began with is gone after the save, and the root stands at
  // byte 0.
  EXPECT_EQ(ReadFile(other).rfind("<root progname=\"P\" modulename=\"M\" version=\"2.00\" a=\"1\">", 0), 0u);
}

// Handles are plain numbers, so callers can hold on to one for too long or pass it to the wrong
// function. The store must answer such a call with its empty result, 0 or "", and change nothing.
// The cases go from the wrong kind through deleted elements and closed documents to numbers that
// were not given out.
TEST(DocStore, RefusesClosedDeletedForeignAndUnknownHandles) {
  TD_HANDLE doc = TREEDOC_CreateDoc("");
  TD_HANDLE root = TREEDOC_GetRootElement(doc);
  TD_HANDLE child = TREEDOC_AddChildElement(root, "results");
  TD_HANDLE grandchild = TREEDOC_AddChildElement(child, "result");
  TREEDOC_SetInt(grandchild, "n", 5);
  // Taken before the deletion below, to see later that an attribute's handle ends together with
  // its element.
  TD_HANDLE attr = TREEDOC_GetFirstAttrHandle(grandchild);
  ASSERT_NE(attr, 0u);

  // Handles of one kind are refused where another kind is expected.
  EXPECT_EQ(TREEDOC_GetRootElement(root), 0u);
  EXPECT_EQ(TREEDOC_AddChildElement(doc, "x"), 0u);
  EXPECT_EQ(TREEDOC_GetInt(attr, "n"), 0);
  EXPECT_STREQ(TREEDOC_GetAttrNameByHandle(grandchild), "");
  // Refused because root is an element. The document must still be open after this, as the lines
  // below go on using it.
  EXPECT_EQ(TREEDOC_CloseDoc(root), 0);

  // Deleting an element kills the handles of its subtree and attributes.
  EXPECT_EQ(TREEDOC_DeleteElement(child), 1);
  // The second delete finds the handle dead and returns 0; it does not hit another element.
  EXPECT_EQ(TREEDOC_DeleteElement(child), 0);
  EXPECT_EQ(TREEDOC_GetInt(grandchild, "n"), 0);
  EXPECT_EQ(TREEDOC_SetInt(grandchild, "n", 1), 0);
  EXPECT_EQ(TREEDOC_AddChildElement(grandchild, "x"), 0u);
  EXPECT_STREQ(TREEDOC_GetAttrNameByHandle(attr), "");
  EXPECT_EQ(TREEDOC_GetNextAttrHandle(attr), 0u);
  EXPECT_EQ(TREEDOC_GetDocument(child), 0u);
  EXPECT_EQ(TREEDOC_DeleteElement(root), 0);  // the root stays
  // A new element never gets an old number.
  TD_HANDLE again = TREEDOC_AddChildElement(root, "results");
  // If a number came back into use, a handle kept from before the deletion would silently name the
  // new element. Not reusing numbers is what makes the refusals above dependable.
  EXPECT_TRUE(again != child && again != grandchild && again != attr);

  // Closing a document kills all of its handles.
  EXPECT_EQ(TREEDOC_CloseDoc(doc), 1);
  EXPECT_EQ(TREEDOC_CloseDoc(doc), 0);
  EXPECT_EQ(TREEDOC_GetRootElement(doc), 0u);
  EXPECT_EQ(TREEDOC_AddChildElement(root, "x"), 0u);
  EXPECT_EQ(TREEDOC_GetFirstChild(root), 0u);
  // This element was alive until the close, unlike those deleted above, so its end is due to the
  // closing of the document alone.
  EXPECT_STREQ(TREEDOC_GetElementName(again), "");
  EXPECT_EQ(TREEDOC_SaveDocAs(doc, P(TempBase() / "closed.kvx").c_str()), 0);

  // Numbers never given out.
  for (TD_HANDLE h : {TD_HANDLE{0}, TD_HANDLE{0x7FFFFFF0}, TD_HANDLE{0xFFFFFFFF}}) {
    EXPECT_EQ(TREEDOC_GetRootElement(h), 0u);
    EXPECT_EQ(TREEDOC_GetFirstChild(h), 0u);
    EXPECT_EQ(TREEDOC_SetInt(h, "x", 1), 0);
    EXPECT_STREQ(TREEDOC_GetStringByHandle(h), "");
  }

  // A document's number is never reused either.
  std::set<TD_HANDLE> seen = {doc, root, child, grandchild, attr, again};
  for (int i = 0; i < 20; ++i) {
    TD_HANDLE d = TREEDOC_CreateDoc("");
    // insert returns false in second for a number that is in the set already, be it that of a
    // document or of an element.
    EXPECT_TRUE(seen.insert(d).second);
    EXPECT_TRUE(seen.insert(TREEDOC_GetRootElement(d)).second);
    // Closed before the next one is created, which gives the store every occasion to hand the same
    // number out again.
    TREEDOC_CloseDoc(d);
  }
}

TEST(DocStore, BinaryDataRoundTrip) {
  TD_HANDLE doc = TREEDOC_CreateDoc(P(TempBase() / "bin.kvx").c_str());
  TD_HANDLE root = TREEDOC_GetRootElement(doc);
  std::string bytes;
  // Every seventh byte is zero and the others run through i * 37 cut to 8 bits, for example 40 for
  // i = 8 (296 - 256). Data handled as a C string would end at the very first byte.
  for (int i = 0; i < 1000; ++i) bytes += static_cast<char>(i % 7 == 0 ? 0 : i * 37);
  // Base64 works on groups of three bytes, so lengths 0 to 4 cover an empty value, both kinds of
  // padded ending and a full group; 1000 leaves one byte over.
  for (size_t len : {0, 1, 2, 3, 4, 1000}) {
    const std::string name = "b" + std::to_string(len);
    EXPECT_EQ(TREEDOC_SetBinData(root, name.c_str(), static_cast<int>(len), bytes.data(), 1), 1);
  }
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t len : {0, 1, 2, 3, 4, 1000}) {
      const std::string name = "b" + std::to_string(len);
      ASSERT_EQ(TREEDOC_GetBinDataLength(root, name.c_str()), static_cast<int>(len));
      // Four bytes longer than the data and filled with 0x55. The store is told the full size, so
      // the check on the tail shows that it writes only the bytes it has.
      std::string out(len + 4, '\x55');
      EXPECT_EQ(TREEDOC_GetBinData(root, name.c_str(), out.data(), static_cast<int>(out.size())),
                static_cast<int>(len));
      EXPECT_EQ(out.substr(0, len), bytes.substr(0, len));
      EXPECT_EQ(out.substr(len), "\x55\x55\x55\x55");
    }
    root = Reopen(doc);
  }
  // A short buffer gets what fits.
  char four[4];
  // The result is the number of bytes copied, not the length stored, so a caller who wants to know
  // whether all fitted must ask for the length as well.
  EXPECT_EQ(TREEDOC_GetBinData(root, "b1000", four, 4), 4);
  EXPECT_EQ(std::string(four, 4), bytes.substr(0, 4));

  // Missing, or text that is not base64: the buffer stays untouched.
  unsigned char fp[16] = {0};
  EXPECT_EQ(TREEDOC_GetBinData(root, "fingerprint", fp, 16), -1);
  // The length is 0 for an attribute that is absent and for one that holds no bytes. Only
  // GetBinData tells them apart, with -1 for the first and 0 for the second.
  EXPECT_EQ(TREEDOC_GetBinDataLength(root, "fingerprint"), 0);
  TREEDOC_SetString(root, "text", "not base64!");
  EXPECT_EQ(TREEDOC_GetBinData(root, "text", fp, 16), -1);
  EXPECT_EQ(TREEDOC_GetBinData(0, "b4", fp, 16), -1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(fp), 16), std::string(16, '\0'));

  // A negative length, and a null pointer with a length above 0, are refused with 0 before
  // anything is stored.
  EXPECT_EQ(TREEDOC_SetBinData(root, "bad", -1, bytes.data(), 1), 0);
  EXPECT_EQ(TREEDOC_SetBinData(root, "bad", 5, nullptr, 1), 0);
  TREEDOC_CloseDoc(doc);
}

TEST(DocStore, StoreFileInAttr) {
  DocGuard doc(TREEDOC_CreateDoc(""));
  TD_HANDLE root = TREEDOC_GetRootElement(doc);
  // The length is given because the content holds a zero byte; built from the pointer alone, the
  // string would end after "a", at 8 bytes instead of 11.
  const std::string content("{\\rtf1 a\0b}", 11);
  const fs::path file = WriteFile(TempBase() / "v.rtf", content);
  EXPECT_EQ(TREEDOC_StoreFileInAttr(root, "vardef", P(file).c_str(), 1), 1);
  std::string out(content.size(), ' ');
  EXPECT_EQ(TREEDOC_GetBinData(root, "vardef", out.data(), static_cast<int>(out.size())), 11);
  EXPECT_EQ(out, content);
  EXPECT_EQ(TREEDOC_StoreFileInAttr(root, "x", P(TempBase() / "missing.rtf").c_str(), 1), 0);
  EXPECT_EQ(TREEDOC_StoreFileInAttr(root, "x", P(TempBase()).c_str(), 1), 0);  // a folder
  // Neither of the two failed calls left an empty attribute behind.
  EXPECT_EQ(TREEDOC_HasAttr(root, "x"), 0);
}

// The handle walk is how a caller reads an element whose attribute names it does not know. It goes
// in insertion order, and each value is read through the attribute's handle with the same
// conversions as by name.
TEST(DocStore, AttributeHandleWalk) {
  DocGuard doc(TREEDOC_CreateDoc(""));
  TD_HANDLE e = TREEDOC_AddChildElement(TREEDOC_GetRootElement(doc), "result");
  TREEDOC_SetInt(e, "dataLength", 3);
  TREEDOC_SetBinData(e, "data", 3, "a\0c", 1);
  TREEDOC_SetDouble(e, "f", 0.25);
  TREEDOC_SetInt64(e, "big", int64_t{1} << 50);
  TREEDOC_SetString(e, "desc", "Erddruck");

  TD_HANDLE a = TREEDOC_GetFirstAttrHandle(e);
  EXPECT_STREQ(TREEDOC_GetAttrNameByHandle(a), "dataLength");
  EXPECT_EQ(TREEDOC_GetIntByHandle(a), 3);
  a = TREEDOC_GetNextAttrHandle(a);
  EXPECT_STREQ(TREEDOC_GetAttrNameByHandle(a), "data");
  char buf[3];
  EXPECT_EQ(TREEDOC_GetBinDataLengthByHandle(a), 3);
  EXPECT_EQ(TREEDOC_GetBinDataByHandle(a, buf, 3), 3);
  EXPECT_EQ(std::string(buf, 3), std::string("a\0c", 3));
  TD_HANDLE f = TREEDOC_GetNextAttrHandle(a);
  EXPECT_EQ(TREEDOC_GetDoubleByHandle(f), 0.25);
  TD_HANDLE big = TREEDOC_GetNextAttrHandle(f);
  EXPECT_EQ(TREEDOC_GetInt64ByHandle(big), int64_t{1} << 50);
  // 2^50 does not fit in an int, so reading by handle saturates just as reading by name does.
  EXPECT_EQ(TREEDOC_GetIntByHandle(big), INT_MAX);
  TD_HANDLE desc = TREEDOC_GetNextAttrHandle(big);
  EXPECT_STREQ(TREEDOC_GetStringByHandle(desc), "Erddruck");
  EXPECT_EQ(TREEDOC_GetNextAttrHandle(desc), 0u);
  // Asking twice gives the same number, so handles may be compared to see whether they mean the
  // same attribute.
  EXPECT_EQ(TREEDOC_GetFirstAttrHandle(e), TREEDOC_GetFirstAttrHandle(e));

  // A set keeps the attribute (and its handle); a delete kills the handle.
  TREEDOC_SetDouble(e, "f", 0.5);
  EXPECT_EQ(TREEDOC_GetDoubleByHandle(f), 0.5);
  EXPECT_EQ(TREEDOC_DeleteAttr(e, "f"), 1);
  EXPECT_EQ(TREEDOC_DeleteAttr(e, "f"), 0);
  EXPECT_STREQ(TREEDOC_GetAttrNameByHandle(f), "");
  // The walk closes over the gap: what followed the deleted attribute now follows the one before
  // it.
  EXPECT_EQ(TREEDOC_GetNextAttrHandle(a), big);
  TREEDOC_SetDouble(e, "f", 0.5);  // back, as a new last attribute with a new handle
  TD_HANDLE f2 = TREEDOC_GetNextAttrHandle(desc);
  EXPECT_NE(f2, 0u);
  EXPECT_NE(f2, f);
}

TEST(DocStore, ElementNames) {
  DocGuard doc(TREEDOC_CreateDoc(""));
  TD_HANDLE root = TREEDOC_GetRootElement(doc);
  // Refused are an empty name, a first character that may not begin one, and spaces, colons,
  // slashes and control characters within it. The backslash must be refused because it separates
  // the steps of a path. "\xC3" is the first half of a two-byte UTF-8 sequence and "\xFF\xFE" is
  // no UTF-8 at all.
  for (const char* bad : {"", "1a", "a b", "a:b", "-x", ".x", "a\\b", "a/b", "\xC3", "\xFF\xFE", "x\x01"}) {
    EXPECT_EQ(TREEDOC_AddChildElement(root, bad), 0u) << bad;
    EXPECT_EQ(TREEDOC_SetInt(root, bad, 1), 0) << bad;
    // The element "ok" is a valid step, so the refusal here comes from the attribute name.
    EXPECT_EQ(TREEDOC_SetIntByPath(doc, "ok", bad, 1), 0) << bad;
  }
  EXPECT_EQ(TREEDOC_AddChildElement(root, nullptr), 0u);
  // Letters beyond ASCII are valid in names, and digits, hyphens and dots are too once they are
  // not in front.
  for (const char* good : {"Gesamtlänge", "_x", "a-b.c", "einbindetiefe", "colWidth_12", "Ωmega"})
    EXPECT_NE(TREEDOC_AddChildElement(root, good), 0u) << good;

  struct Case {
    const char* text;
    const char* name;
  };
  // Each character that may not stand in a name becomes one underscore, counted in characters and
  // not in bytes: the two-byte "²" gives a single one. A character that is allowed but may not
  // come first is kept and gets an underscore in front, so "1. Lastfall" becomes "_1._Lastfall".
  // Different texts can end up with the same name.
  const Case cases[] = {
      {"Tiefe Gleitfuge", "Tiefe_Gleitfuge"},
      {"1. Lastfall", "_1._Lastfall"},
      {"Erddruck (max)", "Erddruck__max_"},
      {"Bemaßung N/mm²", "Bemaßung_N_mm_"},
      {"a\\b", "a_b"},
      {"", "_"},
      {"-x", "_-x"},
      {"ok", "ok"},
      {"\xFFz", "_z"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(TREEDOC_MakeValidElementName(c.text), c.name) << c.text;
    // The point of the conversion: whatever it returns must be accepted as an element name, even
    // for empty or broken text.
    EXPECT_NE(TREEDOC_AddChildElement(root, TREEDOC_MakeValidElementName(c.text)), 0u) << c.text;
  }
  // Null is treated like the empty text and gives a name that can be used.
  EXPECT_STREQ(TREEDOC_MakeValidElementName(nullptr), "_");
}

TEST(DocStore, Fingerprints) {
  // Builds the same small subtree in any document, with one text to vary, and returns its "input"
  // element. The two documents below then share content but no handles, and only one has a file
  // name.
  auto build = [](TD_HANDLE doc, const char* value) {
    TD_HANDLE root = TREEDOC_GetRootElement(doc);
    TD_HANDLE in = TREEDOC_AddChildElement(root, "input");
    TREEDOC_SetInt(in, "n", 3);
    TREEDOC_SetString(in, "s", value);
    TREEDOC_SetDouble(TREEDOC_AddChildElement(in, "geom"), "h", 2.5);
    return in;
  };
  TD_HANDLE doc1 = TREEDOC_CreateDoc(P(TempBase() / "f1.kvx").c_str());
  DocGuard doc2(TREEDOC_CreateDoc(""));
  TD_HANDLE in1 = build(doc1, "x");
  TD_HANDLE in2 = build(doc2, "x");
  const std::string fp = Fp(in1);
  // Sixteen zero bytes are what a refused handle gives, so a real element must not have them as
  // its fingerprint.
  EXPECT_NE(fp, std::string(16, '\0'));
  EXPECT_EQ(Fp(in2), fp);
  EXPECT_EQ(TREEDOC_SetString(in2, "s", "y"), 1);
  EXPECT_NE(Fp(in2), fp);
  // Setting the old text back restores the old fingerprint: it depends on the content as it
  // stands, not on how it came about.
  TREEDOC_SetString(in2, "s", "x");
  EXPECT_EQ(Fp(in2), fp);
  // The next double above 2.5, one bit away. The change sits in a child, so this also shows that
  // the fingerprint covers the whole subtree.
  TREEDOC_SetDouble(TREEDOC_FindFirstChild(in2, "geom"), "h", 2.5000000000000004);
  EXPECT_NE(Fp(in2), fp);

  // Survives a save and a load.
  const std::string rootFp = Fp(TREEDOC_GetRootElement(doc1));
  // Ends in1, so the element is looked up again below before its fingerprint is compared with the
  // one from memory.
  TD_HANDLE root1 = Reopen(doc1);
  EXPECT_EQ(Fp(root1), rootFp);
  EXPECT_EQ(Fp(TREEDOC_FindFirstChild(root1, "input")), fp);

  // Texts that join alike but split differently differ.
  DocGuard d3(TREEDOC_CreateDoc(""));
  TD_HANDLE r3 = TREEDOC_GetRootElement(d3);
  TD_HANDLE a = TREEDOC_AddChildElement(r3, "e");
  TD_HANDLE b = TREEDOC_AddChildElement(r3, "e");
  // Name and value run together give "abc" in both elements. The fingerprint must therefore mark
  // where each text ends.
  TREEDOC_SetString(a, "ab", "c");
  TREEDOC_SetString(b, "a", "bc");
  EXPECT_NE(Fp(a), Fp(b));
  TD_HANDLE c1 = TREEDOC_AddChildElement(r3, "e");
  TD_HANDLE c2 = TREEDOC_AddChildElement(r3, "e");
  // y inside x here, y beside x in the other element. The names come in the same order both times,
  // so the nesting itself has to enter the fingerprint.
  TREEDOC_AddChildElement(TREEDOC_AddChildElement(c1, "x"), "y");  // nested
  TREEDOC_AddChildElement(c2, "x");
  TREEDOC_AddChildElement(c2, "y");  // siblings
  EXPECT_NE(Fp(c1), Fp(c2));
  // Attribute order counts.
  TD_HANDLE o1 = TREEDOC_AddChildElement(r3, "o");
  TD_HANDLE o2 = TREEDOC_AddChildElement(r3, "o");
  TREEDOC_SetInt(o1, "p", 1);
  TREEDOC_SetInt(o1, "q", 2);
  TREEDOC_SetInt(o2, "q", 2);
  TREEDOC_SetInt(o2, "p", 1);
  EXPECT_NE(Fp(o1), Fp(o2));

  // A refused handle gives 0 and the "none" fingerprint.
  unsigned char out[16];
  // Filled with something other than zero, so that the zero bytes checked below must have been
  // written by the refused call.
  std::memset(out, 0xAA, 16);
  EXPECT_EQ(TREEDOC_GetFingerPrint(0xFFFFFF00u, out), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 16), std::string(16, '\0'));
  TREEDOC_CloseDoc(doc1);
}

TEST(DocStore, FileFingerprints) {
  const fs::path a = WriteFile(TempBase() / "a.bin", "same bytes");
  const fs::path b = WriteFile(TempBase() / "b.bin", "same bytes");
  const fs::path c = WriteFile(TempBase() / "c.bin", "other bytes");
  // An empty file is still a file: it has a fingerprint of its own, distinct from the zero bytes
  // that stand for none.
  const fs::path e = WriteFile(TempBase() / "e.bin", "");
  // Checks the return value on each call and hands back the 16 bytes. The buffer starts as 0xAA,
  // so the zeros expected for a failure cannot be left over from before.
  auto fp = [](const fs::path& p, int expect) {
    unsigned char out[16];
    std::memset(out, 0xAA, 16);
    EXPECT_EQ(TREEDOC_GetFingerPrintOfFile(p.c_str(), out), expect) << p;
    return std::string(reinterpret_cast<char*>(out), 16);
  };
  EXPECT_EQ(fp(a, 1), fp(b, 1));
  EXPECT_NE(fp(a, 1), fp(c, 1));
  EXPECT_NE(fp(a, 1), std::string(16, '\0'));
  EXPECT_NE(fp(e, 1), std::string(16, '\0'));
  EXPECT_EQ(fp(TempBase() / "missing.bin", 0), std::string(16, '\0'));
  // A folder can be opened but holds no bytes to read; it is answered like a file that is not
  // there.
  EXPECT_EQ(fp(TempBase(), 0), std::string(16, '\0'));
}

TEST(DocStore, FailedSaveLeavesTheOldFile) {
  const fs::path dir = TempBase() / "atomic";
  fs::create_directories(dir);
  const fs::path file = dir / "p.kvx";
  TD_HANDLE doc = TREEDOC_CreateDoc(P(file).c_str());
  TD_HANDLE root = TREEDOC_GetRootElement(doc);
  TREEDOC_SetString(root, "progname", "PILE");
  ASSERT_EQ(TREEDOC_SaveDoc(doc), 1);
  const std::string before = ReadFile(file);

  // The new content does not fit below the file size limit (as on a full disk).
  TREEDOC_SetBinData(root, "data", 200000, std::string(200000, 'x').data(), 1);
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  struct rlimit small = old;
  // Only the soft limit is lowered. A process may raise that again up to the hard limit without
  // special rights, which is what restoring the old one relies on.
  small.rlim_cur = 100000;
  // A write beyond the limit raises SIGXFSZ, which by default ends the process. With the signal
  // ignored the write fails with an error instead, as it would on a full disk.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // Kept in a variable and checked only after the limit and the signal handler are restored, so
  // that a failing check does not write its report or leave the test under the small limit.
  const int saved = TREEDOC_SaveDoc(doc);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(saved, 0);
  EXPECT_EQ(ReadFile(file), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);  // no temp file left

  // A folder that does not exist, and no file name at all.
  EXPECT_EQ(TREEDOC_SaveDocAs(doc, P(dir / "no" / "such.kvx").c_str()), 0);
  // A failed "save as" does not rename the document, so the next plain save still goes to the old
  // file.
  EXPECT_EQ(TREEDOC_GetCompleteFileName(doc), P(file));
  DocGuard unnamed(TREEDOC_CreateDoc(""));
  EXPECT_EQ(TREEDOC_SaveDoc(unnamed), 0);
  EXPECT_EQ(TREEDOC_SaveDocAs(unnamed, ""), 0);
  ASSERT_EQ(TREEDOC_SaveDocAs(unnamed, P(dir / "named.kvx").c_str()), 1);
  // A successful one gives the document its name, and the plain save that was refused above now
  // works.
  EXPECT_EQ(TREEDOC_GetCompleteFileName(unnamed), P(dir / "named.kvx"));
  EXPECT_EQ(TREEDOC_SaveDoc(unnamed), 1);
  TREEDOC_CloseDoc(doc);
}

// A file saved with its document waits beside its place until the
// document is saved; a document not saved leaves the file in place as it
// was, and what waited goes.
TEST(DocStore, AFileGoesWithItsDocumentOrNotAtAll) {
  const fs::path dir = TempBase() / "mit";
  fs::create_directories(dir);
  const fs::path file = dir / "p.kvx", report = dir / "p.rtf";
  WriteFile(file, "<root progname=\"PILE\"><input/></root>");
  WriteFile(report, "alter Bericht");
  // Counts files only, so the folder created near the end does not matter. Two are there from the
  // start; a waiting file makes a third.
  const auto regularFiles = [&dir] {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir)) n += e.is_regular_file();
    return n;
  };
  TD_HANDLE doc = TREEDOC_OpenDoc(P(file).c_str());
  TD_HANDLE input = TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "input");
  TREEDOC_SetString(input, "posDesc", "neu");
  ASSERT_EQ(TREEDOC_WriteDocFile(doc, P(report).c_str(), "erster", 6), 1);
  // A second write for the same place replaces what waited there. The count of three below shows
  // that "erster" has left no file of its own.
  ASSERT_EQ(TREEDOC_WriteDocFile(doc, P(report).c_str(), "neuer Bericht", 13), 1);
  const std::string waiting = TREEDOC_GetWaitingFile(doc, P(report).c_str());
  // The waiting file lies in the folder of its destination, so it can be moved there by a rename
  // within one file system.
  EXPECT_EQ(fs::path(waiting).parent_path(), dir);
  EXPECT_EQ(ReadFile(waiting), "neuer Bericht");
  EXPECT_EQ(ReadFile(report), "alter Bericht");
  EXPECT_EQ(regularFiles(), 3);

  // Closed unsaved: the report stays, nothing of the new one is left.
  TREEDOC_CloseDoc(doc);
  EXPECT_EQ(ReadFile(report), "alter Bericht");
  EXPECT_EQ(regularFiles(), 2);

  // A save the store refuses (too large) leaves both.
  doc = TREEDOC_OpenDoc(P(file).c_str());
  input = TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "input");
  ASSERT_EQ(TREEDOC_WriteDocFile(doc, P(report).c_str(), "neuer Bericht", 13), 1);
  // The text alone is as long as the limit, so with the markup around it the document must exceed
  // it. Setting it works; the size is judged at the save.
  ASSERT_EQ(TREEDOC_SetString(input, "posDesc", std::string(TREEDOC_MAX_DOC_BYTES, 'x').c_str()), 1);
  EXPECT_EQ(TREEDOC_SaveDoc(doc), 0);
  EXPECT_EQ(ReadFile(report), "alter Bericht");
  EXPECT_EQ(ReadFile(file), "<root progname=\"PILE\"><input/></root>");
  // Saved: both are new, nothing waits any more.
  TREEDOC_SetString(input, "posDesc", "neu");
  // The report is not written again here: it went on waiting through the refused save, and the
  // first save that succeeds puts it in place.
  ASSERT_EQ(TREEDOC_SaveDoc(doc), 1);
  EXPECT_EQ(ReadFile(report), "neuer Bericht");
  EXPECT_NE(ReadFile(file).find("posDesc=\"neu\""), std::string::npos);
  EXPECT_STREQ(TREEDOC_GetWaitingFile(doc, P(report).c_str()), "");
  EXPECT_EQ(regularFiles(), 2);

  // Saved under another name: what waited was the old name's, and goes.
  ASSERT_EQ(TREEDOC_WriteDocFile(doc, P(report).c_str(), "dritter", 7), 1);
  ASSERT_EQ(TREEDOC_SaveDocAs(doc, P(dir / "q.kvx").c_str()), 1);
  EXPECT_EQ(ReadFile(report), "neuer Bericht");
  EXPECT_STREQ(TREEDOC_GetWaitingFile(doc, P(report).c_str()), "");
  ASSERT_EQ(TREEDOC_WriteDocFile(doc, P(report).c_str(), "vierter", 7), 1);
  // Takes back a waiting file without touching the one in place, so the save that follows has
  // nothing to put there.
  EXPECT_EQ(TREEDOC_DropDocFile(doc, P(report).c_str()), 1);
  EXPECT_EQ(TREEDOC_SaveDoc(doc), 1);
  EXPECT_EQ(ReadFile(report), "neuer Bericht");
  // The two documents p.kvx and q.kvx, and the report.
  EXPECT_EQ(regularFiles(), 3);

  // A place that holds a folder is refused with the reason; nothing waits.
  fs::create_directories(dir / "r.rtf");
  EXPECT_EQ(TREEDOC_WriteDocFile(doc, P(dir / "r.rtf").c_str(), "x", 1), 0);
  EXPECT_EQ(std::string(TREEDOC_GetDocFileError(doc, P(dir / "r.rtf").c_str())), P(dir / "r.rtf") + ": ist ein Ordner");
  EXPECT_STREQ(TREEDOC_GetWaitingFile(doc, P(dir / "r.rtf").c_str()), "");
  // Errors are kept for each place separately, so the folder's refusal does not show up for the
  // report.
  EXPECT_STREQ(TREEDOC_GetDocFileError(doc, P(report).c_str()), "");
  TREEDOC_CloseDoc(doc);
}

// A file that follows its document (a sketch picture) is put in place
// after it, a file that goes with it (the report) before it: a crash
// between the renames never leaves the picture ahead of the document. A
// save that is refused or a document closed unsaved places neither.
TEST(DocStore, AFileThatFollowsTheDocumentIsPutInPlaceAfterIt) {
  const fs::path dir = TempBase() / "danach";
  fs::create_directories(dir);
  const fs::path file = WriteFile(dir / "p.kvx", "<root progname=\"PILE\"><input/></root>");
  const fs::path report = WriteFile(dir / "p.rtf", "alter Bericht"), sketch = WriteFile(dir / "p2D.png", "alt");
  // The renames into the folder, in their order.
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  // Reports each name that a rename puts into this folder, in the order of the renames. Files
  // written in place do not appear.
  ASSERT_GE(::inotify_add_watch(watch, dir.c_str(), IN_MOVED_TO), 0);
  // Takes the events gathered so far and returns their names, so each call reports only what
  // happened since the one before.
  const auto renamed = [watch] {
    std::vector<std::string> names;
    // Aligned for inotify_event because the bytes are read through pointers to that type. Records
    // vary in length: each is a header followed by len bytes of name, which is the step the loop
    // makes.
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;)
      for (char* p = buffer; p < buffer + n; p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len)
        names.emplace_back(reinterpret_cast<inotify_event*>(p)->name);
    return names;
  };
  TD_HANDLE doc = TREEDOC_OpenDoc(P(file).c_str());
  TREEDOC_SetString(TREEDOC_GetRootElement(doc), "modulename", "G2");
  // Registered before the report, though it is to be placed last. The order of placing comes from
  // the function used and not from the order of the calls.
  ASSERT_EQ(TREEDOC_WriteDocFileAfter(doc, P(sketch).c_str(), "neu", 3), 1);
  ASSERT_EQ(TREEDOC_WriteDocFile(doc, P(report).c_str(), "neuer Bericht", 13), 1);
  EXPECT_EQ(ReadFile(TREEDOC_GetWaitingFile(doc, P(sketch).c_str())), "neu");
  EXPECT_EQ(ReadFile(sketch), "alt");
  // Another program changed the document: nothing is saved.
  WriteFile(file, "<root progname=\"ROOF\"><input/></root>");
  // Neither file may be placed ahead of the check for another program's change, so both still hold
  // their old content here.
  EXPECT_EQ(TREEDOC_SaveDoc(doc), 0);
  EXPECT_EQ(ReadFile(sketch), "alt");
  EXPECT_EQ(ReadFile(report), "alter Bericht");
  TREEDOC_CloseDoc(doc);
  EXPECT_EQ(ReadFile(sketch), "alt");
  (void)renamed();

  doc = TREEDOC_OpenDoc(P(file).c_str());
  TREEDOC_SetString(TREEDOC_GetRootElement(doc), "modulename", "G2");
  ASSERT_EQ(TREEDOC_WriteDocFileAfter(doc, P(sketch).c_str(), "neu", 3), 1);
  ASSERT_EQ(TREEDOC_WriteDocFile(doc, P(report).c_str(), "neuer Bericht", 13), 1);
  ASSERT_EQ(TREEDOC_SaveDoc(doc), 1);
  // The report, then the document, then the sketch. These are all the renames into the folder, so
  // none was made twice.
  EXPECT_EQ(renamed(), (std::vector<std::string>{"p.rtf", "p.kvx", "p2D.png"}));
  EXPECT_EQ(ReadFile(sketch), "neu");
  EXPECT_STREQ(TREEDOC_GetWaitingFile(doc, P(sketch).c_str()), "");
  EXPECT_STREQ(TREEDOC_GetDocFileError(doc, P(sketch).c_str()), "");
  TREEDOC_CloseDoc(doc);
  ::close(watch);
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
  // A directory iterator gives its entries in no set order, so they are sorted before the
  // comparison.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"p.kvx", "p.rtf", "p2D.png"}));
}

// A save under the document's own name puts nothing in place over a change
// another program made since the document was read: a replacement by a
// rename, a rewrite in place (of the same size, within the same tick of
// the clock), an emptied file. Neither the document nor the file that
// waits with it is saved; under another name it is, and from then on that
// file is the one its saves check. A removed file holds nothing to keep.
TEST(DocStore, ASaveKeepsAnotherProgramsChange) {
  const std::string original = "<root progname=\"PILE\"><input/></root>";
  // As long as the original, "ROOF" for "PILE", so that a check of the file's size alone would
  // miss the change.
  const std::string rewritten = "<root progname=\"ROOF\"><input/></root>";
  const struct {
    const char* what;
    std::function<void(const fs::path&)> change;
    std::string left;  // what the other program left
  } cases[] = {
      {"umbenannt",
       [&](const fs::path& f) {
         // Written beside the document and renamed over it, as many editors save. The name then
         // leads to another file, whereas the other two cases alter the file that was read.
         WriteFile(f.string() + ".anderes", rewritten);
         fs::rename(f.string() + ".anderes", f);
       },
       rewritten},
      {"ueberschrieben", [&](const fs::path& f) { WriteFile(f, rewritten); }, rewritten},
      {"geleert", [](const fs::path& f) { fs::resize_file(f, 0); }, ""},
  };
  for (const auto& c : cases) {
    const fs::path dir = TempBase() / c.what;
    fs::create_directories(dir);
    const fs::path file = WriteFile(dir / "p.kvx", original), report = WriteFile(dir / "p.rtf", "alter Bericht");
    DocGuard doc(TREEDOC_OpenDoc(P(file).c_str()));
    ASSERT_NE(doc.h, 0u);
    // Checked before the change as well, so that the 1 below is due to the other program and not
    // to the opening.
    EXPECT_EQ(TREEDOC_ChangedSinceRead(doc), 0);
    TREEDOC_SetString(TREEDOC_GetRootElement(doc), "modulename", "G2");
    ASSERT_EQ(TREEDOC_WriteDocFile(doc, P(report).c_str(), "neuer Bericht", 13), 1);
    c.change(file);
    EXPECT_EQ(TREEDOC_ChangedSinceRead(doc), 1) << c.what;
    EXPECT_EQ(TREEDOC_SaveDoc(doc), 0) << c.what;
    EXPECT_EQ(std::string(TREEDOC_GetSaveError(doc)), P(file) + " wurde seit dem Lesen geändert; nicht gespeichert");
    EXPECT_EQ(ReadFile(file), c.left) << c.what;
    EXPECT_EQ(ReadFile(report), "alter Bericht") << c.what;
    // Under another name it is saved, and then saved again and again.
    const fs::path copy = dir / "kopie.kvx";
    ASSERT_EQ(TREEDOC_SaveDocAs(doc, P(copy).c_str()), 1) << c.what;
    // The comparison has moved to the copy. The old name still holds the other program's change,
    // which no longer concerns this document.
    EXPECT_EQ(TREEDOC_ChangedSinceRead(doc), 0);
    TREEDOC_SetString(TREEDOC_GetRootElement(doc), "modulename", "G3");
    EXPECT_EQ(TREEDOC_SaveDoc(doc), 1) << TREEDOC_GetSaveError(doc);
    // The second save finds the file that the first one wrote, so the store must take its own
    // writing for the known state and not for a foreign change.
    EXPECT_EQ(TREEDOC_SaveDoc(doc), 1) << TREEDOC_GetSaveError(doc);
    EXPECT_NE(ReadFile(copy).find("G3"), std::string::npos);
    // Only the documents and the old report: nothing waits or was left.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3) << c.what;
  }
  const fs::path removed = WriteFile(TempBase() / "entfernt.kvx", original);
  DocGuard doc(TREEDOC_OpenDoc(P(removed).c_str()));
  fs::remove(removed);
  // A file that is gone counts as unchanged, so the save is allowed and creates it again.
  EXPECT_EQ(TREEDOC_ChangedSinceRead(doc), 0);
  EXPECT_EQ(TREEDOC_SaveDoc(doc), 1) << TREEDOC_GetSaveError(doc);
  EXPECT_NE(ReadFile(removed).find("progname=\"PILE\""), std::string::npos);
}

// "Save as" under the name read, after another program changed the file:
// the user chose that name and confirmed the replacement, so the document
// and the file that waits with it replace what is there; from then on the
// saves check the file written.
TEST(DocStore, SaveAsTheNameReadReplacesAnotherProgramsChange) {
  const fs::path dir = TempBase() / "ersetzt";
  const fs::path file = WriteFile(dir / "p.kvx", "<root progname=\"PILE\"><input/></root>");
  const fs::path report = WriteFile(dir / "p.rtf", "alter Bericht");
  DocGuard doc(TREEDOC_OpenDoc(P(file).c_str()));
  ASSERT_NE(doc.h, 0u);
  TREEDOC_SetString(TREEDOC_GetRootElement(doc), "modulename", "G2");
  ASSERT_EQ(TREEDOC_WriteDocFile(doc, P(report).c_str(), "neuer Bericht", 13), 1);
  WriteFile(file, "<root progname=\"ROOF\"><input/></root>");
  ASSERT_EQ(TREEDOC_ChangedSinceRead(doc), 1);
  // The one call that may write over the change seen in the line above; SaveDoc would be refused
  // at this point.
  EXPECT_EQ(TREEDOC_SaveDocAs(doc, P(file).c_str()), 1) << TREEDOC_GetSaveError(doc);
  EXPECT_NE(ReadFile(file).find("modulename=\"G2\""), std::string::npos);
  EXPECT_EQ(ReadFile(report), "neuer Bericht");
  EXPECT_EQ(TREEDOC_ChangedSinceRead(doc), 0);
  EXPECT_EQ(TREEDOC_SaveDoc(doc), 1) << TREEDOC_GetSaveError(doc);
  // The document and the report: neither the waiting file nor a temporary one is left.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

// A document, or a file saved with it, that the user protected from
// writing is not replaced; one reached through a link is written where the
// link leads, and the link stays.
TEST(DocStore, ProtectedFilesStayAndLinksAreFollowed) {
  const fs::path dir = TempBase() / "geschuetzt";
  fs::create_directories(dir / "daten");
  const fs::path file = WriteFile(dir / "daten" / "p.kvx", "<root progname=\"PILE\"/>");
  // The target is relative and is resolved from the folder of the link, so it leads to daten/p.kvx
  // below dir wherever the tests run.
  fs::create_symlink("daten/p.kvx", dir / "p.kvx");
  fs::create_symlink("daten/p.rtf", dir / "p.rtf");
  WriteFile(dir / "daten" / "p.rtf", "alter Bericht");
  TD_HANDLE doc = TREEDOC_OpenDoc(P(dir / "p.kvx").c_str());
  ASSERT_NE(doc, 0u);
  TREEDOC_SetString(TREEDOC_GetRootElement(doc), "modulename", "G2");
  ASSERT_EQ(TREEDOC_WriteDocFile(doc, P(dir / "p.rtf").c_str(), "neu", 3), 1);
  // The file waits beside the link's target, not beside the link. A rename onto the link itself
  // would replace it with an ordinary file.
  EXPECT_EQ(fs::path(TREEDOC_GetWaitingFile(doc, P(dir / "p.rtf").c_str())).parent_path(), dir / "daten");
  ASSERT_EQ(TREEDOC_SaveDoc(doc), 1);
  EXPECT_TRUE(fs::is_symlink(dir / "p.kvx"));
  EXPECT_TRUE(fs::is_symlink(dir / "p.rtf"));
  EXPECT_NE(ReadFile(file).find("G2"), std::string::npos);
  EXPECT_EQ(ReadFile(dir / "daten" / "p.rtf"), "neu");

  ::chmod(file.c_str(), 0444);
  TREEDOC_SetString(TREEDOC_GetRootElement(doc), "modulename", "G3");
  // Cleared first, so that the EACCES checked below stems from this save.
  errno = 0;
  // Replacing a file by a rename needs rights on the folder only, so the system would let it
  // through. The store has to look at the file's own protection.
  EXPECT_EQ(TREEDOC_SaveDoc(doc), 0);
  EXPECT_EQ(errno, EACCES);
  EXPECT_NE(std::string(TREEDOC_GetSaveError(doc)).find("keine Berechtigung"), std::string::npos);
  EXPECT_EQ(ReadFile(file).find("G3"), std::string::npos);
  ::chmod((dir / "daten" / "p.rtf").c_str(), 0444);
  // Refused when the file is handed over, not only when the document is saved, so a program hears
  // of the protection at once.
  EXPECT_EQ(TREEDOC_WriteDocFile(doc, P(dir / "p.rtf").c_str(), "x", 1), 0);
  EXPECT_NE(std::string(TREEDOC_GetDocFileError(doc, P(dir / "p.rtf").c_str())).find("keine Berechtigung"),
            std::string::npos);
  TREEDOC_CloseDoc(doc);
  EXPECT_EQ(ReadFile(dir / "daten" / "p.rtf"), "neu");
}

TEST(DocStore, DamagedFilesAreRefusedAndLeftAlone) {
  // One kind of damage each: empty, no XML, cut off, an open quote, a root of another name, two
  // roots, binary bytes in front and tags that do not match. Each must be refused as a whole; no
  // part of the content is to be opened as a document.
  const std::vector<std::string> contents = {
      "",
      "not xml at all",
      "<root a=\"1\"><input>",  // cut off
      "<root a=\"1></root>",
      "<other progname=\"PILE\"/>",
      "<root/><root/>",
      std::string("\0\x01\x02\xFF<root/>", 9),
      "<root><a></b></root>",
  };
  for (size_t i = 0; i < contents.size(); ++i) {
    const fs::path f = WriteFile(TempBase() / ("bad" + std::to_string(i) + ".kvx"), contents[i]);
    EXPECT_EQ(TREEDOC_OpenDoc(P(f).c_str()), 0u) << contents[i];
    // Opening must not repair or empty the file: what could not be read may still be of use to
    // someone.
    EXPECT_EQ(ReadFile(f), contents[i]);
  }
  EXPECT_EQ(TREEDOC_OpenDoc(P(TempBase() / "missing.kvx").c_str()), 0u);
  EXPECT_EQ(TREEDOC_OpenDoc(P(TempBase()).c_str()), 0u);
  const fs::path fifo = TempBase() / "pipe.kvx";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(TREEDOC_OpenDoc(P(fifo).c_str()), 0u);  // refused, without waiting for a writer
  unsigned char fp[16];
  // The fingerprint call opens files too and must likewise not hang on a pipe that nobody writes
  // to.
  EXPECT_EQ(TREEDOC_GetFingerPrintOfFile(P(fifo).c_str(), fp), 0);
  EXPECT_EQ(TREEDOC_OpenDoc(""), 0u);
  EXPECT_EQ(TREEDOC_OpenDoc(nullptr), 0u);
}

// A file over the size limit is refused before it is read; one just within
// it is read.
TEST(DocStore, FilesOverTheSizeLimitAreRefusedUnread) {
  const std::string head = "<root progname=\"PILE\"><input/></root>";
  const fs::path over = WriteFile(TempBase() / "over.kvx", head);
  // Growing the file adds zero bytes that take no room on disk. The length ends up one byte above
  // the limit, the smallest size to be refused.
  fs::resize_file(over, TREEDOC_MAX_DOC_BYTES + 1u);  // a sparse file: the store must not read it
  EXPECT_EQ(TREEDOC_OpenDoc(P(over).c_str()), 0u);
  EXPECT_EQ(fs::file_size(over), TREEDOC_MAX_DOC_BYTES + 1u);
  // Padded with spaces to exactly the limit. XML allows white space after the root element, so the
  // document is valid and its size alone decides.
  const fs::path atLimit =
      WriteFile(TempBase() / "limit.kvx", head + std::string(TREEDOC_MAX_DOC_BYTES - head.size(), ' '));
  const TD_HANDLE doc = TREEDOC_OpenDoc(P(atLimit).c_str());
  EXPECT_NE(doc, 0u);
  TREEDOC_CloseDoc(doc);
}

// A document that would be larger than the store opens again is never
// written: the file stays as it was, and the store says why.
TEST(DocStore, DocumentsOverTheSizeLimitAreNotSaved) {
  const fs::path file = WriteFile(TempBase() / "gross.kvx", "<root progname=\"PILE\"><input/></root>");
  const TD_HANDLE doc = TREEDOC_OpenDoc(P(file).c_str());
  ASSERT_NE(doc, 0u);
  const TD_HANDLE input = TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "input");
  const std::string big(TREEDOC_MAX_DOC_BYTES, 'x');
  ASSERT_EQ(TREEDOC_SetString(input, "posDesc", big.c_str()), 1);
  errno = 0;
  // Without this refusal the file would be replaced by one that the store itself declines to open.
  EXPECT_EQ(TREEDOC_SaveDoc(doc), 0);
  EXPECT_EQ(errno, EFBIG);
  EXPECT_EQ(ReadFile(file), "<root progname=\"PILE\"><input/></root>");
  const std::string why = TREEDOC_GetSaveError(doc);
  // The limit is 64 * 1024 * 1024 = 67108864 bytes, shown to the user with German digit grouping.
  EXPECT_NE(why.find("67.108.864 Bytes (64 MiB)"), std::string::npos) << why;
  EXPECT_NE(why.find("die Datei bleibt, wie sie war"), std::string::npos) << why;
  // A new name does not help, as the limit concerns the document, and no empty or partial file may
  // appear under it.
  EXPECT_EQ(TREEDOC_SaveDocAs(doc, P(TempBase() / "neu.kvx").c_str()), 0);
  EXPECT_FALSE(fs::exists(TempBase() / "neu.kvx"));
  // Within the limit again, it is saved.
  TREEDOC_SetString(input, "posDesc", "kurz");
  EXPECT_EQ(TREEDOC_SaveDoc(doc), 1);
  // A save that succeeds clears the message, so the text always belongs to the last attempt here.
  EXPECT_STREQ(TREEDOC_GetSaveError(doc), "");
  TREEDOC_CloseDoc(doc);
}

// Reads that took the first of several entries of a name are told, in
// document order; children walked as a list are not, nor what is gone.
TEST(DocStore, ReadsThatTookTheFirstOfSeveralAreTold) {
  // The first "steu" holds "a" three times. XML forbids that, but the store opens such files and
  // reads the first of them, which is why it keeps count of what it passed over.
  const fs::path file = WriteFile(TempBase() / "doppelt.kvx",
                                  "<root progname=\"PILE\"><input><steu a=\"1\" b=\"2\" a=\"3\" a=\"4\"/>"
                                  "<steu a=\"5\"/><bode><gruppe/><gruppe/></bode><last/><last/></input></root>");
  const TD_HANDLE doc = TREEDOC_OpenDoc(P(file).c_str());
  ASSERT_NE(doc, 0u);
  const TD_HANDLE input = TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "input");
  // Doubles alone are not reported; only a read that had to choose among them adds an entry, and
  // none has been made yet.
  EXPECT_STREQ(TREEDOC_GetFirstWins(input), "");
  const TD_HANDLE steu = TREEDOC_FindFirstChild(input, "steu");
  EXPECT_EQ(TREEDOC_GetInt(steu, "a"), 1);
  EXPECT_EQ(TREEDOC_GetInt(steu, "b"), 2);  // one of its name
  const TD_HANDLE bode = TREEDOC_FindFirstChild(input, "bode");
  // The body is empty because the walk itself matters: going on with FindNextChild after
  // FindFirstChild treats the elements as a list, so "gruppe" is not reported.
  for (TD_HANDLE g = TREEDOC_FindFirstChild(bode, "gruppe"); g; g = TREEDOC_FindNextChild(g, "gruppe")) {
  }
  // Found without going on to the next one, so the second "last" stays unseen and is reported.
  TREEDOC_FindFirstChild(input, "last");
  // One line for each entry: the path below the root, a tab, the name with @ for an attribute, a
  // tab, and how many there are. The entries directly in "input" come before those inside its
  // "steu".
  EXPECT_STREQ(TREEDOC_GetFirstWins(input), "input\tlast\t2\ninput\tsteu\t2\ninput\\steu\t@a\t3\n");
  // Asked of an inner element, the report is limited to what lies in it, while the paths still
  // start below the root.
  EXPECT_STREQ(TREEDOC_GetFirstWins(steu), "input\\steu\t@a\t3\n");
  // Deleted, it is no longer told.
  TREEDOC_DeleteAllElements(input, "last");
  EXPECT_STREQ(TREEDOC_GetFirstWins(input), "input\tsteu\t2\ninput\\steu\t@a\t3\n");
  TREEDOC_CloseDoc(doc);
}

TEST(DocStore, StoredPathsAndRelativeNames) {
  const fs::path file = WriteFile(TempBase() / "stored" / "b.kvx", "<root progname=\"PILE\"/>");
  // "C:\tmp\...\b.kvx": backslashes and a drive letter as documents store them.
  std::string stored = "C:" + file.string();
  for (char& ch : stored)
    if (ch == '/') ch = '\\';
  DocGuard doc(TREEDOC_OpenDoc(stored.c_str()));
  ASSERT_NE(doc.h, 0u);
  EXPECT_EQ(TREEDOC_GetCompleteFileName(doc), P(file));
  EXPECT_STREQ(TREEDOC_GetString(TREEDOC_GetRootElement(doc), "progname"), "PILE");

  DocGuard dummy(TREEDOC_CreateDoc("dummy"));
  // A relative name is made absolute when the document is created, so a later change of the
  // working directory does not move it.
  EXPECT_EQ(TREEDOC_GetCompleteFileName(dummy), P(fs::current_path() / "dummy"));
}

TEST(DocStore, CloneElementTree) {
  DocGuard src(TREEDOC_CreateDoc(""));
  DocGuard dst(TREEDOC_CreateDoc(""));
  TD_HANDLE s = TREEDOC_AddChildElement(TREEDOC_GetRootElement(src), "report");
  TREEDOC_SetInt(s, "iPage", 2);
  TREEDOC_SetString(s, "VBScript", "x");
  TD_HANDLE part = TREEDOC_AddChildElement(s, "part");
  TREEDOC_SetDouble(TREEDOC_AddChildElement(part, "deep"), "v", 1.5);

  // The target has one attribute in common with the source, one of its own and a child, to show
  // how a clone merges into what is there.
  TD_HANDLE d = TREEDOC_AddChildElement(TREEDOC_GetRootElement(dst), "report");
  TREEDOC_SetInt(d, "iPage", 7);
  TREEDOC_SetInt(d, "keep", 1);
  TREEDOC_AddChildElement(d, "old");
  EXPECT_EQ(TREEDOC_CloneElementTree(s, d), 1);
  // The shared attribute is replaced in its place, the target's own is kept, and the new one is
  // added at the end.
  EXPECT_EQ(AttrNames(d), (std::vector<std::string>{"iPage", "keep", "VBScript"}));
  EXPECT_EQ(TREEDOC_GetInt(d, "iPage"), 2);
  // Children are not merged: the target's own comes first and the source's are added behind it.
  TD_HANDLE first = TREEDOC_GetFirstChild(d);
  EXPECT_STREQ(TREEDOC_GetElementName(first), "old");
  TD_HANDLE copy = TREEDOC_GetNextChild(first);
  EXPECT_EQ(Fp(copy), Fp(part));
  EXPECT_NE(copy, part);
  EXPECT_EQ(TREEDOC_GetDouble(TREEDOC_FindFirstChild(copy, "deep"), "v"), 1.5);
  // The copy is independent of the source.
  TREEDOC_DeleteElement(part);
  EXPECT_EQ(TREEDOC_GetDouble(TREEDOC_FindFirstChild(copy, "deep"), "v"), 1.5);

  // Into its own child: the source as it was.
  TD_HANDLE r = TREEDOC_GetRootElement(src);
  TD_HANDLE a = TREEDOC_AddChildElement(r, "a");
  TD_HANDLE b = TREEDOC_AddChildElement(a, "b");
  // The target lies inside the source, so the copy changes what is being copied. The source counts
  // as it was before the call: b receives one copy of b, which is empty, instead of one that grows
  // without end.
  EXPECT_EQ(TREEDOC_CloneElementTree(a, b), 1);
  TD_HANDLE inner = TREEDOC_FindFirstChild(b, "b");
  ASSERT_NE(inner, 0u);
  EXPECT_EQ(TREEDOC_GetFirstChild(inner), 0u);
  // Onto itself an element gets a second copy of each child, hence the second "b" below.
  EXPECT_EQ(TREEDOC_CloneElementTree(a, a), 1);
  EXPECT_NE(TREEDOC_FindNextChild(b, "b"), 0u);

  // Onto a root, the identifying attributes still come first.
  TD_HANDLE hdr = TREEDOC_AddChildElement(r, "hdr");
  TREEDOC_SetString(hdr, "x", "1");
  TREEDOC_SetString(hdr, "version", "1.00");
  TREEDOC_SetString(hdr, "progname", "PILE");
  DocGuard third(TREEDOC_CreateDoc(""));
  TREEDOC_SetInt(TREEDOC_GetRootElement(third), "y", 0);
  // The attributes arrive as x, version, progname on a root that has y. The two that identify the
  // document move to the front, and y stays ahead of x because it was there first.
  EXPECT_EQ(TREEDOC_CloneElementTree(hdr, TREEDOC_GetRootElement(third)), 1);
  EXPECT_EQ(AttrNames(TREEDOC_GetRootElement(third)), (std::vector<std::string>{"progname", "version", "y", "x"}));
  EXPECT_EQ(TREEDOC_CloneElementTree(0, d), 0);
}

TEST(DocStore, DeleteAllElements) {
  DocGuard doc(TREEDOC_CreateDoc(""));
  TD_HANDLE root = TREEDOC_GetRootElement(doc);
  TD_HANDLE r1 = TREEDOC_AddChildElement(root, "result");
  TD_HANDLE keep = TREEDOC_AddChildElement(root, "input");
  TD_HANDLE r2 = TREEDOC_AddChildElement(root, "result");
  TD_HANDLE sub = TREEDOC_AddChildElement(r2, "data");
  EXPECT_EQ(TREEDOC_DeleteAllElements(root, "result"), 1);
  EXPECT_EQ(TREEDOC_FindFirstChild(root, "result"), 0u);
  EXPECT_EQ(TREEDOC_GetFirstChild(root), keep);
  EXPECT_EQ(TREEDOC_GetNextChild(keep), 0u);
  // The child of a deleted element dies with it, although only the name "result" was given.
  for (TD_HANDLE gone : {r1, r2, sub}) EXPECT_STREQ(TREEDOC_GetElementName(gone), "");
  EXPECT_EQ(TREEDOC_DeleteAllElements(root, "result"), 1);  // none left: still fine
  // With a dead parent the call fails. This differs from the 1 for a living parent that has no
  // such children.
  EXPECT_EQ(TREEDOC_DeleteAllElements(r1, "result"), 0);
}

// A path names the steps below the root, separated by backslashes, and an empty path means the
// root itself. Readers take a default for when the element or the attribute is not there; the
// writer creates an element that is absent.
TEST(DocStore, ValuesByPath) {
  DocGuard doc(TREEDOC_CreateDoc(""));
  TD_HANDLE root = TREEDOC_GetRootElement(doc);
  TD_HANDLE steu = TREEDOC_AddChildElement(TREEDOC_AddChildElement(root, "input"), "steu");
  TREEDOC_SetInt(steu, "norm", 4);
  TREEDOC_SetDouble(steu, "gamma", 1.35);
  EXPECT_EQ(TREEDOC_GetIntByPath(doc, "input\\steu", "norm", -999999), 4);
  EXPECT_EQ(TREEDOC_GetDoubleByPath(doc, "input\\steu", "gamma", -999999), 1.35);
  EXPECT_EQ(TREEDOC_GetIntByPath(doc, "input\\geom", "norm", -999999), -999999);
  EXPECT_EQ(TREEDOC_GetIntByPath(doc, "input\\steu", "none", -999999), -999999);
  EXPECT_EQ(TREEDOC_GetDoubleByPath(0, "input\\steu", "gamma", -999999), -999999);

  EXPECT_EQ(TREEDOC_SetIntByPath(doc, "info", "norm", 2), 1);  // creates "info"
  TD_HANDLE info = TREEDOC_FindFirstChild(root, "info");
  EXPECT_EQ(TREEDOC_GetInt(info, "norm"), 2);
  // The path leads to the element that exists instead of adding a second one, so the handle from
  // above sees the new value.
  EXPECT_EQ(TREEDOC_SetIntByPath(doc, "input\\steu", "norm", 5), 1);
  EXPECT_EQ(TREEDOC_GetInt(steu, "norm"), 5);
  EXPECT_EQ(TREEDOC_SetIntByPath(doc, "", "rootval", 9), 1);
  EXPECT_EQ(TREEDOC_GetIntByPath(doc, "", "rootval", 0), 9);
  // The second step holds a space. The name is refused as it stands and not turned into a valid
  // one.
  EXPECT_EQ(TREEDOC_SetIntByPath(doc, "a\\b c", "x", 1), 0);  // not a valid element name
  EXPECT_EQ(TREEDOC_GetIntByPath(doc, "input\\steu", "norm", 0), 5);
}

TEST(DocStore, DeeplyNestedFileDoesNotExhaustTheStack) {
  // With a function call for every level this would take 200000 stack frames. Parsing,
  // fingerprint, clone, save, delete and close must all get by without that.
  const int depth = 200000;
  std::string xml = "<root>";
  for (int i = 0; i < depth; ++i) xml += "<a>";
  for (int i = 0; i < depth; ++i) xml += "</a>";
  xml += "</root>";
  const fs::path f = WriteFile(TempBase() / "deep.kvx", xml);
  TD_HANDLE doc = TREEDOC_OpenDoc(P(f).c_str());
  ASSERT_NE(doc, 0u);
  TD_HANDLE root = TREEDOC_GetRootElement(doc);
  EXPECT_NE(Fp(root), std::string(16, '\0'));
  TD_HANDLE a = TREEDOC_GetFirstChild(root);
  TD_HANDLE a2 = TREEDOC_GetFirstChild(a);
  // Adds the children of a to the root, so root then holds the old chain and a second one that is
  // a level shorter.
  EXPECT_EQ(TREEDOC_CloneElementTree(a, root), 1);
  EXPECT_EQ(TREEDOC_SaveDocAs(doc, P(TempBase() / "deep2.kvx").c_str()), 1);
  // The text is 1400013 bytes long, so the bound is about twice that for two chains. Indenting by
  // a single space for each level would add some 20 billion bytes for the opening tags of one
  // chain.
  EXPECT_LT(fs::file_size(TempBase() / "deep2.kvx"), 2 * xml.size() + 100);  // written flat, not indented
  DocGuard again(TREEDOC_OpenDoc(P(TempBase() / "deep2.kvx").c_str()));
  EXPECT_EQ(Fp(TREEDOC_GetRootElement(again)), Fp(root));
  EXPECT_EQ(TREEDOC_DeleteElement(a), 1);
  EXPECT_STREQ(TREEDOC_GetElementName(a2), "");
  EXPECT_EQ(TREEDOC_CloseDoc(doc), 1);
}

// A part of a document (an element below its root) removed and added anew,
// as a program rewrites its input or its results, is saved where the file
// had it; a part of a name the file did not hold follows those it held;
// parts of one name keep their order. Inside a part the order is the
// writer's. A document saved with the bytes its file holds leaves the file
// alone (the same inode, not replaced).
TEST(DocStore, ASaveKeepsTheOrderOfTheFileAndLeavesAnUnchangedFileAlone) {
  const fs::path f = WriteFile(TempBase() / "order.kvx",
                               "<root><info/><input><steu a=\"1\"/><geom/></input><x n=\"1\"/><x n=\"2\"/>"
                               "<result/></root>");
  DocGuard doc(TREEDOC_OpenDoc(P(f).c_str()));
  ASSERT_NE(doc, 0u);
  const TD_HANDLE root = TREEDOC_GetRootElement(doc);
  // The first save brings the handmade file into the store's own form. Only the bytes written then
  // are a fair measure for the later saves.
  ASSERT_EQ(TREEDOC_SaveDoc(doc), 1);
  const std::string before = ReadFile(f);
  // A save that replaces the file by a rename gives the name a new inode, so the same number means
  // that the file was left in place, which equal bytes alone would not show.
  const auto inode = [&f] {
    struct stat st {};
    ::stat(f.c_str(), &st);
    return st.st_ino;
  };
  const ino_t first = inode();
  // The input rewritten (removed, added anew, last), the rows of "x" too.
  TREEDOC_DeleteElement(TREEDOC_FindFirstChild(root, "input"));
  // In memory "input" is now the last child of the root, behind "result"; the save has to bring it
  // back between "info" and "x".
  TD_HANDLE input = TREEDOC_AddChildElement(root, "input");
  TREEDOC_SetInt(TREEDOC_AddChildElement(input, "steu"), "a", 1);
  TREEDOC_AddChildElement(input, "geom");
  TREEDOC_DeleteAllElements(root, "x");
  for (int n : {1, 2}) TREEDOC_SetInt(TREEDOC_AddChildElement(root, "x"), "n", n);
  ASSERT_EQ(TREEDOC_SaveDoc(doc), 1);
  EXPECT_EQ(ReadFile(f), before);
  EXPECT_EQ(inode(), first);
  // Handles taken before the save still name their elements.
  EXPECT_STREQ(TREEDOC_GetElementName(TREEDOC_GetFirstChild(input)), "steu");

  // A new name follows; a third row follows the others of its name; the
  // input's parts as written.
  TREEDOC_DeleteElement(TREEDOC_FindFirstChild(root, "info"));
  // "exports" is added before "info" is added again, yet ends up last: "info" has a place in the
  // file and "exports" has none.
  TREEDOC_AddChildElement(root, "exports");
  TREEDOC_AddChildElement(root, "info");
  TREEDOC_SetInt(TREEDOC_AddChildElement(root, "x"), "n", 3);
  TREEDOC_DeleteElement(input);
  input = TREEDOC_AddChildElement(root, "input");
  TREEDOC_AddChildElement(input, "geom");
  TREEDOC_AddChildElement(input, "steu");
  ASSERT_EQ(TREEDOC_SaveDoc(doc), 1);
  // The content did change this time, so the file was replaced. This also shows that the inode
  // check above can tell the difference.
  EXPECT_NE(inode(), first);
  // Lists the children by name, with the value of "n" behind those that have it, so that the three
  // "x" can be told apart.
  const auto names = [](TD_HANDLE parent) {
    std::string out;
    for (TD_HANDLE e = TREEDOC_GetFirstChild(parent); e; e = TREEDOC_GetNextChild(e))
      out += std::string(TREEDOC_GetElementName(e)) + (TREEDOC_HasAttr(e, "n") ? std::to_string(TREEDOC_GetInt(e, "n")) : "") + " ";
    return out;
  };
  DocGuard again(TREEDOC_OpenDoc(P(f).c_str()));
  EXPECT_EQ(names(TREEDOC_GetRootElement(again)), "info input x1 x2 x3 result exports ");
  // Below the parts the file's order is not restored: it had "steu" before "geom", and the order
  // of the last writing stands.
  EXPECT_EQ(names(TREEDOC_FindFirstChild(TREEDOC_GetRootElement(again), "input")), "geom steu ");
}

// Generated documents: parts rewritten one group after another (the parts
// of a name removed and their copies added anew), and the document saved:
// the file stays byte for byte what it was, and is not replaced.
TEST(DocStore, RewrittenPartsLeaveTheFileAsItWas) {
  // Fixed seeds make each document the same on every run, and the trace names the seed of a
  // failing one.
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // Uses the remainder and no distribution from the library: the numbers of mt19937 are laid
    // down by the C++ standard, those of the distributions are not.
    const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const fs::path f = TempBase() / ("gen" + std::to_string(seed) + ".kvx");
    DocGuard made(TREEDOC_CreateDoc(P(f).c_str()));
    std::vector<TD_HANDLE> elements{TREEDOC_GetRootElement(made)};
    for (int i = 0; i < 30; ++i) {
      // Any element made so far can become the parent, and there are only four names, so the trees
      // vary in depth and names repeat among siblings.
      const TD_HANDLE e = TREEDOC_AddChildElement(elements[static_cast<size_t>(pick(static_cast<int>(elements.size())))],
                                                  std::string(1, static_cast<char>('a' + pick(4))).c_str());
      // A number of its own for each element, so that two parts of one name swapped by the save
      // would change the bytes.
      TREEDOC_SetInt(e, "i", i);
      elements.push_back(e);
    }
    ASSERT_EQ(TREEDOC_SaveDoc(made), 1);
    const std::string before = ReadFile(f);
    struct stat st {};
    ::stat(f.c_str(), &st);
    const ino_t first = st.st_ino;

    DocGuard doc(TREEDOC_OpenDoc(P(f).c_str()));
    const TD_HANDLE root = TREEDOC_GetRootElement(doc);
    for (int n = 0; n < 10; ++n) {
      const std::string name(1, static_cast<char>('a' + pick(4)));
      const TD_HANDLE scratch = TREEDOC_CreateDoc("");
      std::vector<TD_HANDLE> copies;
      // Copies all parts of the name before any is deleted, since deleting ends their handles and
      // with them the walk. A name that the root does not have gives no copies, and the round
      // changes nothing.
      for (TD_HANDLE part = TREEDOC_FindFirstChild(root, name.c_str()); part; part = TREEDOC_FindNextChild(part, name.c_str())) {
        // The name of the holder does not matter: a clone carries over attributes and children,
        // not the element's own name.
        copies.push_back(TREEDOC_AddChildElement(TREEDOC_GetRootElement(scratch), "copy"));
        TREEDOC_CloneElementTree(part, copies.back());
      }
      TREEDOC_DeleteAllElements(root, name.c_str());
      // Added in the order they were copied, which is what keeps parts of one name in their order
      // through the save.
      for (const TD_HANDLE copy : copies) TREEDOC_CloneElementTree(copy, TREEDOC_AddChildElement(root, name.c_str()));
      TREEDOC_CloseDoc(scratch);
    }
    ASSERT_EQ(TREEDOC_SaveDoc(doc), 1);
    EXPECT_EQ(ReadFile(f), before);
    ::stat(f.c_str(), &st);
    EXPECT_EQ(st.st_ino, first);
  }
}

TEST(DocStore, DurabilitySetting) {
  // The call returns the setting that was in force before, so the old one can be put back. The
  // first check relies on no earlier test in the process having changed it, as the setting belongs
  // to no document.
  EXPECT_EQ(TREEDOC_SetDurability(0), 1);  // fsync is the default
  EXPECT_EQ(TREEDOC_SetDurability(1), 0);
  // Confirms that the default is in force again for the tests that may follow.
  EXPECT_EQ(TREEDOC_SetDurability(1), 1);
}
