#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

#include "service/records/abstract_response_vo.h"
#include "service/records/number.h"
#include "service/records/record_fields.h"

// One message, or one message type on the message hub.
class MessageVO : public Record<MessageVO> {
 public:
  int64_t messageId = 0;
  Text messageType;
  int64_t newMessageCount = 0;
  Text content;
  Text pushTime;
  std::optional<nlohmann::json> pictureIds;  // the answer's array as it came
  Text checked;  // "YES" or "NO", a mark kept on the device in edit mode
  Text messageTypeName;
  // Whether the agent has opened the message; a list without the flag marks
  // nothing unread.
  bool isRead = true;

  static const FieldList<MessageVO>& fields();
};

// The message answers of "5035", "5036" and "5037".
class MessageCountResponseVO : public Record<MessageCountResponseVO, AbstractResponseVO> {
 public:
  std::optional<RecordList<MessageVO>> messageList;
  Text totalCount;

  static const FieldList<MessageCountResponseVO>& fields();
};

// The pushed-message answer of "5041".
class MessageListResponseVO : public Record<MessageListResponseVO, AbstractResponseVO> {
 public:
  std::optional<Number> totalCount;
  std::optional<RecordList<MessageVO>> messageList;

  static const FieldList<MessageListResponseVO>& fields();
};

class VideoDetailVO : public Record<VideoDetailVO> {
 public:
  int64_t videoId = 0;
  Text videoTitle;
  Text videoUrl;
  Text videoTime;  // epoch milliseconds as text

  static const FieldList<VideoDetailVO>& fields();
};

// The video list answer of "5048".
class VideoListResponseVO : public Record<VideoListResponseVO, AbstractResponseVO> {
 public:
  std::optional<RecordList<VideoDetailVO>> videoList;

  static const FieldList<VideoListResponseVO>& fields();
};
