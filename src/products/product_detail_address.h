#pragma once

#include <optional>
#include <string>

// The address of a product's detail page: the agent server's base address,
// "/vek" and the path the server gave ("/product/detail?productId=1001").
// None unless the path stays on the agent server: it starts with one "/"
// and has no scheme, host, back-slash or ".." step.
std::optional<std::string> productDetailPageUrl(const std::string& detailUrl);
