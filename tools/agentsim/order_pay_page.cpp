/*
 * Shows a gift-card order and takes its payment, both through one GET handler. The handler finds
 * the order by its id and the user's, marks it paid when the request carries pay=1, and then draws
 * the page from the order's state. The link on an unpaid order leads back to the same address with
 * pay=1 added.
 */
#include "order_pay_page.h"

#include <httplib.h>

#include <cstdio>

#include "gift_cards.h"
#include "service/codec/json_values.h"
#include "sim_constants.h"

namespace agentsim {

namespace {

std::string orderPage(const std::string& title, const std::string& body) {
  return "<html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body>" + body +
         "</body></html>";
}

}  // namespace

void addOrderPayPage(httplib::Server& server, SimDatabase& db) {
  server.Get("/vek/servlet/orderPay", [&db](const httplib::Request& req, httplib::Response& res) {
    const int64_t orderId = service::integerValue(req.get_param_value("orderId"));
    const int64_t userId = service::integerValue(req.get_param_value("userId"));
    auto order = findGiftOrder(db, orderId, userId);
    if (!order) {
      // This page goes out without an error status being set, so a client tells it by its text.
      res.set_content(orderPage("订单不存在", "<h3>订单不存在</h3>"), kHtml);
      return;
    }
    // An order already paid is not marked again: reloading the pay=1 address just shows the paid
    // page.
    if (req.get_param_value("pay") == "1" && !order->paid) {
      markGiftOrderPaid(db, order->orderId);
      // The order was read before the update, so its flag is set here as well; otherwise this
      // answer would still offer the payment link.
      order->paid = true;
    }
    char amount[32];
    std::snprintf(amount, sizeof amount, "￥%.2f", order->amount);
    const std::string id = std::to_string(order->orderId);
    const std::string details = "<h3>赠险卡订单</h3><p>订单号：" + order->orderNo +
                                "</p><p>购买数量：" + std::to_string(order->count) +
                                "份</p><p>应付金额：" + amount + "</p>";
    const std::string action = order->paid ? "<p>支付成功</p>"
                                           : "<p><a href=\"/vek/servlet/orderPay?orderId=" + id +
                                                 "&&userId=" + std::to_string(userId) +
                                                 "&pay=1\">确认支付</a></p>";
    res.set_content(orderPage("订单支付", details + action), kHtml);
  });
}

}  // namespace agentsim
