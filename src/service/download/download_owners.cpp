/*
 * Ties download records to the signed-in agent and settles those that name no agent.
 * installDownloadOwner gives Resouce a callback that reads the session whenever it is called;
 * adoptEarlierDownloads relies on Resouce::owner(), so the callback has to be installed first.
 * Earlier records then go to the remembered agent, are deleted when nobody is remembered, or stay
 * untouched until that agent signs in.
 */
#include "service/download/download_owners.h"

#include "platform/foundation/local_file.h"
#include "platform/foundation/log.h"
#include "platform/foundation/user_defaults.h"
#include "service/data/resouce.h"
#include "service/download/attachment_files.h"
#include "service/session/shared_instance.h"

namespace {

// Written by the sign-in screen at every sign-in: who signed in last.
constexpr const char* kLastAgentKey = "lastSignedInUserName";

void moveFile(const std::optional<std::filesystem::path>& from,
              const std::optional<std::filesystem::path>& to) {
  // With either path missing nothing is moved or deleted here; the caller's removeEarlierFiles
  // pass clears what stays behind.
  if (!from || !to) return;
  // Never left where any agent reaches it.
  if (!platform::moveLocalFile(*from, *to)) platform::removeLocalFile(*from);
}

void removeEarlierFiles(const Resouce& record) {
  for (const auto& file :
       {earlierAttachmentFilePath(record), earlierAttachmentPartialFilePath(record)})
    if (file) platform::removeLocalFile(*file);
}

}  // namespace

void installDownloadOwner() {
  Resouce::setOwnerSource([] {
    const auto& session = SharedInstance::sharedInstance();
    return session.alreadyLanded() ? session.userId().value_or("") : std::string();
  });
}

int adoptEarlierDownloads() {
  const auto earlier = Resouce::findEarlierResouce();
  if (!earlier || earlier->empty()) return 0;
  auto& session = SharedInstance::sharedInstance();
  // With automatic sign-in off the stored name is ignored, so the records count as nobody's and
  // are deleted below.
  const auto remembered = session.getAutologin() ? session.getAppUserName() : std::nullopt;
  const bool anyRemembered = remembered && !remembered->empty();
  const auto last = platform::UserDefaults::standard().stringForKey(kLastAgentKey);
  const std::string agent = Resouce::owner();
  // The remembered agent is the one signed in.
  const bool hisSignIn = anyRemembered && !agent.empty() && last == remembered;
  // With "a" remembered, the answer is 0 both when "b" signed in last and when nobody is signed
  // in.
  if (anyRemembered && !hisSignIn) return 0;  // kept for him
  int settled = 0;
  for (const auto& record : *earlier) {
    if (!hisSignIn) {
      removeEarlierFiles(*record);
      if (Resouce::deleteEarlierResouce(*record)) ++settled;
      continue;
    }
    // The copy names the new agent, so its paths are the targets, while *record still gives the
    // earlier ones.
    Resouce his = *record;
    his.resouceAgent = agent;
    moveFile(earlierAttachmentFilePath(*record), attachmentFilePath(his));
    moveFile(earlierAttachmentPartialFilePath(*record), attachmentPartialFilePath(his));
    removeEarlierFiles(*record);
    if (Resouce::adoptEarlierResouce(*record, agent)) ++settled;
  }
  platform::log("downloads", std::to_string(settled) + " records of an earlier version settled");
  return settled;
}
