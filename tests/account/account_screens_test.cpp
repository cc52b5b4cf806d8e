// The More screen's rows against agentsim, as a signed-in agent uses them.
#include "account/account_screens.h"

#include <filesystem>

#include "account/change_password_view_controoler.h"
#include "account/feedback_view_controller.h"
#include "account/image_crop_view_controller.h"
#include "account/kxq_survey_view_controller.h"
#include "account/more_view_controller.h"
#include "account/personal_info_view_controller.h"
#include "account/top_user_info_view.h"
#include "kit/date_calculate.h"
#include "kit/net_activity.h"
#include "kit/tip_view.h"
#include "platform/device/image_picker_controller.h"
#include "platform/foundation/settings.h"
#include "platform/net/answer_gate.h"
#include "platform/render/host_input.h"
#include "platform/render/screen_check.h"
#include "platform/ui/graphics_context.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/pasteboard.h"
#include "service/codec/base64.h"
#include "service/request/net_work_shared_instance.h"
#include "support/failed_answers.h"
#include "support/screen_fixture.h"
#include "support/text_geometry.h"

namespace {

// The More screen opened on a signed-in agent01's stack.
class AccountScreens : public screentest::ScreenTest {
 public:
  // A static member hides the base's of the same name, so the base's set-up has to be called here
  // explicitly. It goes first because the screens are registered for an agent who has already
  // signed in. SetUp() below then opens one of them by its name.
  static void SetUpTestSuite() {
    ScreenTest::SetUpTestSuite();
    registerAccountScreens();
  }

 protected:
  // Opens a fresh More screen for each test. The fatal assertion matters: when SetUp() fails this
  // way googletest skips the test body, so the tests use `more` without a null check of their own.
  void SetUp() override {
    ScreenTest::SetUp();
    more = openScreen<MoreViewController>("MoreViewController");
    ASSERT_TRUE(more);
  }
  // A failed ASSERT leaves only this helper, not the test that called it. The tests therefore go
  // on to check the type of the screen on top of the stack before they use it.
  void openRow(const char* title) {
    ASSERT_TRUE(driver.tapText(title)) << driver.dump();
    driver.settle();
  }
  std::shared_ptr<platform::ui::View> outlet(const char* name) { return driver.findByOutlet(name); }
  // Requests settle first, since their answers may change screens, and the driver then settles
  // those changes. Tests that want a success toast call the two steps apart and read toast() in
  // between.
  void waitForAnswers() {
    settleRequests();
    driver.settle();
  }
  // An absent toast and a hidden one both read as an empty string, so comparing with a text also
  // proves that the toast is visible.
  std::string toast() {
    auto tip = host->toast();
    return tip && !tip->isHidden() ? tip->tipContentLabel()->text() : std::string();
  }
  std::shared_ptr<MoreViewController> more;
};

// A suite of its own: agentsim keeps the new password.
class PasswordChange : public AccountScreens {};

TEST_F(PasswordChange, KeepsTheSessionAndTheNextAutomaticSignInWorking) {
  // The agent asked to be remembered.
  session().setAppUserName(userName);
  // The stored sign-in starts with the old password. The later check of getAppPassWord() can then
  // show that the change replaced it, and autoLanUser() has stored credentials to work with.
  session().setAppPassWord(password);
  session().setAutologin(true);
  openRow("修改密码");
  auto screen = std::dynamic_pointer_cast<ChangePasswordViewControoler>(topOfStack());
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->title(), "修改密码");
  ASSERT_TRUE(driver.tap(outlet("completeBut")));
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"请填写完整"});
  dismissAlerts();

  ASSERT_TRUE(driver.typeInto(outlet("originField"), "000000"));
  ASSERT_TRUE(driver.typeInto(outlet("newField"), "abc123"));
  // The old password typed here is wrong, so the refusal comes from agentsim and not from the
  // screen's own check for empty fields above.
  ASSERT_TRUE(driver.tap(outlet("completeBut")));
  waitForAnswers();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"原密码错误"});
  dismissAlerts();
  EXPECT_EQ(topOfStack(), screen) << "a refused change keeps the screen";

  // Only the old password is corrected. The new one is still in its field from the refused try,
  // and the session's "abc123" further down shows that it was sent from there.
  screen->originField()->setText("123456");
  ASSERT_TRUE(driver.tap(outlet("completeBut")));
  settleRequests();
  // The toast is read before the driver settles; the return to the More screen is checked after
  // it.
  EXPECT_EQ(toast(), "修改成功");
  driver.settle();
  EXPECT_EQ(topOfStack(), more);
  const auto bodies = receivedBodies("5030");
  // Two bodies for three taps: the tap with empty fields sent nothing, bodies[0] is the try with
  // "000000" and bodies[1] the accepted one.
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_TRUE(bodies[1].contains("newPassWord"));
  EXPECT_EQ(bodies[1].value("agentCode", ""), "A0001");
  // The password lives in two places: the one the session uses for its requests and the one stored
  // for the next start. Both must change together, or either the next request or the next
  // automatic sign-in would carry the old one.
  EXPECT_EQ(session().password(), "abc123");
  EXPECT_EQ(session().getAppPassWord(), "abc123");

  // Later requests carry the new password: the header refreshes.
  auto header = TopUserInfoView::init();
  header->getTopInfo();
  waitForAnswers();
  EXPECT_EQ(header->monthPremL()->text(), "125000");

  // The next start signs in automatically with the stored new password
  // (agentsim now takes no other).
  session().setAlreadyLanded(false);
  NetWorkSharedInstance::sharedInstance().autoLanUser();
  ASSERT_TRUE(waitFor([this] { return session().alreadyLanded(); }));
}

// An answer that cannot be read, or none, says why in an alert; the screen
// stays and the session keeps its password. The new password is the one in
// use, so the server's record is the same whatever it did.
TEST_F(PasswordChange, AnUnreadableOrDroppedAnswerSaysWhyAndKeepsThePassword) {
  // Taken from the session and not written as a literal, because the suite's other test changes
  // the password from "123456" to "abc123"; this way the order of the two does not matter.
  const std::string current = session().password().value_or("");
  openRow("修改密码");
  auto screen = std::dynamic_pointer_cast<ChangePasswordViewControoler>(topOfStack());
  ASSERT_TRUE(screen);
  auto rows = testsupport::failedAnswers("网络异常", {"Dropped", "Unreadable"});
  // An error page in place of the answer cannot be read either.
  rows.push_back({"AnErrorPage", {{"fault", "html"}}, "服务器返回的数据无法读取"});
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The fault is set anew in each round, before the tap that sends "5030". If agentsim does not
    // accept it the test stops here, since the change would otherwise go through and no reason
    // would appear.
    ASSERT_TRUE(sim().setFault(testsupport::faultOnce(row, "5030")));
    screen->originField()->setText(current);
    screen->newField()->setText(current);
    ASSERT_TRUE(driver.tap(outlet("completeBut")));
    waitForAnswers();
    EXPECT_EQ(alertMessages(), std::vector<std::string>{row.reason});
    dismissAlerts();
    EXPECT_EQ(topOfStack(), screen);
    EXPECT_EQ(session().password().value_or(""), current);
  }
}

TEST_F(AccountScreens, TheEyeShowsAndHidesTheNewPassword) {
  openRow("修改密码");
  auto screen = std::dynamic_pointer_cast<ChangePasswordViewControoler>(topOfStack());
  ASSERT_TRUE(screen);
  EXPECT_TRUE(screen->newField()->isSecureTextEntry());
  // Two taps are needed to show a toggle: the first uncovers the text, the second covers it again.
  // A button that only uncovered would pass the first check and fail the last.
  ASSERT_TRUE(driver.tap(outlet("eye")));
  EXPECT_FALSE(screen->newField()->isSecureTextEntry());
  ASSERT_TRUE(driver.tap(outlet("eye")));
  EXPECT_TRUE(screen->newField()->isSecureTextEntry());
}

TEST_F(AccountScreens, FeedbackTreatsThePromptAsEmptyAndSendsTheText) {
  openRow("意见反馈");
  auto screen = std::dynamic_pointer_cast<FeedbackViewController>(topOfStack());
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->title(), "反馈");
  ASSERT_TRUE(driver.tap(outlet("commitBut")));
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"内容不能为空"});
  dismissAlerts();
  // The empty text is stopped on the screen, before any request; the single body expected at the
  // end confirms it once more.
  EXPECT_TRUE(receivedBodies("5003").empty());

  ASSERT_TRUE(driver.typeInto(outlet("feedContentView"), "  希望增加夜间模式"));
  EXPECT_NE(screen->feedContentView()->text().find("希望"), std::string::npos);
  ASSERT_TRUE(driver.tap(outlet("commitBut")));
  settleRequests();
  EXPECT_EQ(toast(), "反馈成功");
  driver.settle();
  EXPECT_EQ(topOfStack(), more);
  const auto bodies = receivedBodies("5003");
  ASSERT_EQ(bodies.size(), 1u);
  // The two leading spaces arrive as typed: the text is neither trimmed nor joined with the prompt
  // that stood in the box.
  EXPECT_EQ(bodies[0].value("content", ""), "  希望增加夜间模式");
}

TEST_F(AccountScreens, TypedFeedbackStaysBetweenTheBarAndTheKeyboard) {
  for (const double height : {568.0, 480.0}) {
    SCOPED_TRACE(height);
    // The height is set before the row is opened, so the feedback screen is laid out for it from
    // the start.
    useScreenHeight(height);
    openRow("意见反馈");
    auto screen = std::dynamic_pointer_cast<FeedbackViewController>(topOfStack());
    ASSERT_TRUE(screen);
    ASSERT_TRUE(driver.typeInto(outlet("feedContentView"), "第一行"));
    driver.settle();
    const auto& keyboard = platform::ui::Keyboard::shared();
    ASSERT_TRUE(keyboard.isVisible());
    auto window = screen->view()->window();
    ASSERT_TRUE(window);
    // The frames are converted to the window's coordinates, because views in different parents can
    // be compared with each other and with the keyboard's frame only in one common system.
    const auto bar = screentest::frameIn(*stack()->navigationBar(), *window);
    const auto text = screentest::frameIn(*screen->feedContentView(), *window);
    // The first line typed is under the bar, not behind it, and so is the
    // description above it; "提 交" stands above the keys on either screen.
    EXPECT_GE(text.y(), bar.maxY());
    EXPECT_GE(screentest::frameIn(*screen->topDesLabel(), *window).y(), bar.maxY());
    // At least 30 points of the box have to lie above the keys, so that the line being typed has
    // room; a box whose top merely touched the keyboard would not do.
    EXPECT_LT(text.y() + 30, keyboard.frame().y());
    EXPECT_LE(screentest::frameIn(*screen->commitBut(), *window).maxY(), keyboard.frame().y());
    screen->hiddenKeyBoard();
    driver.settle();
    // Back to the More screen, where the next round's openRow() looks for its row.
    stack()->popViewControllerAnimated(false);
    driver.settle();
  }
}

TEST_F(AccountScreens, TheFeedbackBoxEditsWithTheDesktopsKeysAndPointer) {
  openRow("意见反馈");
  auto screen = std::dynamic_pointer_cast<FeedbackViewController>(topOfStack());
  ASSERT_TRUE(screen);
  auto box = screen->feedContentView();
  platform::render::HostInput desktop;
  // A null target converts to window coordinates, the ones the pointer events below are given in.
  const auto frame = box->convertRect(box->bounds(), nullptr);
  desktop.pointerDown({frame.midX(), frame.midY()});
  desktop.pointerUp({frame.midX(), frame.midY()});
  ASSERT_TRUE(box->isEditing());
  desktop.text("希望增加");
  // The caret stands after the four characters typed. Two steps left bring it to position 2, so
  // the next text lands in the middle, and the caret ends at position 4.
  desktop.key(platform::render::HostKey::Left);
  desktop.key(platform::render::HostKey::Left);
  desktop.text("夜间");
  EXPECT_EQ(box->text(), "希望夜间增加");
  // Shift+Home selects from the caret at 4 back to 0, which is "希望夜间", the first four characters.
  // Control+C copies them and leaves the text as it is.
  desktop.key(platform::render::HostKey::Home, {.shift = true});
  desktop.key(platform::render::HostKey::C, {.control = true});
  EXPECT_EQ(platform::ui::Pasteboard::general().string(), "希望夜间");
  // End drops the selection and goes behind the last character. Without it the paste would replace
  // the selected characters with themselves and the text would not grow.
  desktop.key(platform::render::HostKey::End);
  desktop.key(platform::render::HostKey::V, {.control = true});
  EXPECT_EQ(box->text(), "希望夜间增加希望夜间");
  // A click at the start of the text puts the caret there.
  const auto start = box->convertPoint(
      {box->textContainerInset().left + 1, box->textContainerInset().top + 4}, nullptr);
  desktop.pointerDown(start);
  desktop.pointerUp(start);
  // Start 0 and length 0: a bare caret, with nothing left selected from the keys before.
  EXPECT_EQ(box->selectedRange(), (platform::ui::TextRange{0, 0}));
}

TEST_F(AccountScreens, PersonalInformationFillsTheBoundLabels) {
  openRow("个人信息");
  auto screen = std::dynamic_pointer_cast<PersonalInfoViewController>(topOfStack());
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->title(), "个人信息");
  waitForAnswers();
  auto text = [this](const char* key) {
    auto label = std::dynamic_pointer_cast<platform::ui::Label>(driver.findByOutlet(key));
    return label ? label->text() : std::string("<none>");
  };
  EXPECT_EQ(text("agentRealName"), "张三丰");
  EXPECT_EQ(text("agentCode"), "A0001");
  EXPECT_EQ(text("gender"), "男");
  // The label shows an age, which changes as time passes, so the expected text is computed by the
  // same function and not written out.
  EXPECT_EQ(text("birthday"), DateCalculate::ageByBirthday(487641600));
  EXPECT_EQ(text("organName"), "北京分公司");
  EXPECT_EQ(session().userTotalInfoDic().value("agentCode", ""), "A0001");
}

// The screen is its record: after a dropped, unreadable, code-500 or refused
// answer it says why instead of a column of bare captions, and its retry
// fills the labels.
TEST_F(AccountScreens, AFailedPersonalRecordSaysWhyAndTheRetryFillsTheLabels) {
  const auto rows = testsupport::failedAnswers("网络异常");
  // The first function opens the screen and lets the failed answer arrive; the second runs after
  // the retry. The second also pops the screen, because the next row opens it again from the More
  // screen.
  expectEachFailureSaysWhyAndAsksAgain(
      rows, "5002",
      [&](const testsupport::FailedAnswer&) {
        openRow("个人信息");
        auto screen = std::dynamic_pointer_cast<PersonalInfoViewController>(topOfStack());
        waitForAnswers();
        return screen;
      },
      [&](const auto& screen, const testsupport::FailedAnswer&) {
        EXPECT_FALSE(kit::failureState(*screen).view()->isVisibleOnScreen());
        auto name =
            std::dynamic_pointer_cast<platform::ui::Label>(driver.findByOutlet("agentRealName"));
        ASSERT_TRUE(name);
        EXPECT_EQ(name->text(), "张三丰");
        EXPECT_TRUE(alertMessages().empty());
        stack()->popViewControllerAnimated(false);
        driver.settle();
      });
}

// The header's figures that do not come leave no grey, empty band: the
// greeting's place says why, whole and in the words every screen uses for
// that kind ("网络异常" for nothing come), without an alert on every tab,
// and "点击重试" brings the figures.
TEST_F(AccountScreens, TheHeaderSaysWhyItsFiguresDidNotComeAndAsksAgain) {
  for (const auto& row : testsupport::failedAnswers("网络异常")) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(sim().setFault(testsupport::faultOnce(row, "5091")));
    // The test never calls getTopInfo(): making the header and adding it to a view is enough to
    // have it ask. The fault is therefore set before this line. The header must be in the window
    // for its texts to be found and tapped.
    auto header = TopUserInfoView::init();
    more->view()->addSubview(header);
    waitForAnswers();
    EXPECT_TRUE(alertMessages().empty());
    EXPECT_EQ(header->nameL()->text(), row.reason);
    EXPECT_TRUE(driver.isShowingText(row.reason));
    // The check covers the whole screen, but just the findings about the greeting's label count
    // here, such as a reason that does not fit its place.
    for (const auto& finding : platform::render::checkScreen())
      if (finding.subject == header->nameL()) ADD_FAILURE() << platform::render::describe(finding);
    ASSERT_TRUE(driver.tapText("点击重试"));
    waitForAnswers();
    EXPECT_FALSE(header->monthPremL()->text().empty()) << "the retry brought no figures";
    EXPECT_NE(header->nameL()->text(), row.reason);
    EXPECT_FALSE(driver.isShowingText("点击重试"));
    // Each row brings a header of its own; one left behind would still be showing when the next
    // row looks for texts.
    header->removeFromSuperview();
  }
}

TEST_F(AccountScreens, TheQuestionnaireWalksBackThroughItsPagesBeforeLeaving) {
  // The portal's address must be set before the row is opened, as the screen starts loading its
  // page then.
  platform::Settings::shared().set(platform::setting::kWebPortalBaseUrl,
                                   sim().baseUrl() + "/portal");
  openRow("问卷调查");
  auto screen = std::dynamic_pointer_cast<KXQSurveyViewController>(topOfStack());
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->title(), "问卷调查");
  auto web = screen->webObj();
  ASSERT_TRUE(waitFor([&] { return !web->isLoading() && web->title() == "问卷列表"; }))
      << web->url();
  // Only the path and query are compared, since the part in front is agentsim's own address.
  EXPECT_NE(web->url().find("toQuestionnaireList?appType=02&clientType=01&userId=1024"),
            std::string::npos);
  ASSERT_TRUE(driver.tapLink("客户满意度调查"));
  ASSERT_TRUE(waitFor([&] { return !web->isLoading() && web->title() == "客户满意度调查"; }));
  // The same view is tapped twice. While the web view has an earlier page the tap goes back to it
  // and the screen stays; on the first page the next tap leaves the screen.
  auto back = screen->navigationItem()->leftBarButtonItem()->customView();
  ASSERT_TRUE(driver.tap(back));
  ASSERT_TRUE(waitFor([&] { return !web->isLoading() && web->title() == "问卷列表"; }));
  EXPECT_EQ(topOfStack(), screen);
  ASSERT_TRUE(driver.tap(back));
  driver.settle();
  EXPECT_EQ(topOfStack(), more);
}

TEST_F(AccountScreens, TheQuestionnaireLeftWhileItsPageLoadsTakesItsOverlayDown) {
  platform::Settings::shared().set(platform::setting::kWebPortalBaseUrl,
                                   sim().baseUrl() + "/portal");
  // Declared outside the block so that the overlay can be checked once more after the gate is gone
  // and the late answer has been dealt with.
  std::shared_ptr<NetActivity> overlay;
  {
    auto page = platform::AnswerGate::forUrlContaining("toQuestionnaireList");
    openRow("问卷调查");
    ASSERT_TRUE(std::dynamic_pointer_cast<KXQSurveyViewController>(topOfStack()));
    // The screen must be left while the page is really on its way. Popping before the gate holds a
    // request would test a load that had not begun.
    ASSERT_TRUE(waitFor([&] { return page.holding(); }));
    overlay = session().netTip();
    ASSERT_TRUE(overlay && overlay->isShowing());
    stack()->popViewControllerAnimated(false);
    driver.settle();
    EXPECT_FALSE(overlay->isShowing()) << "the window is not left covered";
    // The held answer is let through after the screen has gone; it must neither bring the overlay
    // back nor disturb the stack.
    page.open();
    driver.settle();
  }
  EXPECT_EQ(topOfStack(), more);
  EXPECT_FALSE(overlay->isShowing());
}

class HeadPortrait : public AccountScreens {
 protected:
  // An album holding one tall picture, noisy like a photo (its PNG hardly
  // compresses, and its Base64 goes through the request log).
  std::filesystem::path albumWithPicture() {
    auto folder = std::filesystem::path(testing::TempDir()) / "account-album";
    std::filesystem::create_directories(folder);
    auto picture = platform::ui::Image::draw({300, 400}, 1, [](platform::ui::GraphicsContext& ctx) {
      // A fixed seed gives the same picture in each run. The 300 by 400 area is filled in squares
      // of 2, so 150 times 200, or 30000 colours, are drawn.
      uint32_t seed = 12345;
      for (int y = 0; y < 400; y += 2) {
        for (int x = 0; x < 300; x += 2) {
          // Unsigned overflow wraps around and is part of the generator. The colour is taken from
          // the three upper bytes, because the low bits of such a sequence repeat after few steps.
          seed = seed * 1664525u + 1013904223u;
          ctx.fillRect(
              {double(x), double(y), 2, 2},
              platform::ui::Color::rgb(seed >> 24, (seed >> 16) & 0xff, (seed >> 8) & 0xff));
        }
      }
    });
    auto file = folder / "portrait.png";
    picture->writePng(file);
    // The picker reads its pictures from this setting, so a test calls this function before
    // openAlbum().
    platform::Settings::shared().set(platform::setting::kPhotoAlbumDir, folder.string());
    return file;
  }
  // Opens the album from the sheet.
  std::shared_ptr<platform::device::ImagePickerController> openAlbum() {
    openRow("上传头像");
    if (!driver.tapAlertButton("相册")) return nullptr;
    driver.settle();
    return std::dynamic_pointer_cast<platform::device::ImagePickerController>(
        more->presentedViewController());
  }
  // Chooses the album picture and confirms the crop.
  void pickAndCrop() {
    const auto file = albumWithPicture();
    auto picker = openAlbum();
    ASSERT_TRUE(picker);
    picker->pick(file);
    driver.settle();
    ASSERT_TRUE(std::dynamic_pointer_cast<ImageCropViewController>(topOfStack()));
    ASSERT_TRUE(driver.tapText("确定"));
  }
};

TEST_F(HeadPortrait, WithoutACameraTheSheetSaysSoAndOpensNothing) {
  openRow("上传头像");
  ASSERT_TRUE(driver.tapAlertButton("相机"));
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"无法调用相机!"});
  dismissAlerts();
  EXPECT_FALSE(more->presentedViewController());
}

TEST_F(HeadPortrait, AnAlbumPictureIsCroppedAndSentAt450By300) {
  pickAndCrop();
  ASSERT_TRUE(waitFor([this] { return !receivedBodies("5024").empty(); }));
  settleRequests();
  EXPECT_EQ(toast(), "上传成功");
  driver.settle();
  EXPECT_EQ(topOfStack(), more);
  EXPECT_FALSE(more->uploadOverlay());

  std::string text = receivedBodies("5024")[0].value("pictureInstream", "");
  // Spaces are not Base64 digits, so they are taken out before the text is decoded.
  std::erase(text, ' ');
  auto bytes = service::base64Decode(text);
  ASSERT_TRUE(bytes);
  auto sent = platform::ui::Image::fromPngData(*bytes);
  ASSERT_TRUE(sent);
  // The size sent is fixed and does not follow the picture's: a tall picture of 300 by 400 leaves
  // as 450 by 300, the 3 to 2 shape of the crop frame.
  EXPECT_EQ(sent->pixelWidth(), 450);
  EXPECT_EQ(sent->pixelHeight(), 300);
  // The header is asked for its figures again, and shows the new picture.
  EXPECT_EQ(host->headerRefreshes, 1);
  auto header = TopUserInfoView::init();
  header->getTopInfo();
  // The width of 450 pixels marks the picture just sent; an image the header showed before would
  // not satisfy the wait.
  EXPECT_TRUE(waitFor([&] {
    auto image = header->headerView()->image();
    return image && image->pixelWidth() == 450;
  }));
}

TEST_F(HeadPortrait, TheCropScreenHasTheApplicationsBackItemAndAVisibleFrame) {
  const auto file = albumWithPicture();
  auto picker = openAlbum();
  ASSERT_TRUE(picker);
  EXPECT_EQ(driver.topScreenTitle(), "照片") << "the platform speaks the device's language";
  EXPECT_TRUE(driver.isShowingText(platform::device::ImagePickerController::kCancelTitle));
  picker->pick(file);
  driver.settle();
  auto crop = std::dynamic_pointer_cast<ImageCropViewController>(topOfStack());
  ASSERT_TRUE(crop);
  auto back = crop->navigationItem()->leftBarButtonItem();
  ASSERT_TRUE(back && back->customView()) << "the application's own back item";
  EXPECT_TRUE(back->title().empty());
  auto frame = crop->cropFrame();
  ASSERT_TRUE(frame);
  EXPECT_FALSE(frame->isHidden());
  EXPECT_GE(frame->layer().borderWidth(), 1);
  // The frame must have the shape of the picture that is sent, 450 / 300 = 1.5, or the upload
  // would be stretched or cut differently from what the agent saw.
  EXPECT_NEAR(frame->frame().width() / frame->frame().height(), 1.5, 0.01);
  EXPECT_GT(frame->frame().width(), 100);
  ASSERT_TRUE(driver.tap(back->customView()));
  driver.settle();
  EXPECT_EQ(topOfStack(), more) << "the back item cancels the crop";
  EXPECT_TRUE(receivedBodies("5024").empty());
}

TEST_F(HeadPortrait, TheUploadsOverlayIsTheSessionsAndGoesWithTheScreen) {
  auto& layer = NetWorkSharedInstance::sharedInstance();
  // Compared as a difference, since the layer may have other requests pending that have nothing to
  // do with the upload.
  const size_t before = layer.pendingRequestCount();
  {
    // The gate has to stand before the crop is confirmed, otherwise the upload could be answered
    // before the screen is left.
    auto upload = platform::AnswerGate::forServiceCode("5024");
    pickAndCrop();
    ASSERT_TRUE(waitFor([&] { return upload.holding(); }));
    const auto overlay = more->uploadOverlay();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(session().netTip(), overlay);
    stack()->popToRootViewControllerAnimated(false);
    // Checked without settling first: the overlay and the request have to go as part of the pop
    // itself.
    EXPECT_FALSE(overlay->isShowing());
    EXPECT_EQ(layer.pendingRequestCount(), before) << "the upload went with the screen";
    upload.open();
    settleRequests();
    driver.settle();
  }
  EXPECT_TRUE(toast().empty()) << "no word of an upload nobody waits for";
  EXPECT_EQ(host->headerRefreshes, 0);
}

TEST_F(HeadPortrait, AnUploadTheLayerDropsDoesNotLeaveItsOverlay) {
  session().setPassword(std::string());  // the layer sends nothing without a password
  pickAndCrop();
  // No answer will ever come for a request that was not sent, so the overlay cannot depend on one
  // to be taken down.
  EXPECT_TRUE(waitFor([this] { return !more->uploadOverlay(); }));
  settleRequests();
  EXPECT_TRUE(receivedBodies("5024").empty());
  EXPECT_TRUE(std::dynamic_pointer_cast<ImageCropViewController>(topOfStack()))
      << "the agent can try again";
}

}  // namespace
