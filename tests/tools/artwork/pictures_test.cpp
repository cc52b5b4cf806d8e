// The application's own pictures as a person reads them: a control drawn
// only as a picture, and a text drawn inside one, stand out 3:1 from what
// lies behind them on the screen; a picture's stretched column is plain.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "platform/ui/color.h"
#include "platform/ui/image.h"
#include "support/picture_contrast.h"

namespace {

using platform::ui::Color;
using platform::ui::Image;

// The pictures as the screen of scale 2 shows them.
std::shared_ptr<Image> picture(const std::string& name) {
  return Image::fromFile(
      std::filesystem::path(AGENT_SOURCE_DIR) / "resources/images" / (name + "@2x.png"), 2);
}

// What the pictures lie on.
const Color kTabBar = Color::rgb(0xff, 0x80, 0x00);         // the platform's orange
const Color kNavigationBar = Color::rgb(0xf7, 0xf7, 0xf7);  // "navBack"
const Color kCard = Color::whiteColor();                    // the message cards
const Color kEditPanel = Color::rgb(0xf7, 0xf5, 0xf2);      // the message edit panel
const Color kPressedFace = Color::rgb(0xe9, 0xe4, 0xdc);    // a pressed panel button
const Color kScreenGrey = Color::rgb(0xf2, 0xf2, 0xf2);     // the screens' background
const Color kChosenOption = Color::rgb(0xd4, 0x6d, 0x19);   // "optionSelectBack"
// A sign-in field: the form's orange (0xc85a08) under the box's 22% black.
const Color kSignInField = Color::rgb(0x9c, 0x46, 0x06);

struct OnGround {
  const char* name;
  Color ground;
  const char* where;
};

void PrintTo(const OnGround& c, std::ostream* os) {
  *os << c.name << " (" << c.where << ")";
}

class PictureOnItsGround : public testing::TestWithParam<OnGround> {};

TEST_P(PictureOnItsGround, StandsOutThreeToOne) {
  const auto& c = GetParam();
  auto image = picture(c.name);
  ASSERT_TRUE(image) << c.name;
  EXPECT_GE(screentest::inkContrast(*image, c.ground), 3.0) << c.name << " on " << c.where;
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PictureOnItsGround,
    testing::Values(
        // The tab bar: icons with their captions ("首页", "服务", "管理", "消息").
        OnGround{"homePage_salePass", kTabBar, "the tab bar"},
        OnGround{"homePage_saleUnpass", kTabBar, "the tab bar"},
        OnGround{"homePage_servicePass", kTabBar, "the tab bar"},
        OnGround{"homePage_serviceUnpass", kTabBar, "the tab bar"},
        OnGround{"homePage_controlPass", kTabBar, "the tab bar"},
        OnGround{"homePage_controlUnpass", kTabBar, "the tab bar"},
        OnGround{"homePage_newsPass", kTabBar, "the tab bar"},
        OnGround{"homePage_newsUnpass", kTabBar, "the tab bar"},
        OnGround{"redPointNew", kTabBar, "the tab bar"},
        // The sign-in fields' icons.
        OnGround{"user_image", kSignInField, "the sign-in's name field"},
        OnGround{"password_image", kSignInField, "the sign-in's password field"},
        // Bar buttons of the light navigation bar.
        OnGround{"homePage_list", kNavigationBar, "the 闪购 list's bar"},
        OnGround{"notcollect", kNavigationBar, "a library document's bar"},
        OnGround{"collect", kNavigationBar, "a library document's bar"},
        OnGround{"record_down", kNavigationBar, "the hand-out records' bar"},
        OnGround{"homePage_fenxiang", kNavigationBar, "a news page's bar"},
        OnGround{"custom_title_back_ios7", kNavigationBar, "every pushed screen's bar"},
        OnGround{"custom_title_back", kNavigationBar, "every pushed screen's bar"},
        OnGround{"rightMore", kNavigationBar, "a bar"},
        OnGround{"option", kNavigationBar, "the message lists' bar"},
        OnGround{"知识库_下载", kNavigationBar, "the library's bar"},
        OnGround{"homePage_add", kNavigationBar, "the customer book's bar"},
        OnGround{"search_img", kNavigationBar, "the lists' bars"},
        OnGround{"tel_phone_ios7", kNavigationBar, "the account detail's bar"},
        // Boxes, rings and switches before they are ticked, and close buttons.
        OnGround{"homePage_wuduigou", kCard, "the payment's consent box"},
        OnGround{"homePage_selecet", kCard, "an account row's choice"},
        OnGround{"未选中", kCard, "the inquiries' choices"},
        OnGround{"tipSwitchOff", kCard, "the version tip's switch"},
        OnGround{"CloseCell", kCard, "a card's fold mark"},
        OnGround{"vouchers_cancle", kCard, "the recipient panel's close button"},
        OnGround{"close", kCard, "the month query's close button"},
        OnGround{"homePage_close", kCard, "the performance screen's close button"},
        // Boxes, rings and options once chosen.
        OnGround{"homePage_duigou", kCard, "the payment's consent box"},
        OnGround{"homePage_unselect", kCard, "an account row's choice"},
        OnGround{"homePage_unselect", kScreenGrey, "an account row's choice"},
        OnGround{"select", kCard, "a message card"},
        OnGround{"select", kScreenGrey, "a message card"},
        OnGround{"starH", kChosenOption, "the account detail's chosen option"},
        OnGround{"warranty_list_2", kChosenOption, "the account detail's chosen option"},
        // The message lists in edit mode.
        OnGround{"unselect", kCard, "a message card"},
        OnGround{"delete", kEditPanel, "the edit panel"},
        OnGround{"like", kEditPanel, "the edit panel"},
        OnGround{"delete_press", kPressedFace, "a pressed panel button"},
        OnGround{"like_press", kPressedFace, "a pressed panel button"}),
    [](const auto& info) {
      std::string name;
      for (char ch : std::string(info.param.name))
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name + "_" + std::to_string(info.index);
    });

TEST(TabPictures, TheSelectedTabStandsApartFromTheOthers) {
  for (const char* tab : {"sale", "service", "control", "news"}) {
    auto selected = picture(std::string("homePage_") + tab + "Pass");
    auto unselected = picture(std::string("homePage_") + tab + "Unpass");
    ASSERT_TRUE(selected && unselected) << tab;
    EXPECT_GE(screentest::inkContrast(*selected, kTabBar),
              screentest::inkContrast(*unselected, kTabBar) + 1.5)
        << tab;
  }
}

// A stretched picture repeats its stretch column across the view: that
// column must hold only the plain field, as the columns of the field's
// middle do.
TEST(StretchedPictures, TheSearchFieldsStretchColumnIsPlain) {
  auto field = picture("客户服务_查询");
  ASSERT_TRUE(field);
  const int stretch = 22 * 2;  // the left cap is 22 points
  const int plain = 27 * 2;    // a column of the field's plain middle
  for (int y = 0; y < field->pixelHeight(); ++y) {
    for (int x : {stretch, stretch + 1}) {
      const Color a = field->pixelAt(x, y);
      const Color b = field->pixelAt(plain, y);
      EXPECT_NEAR(a.red, b.red, 0.02) << "row " << y << " column " << x;
      EXPECT_NEAR(a.alpha, b.alpha, 0.02) << "row " << y << " column " << x;
    }
  }
}

}  // namespace
