#pragma once

namespace httplib {
class Server;
}

namespace agentsim {

class SimDatabase;

// The gift-card order's payment page, /vek/servlet/orderPay?orderId=&&userId=:
// the order (quantity, amount, order number) with a link "确认支付" that
// marks it paid, only when the order is that user's; else "订单不存在". The
// address carries no proof of identity, so the page changes nothing but
// that order's paid state.
void addOrderPayPage(httplib::Server& server, SimDatabase& db);

}  // namespace agentsim
