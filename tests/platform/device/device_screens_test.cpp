/*
 * Drives the device screens as a person would: the photo album and camera, the contact picker, the
 * text and mail composers, and PDF pages in a web view and in the preview. Each test presents a
 * controller over an empty screen, taps through the UI driver and checks what is shown and what
 * the delegate was told. Files made on the spot stand for photos, contacts and documents, and
 * overridden settings stand for a phone's abilities. Thumbnails and pages arrive from background
 * work, so tests wait for them before they look. Settings, the outbox, the address book and the
 * web view's page renderers are shared by the process and have to be put back.
 */
#include <cairo-pdf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>

#include "platform/device/address_book.h"
#include "platform/device/document_preview_controller.h"
#include "platform/device/image_picker_controller.h"
#include "platform/device/mail_compose_view_controller.h"
#include "platform/device/media_samples.h"
#include "platform/device/message_compose_view_controller.h"
#include "platform/device/pdf_document.h"
#include "platform/device/people_picker_controller.h"
#include "platform/foundation/app_paths.h"
#include "platform/foundation/settings.h"
#include "platform/render/host_input.h"
#include "platform/render/host_navigation.h"
#include "platform/ui/image_view.h"
#include "platform/ui/testing/ui_test.h"
#include "platform/ui/text_view.h"
#include "platform/ui/unreadable_document.h"
#include "platform/ui/web/web_view.h"
#include "support/picture_heads.h"
#include "support/printers.h"
#include "support/wait_for.h"

namespace platform::device {
namespace {

// A PDF of `pages` A4 pages, each saying "Page n".
void writePdf(const std::filesystem::path& file, int pages) {
  // The size is in points, 595 by 842 for A4, and the origin is at the top left. The tests find
  // the black box below by these same coordinates.
  cairo_surface_t* surface = cairo_pdf_surface_create(file.c_str(), 595, 842);
  cairo_t* cr = cairo_create(surface);
  for (int i = 1; i <= pages; ++i) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_select_font_face(cr, "sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 48);
    cairo_move_to(cr, 60, 120);
    cairo_show_text(cr, ("Page " + std::to_string(i)).c_str());
    cairo_rectangle(cr, 60, 200, 400, 300);
    cairo_fill(cr);
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  // Letting go of the last reference finishes the surface and writes the end of the file; before
  // that it is not a complete PDF.
  cairo_surface_destroy(surface);
}

// A well-formed PDF whose page tree holds no page.
void writePagelessPdf(const std::filesystem::path& file) {
  std::string pdf = "%PDF-1.4\n";
  // The cross-reference table needs the byte offset of each object, which is the length of the
  // text just before the object is added. The catalog lands at 9, after the header line, and the
  // page tree at 58.
  const size_t catalog = pdf.size();
  pdf += "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n";
  const size_t pages = pdf.size();
  pdf += "2 0 obj << /Type /Pages /Kids [] /Count 0 >> endobj\n";
  const size_t xref = pdf.size();
  // An entry is 20 bytes by the format: ten digits, a blank, five digits, a blank, the letter, a
  // blank and the newline. Two of them and the closing zero take 41 of the 64 bytes.
  char offsets[64];
  std::snprintf(offsets, sizeof offsets, "%010zu 00000 n \n%010zu 00000 n \n", catalog, pages);
  // The table counts three objects because number 0, the head of the free list, has an entry too.
  // The number after startxref is the offset of the word "xref" itself.
  pdf += "xref\n0 3\n0000000000 65535 f \n" + std::string(offsets) +
         "trailer << /Size 3 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  std::ofstream(file, std::ios::binary) << pdf;
}

// Writes down what the device screens tell, and dismisses them as screens do.
class Recorder : public ImagePickerDelegate,
                 public PeoplePickerDelegate,
                 public MessageComposeDelegate,
                 public MailComposeDelegate {
 public:
  void didFinishPickingMedia(ImagePickerController& picker, const PickedMedia& media) override {
    picked.push_back(media);
    picker.dismissViewController(true);
  }
  void didSelectPersonProperty(PeoplePickerController& picker, const Person& person,
                               PersonProperty property, int identifier) override {
    // The identifier is an index into the list of the property that was tapped. Phones and emails
    // are counted separately, so the right list has to be chosen first.
    const auto& values = property == PersonProperty::Phone ? person.phones : person.emails;
    chosen.push_back(person.compositeName() + " " + values[identifier].value);
    picker.dismissViewController(true);
  }
  bool shouldContinueAfterSelectingPersonProperty(PeoplePickerController&, const Person& person,
                                                  PersonProperty, int identifier) override {
    // The prefix marks values that came by the older question, so a test can tell which of the two
    // was asked. Returning false leaves the picker open, and the test has to dismiss it.
    chosen.push_back("old:" + person.phones[identifier].value);
    return false;
  }
  // Unlike the pickers, a composer is not dismissed here: the test checks that it stays on screen
  // after the outcome and dismisses it itself.
  void messageComposeDidFinish(MessageComposeViewController&, MessageComposeResult r) override {
    textResults.push_back(r);
  }
  void mailComposeDidFinish(MailComposeViewController&, MailComposeResult r) override {
    mailResults.push_back(r);
  }
  std::vector<PickedMedia> picked;
  std::vector<std::string> chosen;
  std::vector<MessageComposeResult> textResults;
  std::vector<MailComposeResult> mailResults;
};

// Every test starts from one empty screen in a window, with a fresh recorder, and presents its
// controllers over that screen.
class DeviceScreensTest : public ui::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    screen = std::make_shared<ui::ViewController>();
    showWindow(screen);
    recorder = std::make_shared<Recorder>();
    // The address book and the outbox belong to the process, so an answer given or a message sent
    // in an earlier test would show in this one.
    AddressBook::reset();
    Outbox::shared().reset();
  }
  void TearDown() override {
    // Transitions under way end first (their animations hold the screens).
    driver.settle();
    Settings::shared().clearOverrides();
    ui::UiTest::TearDown();
  }
  // Presents without animation and then settles, so that the caller can look for text and tap at
  // once.
  void present(const std::shared_ptr<ui::ViewController>& controller) {
    screen->presentViewController(controller, false);
    driver.settle();
  }
  std::shared_ptr<ui::ViewController> screen;
  std::shared_ptr<Recorder> recorder;
};

TEST_F(DeviceScreensTest, ThePhotoAlbumShowsThePersonsPicturesAndSaysWhereFrom) {
  // The person's pictures folder holds a JPEG photo and a broken one; the
  // data folder's Album two PNG pictures and a note.
  const auto pictures = AppPaths::shared().dataDir() / "Pictures";
  const auto album = AppPaths::shared().dataDir() / "Album";
  std::filesystem::remove_all(pictures);
  std::filesystem::remove_all(album);
  std::filesystem::create_directories(pictures);
  std::filesystem::create_directories(album);
  // Points the person's pictures folder at the test's own, so that the album does not list what
  // the machine really holds. The variable holds for the process and is unset further down.
  setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
  std::string error;
  ASSERT_TRUE(writeMediaSample(MediaSample::JpegPhoto, pictures / "photo.jpg", 0, error, 640, 480))
      << error;
  // The first bytes are those of a JPEG but no picture follows, so the file can be listed and not
  // decoded.
  std::ofstream(pictures / "broken.jpg") << "\xFF\xD8\xFF\xE0 cut short";
  // Full colour, 48 million pixels: its decoding would hold 144 MB.
  std::ofstream(pictures / "huge.jpg", std::ios::binary)
      << testsupport::jpegHead(0xC0, 8000, 6000, 0x11);
  // Written in reverse order, so that the sorted list below cannot come from the order of
  // creation.
  for (const char* name : {"b.png", "a.png"}) {
    auto image = ui::Image::draw({40, 30}, 1, [](ui::GraphicsContext& c) {
      c.fillRect({0, 0, 40, 30}, ui::Color::redColor());
    });
    image->writePng(album / name);
  }
  std::ofstream(album / "notes.txt") << "not a picture";
  // The pictures folder comes first and the Album second, each sorted by name. The note is left
  // out, while the broken and the huge picture are listed, as their faults show up only on
  // decoding.
  EXPECT_EQ(ImagePickerController::albumPictures(),
            (std::vector<std::filesystem::path>{pictures / "broken.jpg", pictures / "huge.jpg",
                                                pictures / "photo.jpg", album / "a.png",
                                                album / "b.png"}));
  EXPECT_FALSE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::Camera));

  auto picker = std::make_shared<ImagePickerController>();
  picker->setDelegate(recorder);
  present(picker);
  EXPECT_EQ(driver.topScreenTitle(), "照片");
  auto from = std::dynamic_pointer_cast<ui::Label>(driver.findByOutlet("albumFolders"));
  ASSERT_TRUE(from);
  // The folders by the names a person knows, not their paths.
  EXPECT_EQ(from->text(), "图片来自：图片、相册");
  // The thumbnails come as they are read, in the background.
  auto thumbnailOf = [&](const char* name) {
    // Null until both the row and its image view exist, so the wait below can simply ask again.
    auto thumb = driver.findByOutlet(name);
    return thumb && !thumb->subviews().empty()
               ? std::dynamic_pointer_cast<ui::ImageView>(thumb->subviews().front())
               : nullptr;
  };
  // Waits for b.png, the last of the list. The checks that follow count on the thumbnails before
  // it having come by then.
  ASSERT_TRUE(testsupport::waitFor([&] {
    auto shown = thumbnailOf("b.png");
    return shown && shown->image();
  }));
  auto photo = thumbnailOf("photo.jpg");
  ASSERT_TRUE(photo && photo->image());
  EXPECT_EQ(photo->image()->pixelWidth(), 150) << "a thumbnail's size, not the photo's";
  EXPECT_FALSE(thumbnailOf("broken.jpg")->image());

  // A broken picture, and one too large to decode, are refused in an
  // alert that says which; the photo is picked whole.
  for (const auto& [name, says] : {std::pair{"broken.jpg", ImagePickerController::kUnreadableText},
                                   std::pair{"huge.jpg", ImagePickerController::kTooLargeText}}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(driver.tap(driver.findByOutlet(name)));
    ASSERT_TRUE(driver.frontAlert());
    EXPECT_EQ(driver.frontAlert()->message(), says);
    ASSERT_TRUE(driver.tapAlertButton("确定"));
  }
  // Neither refused picture reached the delegate, and the album stayed open for another choice.
  EXPECT_TRUE(recorder->picked.empty());
  ASSERT_TRUE(driver.tap(driver.findByOutlet("photo.jpg")));
  ASSERT_EQ(recorder->picked.size(), 1u);
  EXPECT_EQ(recorder->picked[0].file, pictures / "photo.jpg");
  // The delegate gets the picture at its full 640 by 480, not the 150 pixels of the thumbnail.
  EXPECT_EQ(recorder->picked[0].originalImage->size(), (ui::Size{640, 480}));
  EXPECT_EQ(recorder->picked[0].editedImage, nullptr);
  // The recorder dismisses with an animation, so the screen is free only once that has ended.
  driver.settle();
  EXPECT_EQ(screen->presentedViewController(), nullptr);

  // An album with nothing in it says so, and where it looked.
  std::filesystem::remove_all(pictures);
  std::filesystem::remove_all(album);
  auto empty = std::make_shared<ImagePickerController>();
  present(empty);
  EXPECT_TRUE(driver.isShowingText("没有照片"));
  // The folders by the names a person knows them by, never their paths.
  auto said = driver.findByOutlet("albumFolders");
  ASSERT_TRUE(said);
  const std::string text = said->displayedText();
  EXPECT_EQ(text, "在这些文件夹中没有找到 PNG 或 JPEG 图片：图片、相册");
  EXPECT_EQ(text.find('/'), std::string::npos) << text;
  // This picker has no delegate, so cancelling has to dismiss it by itself.
  empty->cancel();
  driver.settle();
  unsetenv("XDG_PICTURES_DIR");

  // The camera: none here; cancelling dismisses the picker by default.
  auto camera = std::make_shared<ImagePickerController>();
  camera->setSourceType(ImagePickerSourceType::Camera);
  present(camera);
  EXPECT_TRUE(driver.isShowingText("相机不可用"));
  ASSERT_TRUE(driver.tapText(ImagePickerController::kCancelTitle));
  driver.settle();
  EXPECT_EQ(screen->presentedViewController(), nullptr);

  // The setting stands in for a camera, so the same source type that said it was unavailable now
  // offers to take a photo.
  Settings::shared().set(setting::kCameraAvailable, "1");
  auto shooting = std::make_shared<ImagePickerController>();
  shooting->setSourceType(ImagePickerSourceType::Camera);
  shooting->setAllowsEditing(true);
  shooting->setDelegate(recorder);
  present(shooting);
  ASSERT_TRUE(driver.tapText(ImagePickerController::kTakePhotoTitle));
  ASSERT_EQ(recorder->picked.size(), 2u);
  // A shot has no file behind it, unlike a picture from the album.
  EXPECT_TRUE(recorder->picked[1].file.empty());
  // Editing is allowed but nothing was changed, so the edited image is the original one. In the
  // album above, where editing was not allowed, it was null.
  EXPECT_EQ(recorder->picked[1].editedImage, recorder->picked[1].originalImage);
}

// Escape, as a person at the desktop presses it: a picker presented over
// the screen is cancelled as its "取消" cancels it; in the contact picker a
// person's numbers go back to the list first.
TEST_F(DeviceScreensTest, EscapeCancelsThePickers) {
  // Counts the cancellations of both kinds of picker in one number and dismisses the picker each
  // time, as an app's delegate would.
  class Cancelled : public ImagePickerDelegate, public PeoplePickerDelegate {
   public:
    void imagePickerControllerDidCancel(ImagePickerController& picker) override {
      ++count;
      picker.dismissViewController(true);
    }
    void peoplePickerDidCancel(PeoplePickerController& picker) override {
      ++count;
      picker.dismissViewController(true);
    }
    int count = 0;
  };
  auto told = std::make_shared<Cancelled>();
  auto photos = std::make_shared<ImagePickerController>();
  photos->setDelegate(told);
  present(photos);
  // True says that the key found something to act on.
  EXPECT_TRUE(render::performEscape());
  driver.settle();
  EXPECT_EQ(told->count, 1);
  EXPECT_EQ(screen->presentedViewController(), nullptr);

  std::ofstream(AddressBook::contactsFile())
      << "BEGIN:VCARD\nN:王;小明\nTEL:138-0000-0001\nEND:VCARD\n";
  auto people = std::make_shared<PeoplePickerController>();
  people->setDelegate(told);
  present(people);
  ASSERT_TRUE(driver.tapText("王小明"));
  driver.settle();
  // The first Escape goes back from the person's numbers to the list. The count staying at 1 shows
  // that the delegate was not told of a cancel.
  EXPECT_TRUE(render::performEscape());
  driver.settle();
  EXPECT_EQ(driver.topScreenTitle(), "所有联系人");
  EXPECT_EQ(told->count, 1);
  EXPECT_TRUE(render::performEscape());
  driver.settle();
  // With the list in front there is nothing to go back to, so the second Escape cancels and the
  // count rises from 1 to 2.
  EXPECT_EQ(told->count, 2);
  EXPECT_EQ(screen->presentedViewController(), nullptr);
}

// A contact card's rows name each value as the phone does, in Chinese.
TEST_F(DeviceScreensTest, AContactCardLabelsItsValuesInChinese) {
  struct Row {
    const char* line;  // of the vCard
    const char* value;
    const char* label;
  };
  // A type that names no kind of line, such as PREF, and a line without a type fall back to a
  // general word: 电话 for a number, 电子邮件 for a mail address. CELL reads the same with and without
  // "TYPE=", and VOICE beside WORK changes nothing.
  const Row rows[] = {
      {"TEL;TYPE=CELL:138-0000-0001", "138-0000-0001", "手机"},
      {"TEL;CELL:139-0000-0002", "139-0000-0002", "手机"},
      {"TEL;TYPE=HOME:0571-1", "0571-1", "住宅"},
      {"TEL;TYPE=WORK,VOICE:021-2", "021-2", "工作"},
      {"TEL;TYPE=FAX:021-3", "021-3", "传真"},
      {"TEL;TYPE=PREF:010-4", "010-4", "电话"},
      {"TEL:010-5", "010-5", "电话"},
      {"EMAIL;TYPE=WORK:w@example.com", "w@example.com", "工作"},
      {"EMAIL:a@example.com", "a@example.com", "电子邮件"},
  };
  std::string card = "BEGIN:VCARD\nN:王;小明\n";
  for (const auto& row : rows) card += std::string(row.line) + "\n";
  std::ofstream(AddressBook::contactsFile()) << card << "END:VCARD\n";
  present(std::make_shared<PeoplePickerController>());
  ASSERT_TRUE(driver.tapText("王小明"));
  driver.settle();
  // Keyed by the value, which works because no two rows share one.
  std::map<std::string, std::string> shown;  // value -> label
  // A value stands in the cell's detail label and its name in the main one; cells without a detail
  // label hold no value and are passed over.
  for (const auto& cell : driver.findAllOf<ui::TableViewCell>())
    if (cell->detailTextLabel()) shown[cell->detailTextLabel()->text()] = cell->textLabel()->text();
  // Looking up a value that was not shown yields an empty label, so a missing row fails here with
  // its vCard line as the message.
  for (const auto& row : rows) EXPECT_EQ(shown[row.value], row.label) << row.line;
  EXPECT_FALSE(driver.isShowingText("mobile"));
}

TEST_F(DeviceScreensTest, TheContactPickerShowsPeopleAndTheirNumbers) {
  // The home number comes first and the mobile second, so a tap on the second shows whether the
  // identifier is passed on correctly. Anna has no number at all and is still listed.
  std::ofstream(AddressBook::contactsFile())
      << "BEGIN:VCARD\nN:王;小明\nTEL;TYPE=HOME:0571-1\nTEL;TYPE=CELL:138-0000-0001\nEND:VCARD\n"
         "BEGIN:VCARD\nN:Li;Anna\nEMAIL:anna@example.com\nEND:VCARD\n";
  auto picker = std::make_shared<PeoplePickerController>();
  picker->setDelegate(recorder);
  present(picker);
  EXPECT_TRUE(driver.isShowingText("王小明"));
  EXPECT_TRUE(driver.isShowingText("Anna Li"));
  ASSERT_TRUE(driver.tapText("王小明"));
  driver.settle();
  EXPECT_EQ(driver.topScreenTitle(), "王小明");
  EXPECT_TRUE(driver.isShowingText("住宅"));
  ASSERT_TRUE(driver.tapText("138-0000-0001"));
  // The mobile number has identifier 1; an identifier of 0 would have recorded 0571-1.
  EXPECT_EQ(recorder->chosen, (std::vector<std::string>{"王小明 138-0000-0001"}));
  driver.settle();
  EXPECT_EQ(screen->presentedViewController(), nullptr);

  // Before 8.0 the older question is asked instead.
  Settings::shared().set(setting::kSystemVersion, "7.1");
  auto older = std::make_shared<PeoplePickerController>();
  older->setDelegate(recorder);
  present(older);
  driver.tapText("王小明");
  driver.settle();
  driver.tapText("0571-1");
  EXPECT_EQ(recorder->chosen.back(), "old:0571-1");

  // Without access the list says so.
  Settings::shared().clearOverrides();
  // The older question was answered with false, so this picker is still open and would stand in
  // the way of the next one.
  older->dismissViewController(false);
  driver.settle();
  // Access was granted earlier in this test and that answer is remembered; without the reset the
  // refusal set below would not be asked for.
  AddressBook::reset();
  Settings::shared().set(setting::kAddressBookAccess, "denied");
  present(std::make_shared<PeoplePickerController>());
  EXPECT_TRUE(driver.isShowingText(PeoplePickerController::kNoAccessText));
  EXPECT_FALSE(driver.isShowingText("王小明"));
}

TEST_F(DeviceScreensTest, ComposersRecordWhatIsSentAndReportTheOutcome) {
  EXPECT_FALSE(MessageComposeViewController::canSendText()) << "a desktop has no phone";
  // Sending depends on this setting alone here: with "1" the composer can be used, and with "0" at
  // the end it cannot again.
  Settings::shared().set(setting::kCanSendText, "1");  // a phone's composer
  ASSERT_TRUE(MessageComposeViewController::canSendText());
  auto text = std::make_shared<MessageComposeViewController>();
  text->setRecipients({"138-0000-0001"});
  text->setBody("赠险短信");
  text->setMessageComposeDelegate(recorder);
  present(text);
  EXPECT_EQ(text->recipientsField()->text(), "138-0000-0001");
  // Titled and captioned in the phone's language, as its buttons are.
  EXPECT_EQ(text->topViewController()->title(), "新信息");
  EXPECT_TRUE(driver.isShowingText(Composer::kToCaption));
  EXPECT_FALSE(driver.isShowingText("To:"));
  // The person adds a line before sending.
  driver.tap(text->bodyView());
  driver.typeText("!");
  ASSERT_TRUE(driver.tapText(Composer::kSendTitle));
  EXPECT_EQ(recorder->textResults, (std::vector<MessageComposeResult>{MessageComposeResult::Sent}));
  ASSERT_EQ(Outbox::shared().messages().size(), 1u);
  const auto& sent = Outbox::shared().messages()[0];
  EXPECT_EQ(sent.kind, OutgoingMessage::Kind::Text);
  EXPECT_EQ(sent.recipients, (std::vector<std::string>{"138-0000-0001"}));
  // The body is the one on screen at the moment of sending, with the person's addition, not the
  // one first set.
  EXPECT_EQ(sent.body, "赠险短信!");
  EXPECT_NE(screen->presentedViewController(), nullptr) << "the delegate dismisses it";
  // The composer is still in front, so Send can be tapped a second time. That must neither report
  // another outcome nor send the text again.
  driver.tapText(Composer::kSendTitle);
  EXPECT_EQ(recorder->textResults.size(), 1u) << "one outcome only";
  screen->dismissViewController(false);
  driver.settle();

  auto cancelled = std::make_shared<MessageComposeViewController>();
  cancelled->setMessageComposeDelegate(recorder);
  present(cancelled);
  // Cancelling is reported as an outcome of its own, and again the composer waits for the test to
  // dismiss it.
  driver.tapText(Composer::kCancelTitle);
  EXPECT_EQ(recorder->textResults.back(), MessageComposeResult::Cancelled);
  screen->dismissViewController(false);
  driver.settle();

  // From here the outbox refuses what it is given, which is the way to a failed outcome.
  Outbox::shared().setDeliveryFails(true);
  auto mail = std::make_shared<MailComposeViewController>();
  mail->setToRecipients({"a@example.com"});
  mail->setCcRecipients({"b@example.com", "c@example.com"});
  mail->setSubject("主题");
  mail->setMessageBody("<p>正文</p>", true);
  mail->addAttachmentData("%PDF", "application/pdf", "policy.pdf");
  mail->setMailComposeDelegate(recorder);
  present(mail);
  // Several addresses are shown in one field, joined by a comma and a blank.
  EXPECT_TRUE(driver.isShowingText("b@example.com, c@example.com"));
  EXPECT_EQ(mail->topViewController()->title(), "新邮件");
  for (const char* caption :
       {Composer::kToCaption, Composer::kCcCaption, Composer::kSubjectCaption})
    EXPECT_TRUE(driver.isShowingText(caption)) << caption;
  driver.tapText(Composer::kSendTitle);
  EXPECT_EQ(recorder->mailResults, (std::vector<MailComposeResult>{MailComposeResult::Failed}));
  // Still the one text from the start of the test: neither the cancelled message nor the failed
  // mail was recorded.
  EXPECT_EQ(Outbox::shared().messages().size(), 1u);

  Settings::shared().set(setting::kCanSendText, "0");
  EXPECT_FALSE(MessageComposeViewController::canSendText());
}

TEST_F(DeviceScreensTest, PdfPagesAreReadAndDrawnWithPoppler) {
  const auto file = AppPaths::shared().documentsDir() / "policy.pdf";
  // The documents folder need not exist yet, and cairo does not create it.
  std::filesystem::create_directories(file.parent_path());
  writePdf(file, 3);
  auto pdf = PdfDocument::open(file);
  ASSERT_NE(pdf, nullptr);
  EXPECT_EQ(pdf->pageCount(), 3);
  EXPECT_EQ(pdf->pageSize(0), (ui::Size{595, 842}));
  // Pages count from 0, so page 1 is the one that says "Page 2".
  EXPECT_NE(pdf->pageText(1).find("Page 2"), std::string::npos);
  // A page number past the end yields no text instead of failing.
  EXPECT_EQ(pdf->pageText(7), "");
  // The width is given and the height follows from the page's shape: 300 * 842 / 595 is about
  // 424.5, hence the tolerance of one pixel.
  auto page = pdf->renderPage(0, 300, 1);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->pixelWidth(), 300);
  EXPECT_NEAR(page->pixelHeight(), 300 * 842 / 595.0, 1);
  EXPECT_EQ(page->pixelAt(5, 5), ui::Color::whiteColor());
  // The black box at (60, 200)-(460, 500) of the page, scaled.
  const double k = 300 / 595.0;
  EXPECT_EQ(page->pixelAt(static_cast<int>(200 * k), static_cast<int>(300 * k)),
            ui::Color::blackColor());

  // The header is right but there is no object behind it. Such a file and one that does not exist
  // both open as null.
  std::ofstream(AppPaths::shared().documentsDir() / "broken.pdf") << "%PDF-1.4 nothing else";
  EXPECT_EQ(PdfDocument::open(AppPaths::shared().documentsDir() / "broken.pdf"), nullptr);
  EXPECT_EQ(PdfDocument::open(AppPaths::shared().documentsDir() / "missing.pdf"), nullptr);
}

TEST_F(DeviceScreensTest, AWebViewShowsAPdfFileAsItsPages) {
  // Registers the renderer of PDF pages for web views by content type. It is static, so each test
  // that installs it takes it out again at its end.
  installPdfPagesInWebViews();
  const auto file = AppPaths::shared().documentsDir() / "guide.pdf";
  std::filesystem::create_directories(file.parent_path());
  writePdf(file, 2);
  auto web = std::make_shared<ui::WebView>(screen->view()->bounds());
  screen->view()->addSubview(web);
  web->loadURL("file://" + file.string());
  ASSERT_TRUE(testsupport::waitFor([&] { return !web->isLoading(); }));
  ASSERT_NE(web->document(), nullptr);
  // Two pages the view's width less margins, one under the other.
  const double pageHeight = std::lround((320 - 16) * 842 / 595.0);
  EXPECT_NEAR(web->document()->size().height, 2 * (pageHeight + 16), 2);
  ui::WebView::setPageRenderer("application/pdf", nullptr);
}

// A PDF opens fitted to the screen's width; a pinch, and Ctrl+wheel on the
// desktop, zoom it (in the download manager's web view and in the preview
// alike), within their limits.
TEST_F(DeviceScreensTest, APdfZoomsByPinchAndByCtrlWheel) {
  installPdfPagesInWebViews();
  const auto docs = AppPaths::shared().documentsDir();
  std::filesystem::create_directories(docs);
  writePdf(docs / "guide.pdf", 3);
  auto web = std::make_shared<ui::WebView>(screen->view()->bounds());
  // The page has to start fitted to the view's width, because the checks below take the opening
  // scale as the smallest.
  web->setScalesPageToFit(true);
  screen->view()->addSubview(web);
  web->loadURL("file://" + (docs / "guide.pdf").string());
  ASSERT_TRUE(testsupport::waitFor([&] { return !web->isLoading(); }));
  driver.settle();
  // Runs the same steps on either scroll view. It expects the view to be fitted when it starts and
  // leaves it fitted when it ends, since the callers go on from there.
  const auto zoomed = [&](const std::shared_ptr<ui::ScrollView>& scroll, const char* what) {
    SCOPED_TRACE(what);
    const double fitted = scroll->zoomScale();
    const double width = scroll->contentSize().width;
    driver.pinch(scroll, 2);
    EXPECT_NEAR(scroll->zoomScale(), fitted * 2, 1e-6);
    EXPECT_NEAR(scroll->contentSize().width, width * 2, 1e-6);
    // The view is at twice its fitted scale here, so a factor of 100 goes far past the limit and
    // has to stop at it.
    driver.pinch(scroll, 100);  // no further than the limit
    EXPECT_NEAR(scroll->zoomScale(), scroll->maximumZoomScale(), 1e-6);
    // Pinching far in stops at the fitted scale, which shows that this is the lower limit too.
    driver.pinch(scroll, 0.001);
    EXPECT_NEAR(scroll->zoomScale(), fitted, 1e-6);
    // Ctrl+wheel away from the person zooms in under the pointer, towards
    // the person out again.
    render::HostInput desktop;
    // The wheel takes a point of the window, so the middle of the view is converted from the
    // view's own coordinates first.
    const auto middle =
        scroll->convertPoint({scroll->bounds().midX(), scroll->bounds().midY()}, nullptr);
    // Each notch multiplies the scale by kPinchStep, so three give its third power, and three the
    // other way lead back exactly to the start.
    for (int notch = 0; notch < 3; ++notch) desktop.wheel(middle, 0, 1, true);
    EXPECT_NEAR(scroll->zoomScale(), fitted * std::pow(render::HostInput::kPinchStep, 3), 1e-6);
    for (int notch = 0; notch < 3; ++notch) desktop.wheel(middle, 0, -1, true);
    EXPECT_NEAR(scroll->zoomScale(), fitted, 1e-6);
  };
  zoomed(web->scrollView(), "web view");
  // The upper limit is relative to the fitted scale, so a page that had to be shrunk to fit can be
  // enlarged by the same factor as any other.
  EXPECT_DOUBLE_EQ(web->scrollView()->maximumZoomScale(),
                   web->scrollView()->minimumZoomScale() * ui::WebView::kMaximumZoom);
  web->removeFromSuperview();
  ui::WebView::setPageRenderer("application/pdf", nullptr);

  auto preview = DocumentPreviewController::present(docs / "guide.pdf", "", screen, false);
  ASSERT_NE(preview, nullptr);
  ASSERT_TRUE(testsupport::waitFor([&] { return !preview->isOpening(); }));
  driver.settle();
  auto pages = preview->pagesView();
  ASSERT_TRUE(pages);
  // The image view is looked up anew at each call, as the first child of the first sheet, so the
  // checks after zooming see what is shown then.
  const auto firstPage = [&] {
    const auto sheet = pages->subviews().front();
    return std::dynamic_pointer_cast<ui::ImageView>(sheet->subviews().front());
  };
  ASSERT_TRUE(testsupport::waitFor([&] { return firstPage() && firstPage()->image(); }));
  // Taken while the page is fitted, as the measure for the sharper drawing after the zoom.
  const int pixels = firstPage()->image()->pixelWidth();
  zoomed(pages, "preview");
  // Zoomed, the page in sight is drawn again, as sharp as the zoom.
  driver.pinch(pages, 2);
  // The zoomed page is drawn in the background, so the old picture may still be in place until the
  // drawing ends.
  driver.settle();
  ASSERT_TRUE(testsupport::waitFor([&] { return !preview->isDrawing(); }));
  ASSERT_TRUE(firstPage()->image());
  // Twice the zoom asks for twice the pixels; two are allowed for rounding.
  EXPECT_NEAR(firstPage()->image()->pixelWidth(), 2 * pixels, 2);
}

// A page is drawn on a background thread: the layout that finds it in
// sight draws nothing itself, and the picture arrives through the run loop.
TEST_F(DeviceScreensTest, APreviewDrawsItsPagesOffTheMainThread) {
  const auto docs = AppPaths::shared().documentsDir();
  std::filesystem::create_directories(docs);
  writePdf(docs / "pages.pdf", 3);
  auto preview = DocumentPreviewController::present(docs / "pages.pdf", "", screen, false);
  ASSERT_NE(preview, nullptr);
  // The document is opened in the background too, and its pages cannot be laid out before that is
  // done.
  ASSERT_TRUE(testsupport::waitFor([&] { return !preview->isOpening(); }));
  auto pages = preview->pagesView();
  ASSERT_TRUE(pages);
  // The outer layout gives the scroll view its size, and the view's own layout then finds the
  // pages in sight and asks for them.
  ui::Application::shared().layoutIfNeeded();
  pages->layoutIfNeeded();
  // Nothing lets the run loop turn between the layout and this line, so a count above 0 could only
  // come from drawing inside the layout. That drawing is under way, checked next, shows that the
  // pages were really asked for.
  EXPECT_EQ(preview->renderedPageCount(), 0) << "drawn on the main thread";
  EXPECT_TRUE(preview->isDrawing());
  ASSERT_TRUE(testsupport::waitFor([&] { return !preview->isDrawing(); }));
  EXPECT_GE(preview->renderedPageCount(), 1);
}

TEST_F(DeviceScreensTest, APreviewShowsADocumentsPagesAsTheyComeIntoSight) {
  const auto docs = AppPaths::shared().documentsDir();
  std::filesystem::create_directories(docs);
  writePdf(docs / "long.pdf", 12);
  auto preview = DocumentPreviewController::present(docs / "long.pdf", "条款 Terms", screen, true);
  ASSERT_NE(preview, nullptr);
  driver.settle();
  EXPECT_EQ(driver.topScreenTitle(), "条款 Terms");
  ASSERT_TRUE(testsupport::waitFor([&] { return !preview->isOpening(); }));
  EXPECT_EQ(preview->pageCount(), 12);
  ASSERT_TRUE(testsupport::waitFor([&] { return !preview->isDrawing(); }));
  // The number of pages drawn for the first sight; scrolling has to raise it.
  const int first = preview->renderedPageCount();
  EXPECT_GE(first, 1);
  EXPECT_LT(first, 12) << "pages far out of sight wait";
  auto pages = preview->pagesView();
  // Jumps straight to the last pages, which were not drawn before.
  pages->setContentOffset({0, pages->maximumContentOffset().y});
  driver.wait(0);
  EXPECT_TRUE(testsupport::waitFor([&] { return preview->renderedPageCount() > first; }));
  // The preview's own button closes it; no delegate has a part in this.
  ASSERT_TRUE(driver.tapText(DocumentPreviewController::kDoneTitle));
  driver.settle();
  EXPECT_EQ(screen->presentedViewController(), nullptr);

  std::ofstream(docs / "readme.txt") << "说明文字 notes";
  std::ofstream(docs / "slides.ppt") << "binary";
  EXPECT_TRUE(DocumentPreviewController::canPreview(docs / "readme.txt"));
  EXPECT_FALSE(DocumentPreviewController::canPreview(docs / "slides.ppt"));
  // The kind of file would do, but there is no file.
  EXPECT_FALSE(DocumentPreviewController::canPreview(docs / "missing.pdf"));
  // With an empty title the screen takes the file's name instead.
  DocumentPreviewController::present(docs / "readme.txt", "", screen, false);
  driver.settle();
  EXPECT_EQ(driver.topScreenTitle(), "readme.txt");
  EXPECT_TRUE(driver.isShowingText("说明文字 notes"));
  screen->dismissViewController(false);
  driver.settle();
  // A kind that cannot be previewed still opens a screen, which says so and counts no page.
  auto unsupported = DocumentPreviewController::present(docs / "slides.ppt", "", screen, false);
  driver.settle();
  EXPECT_EQ(unsupported->pageCount(), 0);
  EXPECT_TRUE(driver.isShowingText("无法预览 slides.ppt"));
  screen->dismissViewController(false);
  driver.settle();

  // A text longer than the preview reads: its beginning, ended at a whole
  // character (three bytes each, the bound falling inside one), and a line
  // saying the rest was left out.
  std::string chars;
  while (chars.size() <= DocumentPreviewController::kMaxTextBytes) chars += "说明";
  std::ofstream(docs / "long.txt") << chars;
  auto longText = DocumentPreviewController::present(docs / "long.txt", "", screen, false);
  driver.settle();
  auto text = std::dynamic_pointer_cast<ui::TextView>(driver.findFirst(
      [](const ui::View& v) { return dynamic_cast<const ui::TextView*>(&v) != nullptr; }));
  ASSERT_TRUE(text);
  // A text counts as a single page, however long it is.
  EXPECT_EQ(longText->pageCount(), 1);
  const std::string shown = text->text();
  const std::string tail = std::string("\n") + ui::kDocumentShownInPart;
  ASSERT_GT(shown.size(), tail.size());
  EXPECT_EQ(shown.substr(shown.size() - tail.size()), tail);
  const std::string head = shown.substr(0, shown.size() - tail.size());
  EXPECT_LE(head.size(), DocumentPreviewController::kMaxTextBytes);
  // Cutting back to a whole character of three bytes gives up two bytes at most, well within the
  // six allowed here. The check keeps the preview from showing much less than it may.
  EXPECT_GT(head.size(), DocumentPreviewController::kMaxTextBytes - 6);
  EXPECT_EQ(head, chars.substr(0, head.size()));
  // Each character takes three bytes, so a remainder would mean that one was cut.
  EXPECT_EQ(head.size() % 3, 0u) << "a character cut short";
}

// A PDF that cannot be read says so, in the preview and in a web view, as
// the preview does for a kind it does not know, rather than a blank page.
TEST_F(DeviceScreensTest, APdfThatCannotBeReadSaysSo) {
  installPdfPagesInWebViews();
  const auto docs = AppPaths::shared().documentsDir();
  std::filesystem::create_directories(docs);
  std::ofstream(docs / "broken.pdf") << "%PDF-1.4 nothing else";
  writePagelessPdf(docs / "pageless.pdf");
  // The two files fail at different points: the first cannot be opened at all, the second opens
  // but has nothing to show. Each has its own wording, followed by the file's name.
  const struct {
    const char* name;
    const char* says;
  } cases[] = {{"broken.pdf", "无法预览：文件已损坏 broken.pdf"},
               {"pageless.pdf", "无法预览：文件没有页面 pageless.pdf"}};
  for (const auto& [name, says] : cases) {
    SCOPED_TRACE(name);
    // The file is refused beforehand, yet presenting it still opens a screen, so a caller that
    // does not ask first gets the message.
    EXPECT_FALSE(DocumentPreviewController::canPreview(docs / name));
    auto preview = DocumentPreviewController::present(docs / name, "", screen, false);
    ASSERT_TRUE(testsupport::waitFor([&] { return !preview->isOpening(); }));
    driver.settle();
    EXPECT_EQ(preview->pageCount(), 0);
    EXPECT_TRUE(driver.isShowingText(says)) << driver.dump();
    screen->dismissViewController(false);
    driver.settle();

    auto web = std::make_shared<ui::WebView>(screen->view()->bounds());
    screen->view()->addSubview(web);
    web->loadURL("file://" + (docs / name).string());
    ASSERT_TRUE(testsupport::waitFor([&] { return !web->isLoading(); }));
    // In a web view the message is the whole text of the page, so a script can read it, and it
    // matches the preview's wording exactly.
    EXPECT_EQ(web->stringByEvaluatingJavaScript("document.body.innerText"), says);
    // The next round looks for its own message on the same screen, so this web view has to go
    // first.
    web->removeFromSuperview();
  }
  ui::WebView::setPageRenderer("application/pdf", nullptr);
}

}  // namespace
}  // namespace platform::device
