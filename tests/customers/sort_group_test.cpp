// The pinyin converter's readings and Sort_Group's ordering and sections,
// also against a step-by-step ordering taken literally from its definition
// (quadratic placement by scan).
#include "customers/sort_group.h"

#include <gtest/gtest.h>

#include <random>

#include "customers/pinyin_converter.h"
#include "service/data/customer_models.h"
#include "support/utf8_text.h"

namespace {

using Group = Sort_Group<CustomerFatherModel>;
using Records = Group::Records;
using PinyinConverter::Reading;

std::vector<std::string> lettersAtoZ() {
  std::vector<std::string> letters;
  for (char c = 'A'; c <= 'Z'; ++c) letters.emplace_back(1, c);
  return letters;
}

std::shared_ptr<CustomerFatherModel> person(std::optional<std::string> name) {
  auto record = std::make_shared<CustomerFatherModel>();
  record->name = std::move(name);
  return record;
}

struct PinyinCase {
  std::optional<std::string> text;
  Reading reading;
  std::optional<std::string> pinyin;
  char letter;
};

TEST(PinyinConverterTest, FullPinyinAndSectionLetter) {
  const PinyinCase cases[] = {
      {"单立新", Reading::kName, "SHANLIXIN", 'S'},
      {"单立新", Reading::kDefault, "DANLIXIN", 'D'},
      // Place words read as the places are named.
      {"重庆市", Reading::kPlace, "CHONGQINGSHI", 'C'},
      {"重庆市", Reading::kDefault, "ZHONGQINGSHI", 'Z'},
      {"厦门市", Reading::kPlace, "XIAMENSHI", 'X'},
      {"蚌埠市", Reading::kPlace, "BENGBUSHI", 'B'},
      {"六安市", Reading::kPlace, "LUANSHI", 'L'},
      {"浙江省", Reading::kPlace, "ZHEJIANGSHENG", 'Z'},
      {"曾晓东", Reading::kName, "ZENGXIAODONG", 'Z'},
      {"解小东", Reading::kName, "XIEXIAODONG", 'X'},
      {"仇大海", Reading::kName, "QIUDAHAI", 'Q'},
      {"区志明", Reading::kName, "OUZHIMING", 'O'},
      {"查文斌", Reading::kName, "ZHAWENBIN", 'Z'},
      {"翟红", Reading::kName, "ZHAIHONG", 'Z'},
      // Only the first character reads as a surname.
      {"李单", Reading::kName, "LIDAN", 'L'},
      {"linda wang", Reading::kName, "LINDA WANG", 'L'},
      {"élise", Reading::kName, "ELISE", 'E'},
      {"Ａnna", Reading::kName, "ANNA", 'A'},
      {"1号客户", Reading::kName, "1HAOKEHU", '#'},
      {" 王五", Reading::kName, " WANGWU", '#'},
      {"·王五", Reading::kName, "WANGWU", '#'},
      {"々々", Reading::kName, "", '#'},
      {"", Reading::kName, std::nullopt, '#'},
      {std::nullopt, Reading::kName, std::nullopt, '#'},
  };
  for (const auto& c : cases) {
    const std::string shown = c.text.value_or("(none)");
    EXPECT_EQ(PinyinConverter::fullPinyin(c.text, c.reading), c.pinyin) << shown;
    EXPECT_EQ(PinyinConverter::sectionLetter(c.text.value_or(""), c.reading), c.letter) << shown;
  }
}

// Every character from U+0080 to the end of the supplementary ideographs,
// alone: its section letter is the first letter of its pinyin in the same
// reading ('#' for none), whichever table answers for it.
TEST(PinyinConverterTest, EachCharactersLetterIsThatOfItsPinyin) {
  for (Reading reading : {Reading::kName, Reading::kDefault}) {
    size_t wrong = 0;
    std::string first;
    for (char32_t c = 0x80; c < 0x2FA20; ++c) {
      if (c >= 0xD800 && c < 0xE000) continue;
      const std::string text = testenv::utf8(c);
      const std::string pinyin = PinyinConverter::fullPinyin(std::string_view(text), reading);
      const char expected =
          !pinyin.empty() && pinyin[0] >= 'A' && pinyin[0] <= 'Z' ? pinyin[0] : '#';
      const char letter = PinyinConverter::sectionLetter(text, reading);
      if (letter != expected && wrong++ == 0)
        first = text + " " + pinyin + " has " + std::string(1, letter);
    }
    EXPECT_EQ(wrong, 0u) << "the first: " << first;
  }
}

TEST(SortGroupTest, EqualNamesKeepTheirOrderAndLettersFollowTheAlphabet) {
  auto wang = person("王五");
  auto li1 = person("李四");
  auto li2 = person("李四");
  Group group;
  group.setIndexesArr(lettersAtoZ());
  group.setOriginalArr({wang, li1, li2});
  const auto& sections = group.allGroupMembers();
  ASSERT_EQ(sections.size(), 2u);
  EXPECT_EQ(sections.at("L"), (Records{li1, li2}));
  EXPECT_EQ(sections.at("W"), (Records{wang}));
  EXPECT_EQ(group.totalGroup(), (std::vector<std::string>{"L", "W"}));
  EXPECT_EQ(wang->pinY, "WANGWU");
}

TEST(SortGroupTest, RecordsOutsideTheLettersAreOrderedButInNoSection) {
  auto latin = person("anna");
  auto digit = person("3号");
  auto blank = person(" 张");
  auto empty = person("");
  empty->pinY = "KEPT";
  auto unreadable = person("々");
  Group group;
  group.setIndexesArr(lettersAtoZ());
  group.setOriginalArr({latin, digit, blank, empty, unreadable});
  const auto& sections = group.allGroupMembers();
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_EQ(sections.at("A"), (Records{latin}));
  EXPECT_EQ(latin->pinY, "ANNA");
  EXPECT_EQ(digit->pinY, "3HAO");
  EXPECT_EQ(empty->pinY, "KEPT");
  EXPECT_EQ(unreadable->pinY, "");
  // Blanks and digits sort before capitals.
  EXPECT_EQ(Group::transToPinYin_SourtCustomerModel({latin, digit, blank, empty, unreadable}),
            (Records{blank, digit, latin}));
}

// A record read back from the cache holds its name's key: it is ordered by
// it as it stands, the others get theirs made.
TEST(SortGroupTest, AKeyAlreadyHeldIsUsedAsItIs) {
  auto zhang = person("张三");
  zhang->pinY = "AZHANGSAN";
  auto li = person("李四");
  auto blank = person("王五");
  blank->pinY = "";
  EXPECT_EQ(Group::transToPinYin_SourtCustomerModel({li, blank, zhang}),
            (Records{zhang, li, blank}));
  EXPECT_EQ(zhang->pinY, "AZHANGSAN");
  EXPECT_EQ(li->pinY, "LISI");
  EXPECT_EQ(blank->pinY, "WANGWU");
}

TEST(SortGroupTest, NothingToGroupAndTheFirstGroupingIsKept) {
  Group none;
  none.setIndexesArr(lettersAtoZ());
  EXPECT_TRUE(none.allGroupMembers().empty());
  EXPECT_EQ(none.totalGroup(), std::nullopt);
  EXPECT_EQ(Group::transToPinYin_SourtCustomerModel({}), std::nullopt);

  Group group;
  group.setIndexesArr(lettersAtoZ());
  group.setOriginalArr({person("张三")});
  group.allGroupMembers();
  group.setOriginalArr({person("李四")});
  const auto& again = group.allGroupMembers();
  ASSERT_EQ(again.size(), 1u);
  EXPECT_TRUE(again.count("Z"));
}

TEST(SortGroupTest, LettersInPinyinOrderKeepOnlyTextsThatAreTheirOwnPinyin) {
  EXPECT_EQ(Group::transToPinYin_SourtNSString({"W", "#", "A", "b"}),
            (std::vector<std::string>{"#", "A", "W"}));
  EXPECT_EQ(Group::transToPinYin_SourtNSString({}), std::nullopt);
  EXPECT_EQ(Group::transToPinYin_SourtNSString({"", "々"}), std::nullopt);
}

// ---- The ordering by its definition, step by step (quadratic): the keys
// sorted, each key's record found by a scan, then a pass per letter.

struct Literal {
  std::optional<Records> ordered;
  std::map<std::string, Records> sections;
};

Literal literalGrouping(const Records& records, const std::vector<std::string>& letters) {
  Literal out;
  std::vector<std::string> keys;
  for (const auto& r : records) {
    if (!r->name || r->name->empty()) continue;
    r->pinY = PinyinConverter::fullPinyin(r->name);
    if (!r->pinY || r->pinY->empty()) continue;
    keys.push_back(*r->pinY);
  }
  std::sort(keys.begin(), keys.end());
  Records result;
  for (const auto& key : keys) {
    for (const auto& r : records) {
      if (r->pinY == key && std::find(result.begin(), result.end(), r) == result.end()) {
        result.push_back(r);
        break;
      }
    }
  }
  if (!result.empty()) out.ordered = result;
  for (const auto& letter : letters) {
    for (const auto& r : result) {
      if (std::string(1, PinyinConverter::sectionLetter(*r->name)) == letter)
        out.sections[letter].push_back(r);
    }
  }
  return out;
}

std::vector<std::optional<std::string>> generatedNames(size_t count) {
  const char* surnames[] = {"王", "李", "张",   "刘",   "陈",     "单",   "曾", "解", "仇", "区",
                            "查", "翟", "欧阳", "司马", "Zhang ", "anna", "1",  " ",  "·",  "々"};
  const char* given[] = {"伟", "芳", "娜", "敏", "静", "丽", "强",   "磊", "军", "洋",
                         "勇", "艳", "杰", "涛", "明", "超", "秀英", "",   "x",  "2"};
  std::mt19937 random(20261214);
  std::vector<std::optional<std::string>> names;
  for (size_t i = 0; i < count; ++i) {
    const auto pick = random() % 100;
    if (pick < 2) {
      names.emplace_back(std::nullopt);
    } else if (pick < 4) {
      names.emplace_back("");
    } else {
      names.emplace_back(std::string(surnames[random() % std::size(surnames)]) +
                         given[random() % std::size(given)] + given[random() % std::size(given)]);
    }
  }
  return names;
}

// The names as the sections show them (letter by letter, each in pinyin
// order), then those in no section: a list as the book caches it.
std::vector<std::optional<std::string>> inShownOrder(
    const std::vector<std::optional<std::string>>& names, const std::vector<std::string>& letters) {
  Records records;
  for (const auto& name : names) records.push_back(person(name));
  Group group;
  group.setIndexesArr(letters);
  group.setOriginalArr(records);
  const auto& sections = group.allGroupMembers();
  std::vector<std::optional<std::string>> shown;
  for (const auto& letter : letters)
    if (sections.count(letter))
      for (const auto& r : sections.at(letter)) shown.push_back(r->name);
  for (const auto& r : group.unplacedArr()) shown.push_back(r->name);
  return shown;
}

// The same names, but the last of the first section's shown before its
// first (whose pinyin goes before its own).
std::vector<std::optional<std::string>> oneOutOfPlace(
    std::vector<std::optional<std::string>> shown) {
  const char first = PinyinConverter::sectionLetter(*shown.front());
  size_t last = 0;
  while (last + 1 < shown.size() && shown[last + 1] && !shown[last + 1]->empty() &&
         PinyinConverter::sectionLetter(*shown[last + 1]) == first)
    ++last;
  EXPECT_LT(PinyinConverter::fullPinyin(shown.front()), PinyinConverter::fullPinyin(shown[last]));
  std::rotate(shown.begin(), shown.begin() + last, shown.begin() + last + 1);
  return shown;
}

void expectSameAsStepByStep(const std::vector<std::optional<std::string>>& names,
                            const std::vector<std::string>& letters) {
  Records fast, slow;
  for (const auto& name : names) {
    fast.push_back(person(name));
    slow.push_back(person(name));
  }
  const Literal literal = literalGrouping(slow, letters);

  Group group;
  group.setIndexesArr(letters);
  group.setOriginalArr(fast);
  const auto& sections = group.allGroupMembers();

  auto positions = [](const Records& all, const Records& some) {
    std::vector<size_t> out;
    for (const auto& r : some) out.push_back(std::find(all.begin(), all.end(), r) - all.begin());
    return out;
  };
  auto ordered = Group::transToPinYin_SourtCustomerModel(fast);
  ASSERT_TRUE(ordered && literal.ordered);
  EXPECT_EQ(positions(fast, *ordered), positions(slow, *literal.ordered));
  ASSERT_EQ(sections.size(), literal.sections.size());
  for (const auto& [letter, rows] : literal.sections) {
    ASSERT_TRUE(sections.count(letter)) << letter;
    EXPECT_EQ(positions(fast, sections.at(letter)), positions(slow, rows)) << letter;
  }
  for (size_t i = 0; i < fast.size(); ++i) EXPECT_EQ(fast[i]->pinY, slow[i]->pinY) << i;
}

// Grouped names in any order give the sections of the step-by-step
// ordering: names in no order, names as the sections show them (grouped as
// they come, without a sort), and such names with one out of place.
TEST(SortGroupTest, SameResultsAsTheStepByStepOrderingOverGeneratedNames) {
  auto letters = lettersAtoZ();
  letters.push_back("#");
  const auto generated = generatedNames(3000);
  const auto shown = inShownOrder(generated, letters);
  ASSERT_EQ(shown.size(), generated.size());
  const struct {
    const char* what;
    std::vector<std::optional<std::string>> names;
  } cases[] = {
      {"generated", generated},
      {"as the sections show them", shown},
      {"shown, one out of place", oneOutOfPlace(shown)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expectSameAsStepByStep(c.names, letters);
  }
}

}  // namespace

namespace {

// The records left out of every section, and the sections taken out whole.
TEST(SortGroupTest, LeftOutRecordsAreKeptInInputOrder) {
  Group group;
  group.setIndexesArr({"L", "W", "W"});  // "W" twice: its records twice
  const Records records = {person("吴六"), person(std::nullopt), person("张三"),
                           person(""),     person("李四"),       nullptr,
                           person("王五")};
  group.setOriginalArr(records);
  auto sections = group.takeGroupMembers();
  ASSERT_EQ(sections.size(), 2u);
  EXPECT_EQ(sections.at("L"), (Records{records[4]}));
  EXPECT_EQ(sections.at("W"), (Records{records[6], records[6], records[0], records[0]}));
  // No name, an empty one, and a letter not asked for; a null record is in
  // neither.
  EXPECT_EQ(group.unplacedArr(), (Records{records[1], records[2], records[3]}));
}

}  // namespace
