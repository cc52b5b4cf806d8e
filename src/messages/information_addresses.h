#pragma once

#include <string>

// Addresses of the news and greeting-card pages and pictures on the agent
// server, every value percent-encoded.
namespace information_addresses {

// "<base>/vek/servlet/getNewsPictureServlet?infoId=<newsId>"
std::string newsPicture(const std::string& newsId);
// "<base>/vek/servlet/informationDetailServlet?id=<id>&type=<type>", then
// "&modifyId=<modifyId>" when one is given (a card's saved text).
std::string detailPage(const std::string& id, const std::string& type,
                       const std::string& modifyId = {});

}  // namespace information_addresses
