#pragma once

// Settings that bound what the other side may make a request cost (defaults
// in settings.cpp).
namespace platform::setting {

// Seconds a POST may take as a whole, however steadily its data trickles.
inline constexpr const char* kRequestDeadline = "requestDeadline";
// Bytes an envelope answer may have; a larger one fails the request.
inline constexpr const char* kMaxAnswerBytes = "maxAnswerBytes";
// Bytes an envelope answer's result may inflate to; a larger one is refused
// as a broken answer.
inline constexpr const char* kMaxAnswerTextBytes = "maxAnswerTextBytes";
// Bytes a web page and a picture may have; a larger one fails as a broken one.
inline constexpr const char* kMaxPageBytes = "maxPageBytes";
inline constexpr const char* kMaxPictureBytes = "maxPictureBytes";
// Elements of one web page that are built (a table counting the places of
// its grid); the tags past them are left out, their text kept.
inline constexpr const char* kMaxPageElements = "maxPageElements";
// Steps of one web page's layout (each element laid out, each float a line
// is placed beside); a page whose layout would take more is cut shorter
// until it fits.
inline constexpr const char* kMaxPageLayoutSteps = "maxPageLayoutSteps";
// Bytes of a document fetched whole into memory to be shown, and of a file
// downloaded to the device; a larger one fails the transfer.
inline constexpr const char* kMaxDocumentBytes = "maxDocumentBytes";
inline constexpr const char* kMaxDownloadBytes = "maxDownloadBytes";

}  // namespace platform::setting
