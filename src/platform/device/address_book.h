#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "platform/device/person.h"

namespace platform::device {

enum class AddressBookAuthorization { NotDetermined, Restricted, Denied, Authorized };

// The device's contacts: the people of "contacts.vcf" in the data folder,
// read afresh at every call. Access is asked for once per process; the
// setting addressBookAccess answers the question ("granted", "denied" or
// "restricted"), as a person would answer the platform's prompt.
class AddressBook {
 public:
  static std::filesystem::path contactsFile();
  static AddressBookAuthorization authorizationStatus();
  // The answer comes on the main run loop (at once when it was given
  // before, in this process).
  static void requestAccess(std::function<void(bool granted)> done);
  // The people, in the order of the file (read up to
  // kMaxAddressBookBytes); none without access (or before access was asked
  // for) or without the file. Safe to call from any thread.
  static constexpr size_t kMaxAddressBookBytes = 64 << 20;
  static std::vector<Person> allPeople();
  // The people, and how the book was read: what says why there are none,
  // or not all of them.
  enum class Reading {
    kRead,      // the whole file (none when it holds none)
    kNoAccess,  // access refused, or not yet asked for
    kMissing,   // no file
    kRefused,   // no regular file (a FIFO, a link, a device, a folder) or unreadable: the
                // opener logged why
    kCut,       // larger than kMaxAddressBookBytes: its head only (logged)
  };
  struct People {
    std::vector<Person> people;
    Reading reading = Reading::kRead;
  };
  static People readPeople();
  // Forgets the answer (tests).
  static void reset();
};

}  // namespace platform::device
