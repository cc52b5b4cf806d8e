#pragma once

// The agent server's service codes, one line each, in order of the code.
// A screen sends one through kit::sendScreenRequest (kit/screen_request.h).
namespace service::codes {

inline constexpr const char* kAppAuthenticate = "0000";    // issues an app token and a session key
inline constexpr const char* kSignIn = "5001";             // signs in with user name and password
inline constexpr const char* kPersonalInfo = "5002";       // the signed-in agent's personal record
inline constexpr const char* kFeedback = "5003";           // sends the agent's feedback text
inline constexpr const char* kSignOut = "5023";            // signs the agent out on the server
inline constexpr const char* kUploadHeadPicture = "5024";  // stores the agent's head picture
inline constexpr const char* kChangePassword = "5030";     // changes the agent's password
inline constexpr const char* kPushedMessage = "5041";  // the message a remote notification names
inline constexpr const char* kUnreadCount = "5065";    // the agent's count of unread messages
inline constexpr const char* kPay = "5086";  // pays; a refusal comes back as the whole answer
inline constexpr const char* kHeaderFigures = "5091";        // the user header's month figures
inline constexpr const char* kRegisterDeviceToken = "9998";  // records the device's push token

}  // namespace service::codes
