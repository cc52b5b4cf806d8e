/*
 * Seeds a document library with its attachments and answers its lists, single documents and an
 * agent's favourites. A requested code is first resolved to one of the lists in kLeaves; rows are
 * then read page by page and turned into JSON by rowOf, which the favourites and the single
 * document share. Release days are stored as day counts and become dates only on reading.
 * Attachment links carry the same file ids under which seedFiles stores the bytes, and that id is
 * what joins the two.
 */
#include "library_documents.h"

#include <array>
#include <cstdio>
#include <vector>

#include "attachments.h"
#include "demo_files.h"
#include "platform/foundation/app_paths.h"
#include "platform/foundation/atomic_file.h"
#include "platform/foundation/local_file.h"
#include "platform/foundation/log.h"
#include "sim_clock.h"

namespace agentsim {

namespace {

// One document list. A category with sub-categories has no entry of its own and exists only
// through the leaves that name it.
struct Leaf {
  // Stored as list_code and also the front part of the list's document ids.
  const char* code;
  const char* category;  // the category it belongs to ("" for a category without sub-categories)
  const char* name;      // the sub-category's name
  const char* suffix;    // what its documents are
};

// The order counts: listCode answers a category with the first leaf that names it, so "21" shows
// the list of "2101".
constexpr std::array<Leaf, 6> kLeaves = {{
    {"2101", "21", "条款", "条款"},
    {"2102", "21", "费率表", "费率表"},
    {"2103", "21", "产品说明书", "产品说明书"},
    {"2201", "22", "监管法规", "销售监管提示"},
    {"23", "", "", "核保规则"},
    {"24", "", "", "培训讲义"},
}};

// Twice the number of kLibraryProducts, so each product comes up twice in a list, the second time
// as a revised edition.
constexpr int kDocumentsPerList = 14;

constexpr std::array<const char*, 7> kLibraryProducts = {
    "康乐人生终身寿险",     "金色年华养老年金", "安康无忧重大疾病保险", "少儿成长教育金",
    "附加意外伤害医疗保险", "福满堂两全保险",   "逸享一生护理保险"};
constexpr std::array<const char*, 5> kLibraryPeople = {"王建国", "李秀英", "张志强", "刘芳",
                                                       "陈晓东"};
constexpr std::array<const char*, 4> kOrgans = {"总公司个险部", "总公司培训部", "总公司法律合规部",
                                                "北京分公司个险部"};

// The list a code shows: a leaf's own, or a category's first sub-category's.
std::optional<std::string> listCode(const std::string& docsType) {
  for (const auto& leaf : kLeaves) {
    if (docsType == leaf.code) return std::string(leaf.code);
    if (docsType == leaf.category) return std::string(leaf.code);  // the first one listed
  }
  return std::nullopt;
}

// Only a category with sub-categories gets entries: "21" gives three, while "2101" and "23" give
// an empty array.
nlohmann::json childTypesOf(const std::string& category) {
  nlohmann::json types = nlohmann::json::array();
  for (const auto& leaf : kLeaves)
    if (category == leaf.category)
      types.push_back({{"childId", leaf.code}, {"childName", leaf.name}});
  return types;
}

// rowOf reads these columns by position, so their order must match it. Queries have to name
// library_documents d; further columns go after these, from index 5.
constexpr const char* kRowColumns =
    "d.docs_id, d.title, d.release_time, d.release_name, d.release_organ";

// A demo document keeps its release day as days before the world's making
// day; an older database's dates are shown as they are.
std::string releaseDay(const SqlValue& value) {
  const std::string text = textOf(value);
  // Only digits mean a day count: "13" becomes the day 13 days before the world's making, while a
  // text with dashes such as "2020-01-05" is returned unchanged.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return text;
  return worldDayText(static_cast<int>(integerOf(value)));
}

nlohmann::json rowOf(const SqlRow& r) {
  return {{"docsId", textOf(r[0])},
          {"title", textOf(r[1])},
          {"releaseTime", releaseDay(r[2])},
          {"releaseName", textOf(r[3])},
          {"releaseOrgan", textOf(r[4])}};
}

// Pages count from 1, and anything lower is read as the first page. Page 3 skips two full pages.
int64_t offsetOf(int64_t pageNo) {
  return (std::max<int64_t>(pageNo, 1) - 1) * kLibraryPageSize;
}

// Attachments: id, file name, link text, how the file is made.
enum class Made { Pdf, Wav, Mp3, Mov, Text };
struct LibraryFile {
  // Serves as attachment id, as file name on disk and as file_id of the library's links, so it has
  // to be unique.
  const char* fileId;
  const char* fileName;
  const char* sourceName;
  Made made;
};

// seedDocuments picks out "3001" by its id. For the PDF entries, sourceName needs a blank before
// the file name, because fileBytes cuts the title there.
constexpr std::array<LibraryFile, 6> kFiles = {{
    {"3001", "guide.pdf", "《康乐人生》投保指南 guide.pdf", Made::Pdf},
    {"3002", "report.final.pdf", "季度经营报告 report.final.pdf", Made::Pdf},
    {"3003", "tone.wav", "产品讲解录音 tone.wav", Made::Wav},
    {"3004", "lesson.mp3", "新人培训课程 lesson.mp3", Made::Mp3},
    {"3005", "intro.mov", "产品宣传短片 intro.mov", Made::Mov},
    {"3006", "条款说明.doc", "条款说明（Word 文档）", Made::Text},
}};

// The file's bytes; no value when GStreamer cannot make it on this machine.
std::optional<std::string> fileBytes(const LibraryFile& file, const std::filesystem::path& folder) {
  switch (file.made) {
    case Made::Pdf: {
      // The link text without the file name: "《康乐人生》投保指南".
      const std::string link = file.sourceName;
      // Cuts at the last blank, so blanks within the title itself would survive.
      return demoPdf(link.substr(0, link.rfind(' ')),
                     {"本资料供代理人学习使用，请勿外传。",
                      "一、保险责任：身故保险金、全残保险金与意外医疗补偿，交通意外双倍赔付。",
                      "二、投保规则：投保年龄为出生满28天至60周岁，交费期间为趸交、10年或20年。",
                      "三、常见问题：犹豫期为收到合同后15日，期内解除合同退还全部保费。"});
    }
    case Made::Text:
      return std::string("Word 文档：条款说明。本文件仅供内部培训使用。\n");
    case Made::Wav:
      return demoWav(2.0);
    case Made::Mp3:
      return demoMedia(DemoMedia::Mp3, folder);
    case Made::Mov:
      return demoMedia(DemoMedia::MjpegMov, folder);
  }
  // Each kind returns above; this covers only a value outside the enum.
  return std::nullopt;
}

bool seedFiles(SimDatabase& db) {
  const auto folder = attachmentFolder(db);
  // The folder has to exist before fileBytes, which hands it to demoMedia, and before the first
  // write.
  if (!platform::makeLocalFolders(folder)) return false;
  for (const auto& file : kFiles) {
    auto bytes = fileBytes(file, folder);
    // A file that cannot be made here is left out, without a row in attachments, and does not fail
    // the seeding.
    if (!bytes) continue;
    auto path = platform::joinInside(folder, file.fileId);
    // The bytes are written before the row is inserted, so a failed write leaves no row that
    // points to a missing file.
    if (!path || !platform::writeFileAtomically(*path, *bytes)) return false;
    // The attachments table must already exist; seedLibraryDocuments does not create it.
    if (!db.execute("INSERT INTO attachments (attachment_id, name, type, size) VALUES (?,?,?,?)",
                    {std::string(file.fileId), std::string(file.fileName), std::string("01"),
                     static_cast<int64_t>(bytes->size())}))
      return false;
  }
  return true;
}

// Depends on title and number alone, so seedLibraryBodies gives an older row the same body that
// seedDocuments would give for that title and position.
std::string contentOf(const std::string& title, int index) {
  return "<h3>" + title + "</h3><p>本资料供代理人学习使用，请勿外传。第" + std::to_string(index) +
         "期内容包括产品责任、投保规则与常见问题。</p><ul><li>医疗补偿</li><li>交通双倍赔付</li>"
         "<li>自驾出行保障</li></ul><p>如有疑问，请联系所属机构个险部。</p>";
}

bool seedDocuments(SimDatabase& db) {
  // Not reset between lists, so the pairs of person and organ carry on from one list to the next;
  // with 5 people and 4 organs they repeat after 20 documents.
  int person = 0;
  for (const auto& leaf : kLeaves) {
    for (int i = 1; i <= kDocumentsPerList; ++i, ++person) {
      char id[16];
      // The list code and two digits: "2101" and 3 give "210103", "23" and 5 give "2305".
      // seedLibraryDocuments marks these two as favourites by their ids.
      std::snprintf(id, sizeof id, "%s%02d", leaf.code, i);
      // Newest first, eleven days apart.
      const std::string time = std::to_string(2 + (i - 1) * 11);
      // i = 1 and i = 8 both take the first product; from 8 on the suffix "（修订版）" keeps the titles
      // of a list apart.
      const std::string title = std::string(kLibraryProducts[(i - 1) % kLibraryProducts.size()]) +
                                leaf.suffix +
                                (i > static_cast<int>(kLibraryProducts.size()) ? "（修订版）" : "");
      // Every document has its body.
      const SqlValue content = SqlValue(contentOf(title, i));
      // The release time goes in as a bare day count, from 2 for the first document to 145 for the
      // fourteenth; releaseDay turns it into a date.
      if (!db.execute("INSERT INTO library_documents (docs_id, list_code, position, title,"
                      " release_time, release_name, release_organ, content)"
                      " VALUES (?,?,?,?,?,?,?,?)",
                      {std::string(id), std::string(leaf.code), int64_t{i}, title, time,
                       std::string(kLibraryPeople[person % kLibraryPeople.size()]),
                       std::string(kOrgans[person % kOrgans.size()]), content}))
        return false;
      // The first document of a list carries every demo file, the third the guide.
      int position = 0;
      for (const auto& file : kFiles) {
        if (i == 1 || (i == 3 && std::string(file.fileId) == "3001")) {
          if (!db.execute("INSERT INTO library_attachments (docs_id, position, file_id,"
                          " file_name, source_name) VALUES (?,?,?,?,?)",
                          {std::string(id), int64_t{position++}, std::string(file.fileId),
                           std::string(file.fileName), std::string(file.sourceName)}))
            return false;
        }
      }
    }
  }
  return true;
}

}  // namespace

// No value means an unknown code only. A failed query still gives a page, with readFailed set and
// whatever could be read.
std::optional<LibraryPage> libraryPage(SimDatabase& db, const std::string& docsType,
                                       int64_t pageNo) {
  auto code = listCode(docsType);
  if (!code) return std::nullopt;
  LibraryPage page;
  auto rows = db.query(std::string("SELECT ") + kRowColumns +
                           " FROM library_documents d WHERE d.list_code = ?"
                           " ORDER BY d.position LIMIT ? OFFSET ?",
                       {*code, kLibraryPageSize, offsetOf(pageNo)});
  // Counts the whole list, not the page, so a page past the end has no documents but the right
  // total.
  auto n = db.queryRow("SELECT COUNT(*) FROM library_documents WHERE list_code = ?", {*code});
  page.readFailed = !rows || !n;
  for (const auto& r : rows.value_or(std::vector<SqlRow>())) page.documents.push_back(rowOf(r));
  if (n) page.totalCount = integerOf((*n)[0]);
  // Uses the code as requested, not the resolved one: "21" shows the documents of "2101" together
  // with the three sub-categories to choose from.
  page.childTypes = childTypesOf(docsType);
  return page;
}

// Orders by seq, so the document marked first comes first, and one that is unmarked and marked
// again moves to the end.
LibraryPage favouriteDocumentsPage(SimDatabase& db, int64_t agentId, int64_t pageNo) {
  LibraryPage page;
  auto rows = db.query(std::string("SELECT ") + kRowColumns +
                           " FROM library_favourites f JOIN library_documents d"
                           " ON d.docs_id = f.docs_id WHERE f.agent_id = ?"
                           " ORDER BY f.seq LIMIT ? OFFSET ?",
                       {agentId, kLibraryPageSize, offsetOf(pageNo)});
  auto n = db.queryRow("SELECT COUNT(*) FROM library_favourites WHERE agent_id = ?", {agentId});
  page.readFailed = !rows || !n;
  for (const auto& r : rows.value_or(std::vector<SqlRow>())) page.documents.push_back(rowOf(r));
  if (n) page.totalCount = integerOf((*n)[0]);
  return page;
}

LibraryDocument libraryDocument(SimDatabase& db, int64_t agentId, const std::string& docsId) {
  auto row = db.queryRow(std::string("SELECT ") + kRowColumns +
                             ", d.content FROM library_documents d WHERE d.docs_id = ?",
                         {docsId});
  if (!row) return {};
  nlohmann::json doc = rowOf(*row);
  // Index 5 is d.content, appended after the five columns of kRowColumns. A document without a
  // body gets no "content" member at all.
  if (!isNull((*row)[5])) doc["content"] = textOf((*row)[5]);
  doc["collect"] =
      db.queryRow("SELECT 1 FROM library_favourites WHERE agent_id = ? AND docs_id = ?",
                  {agentId, docsId})
          ? 1
          : 0;
  // Set before the query, so a document without attachments answers an empty array rather than
  // null.
  doc["attachList"] = nlohmann::json::array();
  auto files = db.query(
      "SELECT file_id, file_name, source_name FROM library_attachments WHERE docs_id = ?"
      " ORDER BY position",
      {docsId});
  // A failed read here fails the whole answer, so the document is not shown as if it had no
  // attachments.
  if (!files) return {std::nullopt, true};
  for (const auto& f : *files)
    doc["attachList"].push_back(
        {{"fileId", textOf(f[0])}, {"fileName", textOf(f[1])}, {"sourceName", textOf(f[2])}});
  return {std::move(doc)};
}

// Answers the state after the call: true when now marked, false when the mark was removed, no
// value for an unknown document.
std::optional<bool> toggleFavouriteDocument(SimDatabase& db, int64_t agentId,
                                            const std::string& docsId) {
  // Checked first, so that no favourite is stored for a document that does not exist.
  if (!db.queryRow("SELECT 1 FROM library_documents WHERE docs_id = ?", {docsId}))
    return std::nullopt;
  if (db.queryRow("SELECT 1 FROM library_favourites WHERE agent_id = ? AND docs_id = ?",
                  {agentId, docsId})) {
    db.execute("DELETE FROM library_favourites WHERE agent_id = ? AND docs_id = ?",
               {agentId, docsId});
    return false;
  }
  // seq is left to the database, which puts the new mark behind all earlier ones.
  db.execute("INSERT INTO library_favourites (agent_id, docs_id) VALUES (?, ?)", {agentId, docsId});
  return true;
}

// In LIKE a dot stands for itself, so only names with two dots in a row match: "a..b.pdf" goes,
// "report.final.pdf" stays. The links alone are deleted, not the rows in attachments.
bool seedLibraryPlainNames(SimDatabase& db) {
  return db.execute("DELETE FROM library_attachments WHERE file_name LIKE '%..%'");
}

// Fails when one of the tables already exists. UNIQUE allows an agent one mark per document, and
// AUTOINCREMENT never hands out a seq again, which keeps the favourites in marking order. The
// content column may be null; seedLibraryBodies fills such rows.
bool seedLibraryDocuments(SimDatabase& db) {
  if (!db.execute(
          "CREATE TABLE library_documents (docs_id TEXT PRIMARY KEY, list_code TEXT NOT"
          " NULL, position INTEGER NOT NULL, title TEXT NOT NULL, release_time TEXT NOT"
          " NULL, release_name TEXT NOT NULL, release_organ TEXT NOT NULL, content TEXT)") ||
      !db.execute("CREATE TABLE library_attachments (docs_id TEXT NOT NULL, position INTEGER NOT"
                  " NULL, file_id TEXT NOT NULL, file_name TEXT NOT NULL, source_name TEXT NOT"
                  " NULL)") ||
      !db.execute("CREATE TABLE library_favourites (seq INTEGER PRIMARY KEY AUTOINCREMENT,"
                  " agent_id INTEGER NOT NULL, docs_id TEXT NOT NULL, UNIQUE (agent_id, docs_id))"))
    return false;
  if (!seedDocuments(db) || !seedFiles(db)) return false;
  // agent01 has marked two documents.
  for (const char* id : {"210103", "2305"})
    if (!db.execute("INSERT INTO library_favourites (agent_id, docs_id) VALUES (1024, ?)",
                    {std::string(id)}))
      return false;
  return true;
}

// Touches only rows without a body, so existing bodies stay and a second run changes nothing.
bool seedLibraryBodies(SimDatabase& db) {
  auto rows =
      db.query("SELECT docs_id, title, position FROM library_documents WHERE content IS NULL");
  if (!rows) return false;
  // The rows are already held in memory, so the updates do not disturb the query that found them.
  for (const auto& r : *rows)
    if (!db.execute("UPDATE library_documents SET content = ? WHERE docs_id = ?",
                    {contentOf(textOf(r[1]), static_cast<int>(integerOf(r[2]))), r[0]}))
      return false;
  return true;
}

}  // namespace agentsim
