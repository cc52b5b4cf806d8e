#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "service/data/data_base_shared_instance.h"

// What a cached customer list's rows show (customerId, name and pinY),
// packed into one value: a long list is read back in one read, not row by
// row. The bytes: "CL1\n", then for each record its customerId (8 bytes,
// least significant first), and its name and its pinY, each as a 4-byte
// length (least significant first) and that many bytes of UTF-8 ("" for
// none).

// The list packed, records without value left out (as the cache leaves
// them out).
std::string packCustomerList(const ModelList<Old_Prospective_CuModel>& list);

// The records of a packed list of `count` records, each a new record with
// its customerId, its name ("" for none) and its pinY (no value for "");
// no value when the bytes are not such a list, whole and nothing after it.
std::optional<ModelList<Old_Prospective_CuModel>> unpackCustomerList(std::string_view packed,
                                                                     size_t count);
