#pragma once

#include <memory>

class SqliteDatabase;

// The download-record database "Documents/resouce.sqlite". The file comes
// from the application's resources (which hold the empty table) the first
// time it is needed; it is never made from nothing, so a missing resource
// leaves no empty file behind.
class ResouceDB {
 public:
  // The open database, or none when the file is missing and cannot be
  // copied, or cannot be opened.
  static std::unique_ptr<SqliteDatabase> dbOpen();
};
