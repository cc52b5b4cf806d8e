#pragma once

// Script lines that sign a demo agent in through the sign-in view and wait
// for the home grid.
inline constexpr const char* kSignInAgent01 =
    "ready\n"
    "type 用户名 agent01\n"
    "type 密码 123456\n"
    "return\n"
    "tap 登录\n"
    "absent 登录\n"
    "expect 保费测算\n";
