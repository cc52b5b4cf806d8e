#pragma once

#include <string>

// The summary a news row shows on a screen of this width: whole when it is
// shorter than the width's limit, else its first units and "...". Lengths
// count UTF-16 units: 320 points show 21 units of a summary of 22 or more,
// 375 points 30 of 31 or more, 414 points 35 of 36 or more; any other width
// takes the rule of the nearest of these below it (320's below 320).
std::string newsSummaryForWidth(const std::string& summary, double width);
