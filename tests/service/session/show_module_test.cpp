/*
 * Checks which module titles a list of codes lets through. The list comes as text split at
 * underscores; a title is matched through its code, and shown when that code is in the list. With
 * no list, or one without entries, the titles are shown.
 */
#include "service/session/show_module.h"

#include <gtest/gtest.h>

namespace {
// A title's place here is not its code: the last one is 22nd and has code "23".
const char* kAllTitles[] = {"我的客户", "我的资讯", "我的工具", "闪购",       "投保管理",
                            "保费测算", "缴费查询", "承保进度", "问题件管理", "回访管理",
                            "佣金管理", "我的团队", "学习成长", "业绩战报",   "活动通知",
                            "会议通知", "生日祝福", "保全信息", "续期信息",   "其他信息",
                            "我的收藏", "优惠券"};
}

TEST(ShowModule, MissingTextShowsEverythingEmptyTextHidesEverything) {
  ShowModule missing(std::nullopt);
  EXPECT_FALSE(missing.modulArr().has_value());
  ShowModule empty(std::string(""));
  ASSERT_TRUE(empty.modulArr().has_value());
  // Splitting empty text leaves one empty code, which matches no title; the list therefore has an
  // entry and hides them all.
  EXPECT_EQ(*empty.modulArr(), std::vector<std::string>{""});
  for (const char* title : kAllTitles) {
    EXPECT_TRUE(missing.canShow(title)) << title;
    EXPECT_FALSE(empty.canShow(title)) << title;
  }
  ShowModule emptyList(std::nullopt);
  emptyList.setModulArr(std::vector<std::string>{});
  EXPECT_TRUE(emptyList.canShow("佣金管理"));
}

TEST(ShowModule, SubsetShowsOnlyItsCodes) {
  ShowModule list(std::string("01_07"));
  for (const char* title : kAllTitles) {
    const bool shown = std::string(title) == "我的客户" || std::string(title) == "缴费查询";
    EXPECT_EQ(list.canShow(title), shown) << title;
  }
  EXPECT_FALSE(list.canShow("不存在"));
  EXPECT_FALSE(ShowModule(std::string("7")).canShow("缴费查询"));  // codes compare as text
  // "18" carries the title of "01", which is tested first: it adds nothing.
  EXPECT_FALSE(ShowModule(std::string("18")).canShow("我的客户"));
}

TEST(ShowModule, CodesFollowTheTable) {
  EXPECT_EQ(ShowModule::codeWithName("我的客户"), "01");
  EXPECT_EQ(ShowModule::codeWithName("学习成长"), "13");
  EXPECT_EQ(ShowModule::codeWithName("优惠券"), "23");
  EXPECT_FALSE(ShowModule::codeWithName("").has_value());
  EXPECT_FALSE(ShowModule::codeWithName("unknown").has_value());
  // Underscores at either end are not trimmed: each leaves an empty code beside "01".
  EXPECT_EQ(*ShowModule(std::string("_01_")).modulArr(), (std::vector<std::string>{"", "01", ""}));
}
