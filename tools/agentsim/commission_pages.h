#pragma once

namespace httplib {
class Server;
}

namespace agentsim {

class SimDatabase;

// The commission detail pages under "/vek/servlet": one payout month's
// breakdown for an agent whose "encryptpwd" is the lower-case MD5 of that
// agent's password, else a page "验证失败".
void addCommissionPages(httplib::Server& server, SimDatabase& db);

}  // namespace agentsim
