#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The record of one attachment download, kept as a row of the table
// "Resouce" in "Documents/resouce.sqlite" (copied from the resources on
// first use). Every value is bound as a parameter, so names and ids from
// the server may hold any character.
//
// A record belongs to the agent who asked for it (resouceAgent): every
// operation below reads and writes only the records of the owner of the
// moment, the signed-in agent as the installed owner source tells it;
// with nobody signed in the lists are empty and nothing is written.
// Records of earlier versions name no agent; they are reached only through
// the operations on earlier records.
class Resouce {
 public:
  std::string resouceID;      // attachment id; identifies the row of its agent
  std::string resouceName;    // file name
  std::string resouceNumber;  // size in bytes, "%f"; "" until the first answer headers
  std::string resouceStatus;  // "0" running, "1" paused
  std::string resouceDown;    // "0" downloading, "1" downloaded
  std::string isFirst;        // "0" until the first answer headers, then "1"
  std::string resouceType;    // attachment type of the download address
  std::string resouceAgent;   // the owner's agent id; "" in a record of an earlier version

  using List = std::vector<std::shared_ptr<Resouce>>;

  // Every record of the owner, in table order; no value when the table
  // cannot be read.
  static std::optional<List> findAllResouce();
  // The owner's records whose resouceDown equals the text ("0" or "1").
  static std::optional<List> findAllResouceByResouceDown(const std::string& resouceDown);
  // Each answers whether the statement ran. A record added is the owner's.
  static bool addResouce(const Resouce& record);
  // Writes every field but the id back to the owner's row with the record's id.
  static bool updateResouce(const Resouce& record);
  static bool deleteResouce(const Resouce& record);
  // Deletes every unfinished record of the owner (resouceDown "0").
  static bool deleteAllResouce();

  // The agent whose records the operations reach ("" for nobody). The
  // session installs it; until then nobody's.
  static void setOwnerSource(std::function<std::string()> source);
  static std::string owner();

  // Called, on the main thread, after any operation changed a row (the
  // download managers follow the store). One per key; nullptr removes it.
  static void setChangeListener(const void* key, std::function<void()> listener);

  // The records of earlier versions (no agent named).
  static std::optional<List> findEarlierResouce();
  // Gives an earlier record to an agent.
  static bool adoptEarlierResouce(const Resouce& record, const std::string& agent);
  static bool deleteEarlierResouce(const Resouce& record);
};
