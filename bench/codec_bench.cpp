// Encoding a request body and decoding a 200-customer list answer (about
// 20 KB of JSON) through the codec, beside the same zlib + triple-DES work
// done directly with the libraries on the same bytes ("Raw", which skips the
// GB18030 conversion and Base64), and beside the whole envelope pipeline made
// of the same library calls by hand ("Hand": ICU's GB18030 converter, zlib's
// gzip, OpenSSL's triple DES and Base64).
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <unicode/ucnv.h>
#include <zlib.h>

#include <nlohmann/json.hpp>

#include "platform/foundation/text_encoding.h"
#include "proof.h"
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

std::string handConvert(UConverter* to, UConverter* from, const std::string& in) {
  std::string out(in.size() * 2 + 16, '\0');
  UErrorCode status = U_ZERO_ERROR;
  const int32_t n = ucnv_convert(ucnv_getName(to, &status), ucnv_getName(from, &status), out.data(),
                                 static_cast<int32_t>(out.size()), in.data(),
                                 static_cast<int32_t>(in.size()), &status);
  out.resize(static_cast<size_t>(n));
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

void CodecEncodeRequest(benchmark::State& state) {
  proveWire("CodecEncodeRequest",
            service::SecurityString::compressAndEncryption_3DES(requestText(), kKey).value_or(""),
            requestText());
  for (auto _ : state)
    benchmark::DoNotOptimize(
        service::SecurityString::compressAndEncryption_3DES(requestText(), kKey));
}
BENCHMARK(CodecEncodeRequest);

void RawEncodeRequest(benchmark::State& state) {
  const Stages s = stagesOf(requestText());
  proveRawStages("RawEncodeRequest", s);
  for (auto _ : state) {
    benchmark::DoNotOptimize(rawDeflate(s.gb));
    benchmark::DoNotOptimize(rawCipher(s.cipherInput, true));
  }
}
BENCHMARK(RawEncodeRequest);

void HandEncodeRequest(benchmark::State& state) {
  proveWire("HandEncodeRequest", handEncode(requestText()), requestText());
  for (auto _ : state) benchmark::DoNotOptimize(handEncode(requestText()));
}
BENCHMARK(HandEncodeRequest);

void CodecEncodeList(benchmark::State& state) {
  proveWire("CodecEncodeList",
            service::SecurityString::compressAndEncryption_3DES(answerText(), kKey).value_or(""),
            answerText());
  for (auto _ : state)
    benchmark::DoNotOptimize(
        service::SecurityString::compressAndEncryption_3DES(answerText(), kKey));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * answerText().size()));
}
BENCHMARK(CodecEncodeList);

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

void HandEncodeList(benchmark::State& state) {
  proveWire("HandEncodeList", handEncode(answerText()), answerText());
  for (auto _ : state) benchmark::DoNotOptimize(handEncode(answerText()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * answerText().size()));
}
BENCHMARK(HandEncodeList);

void CodecDecodeList(benchmark::State& state) {
  const Stages s = stagesOf(answerText());
  proveWire("CodecDecodeList", s.encoded, answerText());
  for (auto _ : state)
    benchmark::DoNotOptimize(service::SecurityString::DecryptionAndDecompress(s.encoded, kKey));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * answerText().size()));
  state.counters["answer_bytes"] = static_cast<double>(answerText().size());
  state.counters["wire_bytes"] = static_cast<double>(s.encoded.size());
}
BENCHMARK(CodecDecodeList);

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

void HandDecodeList(benchmark::State& state) {
  const Stages s = stagesOf(answerText());
  bench::require(handDecode(s.encoded, s.gb.size()) == answerText(), "HandDecodeList",
                 "the hand-made pipeline does not give the answer back");
  for (auto _ : state) benchmark::DoNotOptimize(handDecode(s.encoded, s.gb.size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * answerText().size()));
}
BENCHMARK(HandDecodeList);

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

}  // namespace

BENCHMARK_MAIN();
