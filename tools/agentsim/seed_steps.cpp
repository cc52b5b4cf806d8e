// The demo data, step by step. A database made by an older agentsim gets the
// steps it lacks at its next start; add new steps at the end.
#include "agents.h"
#include "app_tokens.h"
#include "attachments.h"
#include "head_pictures.h"
#include "sim_database.h"

namespace agentsim {

const std::vector<SeedStep>& seedSteps() {
  static const std::vector<SeedStep> steps = {
      {"agents", seedAgents},
      {"app_tokens", seedAppTokens},
      {"attachments", seedAttachments},
      {"agent_without_modules", seedAgentWithoutModules},
      {"attachment_files", seedAttachmentFiles},
      {"head_pictures", seedHeadPictures},
      {"app_token_use", seedAppTokenUse},
  };
  return steps;
}

}  // namespace agentsim
