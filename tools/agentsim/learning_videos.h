#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace httplib {
class Server;
}

namespace agentsim {

// The server's own base address ("http://127.0.0.1:PORT"), set once it is
// bound, for answers that name its pages.
void setOwnBaseAddress(std::string address);
std::string ownBaseAddress();

// The learning videos: 13 entries {"videoId", "videoTitle", "videoUrl",
// "videoTime" (epoch milliseconds)}, newest first. Each "videoUrl" is a page
// of this server that links to a second page, except one that is no web
// address at all.
nlohmann::json learningVideos();

// GET /vek/servlet/videoPage?id=N[&part=2]: a video's page and its second page.
void addVideoPages(httplib::Server& server);

}  // namespace agentsim
