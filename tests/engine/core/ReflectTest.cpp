/*
 * Tests reading and writing component fields by a text path through Registry, and turning records
 * into JSON and back. Record and Holder list their fields in DeclareFields, and the fixture
 * registers Holder by name, so a path such as Holder.records[1].amounts[2] starts at
 * Holder::instance and goes on through lists and references. Failures come back as a null or false
 * result, with a message in the error string for paths.
 */
#include <gtest/gtest.h>

#include "engine/Probe.h"
#include "engine/core/Reflect.h"

namespace cr::test {
namespace {

struct Record {
  int level = 0;
  std::vector<int> amounts;
  static void DeclareFields(Fields<Record>& f) {
    // Range applies to the field declared just before it; on a list it limits each element, not
    // the length.
    f("level", &Record::level).Range(0, 3)("amounts", &Record::amounts).Range(0, 1000000000);
  }
};

struct Holder : MonoBehaviour {
  CR_COMPONENT(Holder)
  static inline Holder* instance = nullptr;
  static Holder* Instance() { return instance; }
  int count = 3;
  float speed = 1.5f;
  // The two records differ in length and content, so a wrong index shows: records[1].amounts[2] is
  // 5, while records[0].amounts has only two elements.
  std::vector<Record> records{{1, {1, 2}}, {0, {0, 0, 5}}};
  Ref<Holder> other;
  Ref<GameObject> target;
  static void DeclareFields(Fields<Holder>& f) {
    f("count", &Holder::count)("speed", &Holder::speed)("records", &Holder::records)("other", &Holder::other)(
        "target", &Holder::target);
  }
};

struct ReflectTest : EngineTest {
  void SetUp() override {
    EngineTest::SetUp();
    Registry::AddInstance<Holder>("Holder");
    // Paths start at the first object. It refers to the second, whose count of 9 tells the two
    // apart, and its target stays empty to give a null read.
    auto& h = GameObject::Create("HolderObject").AddComponent<Holder>();
    auto& o = GameObject::Create("OtherObject").AddComponent<Holder>();
    o.count = 9;
    h.other = &o;
    Holder::instance = &h;
  }
  void TearDown() override {
    // Cleared so that the static pointer does not outlive this test's objects.
    Holder::instance = nullptr;
    EngineTest::TearDown();
  }
};

TEST_F(ReflectTest, ReadsPathsThroughListsAndReferences) {
  std::string err;
  struct Case {
    const char* path;
    Json expected;
  };
  // A reference reads as the name of its object, a path may go on through it, and an empty one
  // reads as null.
  for (const Case& c : {Case{"Holder.count", 3}, Case{"Holder.speed", 1.5}, Case{"Holder.records[1].amounts[2]", 5},
                        Case{"Holder.records.Count", 2}, Case{"Holder.records[0].amounts.Count", 2},
                        Case{"Holder.other", "OtherObject"}, Case{"Holder.other.count", 9}, Case{"Holder.target", nullptr}}) {
    EXPECT_EQ(Registry::Read(c.path, err), c.expected) << c.path << " " << err;
  }
  // In turn: an unknown component, an unknown field, an index past the end, an unclosed bracket
  // and a step through an empty reference.
  for (const char* bad : {"Nope.count", "Holder.nope", "Holder.records[5].level", "Holder.count[", "Holder.target.count"}) {
    // Cleared for each path, or an earlier message would pass for this one's.
    err.clear();
    EXPECT_TRUE(Registry::Read(bad, err).is_null()) << bad;
    EXPECT_FALSE(err.empty()) << bad;
  }
}

TEST_F(ReflectTest, WritesKeepTypesAndRejectMisfits) {
  std::string err;
  EXPECT_TRUE(Registry::Write("Holder.records[0].amounts[1]", 7, err)) << err;
  EXPECT_EQ(Holder::instance->records[0].amounts[1], 7);
  // A whole number is accepted for a float field, whereas text for an int is refused below.
  EXPECT_TRUE(Registry::Write("Holder.speed", 2, err)) << err;
  EXPECT_FLOAT_EQ(Holder::instance->speed, 2.0f);
  // References are written by object name; a name that matches no object is refused.
  EXPECT_TRUE(Registry::Write("Holder.target", "OtherObject", err)) << err;
  EXPECT_EQ(Holder::instance->target->name, "OtherObject");
  EXPECT_FALSE(Registry::Write("Holder.count", "three", err));
  EXPECT_EQ(Holder::instance->count, 3);
  EXPECT_FALSE(Registry::Write("Holder.other", "NoSuchObject", err));
}

// A declared range holds for writes by path however deep they reach: a value past it (the int
// range's edge, where the game's own sums would overflow) is refused and leaves the field alone.
TEST_F(ReflectTest, WritesOutsideADeclaredRangeAreRefusedWithTheRange) {
  struct Case {
    const char* path;
    Json value;
    const char* says;  // nullptr: written
  };
  // The cases share one Holder and run in order, so accepted values stay for the next ones.
  for (const Case& c : {
           Case{"Holder.records[0].amounts[1]", 1000000000, nullptr},
           Case{"Holder.records[0].amounts[1]", 2147483647, "amounts holds 0 to 1000000000, not 2147483647"},
           Case{"Holder.records[1].amounts", Json::array({1, -1}), "amounts holds 0 to 1000000000, not -1"},
           Case{"Holder.records[0].level", 3, nullptr},
           Case{"Holder.records[0].level", 4, "level holds 0 to 3, not 4"},
           Case{"Holder.records", Json::parse(R"([{"level":9,"amounts":[]}])"), "level holds 0 to 3, not 9"},
       }) {
    std::string err;
    // The whole list is compared, not just the one field: for [1, -1] the valid 1 must not be kept
    // when the -1 is refused.
    const Json before = Registry::Read("Holder.records", err);
    const bool written = Registry::Write(c.path, c.value, err);
    if (!c.says) {
      EXPECT_TRUE(written) << c.path << ": " << err;
      EXPECT_EQ(Registry::Read(c.path, err), c.value) << c.path;
    } else {
      EXPECT_FALSE(written) << c.path << " = " << c.value;
      // The message gives the path as written, then the innermost field that refused, as in
      // "Holder.records: level holds 0 to 3, not 9".
      EXPECT_EQ(err, std::string(c.path) + ": " + c.says);
      EXPECT_EQ(Registry::Read("Holder.records", err), before) << c.path;
    }
  }
}

TEST_F(ReflectTest, RecordsRoundTripAndPartialJsonKeepsMissingFields) {
  std::vector<Record> in{{2, {1, 0, 3, 0}}};
  const Json j = ToJson(in);
  // Keys come out in alphabetical order, not in the order they were declared.
  EXPECT_EQ(j.dump(), R"([{"amounts":[1,0,3,0],"level":2}])");
  std::vector<Record> out;
  ASSERT_TRUE(FromJson(j, out));
  EXPECT_EQ(out[0].level, 2);
  EXPECT_EQ(out[0].amounts, (std::vector<int>{1, 0, 3, 0}));
  // Setting a field directly in C++ does not check its range, so level can start at 5 here.
  Record r{5, {9}};
  ASSERT_TRUE(FromJson(Json::parse(R"({"level":1})"), r));
  EXPECT_EQ(r.level, 1);
  EXPECT_EQ(r.amounts, std::vector<int>{9});
  EXPECT_FALSE(FromJson(Json::parse(R"({"level":"x"})"), r));
  EXPECT_EQ(r.level, 1);  // a misfit leaves the record as it was
}

}  // namespace
}  // namespace cr::test
