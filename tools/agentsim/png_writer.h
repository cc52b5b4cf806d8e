#pragma once

#include <cstdint>
#include <string>

namespace agentsim {

// A PNG file of one colour (8-bit RGB) with a darker frame.
std::string solidPng(int width, int height, uint32_t rgb);

}  // namespace agentsim
