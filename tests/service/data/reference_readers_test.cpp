/*
 * Checks the read-only reference tables (areas, bank payment areas, occupations, banks, account
 * types) through the shared store, mostly against known rows of the shipped data. One test places
 * a small database under Documents and expects it to replace the shipped one entirely. The store
 * outlives each test and keeps the area tree after the first read, so the fixture clears that tree
 * on both sides of a test, and a replacement file must be in place before the first read.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <string>

#include "platform/foundation/app_paths.h"
#include "service/data/data_base_shared_instance.h"

namespace {

// Takes a pointer to a data member and collects that field from each row, keeping row order, so a
// test can compare a whole column at once. Rows are smart pointers, hence the dereference before
// the member access.
template <class Model, class Field>
std::vector<std::string> column(const ModelList<Model>& rows, Field field) {
  std::vector<std::string> out;
  for (const auto& row : rows) out.push_back((*row).*field);
  return out;
}

bool contains(const std::vector<std::string>& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// A small "dorv.db" under Documents, as an update of the reference data
// would place it.
void writeDocumentsCopy() {
  auto file = platform::AppPaths::shared().documentsDir() / "dorv.db";
  // SQLite creates a missing file but not a missing folder.
  std::filesystem::create_directories(file.parent_path());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // The province has a null parent and the city names it by id '1', which gives a two-level tree.
  // No bank table is created, and the test relies on that.
  ASSERT_EQ(sqlite3_exec(db,
                         "create table KX_T_NEW_AREA (p text, id text, name text, level text);"
                         "insert into KX_T_NEW_AREA values (null, '1', '测试省', '1');"
                         "insert into KX_T_NEW_AREA values ('1', '101', '测试市', '2');"
                         "create table KX_T_PAY_AREA (p, id, c, t, n, z, ph, b, i, u);"
                         "insert into KX_T_PAY_AREA values ('', '7', '1', '1', '测试区', "
                         "'', '', '700000', '', '');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
}

class ReferenceReaders : public ::testing::Test {
 protected:
  // The area tree is kept by the store; each test reads it afresh.
  void SetUp() override { store.setAreaArr(std::nullopt); }
  // The tree read from a test's own database must not reach later tests, which expect the shipped
  // areas.
  void TearDown() override { store.setAreaArr(std::nullopt); }
  DataBaseSharedInstance& store = DataBaseSharedInstance::sharedInstance();
};

}  // namespace

TEST_F(ReferenceReaders, ProvincesForNoParentAndChildrenByParent) {
  auto provinces = store.getAllAreaWithParentId(std::nullopt);
  ASSERT_TRUE(provinces);
  // Asking for one level fills the whole tree, which later calls can use.
  ASSERT_TRUE(store.areaArr());  // the tree was loaded on the way
  auto provinceNames = column(*provinces, &AddressModel::addName);
  EXPECT_EQ(provinces->size(), 34u);
  EXPECT_EQ(provinceNames.front(), "北京市");
  EXPECT_TRUE(contains(provinceNames, "台湾省"));
  for (const auto& p : *provinces) {
    EXPECT_EQ(p->addLevel, "1");
    EXPECT_EQ(p->addParentId, "");  // a null parent reads as the empty text
  }

  // Walks down one branch: 110000 has the single child 市辖区, and the id of that child leads to the
  // districts, beginning with 110101.
  auto cities = store.getAllAreaWithParentId(std::string("110000"));
  ASSERT_TRUE(cities);
  EXPECT_EQ(column(*cities, &AddressModel::addName), std::vector<std::string>{"市辖区"});
  auto districts = store.getAllAreaWithParentId((*cities)[0]->addAreaId);
  ASSERT_TRUE(districts);
  EXPECT_EQ((*districts)[0]->addAreaId, "110101");
  EXPECT_EQ((*districts)[0]->addName, "东城区");

  auto guangdong =
      column(*store.getAllAreaWithParentId(std::string("440000")), &AddressModel::addName);
  EXPECT_TRUE(contains(guangdong, "广州市"));
  EXPECT_TRUE(contains(guangdong, "东莞市"));
}

// A parent without children gives a list that is present but empty, so callers need not treat a
// leaf as a failed read.
TEST_F(ReferenceReaders, UnknownParentAndLeavesGiveEmptyLists) {
  for (const char* parent : {"000000", "710000", "441900"}) {
    auto children = store.getAllAreaWithParentId(std::string(parent));
    ASSERT_TRUE(children) << parent;
    EXPECT_TRUE(children->empty()) << parent;
  }
}

TEST_F(ReferenceReaders, DocumentsCopyWins) {
  writeDocumentsCopy();
  auto provinces = store.getAllAreaWithParentId(std::nullopt);
  ASSERT_TRUE(provinces);
  EXPECT_EQ(column(*provinces, &AddressModel::addName), std::vector<std::string>{"测试省"});
  EXPECT_EQ(column(*store.getAllAreaWithParentId(std::string("1")), &AddressModel::addName),
            std::vector<std::string>{"测试市"});
  auto payAreas = store.getAllAreaModels();
  ASSERT_TRUE(payAreas);
  EXPECT_EQ(column(*payAreas, &AreaModel::area_areaName), std::vector<std::string>{"测试区"});
  // A table the copy lacks reads as an empty list.
  auto banks = store.getAllBankAccountModels();
  // The shipped data does have banks, so an empty list here shows that a missing table is not
  // filled in from the shipped database.
  ASSERT_TRUE(banks);
  EXPECT_TRUE(banks->empty());
}

// Payment areas have their own shorter ids: 东莞市 is 4419 under parent 44 here, while its
// area_bankArea holds the six-digit 441900. Class "1" marks the top level and "2" the level below.
TEST_F(ReferenceReaders, BankPaymentAreas) {
  auto top = store.getAllBankAreaWithParentId(std::nullopt);
  ASSERT_TRUE(top);
  for (const auto& area : *top) EXPECT_EQ(area->area_classID, "1");
  auto topNames = column(*top, &AreaModel::area_areaName);
  EXPECT_EQ(topNames.front(), "直辖市");
  EXPECT_TRUE(contains(topNames, "港澳台地区"));
  EXPECT_TRUE(contains(topNames, "境外"));

  auto municipalities = store.getAllBankAreaWithParentId(std::string("10"));
  ASSERT_TRUE(municipalities);
  EXPECT_EQ(column(*municipalities, &AreaModel::area_areaID),
            (std::vector<std::string>{"11", "12", "31", "50"}));
  EXPECT_TRUE(store.getAllBankAreaWithParentId(std::string("90"))->empty());
  EXPECT_TRUE(store.getAllBankAreaWithParentId(std::string("81"))->empty());

  auto dongguan = store.getBankAreaWithId(std::string("4419"));
  ASSERT_TRUE(dongguan);
  EXPECT_EQ(dongguan->area_areaName, "东莞市");
  EXPECT_EQ(dongguan->area_parentID, "44");
  EXPECT_EQ(dongguan->area_classID, "2");
  EXPECT_EQ(dongguan->area_bankArea, "441900");
  // A single lookup has no empty list to return, so an empty, missing or unknown id all give a
  // result that tests false.
  EXPECT_FALSE(store.getBankAreaWithId(std::string("")));
  EXPECT_FALSE(store.getBankAreaWithId(std::nullopt));
  EXPECT_FALSE(store.getBankAreaWithId(std::string("123456789")));
}

TEST_F(ReferenceReaders, OccupationsBanksAndAccountTypes) {
  auto jobs = store.getAllKindsJob();
  ASSERT_TRUE(jobs);
  ASSERT_FALSE(jobs->empty());
  EXPECT_EQ((*jobs)[0]->jobCode, "0001001");
  EXPECT_FALSE((*jobs)[0]->jobName.empty());
  EXPECT_FALSE((*jobs)[0]->jobMaxAge.empty());

  auto banks = store.getAllBankAccountModels();
  ASSERT_TRUE(banks);
  auto codes = column(*banks, &BankAccountModel::bankAccount_bankCode);
  // When the code is absent, find returns the end and this offset equals the list's size. The
  // assertion below therefore has to come before the indexing.
  auto at = std::find(codes.begin(), codes.end(), "1003") - codes.begin();
  ASSERT_LT(static_cast<size_t>(at), banks->size());
  EXPECT_EQ((*banks)[at]->bankAccount_description, "中国农业银行");
  EXPECT_FALSE((*banks)[at]->bankAccount_limited.empty());

  auto types = store.getAllAccountTypeModels();
  ASSERT_TRUE(types);
  EXPECT_TRUE(contains(column(*types, &AccountTypeModel::accountType_type), "6"));
}
