#pragma once

#include <optional>
#include <string>

#include "customers/revision_customer_table.h"

// The search of a list of people as a person types it: a part of the name,
// of the mobile number, or of the name's pinyin initials (in either case).

// The initials of a name's characters in pinyin ("王芳" WF), the surname read
// as one.
std::string pinyinInitials(const std::string& name);

// Whether a person answers a search.
bool answersSearch(const std::optional<std::string>& name, const std::optional<std::string>& mobile,
                   const std::string& text);

// The customers that answer a search, in the list's order. The work grows
// with the list: a screen runs it off the main thread.
CustomerRecords searchedCustomers(const CustomerRecords& records, const std::string& text);
