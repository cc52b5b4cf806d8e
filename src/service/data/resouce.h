#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The record of one attachment download, kept as a row of the table
// "Resouce" in "Documents/resouce.sqlite" (copied from the resources on
// first use). Every value is bound as a parameter, so names and ids from
// the server may hold any character.
class Resouce {
 public:
  std::string resouceID;      // attachment id; identifies the row
  std::string resouceName;    // file name
  std::string resouceNumber;  // size in bytes, "%f"; "" until the first answer headers
  std::string resouceStatus;  // "0" running, "1" paused
  std::string resouceDown;    // "0" downloading, "1" downloaded
  std::string isFirst;        // "0" until the first answer headers, then "1"
  std::string resouceType;    // attachment type of the download address

  using List = std::vector<std::shared_ptr<Resouce>>;

  // Every record, in table order; no value when the table cannot be read.
  static std::optional<List> findAllResouce();
  // The records whose resouceDown equals the text ("0" or "1").
  static std::optional<List> findAllResouceByResouceDown(const std::string& resouceDown);
  // Each answers whether the statement ran.
  static bool addResouce(const Resouce& record);
  // Writes every field but the id back to the row with the record's id.
  static bool updateResouce(const Resouce& record);
  static bool deleteResouce(const Resouce& record);
  // Deletes every unfinished record (resouceDown "0").
  static bool deleteAllResouce();
};
