// Grouping a customer list A-Z by pinyin, beside the original ordering (one
// pinyin transliteration per name through ICU, quadratic placement) on the
// same names; and replacing a cached customer list.
#include <benchmark/benchmark.h>
#include <unicode/translit.h>

#include <algorithm>
#include <memory>
#include <random>

#include "customers/sort_group.h"
#include "service/data/data_base_shared_instance.h"

namespace {

std::vector<std::string> chineseNames(size_t count) {
  const char* surnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴",   "周",
                            "徐", "孙", "马", "朱", "胡", "郭", "何", "高", "林",   "罗",
                            "郑", "梁", "谢", "宋", "唐", "单", "曾", "解", "欧阳", "司马"};
  const char* given[] = {"伟", "芳", "娜", "秀英", "敏", "静", "丽", "强", "磊",   "军",
                         "洋", "勇", "艳", "杰",   "娟", "涛", "明", "超", "秀兰", "霞"};
  std::mt19937 random(7);
  std::vector<std::string> names;
  for (size_t i = 0; i < count; ++i) {
    names.push_back(std::string(surnames[random() % std::size(surnames)]) +
                    given[random() % std::size(given)] + given[random() % std::size(given)]);
  }
  return names;
}

std::vector<std::string> lettersAtoZ() {
  std::vector<std::string> letters;
  for (char c = 'A'; c <= 'Z'; ++c) letters.emplace_back(1, c);
  return letters;
}

using Records = std::vector<std::shared_ptr<Old_Prospective_CuModel>>;

Records recordsOf(const std::vector<std::string>& names) {
  Records out;
  for (const auto& name : names) {
    auto record = Old_Prospective_CuModel::model();
    record->name = name;
    record->customerId = static_cast<int64_t>(out.size()) + 1;
    record->gender = out.size() % 2 ? "M" : "F";
    record->certiType = "1";
    record->certiCode = "110105198001011234";
    record->birthday = "1980-01-01";
    out.push_back(std::move(record));
  }
  return out;
}

void BM_GroupTenThousand(benchmark::State& state) {
  auto list = recordsOf(chineseNames(10000));
  for (auto _ : state) {
    Sort_Group<Old_Prospective_CuModel> group;
    group.setIndexesArr(lettersAtoZ());
    group.setOriginalArr(list);
    benchmark::DoNotOptimize(group.allGroupMembers());
    benchmark::DoNotOptimize(group.totalGroup());
  }
}
BENCHMARK(BM_GroupTenThousand)->Unit(benchmark::kMillisecond);

// The original: each name through ICU's transliterator, then every key
// placed by a scan of the input, then 26 passes over the ordered records.
void BM_GroupTenThousandOriginal(benchmark::State& state) {
  auto list = recordsOf(chineseNames(10000));
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Transliterator> pinyin(
      icu::Transliterator::createInstance("Han-Latin; Latin-ASCII; Upper", UTRANS_FORWARD, status));
  auto full = [&](const std::string& name) {
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(name);
    pinyin->transliterate(text);
    text.findAndReplace(" ", "");
    std::string out;
    text.toUTF8String(out);
    return out;
  };
  for (auto _ : state) {
    std::vector<std::string> keys;
    for (auto& r : list) {
      r->pinY = full(*r->name);
      keys.push_back(*r->pinY);
    }
    std::sort(keys.begin(), keys.end());
    Records ordered;
    for (const auto& key : keys) {
      for (const auto& r : list) {
        if (r->pinY == key && std::find(ordered.begin(), ordered.end(), r) == ordered.end()) {
          ordered.push_back(r);
          break;
        }
      }
    }
    std::map<std::string, Records> sections;
    for (const auto& letter : lettersAtoZ()) {
      for (const auto& r : ordered) {
        if (full(r->name->substr(0, 3)).substr(0, 1) == letter) sections[letter].push_back(r);
      }
    }
    benchmark::DoNotOptimize(sections);
  }
}
BENCHMARK(BM_GroupTenThousandOriginal)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ReplaceCachedList(benchmark::State& state) {
  auto list = recordsOf(chineseNames(5000));
  auto& cache = DataBaseSharedInstance::sharedInstance();
  for (auto _ : state) {
    benchmark::DoNotOptimize(cache.replaceContent(list, DataBaseSharedInstance::kOldCustomers));
  }
}
BENCHMARK(BM_ReplaceCachedList)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
