// Encoding a request body and decoding a 200-customer list answer (about
// 20 KB of JSON) through the codec, each beside the whole envelope pipeline
// made of the same library calls by hand (ICU's GB18030 converters, kept
// open, zlib's gzip, OpenSSL's triple DES and Base64), the yardstick, timed
// in the same run, block by block in turn; and beside the same zlib +
// triple-DES work done directly with the libraries on the same bytes ("Raw",
// which skips the GB18030 conversion and Base64). Timed by the CPU time of
// the thread (a loaded machine's waits for a core do not count), in the heap
// as the application keeps it. The goal: encoding a request, encoding the
// list and decoding it each take the codec at most kGoalRatio times the
// yardstick's time in the median of kRuns runs; the run ends non-zero,
// saying which missed, when one does.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <unicode/ucnv.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/heap_policy.h"
#include "platform/foundation/text_encoding.h"
#include "proof.h"
#include "run_times.h"
#include "service/codec/base64.h"
#include "service/codec/gzip.h"
#include "service/codec/json_values.h"
#include "service/codec/security_string.h"

namespace {

const std::string kKey = "k7Qp2Lx9Vb4Nw8Zr3Ty6Hd1Fm5Jc0Gs";
const std::string kIv = "93857261";

std::string customerListAnswer() {
  const char* surnames[] = {"张", "王", "李", "赵", "刘", "陈", "杨", "黄"};
  const char* given[] = {"伟", "芳", "娜", "秀英", "敏", "静", "丽", "强", "磊", "军"};
  nlohmann::json list = nlohmann::json::array();
  for (int i = 0; i < 200; ++i) {
    list.push_back(
        {{"customerId", 100000 + i},
         {"customerName", std::string(surnames[i % 8]) + given[i % 10]},
         {"sex", i % 2 ? "1" : "2"},
         {"birthday", "1980-0" + std::to_string(1 + i % 9) + "-1" + std::to_string(i % 10)},
         {"mobile", "1380013" + std::to_string(1000 + i)},
         {"policyCount", i % 5}});
  }
  return service::compactJson(
      {{"code", 200}, {"message", "成功"}, {"totalCount", 200}, {"customerList", list}});
}

const std::string& answerText() {
  static const std::string text = customerListAnswer();
  return text;
}

const std::string& requestText() {
  static const std::string text = service::compactJson(
      {{"userId", "1024"}, {"password", "123456"}, {"pageNo", "1"}, {"customerName", "李四"}});
  return text;
}

std::string rawCipher(const std::string& in, bool encrypt) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_CipherInit_ex(ctx, EVP_des_ede3_cbc(), nullptr,
                    reinterpret_cast<const unsigned char*>(kKey.data()),
                    reinterpret_cast<const unsigned char*>(kIv.data()), encrypt ? 1 : 0);
  std::string out(in.size() + 8, '\0');
  int n = 0, m = 0;
  EVP_CipherUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n,
                   reinterpret_cast<const unsigned char*>(in.data()), static_cast<int>(in.size()));
  EVP_CipherFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n, &m);
  EVP_CIPHER_CTX_free(ctx);
  out.resize(static_cast<size_t>(n + m));
  return out;
}

std::string rawDeflate(const std::string& in) {
  z_stream zs{};
  deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&zs, in.size()), '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  zs.avail_in = static_cast<uInt>(in.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

std::string rawInflate(const std::string& in, size_t expected) {
  z_stream zs{};
  inflateInit2(&zs, 47);
  std::string out(expected, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  zs.avail_in = static_cast<uInt>(in.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  inflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  inflateEnd(&zs);
  return out;
}

// The whole pipeline by hand. Converters are opened once, as any caller that
// converts often would keep them.
struct HandConverters {
  HandConverters() {
    UErrorCode status = U_ZERO_ERROR;
    gb = ucnv_open("GB18030", &status);
    utf8 = ucnv_open("UTF-8", &status);
  }
  ~HandConverters() {
    ucnv_close(gb);
    ucnv_close(utf8);
  }
  UConverter* gb = nullptr;
  UConverter* utf8 = nullptr;
};

HandConverters& handConverters() {
  static HandConverters c;
  return c;
}

// One text from `from`'s encoding to `to`'s, through the kept converters.
std::string handConvert(UConverter* to, UConverter* from, const std::string& in) {
  std::string out(in.size() * 2 + 16, '\0');
  char* target = out.data();
  const char* source = in.data();
  UErrorCode status = U_ZERO_ERROR;
  ucnv_convertEx(to, from, &target, out.data() + out.size(), &source, in.data() + in.size(),
                 nullptr, nullptr, nullptr, nullptr, true, true, &status);
  if (U_FAILURE(status)) return {};
  out.resize(static_cast<size_t>(target - out.data()));
  return out;
}

std::string handBase64Encode(const std::string& in) {
  std::string out(4 * ((in.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(in.data()),
                                static_cast<int>(in.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string handBase64Decode(const std::string& in) {
  std::string out(3 * (in.size() / 4) + 3, '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(in.data()),
                          static_cast<int>(in.size()));
  if (n < 0) return {};
  // EVP_DecodeBlock counts the padding's zero bytes.
  if (!in.empty() && in.back() == '=') --n;
  if (in.size() > 1 && in[in.size() - 2] == '=') --n;
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string handEncode(const std::string& json) {
  auto& c = handConverters();
  const std::string gb = handConvert(c.gb, c.utf8, json);
  return handBase64Encode(rawCipher(platform::latin1ToUtf8(rawDeflate(gb)), true));
}

std::string handDecode(const std::string& wire, size_t expected) {
  auto& c = handConverters();
  const std::string packed =
      platform::utf8ToLatin1(rawCipher(handBase64Decode(wire), false)).value_or("");
  return handConvert(c.utf8, c.gb, rawInflate(packed, expected));
}

// The bytes each step works on, made once.
struct Stages {
  std::string gb;           // the JSON in GB18030
  std::string gz;           // gzip of it
  std::string cipherInput;  // the gzip bytes read as Latin-1, in UTF-8
  std::string cipher;       // triple DES of that
  std::string encoded;      // Base64: what travels
};

Stages stagesOf(const std::string& json) {
  Stages s;
  s.gb = *platform::utf8ToGb18030(json);
  s.gz = rawDeflate(s.gb);
  s.cipherInput = platform::latin1ToUtf8(s.gz);
  s.cipher = rawCipher(s.cipherInput, true);
  s.encoded = service::base64Encode(s.cipher);
  return s;
}

// What travels for json, as the codec reads it back and as the pipeline made
// by hand reads it back: both must give json again.
void proveWire(const char* benchmark, const std::string& wire, const std::string& json) {
  bench::require(!wire.empty(), benchmark, "nothing was encoded");
  bench::require(service::SecurityString::DecryptionAndDecompress(wire, kKey) == json, benchmark,
                 "the codec does not read the encoded text back");
  bench::require(handDecode(wire, json.size() * 2) == json, benchmark,
                 "the libraries by hand do not read the encoded text back");
}

// The raw steps undo each other on the stages' bytes.
void proveRawStages(const char* benchmark, const Stages& s) {
  bench::require(rawInflate(rawDeflate(s.gb), s.gb.size()) == s.gb, benchmark,
                 "zlib does not give the GB18030 text back");
  bench::require(rawCipher(rawCipher(s.cipherInput, true), false) == s.cipherInput, benchmark,
                 "triple DES does not give its input back");
  bench::require(rawCipher(s.cipherInput, true) == s.cipher, benchmark,
                 "triple DES does not give the stages' cipher text");
}

// The goal: in the median run, the codec's calls take at most this many
// times the CPU time of the same work by hand; the runs of each case.
constexpr double kGoalRatio = 1.0;
constexpr int kRuns = 9;

// A case's runs: the thread's CPU ms per call of the codec and of the work by
// hand.
struct Runs {
  std::vector<double> codec, hand;
};
std::map<std::string, Runs> runsByCase;

using bench::threadCpuMs;

// One run of a case: each round of the benchmark's loop times `block` calls
// of the codec and as many of the same work by hand, the two taking turns at
// going first, so that a change in the machine's load falls on both alike.
template <typename Codec, typename Hand>
void timeBesideHand(benchmark::State& state, const char* what, int block, const Codec& codec,
                    const Hand& hand) {
  auto blockOf = [block](const auto& work) {
    const double start = threadCpuMs();
    for (int i = 0; i < block; ++i) work();
    return threadCpuMs() - start;
  };
  double codecMs = 0, handMs = 0;
  bool codecFirst = true;
  for (auto _ : state) {
    if (codecFirst) codecMs += blockOf(codec);
    handMs += blockOf(hand);
    if (!codecFirst) codecMs += blockOf(codec);
    codecFirst = !codecFirst;
  }
  const double calls = static_cast<double>(state.iterations()) * block;
  Runs& runs = runsByCase[what];
  runs.codec.push_back(codecMs / calls);
  runs.hand.push_back(handMs / calls);
  state.counters["codec_us"] = 1000 * codecMs / calls;
  state.counters["hand_us"] = 1000 * handMs / calls;
  state.counters["times_hand"] = codecMs / handMs;
}

// The rounds of a run and the calls of a block (a run some 50 to 150 ms).
constexpr int kRequestRounds = 600, kRequestBlock = 5;
constexpr int kListRounds = 100, kListBlock = 2;

// Encoding `json` through the codec beside the same by hand, once both are
// shown to give it back.
void encodeBesideHand(benchmark::State& state, const char* benchmark, const char* what,
                      const std::string& json, int block) {
  proveWire(benchmark, service::SecurityString::compressAndEncryption_3DES(json, kKey).value_or(""),
            json);
  proveWire(benchmark, handEncode(json), json);
  timeBesideHand(
      state, what, block,
      [&] {
        benchmark::DoNotOptimize(service::SecurityString::compressAndEncryption_3DES(json, kKey));
      },
      [&] { benchmark::DoNotOptimize(handEncode(json)); });
}

void CodecEncodeRequest(benchmark::State& state) {
  encodeBesideHand(state, "CodecEncodeRequest", "encoding a request", requestText(), kRequestBlock);
}
BENCHMARK(CodecEncodeRequest)->Iterations(kRequestRounds)->Repetitions(kRuns);

void RawEncodeRequest(benchmark::State& state) {
  const Stages s = stagesOf(requestText());
  proveRawStages("RawEncodeRequest", s);
  for (auto _ : state) {
    benchmark::DoNotOptimize(rawDeflate(s.gb));
    benchmark::DoNotOptimize(rawCipher(s.cipherInput, true));
  }
}
BENCHMARK(RawEncodeRequest);

void CodecEncodeList(benchmark::State& state) {
  encodeBesideHand(state, "CodecEncodeList", "encoding the list", answerText(), kListBlock);
}
BENCHMARK(CodecEncodeList)->Iterations(kListRounds)->Repetitions(kRuns);

void RawEncodeList(benchmark::State& state) {
  const Stages s = stagesOf(answerText());
  proveRawStages("RawEncodeList", s);
  for (auto _ : state) {
    benchmark::DoNotOptimize(rawDeflate(s.gb));
    benchmark::DoNotOptimize(rawCipher(s.cipherInput, true));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * answerText().size()));
}
BENCHMARK(RawEncodeList);

void CodecDecodeList(benchmark::State& state) {
  const Stages s = stagesOf(answerText());
  proveWire("CodecDecodeList", s.encoded, answerText());
  bench::require(handDecode(s.encoded, s.gb.size()) == answerText(), "CodecDecodeList",
                 "the hand-made pipeline does not give the answer back");
  timeBesideHand(
      state, "decoding the list", kListBlock,
      [&] {
        benchmark::DoNotOptimize(service::SecurityString::DecryptionAndDecompress(s.encoded, kKey));
      },
      [&] { benchmark::DoNotOptimize(handDecode(s.encoded, s.gb.size())); });
  state.counters["answer_bytes"] = static_cast<double>(answerText().size());
  state.counters["wire_bytes"] = static_cast<double>(s.encoded.size());
}
BENCHMARK(CodecDecodeList)->Iterations(kListRounds)->Repetitions(kRuns);

void RawDecodeList(benchmark::State& state) {
  const Stages s = stagesOf(answerText());
  proveRawStages("RawDecodeList", s);
  for (auto _ : state) {
    benchmark::DoNotOptimize(rawCipher(s.cipher, false));
    benchmark::DoNotOptimize(rawInflate(s.gz, s.gb.size()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * answerText().size()));
}
BENCHMARK(RawDecodeList);

void CodecDecodeAndParseList(benchmark::State& state) {
  const Stages s = stagesOf(answerText());
  {
    const auto text = service::SecurityString::DecryptionAndDecompress(s.encoded, kKey);
    const auto answer = text ? service::parseJson(*text) : std::nullopt;
    bench::require(answer && (*answer)["customerList"].size() == 200 &&
                       (*answer)["customerList"][199]["customerName"] == "黄军" &&
                       (*answer)["customerList"][199]["customerId"] == 100199,
                   "CodecDecodeAndParseList", "the parsed answer is not the 200 customers sent");
  }
  for (auto _ : state) {
    auto text = service::SecurityString::DecryptionAndDecompress(s.encoded, kKey);
    benchmark::DoNotOptimize(service::parseJson(*text));
  }
}
BENCHMARK(CodecDecodeAndParseList);

using bench::minAndMedian;
using bench::verdictWord;

// Prints each case's figures beside its yardstick's; whether every goal was
// met in the median of three runs or more. A case not run this time (left
// out by a filter) has no verdict.
bool codecVerdict() {
  bool met = true;
  for (const auto& [what, runs] : runsByCase) {
    std::vector<double> ratios;
    for (size_t i = 0; i < runs.codec.size(); ++i) ratios.push_back(runs.codec[i] / runs.hand[i]);
    const auto [codecMin, codecMedian] = minAndMedian(runs.codec);
    const auto [handMin, handMedian] = minAndMedian(runs.hand);
    const auto [ratioMin, ratio] = minAndMedian(ratios);
    const bool ok = ratios.size() >= 3 && ratio <= kGoalRatio;
    met = met && ok;
    std::printf(
        "%s, CPU time per call in %zu runs: the codec min %.1f us, median %.1f us; by hand min "
        "%.1f us, median %.1f us; the codec min %.2f, median %.2f times by hand; goal at most "
        "%.1f times: %s\n",
        what.c_str(), ratios.size(), 1000 * codecMin, 1000 * codecMedian, 1000 * handMin,
        1000 * handMedian, ratioMin, ratio, kGoalRatio, verdictWord(ok, ratios.size()).c_str());
  }
  return met;
}

}  // namespace

int main(int argc, char** argv) {
  // The heap as the application keeps it.
  platform::keepFreedHeapMemory();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (codecVerdict()) return 0;
  std::printf("goal missed: the codec took more than %.1f times the library calls by hand\n",
              kGoalRatio);
  return 1;
}
