#include "services/services.h"

namespace agentsim {

const std::vector<ServiceEntry>& serviceTable() {
  static const std::vector<ServiceEntry> table = {
      {"0000", "app authentication: issues an app token and a session key", appAuthenticate},
      {"5001", "sign-in with user name and password", signIn},
      {"5002", "the signed-in agent's personal information", personalInfo},
      {"5003", "feedback from the agent", feedback},
      {"5023", "sign-out", signOut},
      {"5024", "head-picture upload", uploadHeadPicture},
      {"5030", "password change", changePassword},
      {"5041", "the message a remote notification names", pushedMessage},
      {"5065", "unread message count", unreadCount},
      {"5091", "the user header's month figures", headerFigures},
      {"9998", "records the device's push token", registerDeviceToken},
      {"5017", "the agent's coupons by type", agentCoupons},
      {"5018", "hands a coupon to a recipient", giveCoupon},
      {"5028", "hand-outs not yet activated", inactiveHandOuts},
      {"5029", "hand-outs the recipients activated", activatedHandOuts},
      {"5032", "orders gift cards", giftOrder},
      {"5033", "the agent's gift-card orders", giftOrders},
      {"5034", "the gift card on sale and its quantities", giftProduct},
      {"5012", "the products of a type", productList},
      {"5013", "the customers who viewed a product", productViewers},
      {"5019", "the promotions", promotions},
      {"5020", "a promotion's description and products", promotionDetail},
      {"5026", "the text that shares a product", productShare},
      {"5027", "a product's detail page and its favourites", productDetail},
  };
  return table;
}

const ServiceEntry* findService(std::string_view code) {
  for (const auto& entry : serviceTable()) {
    if (code == entry.code) return &entry;
  }
  return nullptr;
}

}  // namespace agentsim
