#pragma once

#include <optional>
#include <string>

class AttachmentDownloadView;

// The row of a download in the download manager's downloading list.
struct AttachmentRow {
  int section = 0;
  int row = 0;
  bool operator==(const AttachmentRow&) const = default;
};

// What a running download's row shows after a progress report.
struct AttachmentProgressTexts {
  AttachmentRow row;
  std::optional<float> progress;  // the bar (set with animation); none when not a number
  std::string percentage;         // "37%"; "0%" when the progress is not a number
  std::string speed;              // "12KB/s": the client's average over all transfers
};

// Told, on the main thread, what the running downloads of the shared queue
// show in their rows. The download manager registers with the queue
// (NetWorkQueue::addObserver) and writes the texts into the row's cell when
// that row is on screen; a row that is not on screen simply misses them.
// Every operation is optional.
class AttachmentDownloadObserver {
 public:
  virtual ~AttachmentDownloadObserver() = default;
  // The first answer told the file's size: the row's size text ("%.2fM").
  virtual void attachmentDownloadSizeKnown(AttachmentDownloadView& /*download*/,
                                           AttachmentRow /*row*/,
                                           const std::string& /*numberText*/) {}
  virtual void attachmentDownloadProgress(AttachmentDownloadView& /*download*/,
                                          const AttachmentProgressTexts& /*texts*/) {}
};
