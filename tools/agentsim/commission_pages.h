#pragma once

namespace httplib {
class Server;
}

namespace agentsim {

struct ServletContext;

// The commission detail pages under "/vek/servlet": one payout month's
// breakdown for an agent whose "encryptpwd" is the lower-case MD5 of that
// agent's password, else a page "验证失败". A "stall" fault under the key
// "commissionDetail" holds them back.
void addCommissionPages(httplib::Server& server, const ServletContext& context);

}  // namespace agentsim
