/*
 * Ties JSON member names to the fields of the message and video records, one table per class.
 * Record walks the table to fill an object through the entries' set functions and to write it back
 * through their get functions. A table is built on the first call of fields() and shared
 * afterwards, so its entries hold member pointers and no record data.
 */
#include "service/records/message_records.h"

const FieldList<MessageVO>& MessageVO::fields() {
  // The builder calls return a reference to the temporary FieldList, so auto must copy it; a
  // reference here would dangle. When "isRead" is absent or gives no value, the default true
  // stays.
  static const auto list = FieldList<MessageVO>()
                               .integer("messageId", &MessageVO::messageId)
                               .text("messageType", &MessageVO::messageType)
                               .integer("newMessageCount", &MessageVO::newMessageCount)
                               .text("content", &MessageVO::content)
                               .text("pushTime", &MessageVO::pushTime)
                               .values("pictureIds", &MessageVO::pictureIds)
                               .text("checked", &MessageVO::checked)
                               .text("messageTypeName", &MessageVO::messageTypeName)
                               .boolean("isRead", &MessageVO::isRead);
  return list;
}

const FieldList<MessageCountResponseVO>& MessageCountResponseVO::fields() {
  // One message that cannot be made rejects the whole messageList, and initWithDictionary then
  // returns no answer at all.
  static const auto list = FieldList<MessageCountResponseVO>()
                               .with<AbstractResponseVO>()
                               .list("messageList", &MessageCountResponseVO::messageList)
                               .text("totalCount", &MessageCountResponseVO::totalCount);
  return list;
}

const FieldList<MessageListResponseVO>& MessageListResponseVO::fields() {
  static const auto list = FieldList<MessageListResponseVO>()
                               .with<AbstractResponseVO>()
                               .number("totalCount", &MessageListResponseVO::totalCount)
                               .list("messageList", &MessageListResponseVO::messageList);
  return list;
}

const FieldList<VideoDetailVO>& VideoDetailVO::fields() {
  static const auto list = FieldList<VideoDetailVO>()
                               .integer("videoId", &VideoDetailVO::videoId)
                               .text("videoTitle", &VideoDetailVO::videoTitle)
                               .text("videoUrl", &VideoDetailVO::videoUrl)
                               .text("videoTime", &VideoDetailVO::videoTime);
  return list;
}

const FieldList<VideoListResponseVO>& VideoListResponseVO::fields() {
  // The base entries come first, and find returns the first match, so a name repeated here would
  // lose to the base one.
  static const auto list = FieldList<VideoListResponseVO>().with<AbstractResponseVO>().list(
      "videoList", &VideoListResponseVO::videoList);
  return list;
}
