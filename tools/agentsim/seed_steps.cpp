// The demo data, step by step. A database made by an older agentsim gets the
// steps it lacks at its next start; add new steps at the end.
#include "agents.h"
#include "app_tokens.h"
#include "attachments.h"
#include "calculable_products.h"
#include "clock_dated_days.h"
#include "code_bounds.h"
#include "coupons.h"
#include "customers.h"
#include "first_premium_payments.h"
#include "gift_cards.h"
#include "head_pictures.h"
#include "holder_accounts.h"
#include "inquiry_data.h"
#include "insurance_applications.h"
#include "library_documents.h"
#include "manage_modules.h"
#include "message_store.h"
#include "month_figures.h"
#include "news_store.h"
#include "password_digests.h"
#include "payment_data.h"
#include "people.h"
#include "person_favourites.h"
#include "precollect_applications.h"
#include "precollect_sales.h"
#include "problem_cases.h"
#include "product_catalogue.h"
#include "return_visits.h"
#include "sign_in_tries.h"
#include "sim_database.h"
#include "world_made.h"

namespace agentsim {

// A step takes the database and tells whether it worked. seedReturnVisits shows the pattern: it
// stops at its first failed statement and returns false. It makes its tables with a plain CREATE
// TABLE, so a second run on the same database would fail at its first statement. Editing a step
// does not reach a database that already has it; put such a change in a new step, written to cope
// with the rows that earlier steps and later use have left there.
const std::vector<SeedStep>& seedSteps() {
  // Built on the first call and kept until the program ends; threads that call during that first
  // build wait for it to finish. Each entry pairs a name with its function, and no two entries
  // share a name: keep it so when adding one, and include the header that declares the function.
  static const std::vector<SeedStep> steps = {
      {"agents", seedAgents},
      {"app_tokens", seedAppTokens},
      {"attachments", seedAttachments},
      {"agent_without_modules", seedAgentWithoutModules},
      {"attachment_files", seedAttachmentFiles},
      {"head_pictures", seedHeadPictures},
      {"applications", seedApplications},
      {"payment_policies", seedPaymentPolicies},
      {"customers", seedCustomers},
      {"people", seedPeople},
      {"agent_coupons", seedAgentCoupons},
      {"manage_modules", seedManageModules},
      {"password_digests", seedPasswordDigests},
      {"messages", seedMessages},
      {"message_modules", seedMessageModules},
      {"card_texts", seedCardTexts},
      {"gift_cards", seedGiftCards},
      {"product_catalogue", seedProductCatalogue},
      {"calculable_products", seedCalculableProducts},
      {"precollect_products", seedPrecollectProducts},
      {"precollect_applications", seedPrecollectApplications},
      {"app_token_use", seedAppTokenUse},
      {"first_premium_payments", seedFirstPremiumPayments},
      {"return_visits", seedReturnVisits},
      {"insurance_applications", seedInsuranceApplications},
      {"problem_cases", seedProblemCases},
      {"library_documents", seedLibraryDocuments},
      {"token_sessions", seedTokenSessions},
      {"payment_checks", seedPaymentChecks},
      {"payment_fen", seedPaymentFen},
      {"holder_accounts", seedHolderAccounts},
      {"attachment_owners", seedAttachmentOwners},
      {"code_bounds", seedCodeBounds},
      {"person_favourites", seedPersonFavourites},
      {"real_dividends", seedRealDividends},
      {"code_allowances", seedCodeAllowances},
      {"catalogue_cards", seedCatalogueCards},
      {"library_plain_names", seedLibraryPlainNames},
      {"hand_out_kinds", seedHandOutKinds},
      {"clock_dated_hand_outs", seedClockDatedHandOuts},
      {"clock_dated_days", seedClockDatedDays},
      {"precollect_sales", seedPrecollectSales},
      {"hand_out_ends", seedHandOutEnds},
      {"sign_in_tries", seedSignInTries},
      {"password_sources", seedPasswordSources},
      {"world_made", seedWorldMade},
      {"month_business", seedMonthBusiness},
      {"bank_limits", seedBankLimits},
      {"library_bodies", seedLibraryBodies},
      {"reply_deadlines", seedReplyDeadlines},
  };
  // Handed out by reference, without a copy. Callers may hold on to it, as the list is const and
  // does not change once built.
  return steps;
}

}  // namespace agentsim
