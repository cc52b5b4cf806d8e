#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "customers/revision_customer_table.h"
#include "service/request/answer_reading.h"

// A customer list of the book as its table shows it: the records in the
// answer's order, their sections A-Z by pinyin, then "#" for every other
// name, and the letters that hold records.
struct GroupedCustomers {
  CustomerRecords list;
  CustomerSections sections;
  std::vector<std::string> letters;
};

// The book's letters: "A" to "Z".
std::vector<std::string> customerBookLetters();

// The records grouped; each gets its name's sort key (pinY). The work is
// one pass and one sort: for a long list it runs off the main thread.
GroupedCustomers groupCustomers(CustomerRecords records);

// The records as the table shows them: section by section in the order of
// the letters, each section in pinyin order ("#" last, ending with the
// records that have no pinyin). The book caches its lists in this order, so
// that a list read back groups as it comes, without a sort; the list itself
// when the sections do not hold each of its records once.
CustomerRecords shownOrder(const GroupedCustomers& grouped);

// The records of an answer's customer list: one per object (any other
// element is no customer record and is left out).
CustomerRecords customerRecordsOf(const nlohmann::json& customers);

// The customers read from list answers (customerListReading) in the
// process so far, on whichever thread.
uint64_t customerRecordsReadInProcess();

// The work with customer records done on the calling thread so far, each
// kind counted where every road to it goes through, whichever function
// takes it: the records made (from an answer, the cache or a copy), the
// names put in pinyin order (every grouping and sort by name), the names
// transliterated, and the customer cache's rows read and written. It grows
// with the book: a long list's answer does it on the thread that reads it,
// and the main thread's share is what a book holds it for.
struct CustomerBookWork {
  uint64_t made = 0;
  uint64_t ordered = 0;
  uint64_t transliterated = 0;
  uint64_t cacheRowsRead = 0;
  uint64_t cacheRowsWritten = 0;
};
CustomerBookWork customerBookWorkOnThisThread();

// Reads a list answer of the code (5074, 5075, 5089) on the thread that
// reads it, as it is parsed: each customer of "customerList" becomes a
// record as soon as its values are parsed (they go then, so the list is
// never held whole as parsed values; an element that is no object is left
// out and counted in the log), and none once the application ends
// (the reading stops). The records are grouped (a
// std::shared_ptr<GroupedCustomers>) and the old and prospective customers
// cached, unless the cache has been cleared since `clearings`
// (DataBaseSharedInstance::clearings()) or the sign-in has ended: an
// agent's book is never written after his sign-out.
std::function<std::unique_ptr<AnswerListReader>()> customerListReading(int64_t code,
                                                                       uint64_t signIn,
                                                                       uint64_t clearings);
